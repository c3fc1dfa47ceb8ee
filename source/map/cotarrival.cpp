// The daily arrivals of merchants in a centre of trade: placement in a free place, competition against
// a rival, their draws (caller 4), the monopolies they make or break and their messages.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "country/country.h"
#include "definitions/definitiondatabase.h"
#include "definitions/defines.h"
#include "definitions/technologystatus.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/centeroftrade.h"
#include "map/province.h"
#include "message/messagehandler.h"
#include "random/random.h"
#include "text/textdatabase.h"

namespace {

// Settles the merchants due at a centre of trade, one arrival at a time. DailyUpdate walks the
// marked records, recounts the level and sends each due merchant either to Compete, which takes a
// level from a rival, or to Place, which looks for a free place; Compete falls back to Place when
// no rival is found. An arrival makes at most one synchronised draw, and whether the local player
// is involved affects only messages, never the draw. The merchant leaves the en-route list
// whatever the outcome.
constexpr int32_t DEFINE_ARRIVAL_STAGNATION = 1;
constexpr int RANDOM_CENTERS_OF_TRADE = 4;
constexpr int32_t LOST_MERCHANT_RELATION = -5'000;

// Takes the parameters by value, so callers move theirs in and must not use them afterwards.
void Post(const char* type, CTextParameterList parameters, const CCountryTag& first, const CProvince& location,
          const CCountryTag& second) {
    CMessageHandler& messages = CMessageHandler::GetInstance();
    messages.AddMessage(
        CMessage(messages.GetMessageType(type), std::move(parameters), first, location.GetId(), second));
}

// A monopoly gained or lost changes the country's statistics and modifier.
void RefreshMonopoly(CCountry& country) {
    country.UpdateProvinceStatistics();
    country.RecalculateModifier();
}

}  // namespace

std::vector<CTextParameter> GetTradeMessageParameters(const CProvince& province) {
    CTextParameterList parameters;
    const CCountryTag& player = GetCurrentGameState().GetPlayerTag();
    // The values come from the local player's country, not the arriving merchant's; without a
    // valid player the list holds only "PROV".
    if (CCountry* country = player.IsValid() ? player.GetCountry() : nullptr) parameters = country->GetMessageValues();
    parameters.push_back({"PROV", province.GetName()});
    return parameters;
}

void CCenterOfTrade::DailyUpdate() {
    if (!m_location) return;
    if (IsRandomLogging()) LOG(LOG_RANDOM) << "Update in COT " << m_location->GetId() << std::endl;
    const CZAMDate today = GetCurrentGameState().GetCurrentDate();
    // The records in index order; most of them have nobody on the way, and only the marked ones can
    // (see m_mayHaveEnroute). A mark is cleared once its record is seen empty after its arrivals; one
    // that an arrival sets further on is reached in this walk, as the record's list would be.
    ForEachMarked(m_mayHaveEnroute, [&](size_t index) {
        const auto& merchant = m_merchants[index];
        CCoTMerchant::CEnrouteList& enroute = merchant->GetEnroute();
        if (enroute.IsEmpty()) {
            m_mayHaveEnroute[index] = 0;
            return;
        }
        for (auto* node = enroute.GetHead(); node;) {
            // The successor is fetched first because the node may be removed below, and the date
            // is a reference into that node.
            auto* next = node->next;
            const CZAMDate& date = node->value->GetDate();
            if (IsRandomLogging())
                LOG(LOG_RANDOM) << "Checking merchant from " << merchant->GetTag().GetName() << " for date "
                                << date.ToString() << std::endl;
            // A date already passed counts as arrived too, so a missed day delays a merchant but
            // does not strand it.
            if (today.GetTime() >= date.GetTime()) {
                if (IsRandomLogging()) LOG(LOG_RANDOM) << "Arrived on " << today.ToString() << std::endl;
                m_stagnation = CDefines::GetInstance().GetEconomy(DEFINE_ARRIVAL_STAGNATION);
                // Recounted for each arrival, since Compete and Place change merchant levels
                // without touching m_level, which Place compares with the place count.
                RecountLevel();
                CTextParameterList parameters = GetTradeMessageParameters(*m_location);
                const CCountry* country = merchant->GetTag().IsValid() ? merchant->GetTag().GetCountry() : nullptr;
                if (country && country->MustCompete(*this)) Compete(*merchant, parameters);
                else Place(*merchant, parameters);
                enroute.Remove(node);
            }
            node = next;
        }
        if (enroute.IsEmpty()) m_mayHaveEnroute[index] = 0;
    });
}

