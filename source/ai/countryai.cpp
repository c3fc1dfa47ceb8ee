// The computer player's daily think.
#include "ai/countryai.h"

#include "ai/airandom.h"
#include "country/country.h"
#include "country/countryorders.h"
#include "diplomacy/diplomaticaction.h"
#include "gamestate/gamestate.h"
#include "net/command.h"

void CCountryAI::Think() {
    CCurrentGameState* state = PeekCurrentGameState();
    CCountry* country = state ? state->GetCountry(m_tag) : nullptr;
    if (!country) return;
    for (const auto& action : country->GetDiplomaticActions()) {
        if (!action->NeedsAnswer() || action->GetAnswer() != 0) continue;
        action->SetAnswer(AIRandom() % 100 < action->GetAcceptanceChance() ? 2 : 1);
        PostCountryCommand(*country, action->MakeCommand());
    }
    country->ClearDiplomaticActions();
}
