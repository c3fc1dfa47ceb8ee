// Fuzzes the credits text: any bytes read as the credits screen reads "interface\credits.txt". Below the
// line limit the lines joined again, each bold one with its mark, give the bytes back but for the carriage
// returns dropped before a line break and at the end; past it, exactly the limit's lines are kept.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "frontend/creditsscreen.h"
#include "fuzzlog.h"
#include "log/logstream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silent = (SetLogOutput(new CSilentLog), true);
    (void)silent;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream in(bytes);
    const auto lines = CCreditsScreen::ReadLines(in, "fuzz.txt");
    if (lines.empty() || lines.size() > CCreditsScreen::MAX_LINES) std::abort();
    std::string joined;
    for (const CCreditsScreen::SLine& line : lines) {
        if (line.text.find('\n') != std::string::npos) std::abort();
        if (&line != &lines.front()) joined += '\n';
        if (line.bold) joined += static_cast<char>(0xA7);
        joined += line.text;
    }
    if (lines.size() == CCreditsScreen::MAX_LINES) return 0;
    std::string expected;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const bool beforeBreak = i + 1 < bytes.size() && bytes[i + 1] == '\n';
        if (bytes[i] == '\r' && (beforeBreak || i + 1 == bytes.size())) continue;
        expected += bytes[i];
    }
    if (joined != expected) std::abort();
    return 0;
}