// The merchant's tag must name an existing country, which DailyUpdate checks before calling.
void CCenterOfTrade::Compete(CCoTMerchant& merchant, CTextParameterList& parameters) {
    CCountry& country = *merchant.GetTag().GetCountry();
    CCountry* rival = country.FindCompetitor(*this);
    if (!rival) {
        // The rival of the first search has gone: the merchant looks for a free place instead.
        Place(merchant, parameters);
        return;
    }
    const int32_t chance = country.GetMerchantCompeteChance(*this, *rival).ToInt();
    const int32_t roll = SyncedRandom(RANDOM_CENTERS_OF_TRADE) % 100;
    const CCountryTag& player = GetCurrentGameState().GetPlayerTag();
    const CCountryTag& us = country.GetTag();
    const CCountryTag& them = rival->GetTag();
    // With a chance of 35, rolls 0 to 34 win and 35 to 99 lose.
    if (roll >= chance) {
        if (us == player) {
            parameters.push_back({"OTHER", rival->GetName()});
            Post("MERCCOMPETEFAIL", std::move(parameters), us, *m_location, them);
        }
        return;
    }
    const int32_t monopoly = GetMonopolyLevel();
    CCoTMerchant& lost = *GetMerchant(them.GetIndex());
    // The rival loses its level even when the limits below keep the winner from gaining one.
    lost.SetLevel(lost.GetLevel() - 1);
    // Without the monopoly technology a merchant can rise only to one below the monopoly level: if
    // that level is 5, 3 becomes 4 but 4 stays.
    const bool allowed = country.GetTechnologyStatus().HasMonopoly() || merchant.GetLevel() < monopoly - 1;
    if (merchant.GetLevel() < monopoly && allowed) {
        merchant.SetLevel(merchant.GetLevel() + 1);
        if (merchant.GetLevel() == monopoly) RefreshMonopoly(country);
    }
    // The level is already lowered here, so one below the monopoly level means the rival has just
    // lost its monopoly, as in 5 to 4.
    if (lost.GetLevel() == monopoly - 1) RefreshMonopoly(*rival);
    country.ChangeRelationValue(them, CFixedPoint::FromRaw(LOST_MERCHANT_RELATION));
    if (us == player) {
        parameters.push_back({"OTHER", rival->GetName()});
        Post("MERCTHEYLOOSE", std::move(parameters), us, *m_location, them);
    } else if (them == player) {
        parameters.push_back({"OTHER", us.GetName()});
        parameters.push_back({"NUMBER", std::to_string(lost.GetLevel())});
        Post("MERCWELOOSE", std::move(parameters), us, *m_location, them);
    }
}

void CCenterOfTrade::Place(CCoTMerchant& merchant, CTextParameterList& parameters) {
    const CCountryTag& us = merchant.GetTag();
    const bool isPlayer = us == GetCurrentGameState().GetPlayerTag();
    // A full centre ends the attempt before the draw, as does a merchant already at the monopoly
    // level below, so neither uses up a random number.
    if (m_level >= GetPlaceCount()) {
        parameters.push_back({"INFO", LocalizeKey(OSTREL_TEXT_SOURCE, "MERCHANT_FAIL_REGULAR")});
        Post("MERCHANTFAIL", std::move(parameters), us, *m_location, CCountryTag());
        return;
    }
    const int32_t monopoly = GetMonopolyLevel();
    if (merchant.GetLevel() >= monopoly) {
        if (isPlayer) {
            parameters.push_back({"INFO", LocalizeKey(OSTREL_TEXT_SOURCE, "MERCHANT_FAIL_MONOPOLY")});
            Post("MERCHANTFAIL", std::move(parameters), us, *m_location, CCountryTag());
        }
        return;
    }
    CCountry* country = us.IsValid() ? us.GetCountry() : nullptr;
    int32_t chance = country ? country->GetMerchantPlacementChance(*this).ToInt() : -1;
    const CCountry* owner = m_location->GetOwner().IsValid() ? m_location->GetOwner().GetCountry() : nullptr;
    // A trade refusal by the province's owner forces a chance of -1, as a missing country does;
    // the draw is still made, but no roll from 0 to 99 can succeed.
    if (owner && owner->GetRelation(us).HasTradeRefusal()) chance = -1;
    const int32_t roll = SyncedRandom(RANDOM_CENTERS_OF_TRADE) % 100;
    if (roll >= chance) {
        if (isPlayer) {
            parameters.push_back({"INFO", LocalizeKey(OSTREL_TEXT_SOURCE, "MERCHANT_FAIL_REGULAR")});
            Post("MERCHANTFAIL", std::move(parameters), us, *m_location, CCountryTag());
        }
        return;
    }
    if (isPlayer) Post("MERCHANTSUCCESS", std::move(parameters), us, *m_location, CCountryTag());
    merchant.SetLevel(merchant.GetLevel() + 1);
    // The level was below the monopoly level and rose by one, so equality means the monopoly was
    // gained just now.
    if (country && merchant.GetLevel() == monopoly) RefreshMonopoly(*country);
}
