// The language of the interface, saved as a keyword.
#include "settings/guisettings.h"
#include "persist/keywordids.h"

#include <iterator>

#include "persist/reader.h"
#include "persist/writer.h"

namespace {

// The keywords of the languages 1 to 13.
constexpr int32_t LanguageKeywords[] = {
    185,  // l_english
    186,  // l_french
    187,  // l_german
    300,  // l_polish
    299,  // l_spanish
    298,  // l_italian
    188,  // l_swedish
    364,  // l_czech
    365,  // l_hungarian
    366,  // l_dutch
    367,  // l_portugese
    368,  // l_russian
    369,  // l_finnish
};
}  // namespace

int32_t CGuiSettings::GetLanguageKeyword(int32_t language) {
    if (language < 1 || language > static_cast<int32_t>(std::size(LanguageKeywords))) return 0;
    return LanguageKeywords[language - 1];
}

int32_t CGuiSettings::GetKeywordLanguage(int32_t keyword) {
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(LanguageKeywords)); ++i) {
        if (LanguageKeywords[i] == keyword) return i + 1;
    }
    return 0;
}

void CGuiSettings::WriteContents(CWriter& writer) const {
    int32_t keyword = GetLanguageKeyword(m_grammar.language);
    if (keyword != 0) writer.WriteKeywordValue(KEYWORD_LANGUAGE, keyword);
}

void CGuiSettings::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_LANGUAGE) {
        int32_t language = GetKeywordLanguage(reader.GetValue().GetKind());
        if (language != 0) m_grammar.language = language;
    }
    reader.SkipValue();  // a block where a value belongs is skipped as a whole
}
