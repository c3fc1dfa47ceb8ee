// Diplomatic actions: the factory makes each kind with its type, message keys, answer rule, proposal
// dialog and saved fields; unknown types all give the one shared null action, which a country refuses
// to list; every kind's block reads back to itself in a command and in a country's pending list, which
// is saved with the country's open offers.
#include "diplomacy/diplomaticaction.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "../country/countryworld.h"
#include "application/ingameidler.h"
#include "recordingscreen.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "diplomacy/diplomacydialog.h"
#include "diplomacy/diplomaticactioncommand.h"
#include "diplomacy/diplomaticactionkinds.h"
#include "file/memorybuffer.h"
#include "gamestate/commandprototypes.h"
#include "gamestate/gamestate.h"
#include "logrecorder.h"
#include "net/commandregistry.h"
#include "persist/keywordids.h"

using definitions_test::ReadFromText;
using definitions_test::WriteMembers;

namespace {

class DiplomaticAction : public CCountryWorld {
protected:
    void SetUp() override {
        CCountryWorld::SetUp();
        SetToday("1461.7.9");
        ClearCommandPrototypes();
        RegisterCommandPrototypes();
    }
    void TearDown() override {
        ClearCommandPrototypes();
        CCountryWorld::TearDown();
    }
};

// Each kind as the factory makes it, by its value (make / undo): its message key, whether an
// unanswered action needs an answer and the proposal dialog it opens then (0 none); its own fields.
struct SKind {
    int32_t type;
    const char* make;
    const char* undo;
    bool needsAnswer[2];  // make, undo
    int32_t dialog[2];
    const char* fields;
};
const SKind Kinds[] = {
    {KEYWORD_ROYAL_MARRIAGE, "RM", "BREAKRM", {true, false}, {1, 0}, ""},
    {KEYWORD_DECLAREWAR, "WAR", "WAR", {false, false}, {0, 0}, ""},
    {KEYWORD_REQUESTPEACE, "PEACE", "PEACE", {true, true}, {2, 2}, ""},
    {KEYWORD_ALLIANCEACTION, "ALLIANCE", "CANCELALIANCE", {true, false}, {3, 0}, ""},
    {KEYWORD_EMBARGOACTION, "EMBARGO", "REVOKEEMBARGO", {false, false}, {0, 0}, ""},
    {KEYWORD_TRADEAGREEMENTACTION, "TRADE", "CANCELTRADE", {true, true}, {4, 0}, ""},
    {KEYWORD_ANNEXATIONACTION, "ANNEX", "ANNEX", {true, true}, {5, 0}, ""},
    {KEYWORD_VASSALACTION, "VASSAL", "BREAKVASSAL", {true, false}, {6, 0}, ""},
    {KEYWORD_GUARANTEEACTION, "GUARANT", "GUARANT", {false, false}, {0, 0}, ""},
    {KEYWORD_WARNINGACTION, "WARN", "WARN", {false, false}, {0, 0}, ""},
    {KEYWORD_MILACCESS, "MILACC", "CANCELMILACC", {true, false}, {7, 0}, ""},
    {KEYWORD_OFFERMILACCESS, "OFFERMILACC", "REVOKEMILACC", {true, false}, {8, 0}, ""},
    {KEYWORD_INSULTACTION, "INSULT", "INSULT", {false, false}, {0, 0}, ""},
    {KEYWORD_GIFTACTION, "SENDGIFT", "SENDGIFT", {false, false}, {0, 0}, ""},
    {KEYWORD_CLAIMACTION, "CLAIM", "CLAIM", {false, false}, {0, 0}, ""},
    // A call to arms opens its dialog only while the caller's war goes on (its own suite).
    {KEYWORD_CALLACTION, "CALL", "CALL", {true, true}, {0, 0}, "versus=\"CCC\"\n"},
    {KEYWORD_OFFERLOAN, "OFFERLOAN", "OFFERLOAN", {true, true}, {10, 10},
     "amount=300\nduration=24\ninterest=5\nloan={\nid=7\nidtype=4713\n}\n"},
    {KEYWORD_WARSUBSIDY, "WAR_SUBSIDIES", "WARSUB_CANCEL", {false, false}, {0, 0}, "duration=12\namount=25\n"},
    {KEYWORD_SELLPROV, "SELLPROV", "SELLPROV", {true, true}, {11, 11}, "province=3\namount=400\n"},
    {KEYWORD_OPEN_MARKET, "OPENMARKET", "OPENMARKET", {true, true}, {13, 0}, ""},
};

std::unique_ptr<CDiplomaticAction> Make(int32_t type) {
    return std::unique_ptr<CDiplomaticAction>(MakeDiplomaticAction(type));
}

}  // namespace

