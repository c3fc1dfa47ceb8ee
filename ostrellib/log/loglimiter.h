// A limit on log lines that outside input can cause: a peer's dropped packets, a hostile host's
// answers, the errors of a broken file. Each line names its source (an address, a file name) and its
// kind (what happened); of each pair of source and kind at most a set number of lines pass in each
// interval, and what is held back becomes one summary line ("... N more suppressed: <kind> from
// <source>") once the interval is over. A source that changes its port or reconnects is still the same
// address, so it gains nothing by it.
//
// The table of pairs is bounded: a pair whose interval is over is forgotten (after its summary), and
// when the table is full the lines of new pairs share one entry named "other sources".
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

class CLogLimiter {
public:
    struct SSettings {
        int32_t linesPerInterval = 1;
        // An interval that never ends (infinity) keeps counting until FlushAll.
        double intervalSeconds = 1.0;
        size_t maximumPairs = 1024;
    };
    // Seconds from any fixed start; the steady clock unless a test gives its own.
    using TClock = std::function<double()>;

    // Summaries go to the log under the category, with the file name and line of the owner.
    CLogLimiter(uint32_t category, const char* file, int line, SSettings settings, TClock clock = TClock());

    // Whether a line of the kind about the source may be written now; when not, it is counted for the
    // summary. A pair whose interval is over writes its summary first.
    bool Allow(const std::string& source, const std::string& kind);
    // Writes the summaries of the pairs whose interval is over and forgets those pairs; an owner
    // calls it from time to time (a transport in every update), so that a flood that stopped is
    // summed up too.
    void FlushDue();
    // Writes every pending summary and forgets every pair (the end of a file, of a search).
    void FlushAll();

    const SSettings& GetSettings() const { return m_settings; }
    void SetSettings(const SSettings& settings) { m_settings = settings; }
    // How many lines were held back since the start, summed up or not.
    int64_t GetSuppressedCount() const { return m_suppressedTotal; }
    size_t GetPairCount() const { return m_pairs.size(); }

    static constexpr const char* OTHER_SOURCES = "other sources";

private:
    struct SPair {
        std::string source;
        std::string kind;
        double start = 0.0;
        int32_t lines = 0;
        int64_t suppressed = 0;
    };

    void WriteSummary(const SPair& pair);
    bool IsOver(const SPair& pair, double now) const;

    uint32_t m_category;
    const char* m_file;
    int m_line;
    SSettings m_settings;
    TClock m_clock;
    std::unordered_map<std::string, SPair> m_pairs;
    int64_t m_suppressedTotal = 0;
};
