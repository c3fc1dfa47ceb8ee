// The parser of table texts and the evaluation of their parts.
#include "text/texttemplate.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <utility>

#include "base/threadspare.h"
#include "log/logstream.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"

namespace {
// The state of the Format call running on this thread (see CTextEvaluationScope).
struct SEvaluation {
    // The entries being evaluated with their parameter tables, innermost last. A text reference passes
    // its table on, so a cycle of references meets the same pair again; a text parameter's own text is
    // evaluated with its own table and is no cycle.
    std::vector<std::pair<const CTextEntry*, const CParameterTable*>> entries;
    std::set<std::string> warnedKeys;        // the keys whose reference was cut and warned about
    size_t output = 0;                       // the bytes of text produced so far
    int references = 0;                      // the text references evaluated so far
    bool stopped = false;                    // the budget is spent: nothing more is produced
};
thread_local SEvaluation* g_evaluation = nullptr;

void StopEvaluation(SEvaluation& evaluation) {
    evaluation.stopped = true;
    LOG(LOG_TEXT_WARNINGS) << "TEXT ERROR: text cut after " << evaluation.output << " bytes and "
                           << evaluation.references << " text references\n";
}

// The part of the text that the call's output budget still allows.
std::string Charge(std::string text) {
    SEvaluation& evaluation = *g_evaluation;
    if (evaluation.stopped) return {};
    size_t room = CTextEvaluationScope::MaxOutput - evaluation.output;
    if (text.size() <= room) {
        evaluation.output += text.size();
        return text;
    }
    text.resize(room);
    evaluation.output += room;
    StopEvaluation(evaluation);
    return text;
}

// The text that `produce` makes, charged for the bytes that were not charged while it was made: a
// text parameter's own text is formatted within the same call, and its bytes count once.
template <typename TProduce>
std::string ChargeProduced(TProduce produce) {
    size_t before = g_evaluation->output;
    std::string text = produce();
    size_t charged = std::min(g_evaluation->output - before, text.size());
    std::string rest = Charge(text.substr(charged));
    text.resize(charged + rest.size());
    return text;
}

// Whether the text reference to the key may be evaluated: not once the budget is spent, nor when it
// leads back to an entry being evaluated or nests too deep (warned once per key and call).
bool TakeReference(const std::string& key, const CTextEntry& entry, const CParameterTable& parameters) {
    SEvaluation& evaluation = *g_evaluation;
    if (evaluation.stopped) return false;
    if (evaluation.references == CTextEvaluationScope::MaxReferences) {
        StopEvaluation(evaluation);
        return false;
    }
    ++evaluation.references;
    bool cycle = std::find(evaluation.entries.begin(), evaluation.entries.end(), std::pair(&entry, &parameters)) !=
                 evaluation.entries.end();
    bool deep = evaluation.entries.size() >= static_cast<size_t>(CTextEvaluationScope::MaxDepth);
    if (!cycle && !deep) return true;
    if (evaluation.warnedKeys.insert(key).second) {
        LOG(LOG_TEXT_WARNINGS) << "TEXT ERROR: " << (cycle ? "text reference cycle" : "text references nested too deeply")
                               << " at key \"" << key << "\"\n";
    }
    return false;
}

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

// The text of the format after its one conversion, as printf would print it ("%%" gives "%"); false
// when it holds a further conversion (or a lone "%"), which would have no argument to consume.
bool FormatTail(std::string_view tail, std::string& result) {
    for (size_t i = 0; i < tail.size(); ++i) {
        if (tail[i] == '%') {
            if (i + 1 == tail.size() || tail[i + 1] != '%') return false;
            ++i;
        }
        result += tail[i];
    }
    return true;
}
}  // namespace

namespace {
// The state of the thread's last Format call, emptied, for its next one: a name is formatted by the
// thousand in a month, and a new state would make its list of entries again for each. A call within
// a call shares the outer call's state and takes nothing.
using TSpareEvaluation = TThreadSpare<SEvaluation>;

// The state of a call that begins a text's evaluation: the spare, or a new one.
SEvaluation* TakeEvaluation() {
    SEvaluation* evaluation = TSpareEvaluation::Take();
    return evaluation != nullptr ? evaluation : new SEvaluation;
}
}  // namespace

