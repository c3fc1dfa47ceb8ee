// The "gui" block of the settings file: the text grammar of the interface, of which only the language
// is saved, as a keyword ("l_english", "l_german", ...). The language is the column of the
// localisation tables; every localised text is formatted with this grammar.
#pragma once

#include <cstdint>

#include "persist/persistent.h"
#include "text/grammar.h"

class CGuiSettings : public CPersistent {
public:
    // Writes "language" when the language is 1 to 13.
    void WriteContents(CWriter& writer) const override;
    // "language" with a language keyword sets the language; any other value leaves it; any other key
    // is skipped.
    void HandleToken(CReader& reader, int32_t kind) override;

    const SGrammar& GetGrammar() const { return m_grammar; }
    int32_t GetLanguage() const { return m_grammar.language; }
    void SetLanguage(int32_t language) { m_grammar.language = language; }

    // The keyword id of a language, 0 outside 1 .. 13; and the language of a keyword id, 0 for none.
    static int32_t GetLanguageKeyword(int32_t language);
    static int32_t GetKeywordLanguage(int32_t keyword);

private:
    SGrammar m_grammar{0, 0, 0, 1};
};
