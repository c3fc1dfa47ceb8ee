// A table text parsed into parts: literal text, tagged literals that carry a grammar, placeholders
// for the parameters that calling code fills in ($NAME$, $NAME:%d$) and references to the variant of
// another text that agrees with a parameter ($KEY#NAME$). Texts are parsed once when the database is
// built; formatting only walks the parts.
//
// Syntax: "\" before a character makes it plain; "$...$" is a placeholder; "@text|TAG|TAG@" is a text
// with grammar tags. An unterminated placeholder shows its bytes and logs "TEXT ERROR: ".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/grammar.h"
#include "text/namehash.h"

class CTextDatabase;
class CTextEntry;
class CLocalizedParameter;

// The parameters of one text instance, by name.
using CParameterTable = CNameTable<CLocalizedParameter>;

// Marks one evaluation of an entry (or of a part) within the Format call running on this thread; the
// first scope of a call starts it. A call keeps the entries it is evaluating, so that a text reference
// back to one of them (a cycle, however much it branches) is cut with one "TEXT ERROR" warning per key,
// and it spends a budget: after MaxOutput bytes of text or MaxReferences text references it stops,
// with one warning. Text references nest at most MaxDepth deep.
class CTextEvaluationScope {
public:
    static constexpr size_t MaxOutput = 64 * 1024;
    static constexpr int MaxReferences = 10000;
    static constexpr int MaxDepth = 32;

    // Enters nothing: a part or a template evaluated on its own joins or starts the call.
    CTextEvaluationScope() : CTextEvaluationScope(nullptr, nullptr) {}
    // Enters the entry, evaluated with the parameter table.
    CTextEvaluationScope(const CTextEntry* entry, const CParameterTable* parameters);
    ~CTextEvaluationScope();
    CTextEvaluationScope(const CTextEvaluationScope&) = delete;
    CTextEvaluationScope& operator=(const CTextEvaluationScope&) = delete;

private:
    bool m_started;
    bool m_entered;
};

class CTextPart {
public:
    virtual ~CTextPart() = default;
    virtual std::unique_ptr<CTextPart> Clone() const = 0;
    virtual std::string Evaluate(const CParameterTable& parameters, const SGrammar& grammar) const = 0;
    virtual SGrammar GetGrammar() const { return {}; }
    // The part written back in template syntax.
    virtual std::string ToSource() const = 0;
    virtual std::vector<std::string> GetParameterNames() const { return {}; }
};

class CLiteralPart : public CTextPart {
public:
    // Removes the escapes: each "\" is dropped and the byte after it kept.
    explicit CLiteralPart(std::string_view escapedText);
    std::unique_ptr<CTextPart> Clone() const override { return std::make_unique<CLiteralPart>(*this); }
    std::string Evaluate(const CParameterTable&, const SGrammar&) const override;
    std::string ToSource() const override { return m_text; }
    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
};

class CTaggedLiteralPart final : public CLiteralPart {
public:
    CTaggedLiteralPart(std::string_view escapedText, const SGrammar& grammar)
        : CLiteralPart(escapedText), m_grammar(grammar) {}
    std::unique_ptr<CTextPart> Clone() const override { return std::make_unique<CTaggedLiteralPart>(*this); }
    SGrammar GetGrammar() const override { return m_grammar; }
    std::string ToSource() const override;

private:
    SGrammar m_grammar;
};

class CParameterPart final : public CTextPart {
public:
    explicit CParameterPart(std::string name) : m_name(std::move(name)) {}
    std::unique_ptr<CTextPart> Clone() const override { return std::make_unique<CParameterPart>(*this); }
    std::string Evaluate(const CParameterTable& parameters, const SGrammar& grammar) const override;
    std::string ToSource() const override { return "$" + m_name + "$"; }
    std::vector<std::string> GetParameterNames() const override { return {m_name}; }

private:
    std::string m_name;
};

// $NAME:%d$ or $NAME:%s$: the parameter's number or text through a printf-style format.
class CFormattedParameterPart final : public CTextPart {
public:
    static constexpr size_t MaxResultLength = 4095;

    CFormattedParameterPart(std::string name, std::string format)
        : m_name(std::move(name)), m_format(std::move(format)) {}
    std::unique_ptr<CTextPart> Clone() const override { return std::make_unique<CFormattedParameterPart>(*this); }
    std::string Evaluate(const CParameterTable& parameters, const SGrammar& grammar) const override;
    std::string ToSource() const override { return "$" + m_name + ":" + m_format + "$"; }
    std::vector<std::string> GetParameterNames() const override { return {m_name}; }

private:
    // The parameter through the format.
    std::string Apply(const CLocalizedParameter& parameter, const SGrammar& grammar) const;

    std::string m_name;
    std::string m_format;
};

// $KEY#NAME$: the text of KEY in the number, case and gender of the parameter NAME.
class CTextReferencePart final : public CTextPart {
public:
    CTextReferencePart(CTextDatabase* database, std::string key, std::string parameterName)
        : m_database(database), m_key(std::move(key)), m_parameterName(std::move(parameterName)) {}
    std::unique_ptr<CTextPart> Clone() const override { return std::make_unique<CTextReferencePart>(*this); }
    std::string Evaluate(const CParameterTable& parameters, const SGrammar& grammar) const override;
    std::string ToSource() const override { return "$" + m_key + "#" + m_parameterName + "$"; }

private:
    CTextDatabase* m_database;
    std::string m_key;
    std::string m_parameterName;
};

class CTextTemplate {
public:
    // Parses the text; the database resolves the text references.
    CTextTemplate(CTextDatabase* database, std::string_view text);
    CTextTemplate(CTextTemplate&&) noexcept = default;
    CTextTemplate& operator=(CTextTemplate&&) noexcept = default;

    // The parts' texts, concatenated.
    std::string Evaluate(const CParameterTable& parameters, const SGrammar& grammar) const;
    std::string ToSource() const;
    const std::vector<std::unique_ptr<CTextPart>>& GetParts() const { return m_parts; }

private:
    void Parse(std::string_view text);

    CTextDatabase* m_database;
    std::vector<std::unique_ptr<CTextPart>> m_parts;
};

// One variant of a text: its grammar (language included) and its parsed template.
struct STextVariant {
    SGrammar grammar;
    CTextTemplate textTemplate;
};