CLiteralPart::CLiteralPart(std::string_view escapedText) : m_text(RemoveEscapes(escapedText)) {}

std::string CLiteralPart::Evaluate(const CParameterTable&, const SGrammar&) const {
    CTextEvaluationScope scope;
    return Charge(m_text);
}

std::string CTaggedLiteralPart::ToSource() const {
    std::string tags = m_grammar.GetTags();
    if (tags.empty()) return GetText();
    return "@" + GetText() + "|" + tags + "@";
}

std::string CParameterPart::Evaluate(const CParameterTable& parameters, const SGrammar& grammar) const {
    CTextEvaluationScope scope;
    const CLocalizedParameter* parameter = FindParameter(parameters, m_name);
    if (parameter == nullptr) return Charge(MissingParameterText(m_name));
    return ChargeProduced([&] { return parameter->ToString(grammar); });
}

std::string CFormattedParameterPart::Evaluate(const CParameterTable& parameters, const SGrammar& grammar) const {
    CTextEvaluationScope scope;
    const CLocalizedParameter* parameter = FindParameter(parameters, m_name);
    if (parameter == nullptr) return Charge(MissingParameterText(m_name));
    return ChargeProduced([&] { return Apply(*parameter, grammar); });
}

std::string CFormattedParameterPart::Apply(const CLocalizedParameter& parameter, const SGrammar& grammar) const {
    // Only "%d" or "%s" followed by plain text is applied: any other format is refused whole, so that
    // a table text never makes printf read an argument that is not there.
    std::string result;
    std::string tail;
    char conversion = m_format.size() > 1 ? m_format[1] : '\0';
    bool single = FormatTail(std::string_view(m_format).substr(std::min<size_t>(2, m_format.size())), tail);
    if (conversion == 'd' && single) {
        char digits[16];
        auto [end, error] = std::to_chars(digits, digits + sizeof digits, parameter.GetInt());
        result.assign(digits, end);
        result += tail;
    } else if (conversion == 's' && single) {
        result = parameter.ToString(grammar) + tail;
    } else {
        result = "Unknown format: " + m_format;
    }
    if (result.size() > MaxResultLength) result.resize(MaxResultLength);
    return result;
}

std::string CTextReferencePart::Evaluate(const CParameterTable& parameters, const SGrammar& grammar) const {
    if (m_database == nullptr) return {};
    CTextEvaluationScope scope;
    const CTextEntry& entry = m_database->GetEntry(m_key);
    if (!TakeReference(m_key, entry, parameters)) return {};
    const CLocalizedParameter* parameter = FindParameter(parameters, m_parameterName);
    if (parameter == nullptr) return Charge(MissingParameterText(m_parameterName));
    SGrammar agreed = parameter->GetGrammar(grammar);
    agreed.language = grammar.language;
    return entry.Evaluate(parameters, agreed);
}

CTextTemplate::CTextTemplate(CTextDatabase* database, std::string_view text) : m_database(database) { Parse(text); }

std::string CTextTemplate::Evaluate(const CParameterTable& parameters, const SGrammar& grammar) const {
    CTextEvaluationScope scope;
    std::string result;
    for (const auto& part : m_parts) {
        if (g_evaluation->stopped) break;
        result += part->Evaluate(parameters, grammar);
    }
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

namespace {
// The state a new call starts with, kept as the thread's spare.
void GiveBackEvaluation(SEvaluation* evaluation) {
    evaluation->entries.clear();
    evaluation->warnedKeys.clear();
    evaluation->output = 0;
    evaluation->references = 0;
    evaluation->stopped = false;
    TSpareEvaluation::GiveBack(evaluation);
}
}  // namespace

CTextEvaluationScope::CTextEvaluationScope(const CTextEntry* entry, const CParameterTable* parameters)
    : m_started(g_evaluation == nullptr), m_entered(entry != nullptr) {
    if (m_started) g_evaluation = TakeEvaluation();
    if (m_entered) g_evaluation->entries.emplace_back(entry, parameters);
}

CTextEvaluationScope::~CTextEvaluationScope() {
    if (m_entered) g_evaluation->entries.pop_back();
    if (!m_started) return;
    GiveBackEvaluation(g_evaluation);
    g_evaluation = nullptr;
}