TEST_F(DiplomaticAction, TheFactoryMakesEachKindWithItsRules) {
    CRecordingScreen idler;
    PlayAs(2);
    for (const SKind& kind : Kinds) {
        std::unique_ptr<CDiplomaticAction> action = Make(kind.type);
        ASSERT_FALSE(action->IsNull()) << kind.type;
        EXPECT_EQ(action->GetType(), kind.type);
        EXPECT_EQ(action->GetActor().GetCode(), "---");
        EXPECT_EQ(action->GetRecipient().GetIndex(), 0);
        EXPECT_EQ(action->GetAnswer(), 0);
        EXPECT_TRUE(action->GetValue());
        EXPECT_EQ(action->GetStartDate(), CZAMDate());
        // Between no countries no kind is valid, so no command of it executes.
        EXPECT_FALSE(action->IsStillValid()) << kind.type;
        action->SetActor(Tag(1));
        action->SetRecipient(Tag(2));
        for (const bool value : {true, false}) {
            action->SetValue(value);
            EXPECT_EQ(action->GetMessageKey(), value ? kind.make : kind.undo) << kind.type;
            EXPECT_EQ(action->NeedsAnswer(), kind.needsAnswer[value ? 0 : 1]) << kind.type << " " << value;
            action->NotifyRecipient(&idler);
            const int32_t dialog = kind.dialog[value ? 0 : 1];
            ASSERT_EQ(idler.proposals.size(), dialog ? 1u : 0u) << kind.type << " " << value;
            if (dialog) {
                EXPECT_EQ(idler.proposals.back()->GetKind(), dialog);
                // The dialog's copy is its own: answering it leaves the action unanswered.
                idler.proposals.back()->Accept(nullptr);
                EXPECT_EQ(action->GetAnswer(), 0);
            }
            idler.proposals.clear();
        }
        // An answered action opens nothing.
        action->SetAnswer(2);
        action->SetValue(true);
        action->NotifyRecipient(&idler);
        EXPECT_TRUE(idler.proposals.empty()) << kind.type;
    }
}

TEST_F(DiplomaticAction, TitlesAreTheMessageKeysWithTitleSaveWhereTheKindNamesItsOwn) {
    struct Case {
        int32_t type;
        bool value;
        const char* key;
    };
    for (const Case& c : {Case{KEYWORD_ALLIANCEACTION, true, "ALLIANCETITLE"}, Case{KEYWORD_ALLIANCEACTION, false, "CANCELALIANCETITLE"},
                          Case{KEYWORD_ROYAL_MARRIAGE, true, "MARREQTITLE"}, Case{KEYWORD_ROYAL_MARRIAGE, false, "BREAKRMTITLE"}}) {
        std::unique_ptr<CDiplomaticAction> action = Make(c.type);
        action->SetValue(c.value);
        EXPECT_EQ(action->GetTitle(), LocalizeKey(OSTREL_TEXT_SOURCE, c.key)) << c.key;
    }
}

