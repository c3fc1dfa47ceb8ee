// The history of one country: a head of undated changes and dated entries, and the keyword factory
// that turns the keys of a country history block into changes (countrychanges.h). The country's
// recording setters file changes here under the current date (CCountry::AddHistoryEntry); the saved
// game carries the head as the country's "history" block.
//
// The factory knows the country keys ("primary_culture", "religion", "monarch", "leader", ...); any
// other key is tried as a policy name, a national idea and a technology table name, in that order. A
// key that is none of these is logged once and its whole value skipped, a block included.
#pragma once

#include <cstdint>

#include "history/historyentry.h"

class CCountry;

// A dated entry of one country (keyword "country"); its block holds changes.
class CCountryHistoryEntry : public THistoryEntryOf<CCountry, 529> {
public:
    using THistoryEntryOf::THistoryEntryOf;

    CCountry& GetCountry() const { return GetTarget(); }
    // The keyword factory: the key's change is made, given its value and added to this entry.
    void HandleToken(CReader& reader, int32_t kind) override;
};

// The head of a country's history: undated changes and dated blocks in date order.
class CCountryHistory final : public THistoryHead<CCountryHistoryEntry> {
public:
    using THistoryHead::THistoryHead;
};
