// The start bookmark's saved form.
#include "application/bookmark.h"

#include "country/countrydatabase.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

// The countries are written in list order, one key each; HandleToken() appends them as they come,
// so the order survives saving and loading.
void CBookmark::WriteContents(CWriter& writer) const {
    writer.WriteString(KEYWORD_NAME, nameKey);
    writer.WriteString(KEYWORD_DESC, descriptionKey);
    writer.WriteObject(KEYWORD_DATE, date);
    for (const CCountryTag& tag : countries) writer.WriteString(KEYWORD_COUNTRY, tag.GetCode());
}

void CBookmark::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_NAME:
        reader.ReadString(nameKey);
        break;
    case KEYWORD_DESC:
        reader.ReadString(descriptionKey);
        break;
    case KEYWORD_DATE:
        reader.ReadBlock(date);
        break;
    case KEYWORD_COUNTRY: {
        std::string code;
        // A failed read adds no country and logs nothing here.
        if (!reader.ReadString(code)) break;
        // The letters are looked up at once, so the country database must be filled before a
        // bookmark is read. The log line below shows the name only if its key came earlier.
        const CCountryTag tag = CCountryDatabase::GetInstance().FindTag(code);
        if (tag.IsValid()) countries.push_back(tag);
        else LOG(LOG_ERROR) << "Bookmark " << nameKey << ": no country \"" << code << "\"" << std::endl;
        break;
    }
    default:
        CPersistent::HandleToken(reader, kind);
    }
}
