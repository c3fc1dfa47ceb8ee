// The empire: the vote with its tie rules, the election and its message, electors and their history,
// the states modifier and dismantling, on the four land provinces of the test map.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../map/mapfixture.h"
#include "databasetestsupport.h"
#include "definitions/empire.h"
#include "definitions/monarch.h"
#include "definitions/staticmodifier.h"
#include "history/countrychanges.h"
#include "logrecorder.h"
#include "map/province.h"
#include "message/messagehandler.h"

using database_test::CModifierTypes;
using database_test::ReaderOver;

namespace {
// HOL, BRN, TAS and KAR (indices 1 to 4), each owning the province of its index as its capital, except
// TAS, which owns nothing.
class TheEmpire : public CMapTest {
protected:
    void SetUp() override {
        CMapTest::SetUp();
        LoadMap();
        for (const char* code : {"HOL", "BRN", "TAS", "KAR"}) m_tags.push_back(Countries().AddCountry(code));
        for (int32_t index : {1, 2, 4}) {
            Country(index).AddOwnedProvince(index);
            Country(index).SetCapitalId(index);
        }
        Empire().Reset();
    }
    void TearDown() override {
        CMessageHandler::Release();
        CStaticModifierDatabase::Release();
        CMapTest::TearDown();
    }

    static CCountryDatabase& Countries() { return CCountryDatabase::GetInstance(); }
    static CEmpire& Empire() { return GetCurrentGameState().GetEmpire(); }
    const CCountryTag& Tag(int32_t index) const { return m_tags[static_cast<size_t>(index - 1)]; }
    CCountry& Country(int32_t index) const { return *Tag(index).GetCountry(); }
    // The elector changes in the country's history, their values in order.
    std::vector<int32_t> ElectorChanges(int32_t index) const {
        std::vector<int32_t> values;
        for (const auto& entry : Country(index).GetHistory().GetEntries())
            for (const auto& change : entry->GetEntries())
                if (dynamic_cast<const CElectorChange*>(change.get())) values.push_back(change->GetValue());
        return values;
    }

    CModifierTypes m_types;
    std::vector<CCountryTag> m_tags;
};
}  // namespace

TEST_F(TheEmpire, TheVoteGoesToTheHighestScoreAndTiesToTheLowerIndex) {
    struct Case {
        const char* what;
        std::vector<int32_t> electors;  // country indices, in the order added
        std::vector<int32_t> votes;     // the candidate of each
        int32_t emperor;                // 0: none
        int32_t winner;
    };
    for (const Case& c : std::vector<Case>{
             {"a tie goes to the lower index", {2, 4}, {4, 1}, 0, 1},
             {"the emperor wins a tie", {2, 4}, {4, 1}, 4, 4},
             {"an elector without land casts no vote", {3, 2}, {4, 1}, 0, 1},
             {"an elector added twice votes twice", {2, 2, 4}, {4, 4, 1}, 0, 4},
             {"no electors: index 0", {}, {}, 0, 0},
             {"no electors: the emperor", {}, {}, 2, 2},
         }) {
        Empire().Reset();
        Empire().SetEmperor(c.emperor ? Tag(c.emperor) : CCountryTag(), false);
        for (size_t i = 0; i < c.electors.size(); ++i) {
            Empire().AddElector(Tag(c.electors[i]), false);
            Country(c.electors[i]).SetCandidate(Tag(c.votes[i]));
        }
        EXPECT_EQ(Empire().Elect().GetIndex(), c.winner) << c.what;
    }
    // A country votes for itself until it chooses another.
    Empire().Reset();
    Empire().AddElector(Tag(2), false);
    EXPECT_EQ(CCountry(Tag(2)).ChooseCandidate(), Tag(2));
}

TEST_F(TheEmpire, ElectorsAreListedAsAddedAndTheirChangesRecorded) {
    Empire().AddElector(Tag(2), true);
    Empire().AddElector(Tag(2), true);
    EXPECT_TRUE(Empire().IsElector(2));
    Empire().RemoveElector(Tag(2), true);
    EXPECT_TRUE(Empire().IsElector(2));  // the second entry stays
    Empire().RemoveElector(Tag(2), false);
    EXPECT_FALSE(Empire().IsElector(2));
    // Removing a country that is no elector still records the value 0.
    Empire().RemoveElector(Tag(3), true);
    EXPECT_EQ(ElectorChanges(2), (std::vector<int32_t>{1, 1, 0}));
    EXPECT_EQ(ElectorChanges(3), (std::vector<int32_t>{0}));
}

