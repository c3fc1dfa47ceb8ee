// The limit on log lines per source and kind, with the summaries of what it held back.
#include "log/loglimiter.h"

#include <chrono>

#include "log/logstream.h"

namespace {
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

CLogLimiter::CLogLimiter(uint32_t category, const char* file, int line, SSettings settings, TClock clock)
    : m_category(category), m_file(file), m_line(line), m_settings(settings),
      m_clock(clock ? std::move(clock) : TClock(SteadySeconds)) {}

bool CLogLimiter::IsOver(const SPair& pair, double now) const {
    return now - pair.start >= m_settings.intervalSeconds;
}

bool CLogLimiter::Allow(const std::string& source, const std::string& kind) {
    const double now = m_clock();
    std::string key = source;
    key.push_back('\0');
    key += kind;
    auto found = m_pairs.find(key);
    if (found == m_pairs.end()) {
        // The last place of the table is kept for the shared entry.
        const auto full = [this] { return m_pairs.size() + 1 >= m_settings.maximumPairs; };
        if (full()) FlushDue();
        if (full()) {
            // Too many sources at once: the rest share one entry, so the table stays bounded.
            key = std::string(OTHER_SOURCES) + '\0' + kind;
            found = m_pairs.find(key);
        }
        if (found == m_pairs.end()) found = m_pairs.emplace(key, SPair{key.substr(0, key.find('\0')), kind, now}).first;
    }
    SPair& pair = found->second;
    if (IsOver(pair, now)) {
        WriteSummary(pair);
        pair.start = now;
        pair.lines = 0;
        pair.suppressed = 0;
    }
    if (pair.lines < m_settings.linesPerInterval) {
        ++pair.lines;
        return true;
    }
    ++pair.suppressed;
    ++m_suppressedTotal;
    return false;
}

void CLogLimiter::FlushDue() {
    const double now = m_clock();
    for (auto pair = m_pairs.begin(); pair != m_pairs.end();) {
        if (!IsOver(pair->second, now)) {
            ++pair;
            continue;
        }
        WriteSummary(pair->second);
        pair = m_pairs.erase(pair);
    }
}

void CLogLimiter::FlushAll() {
    for (const auto& pair : m_pairs) WriteSummary(pair.second);
    m_pairs.clear();
}

void CLogLimiter::WriteSummary(const SPair& pair) {
    if (pair.suppressed == 0) return;
    GetLogStream(m_file, m_line, m_category) << "... " << pair.suppressed << " more suppressed: " << pair.kind
                                             << " from " << pair.source << std::endl;
}
