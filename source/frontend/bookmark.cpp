// The start bookmarks: the record's keys, the program-wide list and the bookmarks file.
#include "frontend/bookmark.h"

#include <algorithm>
#include <memory>

#include "country/countrydatabase.h"
#include "definitions/definitiondatabase.h"
#include "definitions/directorysettings.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/token.h"
#include "persist/writer.h"
#include "platform/systeminterface.h"
#include "text/textdatabase.h"

namespace {
std::unique_ptr<CList<CBookmark>>& BookmarkListSlot() {
    // A function-local static is built on the first call, so the list does not depend on the order
    // in which other statics are set up.
    static std::unique_ptr<CList<CBookmark>> list;
    return list;
}

std::string Localised(const std::string& key) {
    // An empty key skips the lookup and gives an empty text.
    return key.empty() ? std::string() : LocalizeKey(OSTREL_TEXT_SOURCE, key);
}
}  // namespace

void CBookmark::WriteContents(CWriter& writer) const {
    // The keys are written, not the display texts; HandleToken localises them again on reading.
    writer.WriteString(KEYWORD_NAME, nameKey);
    writer.WriteString(KEYWORD_DESC, descriptionKey);
    // The date is a bare year.month.day, as the file has it.
    CToken dateToken;
    // The date goes out as a token of its own because WriteString would quote it. The country
    // codes below are written the same way.
    dateToken.SetString(date.ToString());
    writer.WriteKey(KEYWORD_DATE);
    writer.WriteToken(dateToken);
    writer.WriteKeyword(TOKEN_NEWLINE);
    for (const CCountryTag& tag : countries) {
        CToken tagToken;
        tagToken.SetString(tag.GetCode());
        writer.WriteKey(KEYWORD_COUNTRY);
        writer.WriteToken(tagToken);
        writer.WriteKeyword(TOKEN_NEWLINE);
    }
}

void CBookmark::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_NAME:
        // The display name is set as soon as its key is read. The country messages below use it,
        // so a "country" that stands before "name" is logged with an empty name.
        if (reader.ReadString(nameKey)) name = Localised(nameKey);
        break;
    case KEYWORD_DESC:
        if (reader.ReadString(descriptionKey)) description = Localised(descriptionKey);
        break;
    case KEYWORD_DATE: {
        std::string text;
        if (!reader.ReadString(text)) break;
        // Parsing into a separate date keeps the bookmark's own date unchanged when the text is
        // malformed.
        CZAMDate read;
        if (read.FromString(text)) date = read;
        else reader.ReportMalformed();
        break;
    }
    case KEYWORD_COUNTRY: {
        std::string code;
        if (!reader.ReadString(code)) break;
        const CCountryTag tag = CCountryDatabase::GetInstance().FindTag(code);
        // A bad or repeated tag is logged without reporting it to the reader, so it costs only
        // that country and not the whole bookmark.
        if (!tag.IsValid() || tag.IsNoCountry()) {
            LOG(LOG_ERROR) << "Bad tag " << code << " in bookmark " << name << std::endl;
        } else if (std::find(countries.begin(), countries.end(), tag) != countries.end()) {
            LOG(LOG_ERROR) << "Repeated tag " << code << " in bookmark " << name << std::endl;
        } else {
            countries.push_back(tag);
        }
        break;
    }
    default:
        CPersistent::HandleToken(reader, kind);
    }
}

CList<CBookmark>& GetBookmarkList() {
    auto& list = BookmarkListSlot();
    // The list is made on demand, also after a release. References handed out earlier are dangling
    // once ReleaseBookmarkList has run.
    if (!list) list = std::make_unique<CList<CBookmark>>();
    return *list;
}

void ReleaseBookmarkList() { BookmarkListSlot().reset(); }

int32_t ReadBookmarkFile(CReader& reader) {
    CList<CBookmark>& list = GetBookmarkList();
    // Emptying first makes a second reading replace the bookmarks instead of adding to them.
    list.RemoveAll();
    int32_t read = 0;
    while (!reader.IsItemsEnd(true)) {
        // The reader's count runs on over the whole file, so each bookmark is compared with the
        // count at its own start. This also catches a block that was read to its end but recorded
        // an error, such as a malformed date.
        const size_t errorsBefore = reader.GetErrorCount();
        // This takes the word in front of the block; its text is not used.
        bool faulty = !reader.NextToken();
        CBookmark bookmark;
        if (!faulty) faulty = !reader.ReadBlock(bookmark);
        if (faulty || reader.GetErrorCount() != errorsBefore) {
            const std::string errors = reader.TakeUnloggedErrorText();
            if (!errors.empty()) LOG(LOG_ERROR) << errors;
            LOG(LOG_ERROR) << "Failed to read bookmarkfile." << std::endl;
            // Reading stops here, because after a faulty block the place of the next bookmark is
            // not certain.
            break;
        }
        // A start in the undated part of the history would carry the world back past its own state, and
        // one on or after the date that never comes past every date: that bookmark alone is left out.
        if (bookmark.GetDate() < BASE_HISTORY_END_DATE || bookmark.GetDate() >= NEVER_DATE) {
            LOG(LOG_ERROR) << "Bookmark " << bookmark.GetName() << ": the start date " << bookmark.GetDate().ToString()
                           << " lies outside the history (" << BASE_HISTORY_END_DATE.ToString() << " to before "
                           << NEVER_DATE.ToString() << "); left out" << std::endl;
            // The block was read whole, so reading can go on with the next one. The range includes
            // its first date and excludes its last: 2.1.1 is kept, 9999.1.1 is not.
            continue;
        }
        list.AddTail(bookmark);
        ++read;
    }
    return read;
}

int32_t LoadBookmarkFile() {
    const std::string path = GetDirectorySettings().GetDataFilePath(DATA_FOLDER_COMMON, BOOKMARK_FILE);
    if (!GetSystemInterface()->FileExists(path)) {
        // Clearing here keeps bookmarks of an earlier load from staying when the file is missing.
        GetBookmarkList().RemoveAll();
        LOG(LOG_ERROR) << "No bookmark file " << path << std::endl;
        return 0;
    }
    CReader reader(new CTextLexer(path), "UNNAMED_SESSION");
    return ReadBookmarkFile(reader);
}