TEST_F(TheEmpire, AnElectionSetsTheEmperorAndAnnouncesItToWhoKnowsTheCapital) {
    CMessageHandler::GetInstance().ReadMessageTypes(ReaderOver("messagetypes.txt", "EMPEROR = { popup = yes }\n"));
    auto monarch = std::make_unique<CMonarch>();
    monarch->SetMonarchName("Otto");
    Country(1).SetMonarch(std::move(monarch));
    Empire().AddElector(Tag(2), false);
    Country(2).SetCandidate(Tag(1));
    GetCurrentGameState().SetPlayerTag(Tag(2));

    // The player does not know Holmgard's capital: no message.
    Empire().HoldElection();
    EXPECT_EQ(Empire().GetEmperor(), Tag(1));
    EXPECT_TRUE(CMessageHandler::GetInstance().GetPostedMessages().empty());
    ASSERT_EQ(Country(1).GetHistory().GetEntries().size(), 1u);
    EXPECT_NE(dynamic_cast<const CEmperorChange*>(Country(1).GetHistory().GetEntries()[0]->GetEntries()[0].get()),
              nullptr);

    GetCurrentGameState().GetProvince(1)->Discover(Tag(2), CZAMDate(), false, false);
    Empire().HoldElection();
    const auto& posted = CMessageHandler::GetInstance().GetPostedMessages();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetType().GetTag(), "EMPEROR");
    EXPECT_EQ(posted[0].GetParameter("KING"), "Otto");
    EXPECT_EQ(posted[0].GetParameter("COUNTRY"), "HOL");
    EXPECT_EQ(posted[0].GetProvinceId(), 1);  // the emperor's capital

    // A winner without land is set unrecorded and not announced.
    Empire().Reset();
    Empire().AddElector(Tag(2), false);
    Country(2).SetCandidate(Tag(3));
    Empire().HoldElection();
    EXPECT_EQ(Empire().GetEmperor(), Tag(3));
    EXPECT_TRUE(Country(3).GetHistory().GetEntries().empty());
    EXPECT_EQ(CMessageHandler::GetInstance().GetPostedMessages().size(), 1u);
}

TEST_F(TheEmpire, TheEmperorGetsTheStatesModifierPerMemberState) {
    CStaticModifierDatabase::GetInstance().Read(
        *ReaderOver("static_modifiers.txt", "states_in_hre = { land_forcelimit = 0.5 }\n"));
    Empire().UpdateStatesModifier();
    EXPECT_EQ(Empire().GetStatesModifierName(), "states_in_hre");
    EXPECT_EQ(Empire().GetStatesModifier().GetValue(MODIFIER_LAND_FORCELIMIT).GetRaw(), 0);
    // Members: the capitals of HOL and BRN, and TAS's land-less capital would not count.
    for (int32_t id : {1, 2, 3}) Empire().AddProvince(*GetCurrentGameState().GetProvince(id));
    Country(3).SetCapitalId(3);
    EXPECT_EQ(Empire().CountStates(), 2);
    Empire().SetEmperor(Tag(1), false);
    Country(1).RecalculateModifier();
    EXPECT_EQ(Country(1).GetModifier().GetValue(MODIFIER_LAND_FORCELIMIT).GetRaw(), 1000);
    Country(2).RecalculateModifier();
    EXPECT_EQ(Country(2).GetModifier().GetValue(MODIFIER_LAND_FORCELIMIT).GetRaw(), 0);
}

TEST_F(TheEmpire, DismantlingEndsEverything) {
    Empire().SetEmperor(Tag(1), false);
    Empire().AddElector(Tag(2), false);
    Empire().AddElector(Tag(4), false);
    for (int32_t id : {1, 2}) Empire().AddProvince(*GetCurrentGameState().GetProvince(id));
    Empire().Dismantle();
    EXPECT_FALSE(Empire().GetEmperor().IsValid());
    EXPECT_TRUE(Empire().GetElectors().empty());
    EXPECT_EQ(ElectorChanges(2), (std::vector<int32_t>{0}));
    EXPECT_EQ(ElectorChanges(4), (std::vector<int32_t>{0}));
    for (int32_t id : {1, 2}) {
        EXPECT_FALSE(Empire().IsMember(id)) << id;
        EXPECT_FALSE(GetCurrentGameState().GetProvince(id)->IsInEmpire()) << id;
    }
    // Ids outside the member flags are ignored.
    EXPECT_FALSE(Empire().IsMember(-1));
    EXPECT_FALSE(Empire().IsMember(100000));
}
