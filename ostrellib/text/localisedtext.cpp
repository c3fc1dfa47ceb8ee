// Text instances and their parameters.
#include "text/localisedtext.h"

#include <charconv>
#include <limits>

#include "text/textdatabase.h"

// Builds final strings from a database entry and named parameters, each of which can give its
// value as text, as an integer and as a grammar. Format hands the parameters and the requested
// grammar to the entry, and a text used as a parameter goes through Format again, so texts can
// nest. Each text owns its parameters but only points to its entry, which must therefore outlive
// it.
SGrammar CIntParameter::GetGrammar(const SGrammar&) const {
    SGrammar grammar;
    grammar.number = m_value == 1 ? SGrammar::SINGULAR : SGrammar::PLURAL;
    return grammar;
}

std::string CIntParameter::ToString(const SGrammar&) const {
    // The longest value, -2147483648, has 11 characters, so the conversion cannot run out of room
    // and the error needs no check.
    char digits[16];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, m_value);
    return std::string(digits, end);
}

int32_t CStringParameter::GetInt() const {
    size_t i = 0;
    while (i < m_value.size() && (m_value[i] == ' ' || (m_value[i] >= '\t' && m_value[i] <= '\r'))) ++i;
    bool negative = i < m_value.size() && m_value[i] == '-';
    if (i < m_value.size() && (m_value[i] == '-' || m_value[i] == '+')) ++i;
    int64_t value = 0;
    for (; i < m_value.size() && m_value[i] >= '0' && m_value[i] <= '9'; ++i) {
        value = value * 10 + (m_value[i] - '0');
        // Stopping here keeps the 64-bit value from overflowing on long digit runs. The limit is
        // one above the maximum so that "-2147483648" is read exactly.
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) break;  // clamped below
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

SGrammar CLocalizedTextParameter::GetGrammar(const SGrammar& evaluation) const {
    if (m_value.GetEntry() == nullptr) return {};
    const STextVariant* variant = m_value.GetEntry()->SelectVariant(evaluation);
    // A variant of several parts has no single grammar to pass on, so the default one, all zeros,
    // stands for it.
    if (variant == nullptr || variant->textTemplate.GetParts().size() != 1) return {};
    return variant->textTemplate.GetParts().front()->GetGrammar();
}

CLocalizedText::CLocalizedText(const CLocalizedText& other) : m_entry(other.m_entry) {
    // Parameters are held by their base type, so Clone is what keeps the derived type in the copy.
    m_parameters.CopyFrom(other.m_parameters, [](const CLocalizedParameter& p) { return p.Clone(); });
}

CLocalizedText& CLocalizedText::operator=(const CLocalizedText& other) {
    if (this == &other) return *this;
    m_entry = other.m_entry;
    m_parameters.CopyFrom(other.m_parameters, [](const CLocalizedParameter& p) { return p.Clone(); });
    return *this;
}

CLocalizedText::~CLocalizedText() = default;

void CLocalizedText::AddStringParameter(const std::string& name, const std::string& text) {
    m_parameters.Add(name, std::make_unique<CStringParameter>(name, text));
}

void CLocalizedText::AddIntParameter(const std::string& name, int32_t value) {
    m_parameters.Add(name, std::make_unique<CIntParameter>(name, value));
}

void CLocalizedText::AddTextParameter(const std::string& name, const CLocalizedText& text) {
    // The parameter keeps its own copy, so later changes to the text passed in do not reach it.
    m_parameters.Add(name, std::make_unique<CLocalizedTextParameter>(name, text));
}

std::string CLocalizedText::Format(const SGrammar& grammar) const {
    if (m_entry == nullptr) return {};
    std::string text = m_entry->Evaluate(m_parameters, grammar);
    if (text == "*") return {};
    return text;
}
