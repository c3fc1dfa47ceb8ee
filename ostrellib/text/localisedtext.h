// A localised text instance: the entry of a key in the text database plus the parameters that the
// calling code adds by name (a number, a string, another localised text). Format turns it into the
// final string for a grammar, choosing the variant of the entry that fits the grammar best.
//
//     CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "FLEET");
//     text.AddIntParameter("COUNT", 3);
//     std::string shown = text.Format(settingsGrammar);   // "The fleet has 3 ships."
//
// Instances are values: copies are independent and own clones of every parameter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "text/grammar.h"
#include "text/namehash.h"

class CTextEntry;

class CLocalizedParameter {
public:
    explicit CLocalizedParameter(std::string name) : m_name(std::move(name)) {}
    virtual ~CLocalizedParameter() = default;
    virtual std::unique_ptr<CLocalizedParameter> Clone() const = 0;
    // The grammar that the value has when it is shown with the evaluation's grammar.
    virtual SGrammar GetGrammar(const SGrammar& evaluation) const { return {}; }
    virtual std::string ToString(const SGrammar& evaluation) const = 0;
    virtual int32_t GetInt() const = 0;
    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
};

// A number: plural unless exactly 1.
class CIntParameter final : public CLocalizedParameter {
public:
    CIntParameter(std::string name, int32_t value) : CLocalizedParameter(std::move(name)), m_value(value) {}
    std::unique_ptr<CLocalizedParameter> Clone() const override { return std::make_unique<CIntParameter>(*this); }
    SGrammar GetGrammar(const SGrammar& evaluation) const override;
    std::string ToString(const SGrammar& evaluation) const override;
    int32_t GetInt() const override { return m_value; }

private:
    int32_t m_value;
};

class CStringParameter final : public CLocalizedParameter {
public:
    CStringParameter(std::string name, std::string value) : CLocalizedParameter(std::move(name)), m_value(std::move(value)) {}
    std::unique_ptr<CLocalizedParameter> Clone() const override { return std::make_unique<CStringParameter>(*this); }
    std::string ToString(const SGrammar&) const override { return m_value; }
    // The leading decimal integer after white space; 0 when there is none.
    int32_t GetInt() const override;

private:
    std::string m_value;
};

class CLocalizedText {
public:
    // An instance of no entry formats to the empty text.
    CLocalizedText() = default;
    explicit CLocalizedText(const CTextEntry* entry) : m_entry(entry) {}
    CLocalizedText(const CLocalizedText& other);
    CLocalizedText& operator=(const CLocalizedText& other);
    CLocalizedText(CLocalizedText&&) noexcept = default;
    CLocalizedText& operator=(CLocalizedText&&) noexcept = default;
    ~CLocalizedText();

    // Each adds a parameter without looking for an earlier one of the same name; the one added last
    // under a name is the one found.
    void AddStringParameter(const std::string& name, const std::string& text);
    void AddIntParameter(const std::string& name, int32_t value);
    void AddTextParameter(const std::string& name, const CLocalizedText& text);

    // The text of the entry's best variant for the grammar with the parameters filled in; a result of
    // exactly "*" is the empty text (the way a table defines an empty text).
    std::string Format(const SGrammar& grammar) const;

    const CTextEntry* GetEntry() const { return m_entry; }
    int GetParameterCount() const { return m_parameters.GetCount(); }

private:
    const CTextEntry* m_entry = nullptr;
    CNameTable<CLocalizedParameter> m_parameters;
};

// Another localised text, shown in the evaluation's grammar; its grammar is that of its selected
// variant when that variant is a single part.
class CLocalizedTextParameter final : public CLocalizedParameter {
public:
    CLocalizedTextParameter(std::string name, const CLocalizedText& value)
        : CLocalizedParameter(std::move(name)), m_value(value) {}
    std::unique_ptr<CLocalizedParameter> Clone() const override {
        return std::make_unique<CLocalizedTextParameter>(*this);
    }
    SGrammar GetGrammar(const SGrammar& evaluation) const override;
    std::string ToString(const SGrammar& evaluation) const override { return m_value.Format(evaluation); }
    int32_t GetInt() const override { return 0; }

private:
    CLocalizedText m_value;
};
