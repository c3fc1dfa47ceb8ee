// The province world with trade: AAA, BBB and CCC own the land provinces 1 to 4 (AAA 1 and 2, BBB 3,
// CCC 4) as cores of grain and have their capitals there, at full trade efficiency; the sample
// texts and message types give the centres' tooltips and messages.
#pragma once

#include <memory>
#include <string>

#include "../definitions/definitionstestsupport.h"
#include "application/ingameidler.h"
#include "definitions/defines.h"
#include "definitions/modifierdefinition.h"
#include "gamestate/gamestate.h"
#include "map/centeroftrade.h"
#include "map/trademanagement.h"
#include "message/messagehandler.h"
#include "provinceworld.h"

class CTradeWorld : public CProvinceWorld {
protected:
    void SetUp() override {
        CProvinceWorld::SetUp();
        GetCurrentGameState().SetupCountries();
        const int32_t owners[] = {0, 1, 1, 2, 3};
        for (int32_t id = 1; id <= 4; ++id) {
            Province(id).SetOwnerAndController(Tag(owners[id]), CZAMDate(), false);
            Province(id).AddCore(Tag(owners[id]), false);
            Province(id).SetTradeGoods(Goods("grain"), false);
        }
        Country(1).SetCapitalId(1);
        Country(2).SetCapitalId(3);
        Country(3).SetCapitalId(4);
        for (int32_t index = 1; index <= 3; ++index)
            Country(index).GetModifier().SetValue(MODIFIER_TRADE_EFFICIENCY, CFixedPoint::FromRaw(1'000));
        CMessageHandler::GetInstance().ReadMessageTypes(database_test::ReaderOver(
            "messagetypes.txt", ReadTestFile(std::string(OSTREL_DATA) + "/interface/messagetypes.txt")));
    }

    void TearDown() override {
        CMessageHandler::Release();
        CDefines::Release();
        CProvinceWorld::TearDown();
    }

    // Sets one economy define, as "defines.txt" would, keeping the others.
    static void SetEconomyDefine(int32_t index, int32_t raw) {
        std::string text = "economy = {";
        for (int32_t i = 0; i <= index; ++i)
            text += " " + (i == index ? CFixedPoint::FromRaw(raw) : CDefines::GetInstance().GetEconomy(i)).ToString();
        WriteTestFile("defines.txt", text + " }\n");
        CDefines::GetInstance().Load("defines.txt");
    }

    CTradeManagement& Trade() const { return GetCurrentGameState().GetTradeManagement(); }
    // The merchant record of the country (1 AAA, 2 BBB, 3 CCC) in the centre.
    CCoTMerchant& Merchant(const CCenterOfTrade& centre, int32_t country) const {
        return *centre.GetMerchant(Tag(country).GetIndex());
    }
    // The types of the messages posted so far, oldest first.
    static std::vector<std::string> PostedTypes() {
        std::vector<std::string> types;
        for (const CMessage& message : CMessageHandler::GetInstance().GetPostedMessages())
            types.push_back(message.GetType().GetTag());
        return types;
    }
};
