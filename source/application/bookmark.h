// A start bookmark of the game set-up: a named start date with its texts and the countries it
// suggests. The set-up screen offers them and the select-bookmark command carries one whole to every
// machine. Its saved form: "name" and "desc" (the text keys), "date" (a date block), and one
// "country" per suggested country, as its letters.
#pragma once

#include <string>
#include <vector>

#include "country/countrytag.h"
#include "definitions/zamdate.h"
#include "persist/persistent.h"

class CBookmark : public CPersistent {
public:
    CBookmark() = default;

    void WriteContents(CWriter& writer) const override;
    // The keys above; letters that name no country are dropped, other keys reported.
    void HandleToken(CReader& reader, int32_t kind) override;

    // The shown texts (localised from the keys by the set-up screen; not saved).
    std::string displayName;
    std::string description;
    std::string nameKey;
    std::string descriptionKey;
    std::vector<CCountryTag> countries;
    CZAMDate date;
};