TEST_F(DiplomaticAction, UnknownTypesShareTheNullActionWhichIsNeverListed) {
    CDiplomaticAction* first = MakeDiplomaticAction(KEYWORD_ID);
    CDiplomaticAction* second = MakeDiplomaticAction(INT_MIN);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, &CNullDiplomaticAction::GetInstance());
    EXPECT_TRUE(first->IsNull());
    EXPECT_EQ(first->GetActor().GetCode(), "---");
    EXPECT_EQ(first->GetStartDate(), CZAMDate());
    EXPECT_EQ(first->GetTitle(), "");
    EXPECT_EQ(first->GetType(), 0);
    EXPECT_FALSE(first->CanSend());
    EXPECT_FALSE(first->NeedsAnswer());
    // It reads nothing.
    const std::string before = WriteMembers(*first);
    ReadFromText(*first, "actor = \"AAA\"\ntype = 2\n");
    EXPECT_EQ(WriteMembers(*first), before);

    CLogRecorder log;
    EXPECT_FALSE(Country(1).AddDiplomaticAction(first));
    EXPECT_FALSE(Country(1).AddDiplomaticAction(nullptr));
    EXPECT_TRUE(Country(1).GetDiplomaticActions().empty());
    EXPECT_EQ(log.Lines(LOG_ERROR).size(), 2u);
    EXPECT_EQ(first->GetEndDate(), CZAMDate());
    Country(1).ClearDiplomaticActions();
    EXPECT_TRUE(MakeDiplomaticAction(KEYWORD_ID)->IsNull());  // still alive after a clear
    // A command read from nothing holds the shared action and writes none.
    EXPECT_EQ(&CDiplomaticActionCommand().GetAction(), first);
    EXPECT_EQ(CDiplomaticActionCommand().Clone("x")->IsValid(), false);
}

// "type" holds the answer, "value" the make flag; "cancel" is gone. Each kind's block reads back to
// itself alone, inside its command's wire form and inside a country's pending list.
TEST_F(DiplomaticAction, EveryKindReadsBackInACommandAndAPendingList) {
    std::string expected;
    for (const SKind& kind : Kinds) {
        std::unique_ptr<CDiplomaticAction> action = Make(kind.type);
        ReadFromText(*action, std::string("actor = \"AAA\"\nrecipient = \"BBB\"\ntype = 1\nvalue = no\n") + kind.fields);
        action->SetDate(CZAMDate(std::string("1461.7.1")));
        action->SetLastCommandDate(CZAMDate(std::string("1461.7.4")));
        const std::string written = WriteMembers(*action);
        EXPECT_NE(written.find("type=1\n"), std::string::npos) << written;
        EXPECT_NE(written.find("value=no\n"), std::string::npos) << written;
        EXPECT_EQ(written.find("cancel"), std::string::npos) << written;
        EXPECT_TRUE(written.ends_with(kind.fields)) << written;
        std::unique_ptr<CDiplomaticAction> read = Make(kind.type);
        ReadFromText(*read, written);
        EXPECT_EQ(WriteMembers(*read), written) << kind.type;

        const std::unique_ptr<CCommand> decoded =
            DecodeCommand(EncodeCommand(CDiplomaticActionCommand(*action)), "UNNAMED_SESSION");
        ASSERT_NE(decoded, nullptr) << kind.type;
        EXPECT_EQ(decoded->GetType(), KEYWORD_DIPLOMATICACTIONCOMMAND);
        EXPECT_EQ(WriteMembers(static_cast<CDiplomaticActionCommand&>(*decoded).GetAction()), written) << kind.type;
        EXPECT_EQ(WriteMembers(static_cast<CDiplomaticActionCommand&>(*decoded->Clone("c")).GetAction()), written);

        ASSERT_TRUE(Country(2).AddDiplomaticAction(action.release()));
    }
    // Listed, each is dated today and keeps the day it was sent.
    for (const auto& action : Country(2).GetDiplomaticActions()) {
        EXPECT_EQ(action->GetEndDate(), CZAMDate(std::string("1461.7.9")));
        EXPECT_EQ(action->GetStartDate(), CZAMDate(std::string("1461.7.1")));
    }
    Country(2).RecordDiplomaticOffer(Tag(1), KEYWORD_ALLIANCEACTION, CZAMDate(std::string("1461.7.1")));
    Country(2).RecordDiplomaticOffer(Tag(3), KEYWORD_OFFERLOAN, CZAMDate(std::string("1461.6.30")));
    // A later delivery of the same actor and kind replaces its record.
    Country(2).RecordDiplomaticOffer(Tag(1), KEYWORD_ALLIANCEACTION, CZAMDate(std::string("1461.7.2")));
    ASSERT_EQ(Country(2).GetDiplomaticOffers().size(), 2u);
    // A delivered offer is recorded with its terms, under its type keyword.
    std::unique_ptr<CDiplomaticAction> loan = Make(KEYWORD_OFFERLOAN);
    ReadFromText(*loan, "actor = \"AAA\"\nrecipient = \"BBB\"\namount = 100\nduration = 12\ninterest = 5\n");
    loan->SetDate(CZAMDate(std::string("1461.7.3")));
    Country(2).RecordDiplomaticOffer(*loan);
    ASSERT_EQ(Country(2).GetDiplomaticOffers().size(), 3u);

    const std::string saved = WriteMembers(Country(2));
    EXPECT_NE(saved.find("allianceaction={"), std::string::npos);
    EXPECT_NE(saved.find("diplomatic_offer={"), std::string::npos);
    Country(2).Reset();
    EXPECT_TRUE(Country(2).GetDiplomaticActions().empty());
    EXPECT_TRUE(Country(2).GetDiplomaticOffers().empty());
    ReadFromText(Country(2), saved);
    EXPECT_EQ(Country(2).GetDiplomaticActions().size(), std::size(Kinds));
    EXPECT_TRUE(Country(2).HasDiplomaticOffer(Tag(1), KEYWORD_ALLIANCEACTION, CZAMDate(std::string("1461.7.2"))));
    EXPECT_FALSE(Country(2).HasDiplomaticOffer(Tag(1), KEYWORD_ALLIANCEACTION, CZAMDate(std::string("1461.7.1"))));
    EXPECT_EQ(WriteMembers(Country(2)), saved);
    EXPECT_NE(saved.find("offerloan={"), saved.rfind("offerloan={")) << saved;

    // Read back, the loan's answer must repeat its terms; an offer saved without terms, as saves made
    // before they were kept, takes any answer of its actor, type and day.
    std::unique_ptr<CDiplomaticAction> answer = loan->Clone();
    answer->SetAnswer(2);
    EXPECT_TRUE(Country(2).HasDiplomaticOffer(*answer));
    ReadFromText(*answer, "amount = 100000\n");
    EXPECT_FALSE(Country(2).HasDiplomaticOffer(*answer));
    std::unique_ptr<CDiplomaticAction> alliance = Make(KEYWORD_ALLIANCEACTION);
    ReadFromText(*alliance, "actor = \"AAA\"\nrecipient = \"BBB\"\ntype = 2\nvalue = no\n");
    alliance->SetDate(CZAMDate(std::string("1461.7.2")));
    EXPECT_TRUE(Country(2).HasDiplomaticOffer(*alliance));
}

