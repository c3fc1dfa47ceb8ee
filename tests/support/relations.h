// Relations for the tests: one of a kind given by its keyword, between two countries since a date.
#pragma once

#include <cstdint>
#include <memory>

#include "country/country.h"
#include "diplomacy/declarewaraction.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/relation.h"
#include "gamestate/gamestate.h"

inline std::shared_ptr<CRelation> NewRelation(int32_t kind, const CCountryTag& first, const CCountryTag& second,
                                              const CZAMDate& start = CZAMDate()) {
    std::shared_ptr<CRelation> relation = MakeRelation(kind);
    relation->Set(first, second, start);
    return relation;
}

// The same, taken into the game's diplomacy (which applies it).
inline std::shared_ptr<CRelation> AddRelation(int32_t kind, const CCountryTag& first, const CCountryTag& second,
                                              const CZAMDate& start = CZAMDate()) {
    std::shared_ptr<CRelation> relation = NewRelation(kind, first, second, start);
    GetCurrentGameState().GetDiplomacy().AddRelation(relation);
    return relation;
}

// Every relation of the game's diplomacy ended.
inline void RemoveAllRelations() {
    CDiplomacy& diplomacy = GetCurrentGameState().GetDiplomacy();
    while (!diplomacy.GetRelations().empty()) diplomacy.RemoveRelation(*diplomacy.GetRelations().back());
}

// Declares the war through a forced declaration (no stability cost), the actor first given a casus
// belli when asked: the war it started, none when the declaration was refused.
inline CWar* DeclareWar(const CCountryTag& actor, const CCountryTag& recipient, const CZAMDate& date = CZAMDate(),
                        bool casusBelli = false) {
    const int32_t before = GetCurrentGameState().GetActiveWars().GetCount();
    if (casusBelli && actor.GetCountry()) actor.GetCountry()->AddCasusBelli(recipient);
    CDeclareWarAction(actor, recipient, date, true).Execute();
    const auto* last = GetCurrentGameState().GetActiveWars().GetTail();
    return GetCurrentGameState().GetActiveWars().GetCount() > before && last ? last->value : nullptr;
}
