// The defines: built-in defaults and the reading of "defines.txt".
#include "definitions/defines.h"

#include <cassert>
#include <memory>

#include "base/exception.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/lexer.h"
#include "persist/reader.h"
#include "persist/textlexer.h"

namespace {
std::vector<CFixedPoint> MakeDefaults(std::initializer_list<float> values) {
    std::vector<CFixedPoint> result;
    for (float value : values) result.push_back(CFixedPoint(value));
    return result;
}

// Reads a block of bare numbers through the ordinary read loop: each number arrives as a key without
// a value and is stored at the next position.
class CFixedListReader final : public CPersistent {
public:
    // The append limit stays 0 here, so the list cannot grow and values past its end are dropped.
    explicit CFixedListReader(std::vector<CFixedPoint>& values) : m_values(values) {}
    // Appending: every value joins the end of the list while it holds fewer than the limit.
    CFixedListReader(std::vector<CFixedPoint>& values, size_t appendLimit)
        : m_values(values), m_position(values.size()), m_appendLimit(appendLimit) {}

    void HandleToken(CReader& reader, int32_t kind) override {
        // Returns before the position advances, so a stray "key = value" does not shift the
        // numbers after it.
        if (reader.GetEquals().IsKind(TOKEN_EQUALS)) {
            // key = value has no place in a list.
            reader.ReportUnexpected();
            return;
        }
        if (kind == TOKEN_OPEN_BRACE) {
            reader.ReportMalformed();
            reader.SkipBlock();
        }
        // Advances for a nested block too, which therefore uses up one place: { 1 { 2 } 3 } stores
        // 1 at position 0, leaves position 1 as it was and stores 3 at position 2.
        const size_t position = m_position++;
        if (kind == TOKEN_OPEN_BRACE) return;
        // Grows the list by one default entry for the value about to be stored. With 3 entries and
        // a limit of 4, the first number lands at position 3; the second finds position 4 at the
        // limit and is dropped by the next check.
        if (position == m_values.size() && position < m_appendLimit) m_values.emplace_back();
        if (position >= m_values.size()) return;
        int32_t raw = 0;
        // A binary stream carries the raw thousandths, a text the decimal value.
        const CToken& value = reader.GetKey();
        // A raw 1500 in a binary stream and "1.5" in a text store the same value. When the scan
        // fails, the entry keeps what it held.
        if (reader.GetLexer().IsBinary() ? value.ScanInt(raw) : value.ParseFixed(raw)) m_values[position].SetRaw(raw);
        else reader.ReportMalformed();
    }

private:
    std::vector<CFixedPoint>& m_values;
    size_t m_position = 0;
    size_t m_appendLimit = 0;
};
}  // namespace

CDefines::CDefines()
    : m_economy(MakeDefaults({0.1f,   -0.01f, 6.0f,   20.0f,   100.0f, 35.0f,   0.4f,   0.003f,
                              5.0f,   12.0f,  5.0f,   0.1f,    0.025f, 10.0f,   0.25f,  0.35f,
                              0.5f,   0.0f,   6.0f,   50.0f,   400.0f, 0.6f,    0.35f,  100.0f,
                              720.0f, 2.0f,   4.0f,   1000.0f, 500.0f, 300.0f,  500.0f, 0.2f})),
      m_military(MakeDefaults({1000.0f, 0.1f,   0.01f,  4.0f,   1.0f,   2.0f,   1.0f,   1.5f,
                               0.75f,   1.0f,   1.5f,   0.75f,  1.0f,   9.0f,   21.0f,  30.0f,
                               50.0f,   20.0f,  10.0f,  12.0f,  60.0f,  90.0f,  120.0f, 365.0f,
                               180.0f,  180.0f, 180.0f, 2.0f,   0.05f,  0.1f,   0.3f,   0.2f})),
      m_diplomacy(MakeDefaults({1000.0f, 0.01f, 0.01f, 50.0f, 10.0f, 5.0f, 3000.0f})),
      m_country(MakeDefaults({20.0f, 30.0f, 0.1f, 0.2f, 10.0f, 30.0f, 0.1f, 50.0f, 25.0f, 100.0f, 0.125f,
                              100.0f, 0.03f})) {
    // The getters check indices against these counts, not against the vectors, so the number of
    // defaults must match. Later reading keeps it so, because ReadFixedList never changes a
    // section's size. Both checks exist only in builds with asserts enabled.
    assert(m_economy.size() == EconomyCount && m_military.size() == MilitaryCount);
    assert(m_diplomacy.size() == DiplomacyCount && m_country.size() == CountryCount);
}

std::unique_ptr<CDefines> CDefines::s_instance;

CDefines& CDefines::Make() {
    if (!s_instance) s_instance = std::make_unique<CDefines>();
    return *s_instance;
}

// Values read from the file are lost with the instance, so Load has to run again to restore them.
// References from GetInstance become invalid.
void CDefines::Release() {
    s_instance.reset();
}

bool CDefines::Load(const std::string& path) {
    // Only file exceptions are turned into a false result; any other exception passes on to the
    // caller.
    try {
        CReader reader(new CTextLexer(path), "UNNAMED_SESSION");
        Read(reader);
    } catch (const CFileException& exception) {
        LOG(LOG_ERROR) << "Defines not read: " << exception.GetDescription() << std::endl;
        return false;
    }
    return true;
}

void CDefines::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    // Overrides by position: "economy = { 0.2 }" changes index 0 from its default 0.1 to 0.2 and
    // leaves the other 31 values alone. A second block of the same section starts again at index
    // 0.
    case KEYWORD_ECONOMY: ReadFixedList(reader, m_economy); break;
    case KEYWORD_MILITARY: ReadFixedList(reader, m_military); break;
    case KEYWORD_DIPLOMACY: ReadFixedList(reader, m_diplomacy); break;
    case KEYWORD_COUNTRY: ReadFixedList(reader, m_country); break;
    default: reader.SkipValue(); break;
    }
}

// The position lives in the local list reader, so each call begins at the first value.
void ReadFixedList(CReader& reader, std::vector<CFixedPoint>& values) {
    CFixedListReader list(values);
    reader.ReadBlock(list);
}

// Writing starts behind the existing entries, which are not changed. If the list already holds
// limit entries or more, the block is still read through but nothing is stored.
void AppendFixedList(CReader& reader, std::vector<CFixedPoint>& values, size_t limit) {
    CFixedListReader list(values, limit);
    reader.ReadBlock(list);
}
