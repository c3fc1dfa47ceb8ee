// The shared steps of the definition databases: localised names and the check for block values.
#include "definitions/definitiondatabase.h"

#include "definitions/settings.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"

// Turns text keys into localised text and reads blocks, flags, texts and word lists from a CReader
// positioned on a key and its value. ReadDefinitionEntries drives a whole file, while the smaller
// readers each handle one item. ExpectBlockValue only inspects the value and does not advance the
// reader.
std::string LocalizeKey(const SSourceLocation& requester, std::string_view key) {
    return GetTextDatabase().GetText(requester, key).Format(CSettings::GetInstance().GetTextParameters());
}

const char* OrdinalKey(int32_t n) {
    // Tested before the last digit, which would give 11 "ST". A negative n has a negative
    // remainder, so -1 falls to "TH".
    if (n >= 11 && n <= 13) return "TH";
    switch (n % 10) {
    case 1: return "ST";
    case 2: return "ND";
    case 3: return "RD";
    default: return "TH";
    }
}

bool ExpectBlockValue(CReader& reader) {
    if (reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) return true;
    LOG(LOG_ERROR) << "'" << reader.GetKey().GetText() << "' needs a block { } in file " << reader.GetFileName()
                   << std::endl;
    return false;
}

void ReadDefinitionEntries(CReader& reader, const std::function<CPersistent&(std::string name)>& make) {
    while (!reader.IsEndOfFile() && reader.NextToken()) {
        if (!ExpectBlockValue(reader)) continue;
        // CDefinitionTable's make stores and hashes the entry before its block is read, so the
        // reference must stay valid throughout Read.
        CPersistent& entry = make(reader.GetKey().GetText());
        entry.Read(reader);
    }
}

bool ReadYesValue(CReader& reader) {
    // The kind is taken first because SkipValue moves the reader past it.
    const bool yes = reader.GetValue().IsKind(KEYWORD_YES);
    reader.SkipValue();
    return yes;
}

void ReadTextValue(CReader& reader, std::string& target) {
    if (reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        reader.SkipValue();
        return;
    }
    if (!reader.ReadString(target)) target.clear();
}

void ReadWordList(CReader& reader, const std::function<void(std::string word)>& add) {
    if (!ExpectBlockValue(reader)) return;
    while (!reader.IsBlockEnd() && reader.NextToken()) {
        // A nested block without a key is dropped whole, so its words never reach add.
        if (reader.GetKey().IsKind(TOKEN_OPEN_BRACE))
            reader.SkipBlock();
        else if (reader.GetEquals().IsKind(TOKEN_EQUALS))
            reader.SkipValue();
        else
            add(reader.GetKey().GetText());
    }
    reader.Advance();
}
