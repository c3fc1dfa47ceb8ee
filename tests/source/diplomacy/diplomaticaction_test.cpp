// Diplomatic actions: the factory makes each type's class, unknown types all give the one shared null
// action, which a country refuses to list; a listed action is dated today and survives a written and
// read round trip.
#include "diplomacy/diplomaticaction.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "../definitions/definitionstestsupport.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/definitionloader.h"
#include "diplomacy/declarewaraction.h"
#include "gamestate/gamestate.h"
#include "logrecorder.h"
#include "persist/keywordids.h"

namespace {

class DiplomaticAction : public testing::Test {
protected:
    void SetUp() override {
        for (const char* code : {"AAA", "BBB"}) m_tags.push_back(CCountryDatabase::GetInstance().AddCountry(code));
        GetCurrentGameState().SetCurrentDate(CZAMDate(std::string("1461.7.9")));
    }
    void TearDown() override {
        DestroyCurrentGameState();
        ReleaseDefinitionDatabases();
    }
    CCountry& Country(size_t index) { return *m_tags[index].GetCountry(); }

    std::vector<CCountryTag> m_tags;
};

TEST_F(DiplomaticAction, TheFactoryMakesTheClassOfEachType) {
    struct Case {
        int32_t type;
        bool (*isClass)(const CDiplomaticAction*);
    };
    for (const Case& c : std::initializer_list<Case>{
             {KEYWORD_DECLAREWAR, [](const CDiplomaticAction* a) { return dynamic_cast<const CDeclareWarAction*>(a) != nullptr; }},
             {KEYWORD_ALLIANCEACTION, [](const CDiplomaticAction* a) { return dynamic_cast<const CAllianceAction*>(a) != nullptr; }},
             {KEYWORD_OPEN_MARKET, [](const CDiplomaticAction* a) { return dynamic_cast<const CMarkedOpenedAction*>(a) != nullptr; }},
             {KEYWORD_SELLPROV, [](const CDiplomaticAction* a) { return dynamic_cast<const CSellProvince*>(a) != nullptr; }}}) {
        std::unique_ptr<CDiplomaticAction> action(MakeDiplomaticAction(c.type));
        EXPECT_TRUE(c.isClass(action.get())) << c.type;
        EXPECT_EQ(action->GetType(), c.type);
        EXPECT_FALSE(action->IsNull());
        EXPECT_EQ(action->GetActor().GetCode(), "---");
        EXPECT_EQ(action->GetRecipient().GetIndex(), 0);
    }
}

TEST_F(DiplomaticAction, UnknownTypesShareTheNullActionWhichIsNeverListed) {
    CDiplomaticAction* first = MakeDiplomaticAction(KEYWORD_ID);
    CDiplomaticAction* second = MakeDiplomaticAction(INT_MIN);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, &CNullDiplomaticAction::GetInstance());
    EXPECT_TRUE(first->IsNull());
    EXPECT_EQ(first->GetActor().GetCode(), "---");
    EXPECT_EQ(first->GetDate(), CZAMDate());
    EXPECT_EQ(first->GetText(), "");

    CLogRecorder log;
    EXPECT_FALSE(Country(0).AddDiplomaticAction(first));
    EXPECT_FALSE(Country(0).AddDiplomaticAction(nullptr));
    EXPECT_TRUE(Country(0).GetDiplomaticActions().empty());
    EXPECT_EQ(log.Lines(LOG_ERROR).size(), 2u);
    // Its date stays the default: nobody dated it.
    EXPECT_EQ(first->GetDate(), CZAMDate());
    Country(0).ClearDiplomaticActions();
    EXPECT_TRUE(MakeDiplomaticAction(KEYWORD_ID)->IsNull());  // still alive after a clear
}

TEST_F(DiplomaticAction, AListedActionIsDatedTodayAndOwnedByTheList) {
    CDiplomaticAction* action = MakeDiplomaticAction(KEYWORD_GIFTACTION);
    action->SetActor(m_tags[0]);
    action->SetRecipient(m_tags[1]);
    action->SetValue(7);
    action->SetCancel(true);
    ASSERT_TRUE(Country(0).AddDiplomaticAction(action));
    ASSERT_EQ(Country(0).GetDiplomaticActions().size(), 1u);
    EXPECT_EQ(action->GetDate(), CZAMDate(std::string("1461.7.9")));

    // Its block reads back into a fresh action of its type.
    std::unique_ptr<CDiplomaticAction> read(MakeDiplomaticAction(KEYWORD_GIFTACTION));
    definitions_test::ReadFromText(*read, definitions_test::WriteMembers(*action));
    EXPECT_EQ(read->GetActor(), m_tags[0]);
    EXPECT_EQ(read->GetRecipient(), m_tags[1]);
    EXPECT_EQ(read->GetValue(), 7);
    EXPECT_TRUE(read->GetCancel());
    EXPECT_EQ(read->GetDate(), action->GetDate());
    Country(0).ClearDiplomaticActions();
    EXPECT_TRUE(Country(0).GetDiplomaticActions().empty());
}

}  // namespace