// A block of no kind, an offer of no country or a value of the wrong form spoils only itself.
TEST_F(DiplomaticAction, BadPendingEntriesSpoilOnlyThemselves) {
    CLogRecorder log;
    ReadFromText(Country(2), std::string("allianceaction = 5\n"
                             "diplomatic_offer = { actor = \"ZZZ\" type = 705 date = { year = 1461 month = 1 day = 1 } }\n"
                             "diplomatic_offer = { actor = \"AAA\" type = 12 }\n"
                             "diplomatic_offer = 3\n") +
                             // Terms of another kind, or given twice, are not the offer's own.
                             "diplomatic_offer = { actor = \"AAA\" type = " + std::to_string(KEYWORD_ALLIANCEACTION) +
                             " date = { year = 1461 month = 1 day = 1 } giftaction = { actor = \"AAA\" recipient = \"BBB\" } }\n"
                             "diplomatic_offer = { actor = \"AAA\" type = " + std::to_string(KEYWORD_GIFTACTION) +
                             " date = { year = 1461 month = 1 day = 1 } giftaction = { actor = \"AAA\" recipient = \"BBB\" } "
                             "giftaction = { actor = \"AAA\" recipient = \"BBB\" } }\n"
                             "giftaction = { actor = \"AAA\" recipient = \"BBB\" cancel = yes }\n");
    ASSERT_EQ(Country(2).GetDiplomaticActions().size(), 1u);
    EXPECT_EQ(Country(2).GetDiplomaticActions().front()->GetType(), KEYWORD_GIFTACTION);
    EXPECT_TRUE(Country(2).GetDiplomaticOffers().empty());
    EXPECT_GE(log.Lines(LOG_ERROR).size(), 5u);
}
