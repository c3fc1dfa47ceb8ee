// The parser of table texts and the evaluation of their parts.
#include "text/texttemplate.h"

#include <charconv>

#include "log/logstream.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"

namespace {
std::string RemoveEscapes(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            if (++i == text.size()) break;  // a "\" at the very end is dropped
        }
        result += text[i];
    }
    return result;
}

// The parameter of that name, or null after logging the miss.
const CLocalizedParameter* FindParameter(const CParameterTable& parameters, const std::string& name) {
    const CLocalizedParameter* parameter = parameters.Find(name);
    if (parameter == nullptr) LOG(LOG_KERNEL_DEBUG) << "Failed to find text key " << name << "\n";
    return parameter;
}

std::string MissingParameterText(const std::string& name) { return "NO_TEXT_FOR_KEY " + name; }

// The text of the format after its conversion, as printf would print it: "%%" gives "%". A further
// conversion has no argument to consume, so it stays as it stands instead of reading past the
// arguments.
std::string FormatTail(std::string_view tail) {
    std::string result;
    for (size_t i = 0; i < tail.size(); ++i) {
        result += tail[i];
        if (tail[i] == '%' && i + 1 < tail.size() && tail[i + 1] == '%') ++i;
    }
    return result;
}
}  // namespace

CLiteralPart::CLiteralPart(std::string_view escapedText) : m_text(RemoveEscapes(escapedText)) {}

std::string CTaggedLiteralPart::ToSource() const {
    std::string tags = m_grammar.GetTags();
    if (tags.empty()) return GetText();
    return "@" + GetText() + "|" + tags + "@";
}

std::string CParameterPart::Evaluate(const CParameterTable& parameters, const SGrammar& grammar) const {
    const CLocalizedParameter* parameter = FindParameter(parameters, m_name);
    return parameter ? parameter->ToString(grammar) : MissingParameterText(m_name);
}

std::string CFormattedParameterPart::Evaluate(const CParameterTable& parameters, const SGrammar& grammar) const {
    const CLocalizedParameter* parameter = FindParameter(parameters, m_name);
    if (parameter == nullptr) return MissingParameterText(m_name);
    std::string result;
    char conversion = m_format.size() > 1 ? m_format[1] : '\0';
    if (conversion == 'd') {
        char digits[16];
        auto [end, error] = std::to_chars(digits, digits + sizeof digits, parameter->GetInt());
        result.assign(digits, end);
        result += FormatTail(std::string_view(m_format).substr(2));
    } else if (conversion == 's') {
        result = parameter->ToString(grammar) + FormatTail(std::string_view(m_format).substr(2));
    } else {
        result = "Unknown format: " + m_format;
    }
    if (result.size() > MaxResultLength) result.resize(MaxResultLength);
    return result;
}

std::string CTextReferencePart::Evaluate(const CParameterTable& parameters, const SGrammar& grammar) const {
    if (m_database == nullptr) return {};
    const CTextEntry& entry = m_database->GetEntry(m_key);
    const CLocalizedParameter* parameter = FindParameter(parameters, m_parameterName);
    if (parameter == nullptr) return MissingParameterText(m_parameterName);
    SGrammar agreed = parameter->GetGrammar(grammar);
    agreed.language = grammar.language;
    return entry.Evaluate(parameters, agreed);
}

CTextTemplate::CTextTemplate(CTextDatabase* database, std::string_view text) : m_database(database) { Parse(text); }

std::string CTextTemplate::Evaluate(const CParameterTable& parameters, const SGrammar& grammar) const {
    std::string result;
    for (const auto& part : m_parts) result += part->Evaluate(parameters, grammar);
    return result;
}

std::string CTextTemplate::ToSource() const {
    std::string source;
    for (const auto& part : m_parts) source += part->ToSource();
    return source;
}

// One pass over the bytes in five states. A delimiter ends the current segment; a part is emitted only
// for a segment that is not empty.
void CTextTemplate::Parse(std::string_view text) {
    enum class EState { Plain, Tagged, Tags, Name, Format } state = EState::Plain;
    std::string segment;
    std::string name;
    std::string taggedText;
    SGrammar grammar;
    bool reference = false;

    auto emitLiteral = [&](const std::string& literal) {
        if (!literal.empty()) m_parts.push_back(std::make_unique<CLiteralPart>(literal));
    };
    auto emitReference = [&] {
        if (!segment.empty()) m_parts.push_back(std::make_unique<CTextReferencePart>(m_database, name, segment));
        reference = false;
        state = EState::Plain;
    };

    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        switch (state) {
        case EState::Plain:
            if (c == '\\') {
                segment += c;
                if (i + 1 < text.size()) segment += text[++i];
                continue;
            }
            if (c != '@' && c != '$') break;
            emitLiteral(segment);
            state = c == '@' ? EState::Tagged : EState::Name;
            segment.clear();
            continue;
        case EState::Tagged:
            if (c == '@') {
                if (!segment.empty()) m_parts.push_back(std::make_unique<CTaggedLiteralPart>(segment, grammar));
                grammar = SGrammar();
                state = EState::Plain;
            } else if (c == '|') {
                if (!segment.empty()) taggedText = segment;
                state = EState::Tags;
            } else {
                break;
            }
            segment.clear();
            continue;
        case EState::Tags:
            if (c == '|') {
                grammar.ApplyTag(segment);
            } else if (c == '@') {
                if (!segment.empty()) {
                    grammar.ApplyTag(segment);
                    m_parts.push_back(std::make_unique<CTaggedLiteralPart>(taggedText, grammar));
                }
                grammar = SGrammar();
                state = EState::Plain;
            } else {
                break;
            }
            segment.clear();
            continue;
        case EState::Name:
            if (c == ':' && !reference) {
                name = segment;
                state = EState::Format;
            } else if (c == '#') {
                name = segment;
                reference = true;
            } else if (c == '$' && reference) {
                emitReference();
            } else if (c == '$') {
                if (!segment.empty()) m_parts.push_back(std::make_unique<CParameterPart>(segment));
                state = EState::Plain;
            } else {
                break;
            }
            segment.clear();
            continue;
        case EState::Format:
            if (c == '#') {
                reference = true;  // the format collected so far is dropped
            } else if (c == '$' && reference) {
                emitReference();
            } else if (c == '$') {
                if (!segment.empty()) {
                    if (segment[0] == '%') {
                        m_parts.push_back(std::make_unique<CFormattedParameterPart>(name, segment));
                    } else {
                        emitLiteral("UNKNOWN TEXT FORMAT");
                    }
                }
                state = EState::Plain;
            } else {
                break;
            }
            segment.clear();
            continue;
        }
        segment += c;
    }
    if (!segment.empty()) {
        emitLiteral(segment);
        if (state != EState::Plain) LOG(LOG_TEXT_WARNINGS) << "TEXT ERROR: " << segment << "\n";
    }
}
