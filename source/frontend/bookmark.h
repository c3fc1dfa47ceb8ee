// A start bookmark: a named start date of the game with the countries it suggests. The bookmarks are
// read once at start-up from "bookmarks.txt" of the common data folder into one program-wide list,
// which the game set-up lists; the select-bookmark command carries one whole to every machine, in the
// same form as the file: "name" and "desc" (the text keys, quoted), "date" (year.month.day, bare) and
// one "country" per suggested country (its three letters, bare). The display texts are localised from
// the keys when read, so a receiver shows them in its own language.
#pragma once

#include <string>
#include <vector>

#include "base/list.h"
#include "country/countrytag.h"
#include "definitions/zamdate.h"
#include "persist/persistent.h"

class CReader;

class CBookmark : public CPersistent {
public:
    CBookmark() = default;

    // name, desc, date and one country line per country, in that order.
    void WriteContents(CWriter& writer) const override;
    // The keys above. A country that is "XXX" or no country of the database is logged ("Bad tag <tag>
    // in bookmark <name>" under "Error") and skipped, as is a second listing of one country; a date
    // that is no year.month.day of the calendar is recorded as malformed; other keys are unexpected.
    void HandleToken(CReader& reader, int32_t kind) override;

    const std::string& GetName() const { return name; }
    std::string GetDescription() const { return description; }
    const CZAMDate& GetDate() const { return date; }

    // The display texts (the localised keys; empty for an empty key).
    std::string name;
    std::string description;
    // The keys as read.
    std::string nameKey;
    std::string descriptionKey;
    // The suggested countries in file order.
    std::vector<CCountryTag> countries;
    CZAMDate date;
};

// The program-wide list of bookmarks (copies, in file order), made empty on first use.
CList<CBookmark>& GetBookmarkList();
// Deletes the list with its bookmarks (the application's teardown); the next use makes an empty one.
void ReleaseBookmarkList();
// Empties the list, then reads bookmarks ("<word> = { ... }" blocks) until the end of the file or the
// first block that records an error: that one is dropped with "Failed to read bookmarkfile." under
// "Error", the ones before stay. A bookmark whose start date lies before the end of the undated history
// (2.1.1; a missing date is 1.1.1) or on or after 9999.1.1 is left out with a log line, and the reading
// goes on. Returns the number of bookmarks kept.
int32_t ReadBookmarkFile(CReader& reader);
// Opens "bookmarks.txt" of the common data folder (a mod's copy when the active mod has one) and reads
// it; a missing file is logged and leaves the list empty.
int32_t LoadBookmarkFile();

// The file name of the bookmarks in the common data folder.
constexpr const char* BOOKMARK_FILE = "bookmarks.txt";
