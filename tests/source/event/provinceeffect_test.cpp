// The province effects in the sample world at 1453.5.30: the values they change with their history,
// the armies they raise, cores, centres of trade, the revolution target and colonists, and the effects
// whose name is unknown.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../trigger/triggerworld.h"
#include "definitions/empire.h"
#include "definitions/nativetype.h"
#include "definitions/settings.h"
#include "event/provinceeffect.h"
#include "history/historyentry.h"
#include "history/provincehistory.h"
#include "logrecorder.h"
#include "map/provincetemplate.h"
#include "map/construction.h"
#include "map/trademanagement.h"
#include "message/messagehandler.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "military/subunit.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"

using trigger_test::CTriggerWorld;
using trigger_test::Text;

namespace {

class ProvinceEffects : public CTriggerWorld {
protected:
    // This hides the base class's function of the same name, so it has to call it itself, and does
    // so before the country's unit types are set.
    static void SetUpTestSuite() {
        CTriggerWorld::SetUpTestSuite();
        PreferWesternUnitTypes("VAL");
    }
    // The returned root holds the effects of the text as children. Running or describing the root
    // covers them all in order, so one text may hold several effects.
    static std::unique_ptr<CEffect> Effect(const std::string& text) {
        auto root = std::make_unique<CEffect>();
        auto reader = database_test::ReaderOver("effects.txt", text);
        root->Read(*reader);
        return root;
    }
    // The kinds of the changes the province's history holds at today's date, in order.
    static std::vector<int32_t> ChangesToday(const CProvince& province) {
        std::vector<int32_t> kinds;
        const CZAMDate today = GetCurrentGameState().GetCurrentDate();
        for (const auto& entry : province.GetHistory().GetEntries()) {
            if (entry->GetDate() != today) continue;
            // An entry without nested changes is itself the change and gives its own kind; an
            // entry with nested ones gives only theirs.
            if (entry->GetEntries().empty()) kinds.push_back(entry->GetType());
            for (const auto& change : entry->GetEntries()) kinds.push_back(change->GetType());
        }
        return kinds;
    }
    // The localised key with the parameters as texts.
    static std::string Formatted(const char* key, const std::vector<std::pair<const char*, std::string>>& parameters) {
        CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, key);
        // Each value is looked up as a key too, so a parameter such as NONE is compared in its
        // localised form.
        for (const auto& [name, value] : parameters)
            text.AddTextParameter(name, GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, value));
        return text.Format(CSettings::GetInstance().GetTextParameters());
    }
};

}  // namespace

TEST_F(ProvinceEffects, NumbersChangeWithinTheirBoundsAndAreRecordedEvenWhenClamped) {
    // The getter and setter are stored as functions so that one loop can test values of different
    // types. Most are fixed-point numbers in thousandths, but native ferocity is a plain integer.
    struct Case {
        const char* text;
        int32_t before;  // raw
        int32_t after;
        int32_t change;  // the kind recorded
        std::function<int32_t(const CProvince&)> get;
        std::function<void(CProvince&, int32_t)> set;
    };
    const auto baseTax = [](const CProvince& p) { return p.GetBaseTax().GetRaw(); };
    const auto setBaseTax = [](CProvince& p, int32_t v) { p.SetBaseTax(CFixedPoint::FromRaw(v), false); };
    const auto citySize = [](const CProvince& p) { return p.GetCitySize().GetRaw(); };
    const auto setCitySize = [](CProvince& p, int32_t v) { p.SetCitySize(CFixedPoint::FromRaw(v), false, false); };
    const auto natives = [](const CProvince& p) { return p.GetNativeSize().GetRaw(); };
    const auto setNatives = [](CProvince& p, int32_t v) { p.SetNativeSize(CFixedPoint::FromRaw(v), false); };
    const auto ferocity = [](const CProvince& p) { return p.GetNativeFerocity(); };
    const auto setFerocity = [](CProvince& p, int32_t v) { p.SetNativeFerocity(v, false); };
    const auto risk = [](const CProvince& p) { return p.GetRevoltRisk().GetRaw(); };
    const auto setRisk = [](CProvince& p, int32_t v) { p.SetRevoltRisk(CFixedPoint::FromRaw(v), false); };
    const auto manpower = [](const CProvince& p) { return p.GetManpower().GetRaw(); };
    const auto setManpower = [](CProvince& p, int32_t v) { p.SetManpower(CFixedPoint::FromRaw(v), false); };
    // In raw numbers, base tax 3000 with -5 would be -2000 and is held at 0, while with 2 it
    // becomes 5000. Revolt risk 1000 with -1.5 would be -500 and is held at 0 too.
    for (const Case& c : std::initializer_list<Case>{
             {"base_tax = -5", 3000, 0, KEYWORD_BASE_TAX, baseTax, setBaseTax},
             {"base_tax = 2", 3000, 5000, KEYWORD_BASE_TAX, baseTax, setBaseTax},
             // 1000 people and two million more: held at 999,999 people.
             {"citysize = 2000000", 1000000, 999999000, KEYWORD_CITYSIZE, citySize, setCitySize},
             {"native_size = -2", 1000, 0, KEYWORD_NATIVE_SIZE, natives, setNatives},
             {"native_ferocity = 2", 1, 3, KEYWORD_NATIVE_FEROCITY, ferocity, setFerocity},
             {"revolt_risk = -1.5", 1000, 0, KEYWORD_REVOLT_RISK, risk, setRisk},
             {"change_manpower = 0.5", 1000, 1500, KEYWORD_MANPOWER, manpower, setManpower},
         }) {
        CProvince& province = Province(3);
        // The cases share one province of a shared world, so its own value is kept here and put
        // back at the end of each pass.
        const int32_t kept = c.get(province);
        c.set(province, c.before);
        CEventScope scope(Tag("VAL"), 3);
        // Counted after the starting value is set, so that only what the effect itself records can
        // raise the number.
        const size_t recorded = ChangesToday(province).size();
        Effect(c.text)->Execute(scope);
        EXPECT_EQ(c.get(province), c.after) << c.text;
        const std::vector<int32_t> changes = ChangesToday(province);
        // Exactly one more change is expected even if the value was held at a bound. The assertion
        // also makes sure there is a last element to read on the next check.
        ASSERT_EQ(changes.size(), recorded + 1) << c.text;
        EXPECT_EQ(changes.back(), c.change) << c.text;
        c.set(province, kept);
    }
    // The native size counts a hundred people a unit, with two decimals and its direction.
    CEventScope scope(Tag("VAL"), 3);
    // The amount is shown without its sign: -2 becomes 200.00, and the loss is told by DIRECTION
    // alone.
    EXPECT_EQ(Effect("native_size = -2")->GetDescription(scope),
              Formatted("NATIVE_SIZE", {{"WHERE", Province(3).GetName()}, {"VALUE", "200.00"}, {"DIRECTION", "LOSE"}}));
}

TEST_F(ProvinceEffects, TheSiegeProgressStaysWithin0And14) {
    CProvince& province = Province(3);
    CEventScope scope(Tag("VAL"), 3);
    // Without a siege: nothing, and an empty line.
    EXPECT_EQ(Effect("change_siege = 2")->GetDescription(scope), "");
    // The test keeps its own shared pointer, so it can read the progress directly while the effect
    // reaches the same siege through the province.
    auto siege = std::make_shared<CSiegeCombat>();
    province.SetSiege(siege);
    struct Case {
        const char* text;
        int32_t progress;
        const char* size;  // the size's key, or none
    };
    // Progress starts at 3, so the first case would reach 23 and is held at 14.
    siege->AddProgress(3);
    // The cases build on each other and must stay in this order: 14 - 20 is held at 0, then 0 + 2
    // = 2, 2 + 1 = 3 and 3 + 4 = 7.
    for (const Case& c : std::initializer_list<Case>{
             {"change_siege = 20", 14, nullptr},
             {"change_siege = -20", 0, "SIEGE_MINOR"},
             {"change_siege = 2", 2, "SIEGE_AVERAGE"},
             {"change_siege = 1", 3, "SIEGE_MINOR"},
             {"change_siege = 4", 7, nullptr},
         }) {
        const auto effect = Effect(c.text);
        effect->Execute(scope);
        EXPECT_EQ(siege->GetProgress(), c.progress) << c.text;
        // The description is taken after the run, yet the size it names follows the change written
        // in the effect, not the progress reached.
        const std::string description = effect->GetDescription(scope);
        EXPECT_NE(description, "") << c.text;
        // All three size texts are searched for in each case, so a wrong size shown beside the
        // right one fails as well.
        for (const char* size : {"SIEGE_MINOR", "SIEGE_AVERAGE", "SIEGE_MAJOR"}) {
            const bool shown = description.find(Text(size)) != std::string::npos;
            // Any change up to 1 (down included) is minor; from 4 on no size is shown.
            EXPECT_EQ(shown, c.size && std::string(size) == c.size) << c.text << " " << size;
        }
    }
    // Takes the siege off the province again, as the world is shared with other tests.
    province.ClearSiege();
}

TEST_F(ProvinceEffects, RevoltsAndNativeUprisingsRaiseTheirArmies) {
    CProvince& valmont = Province(1);
    const CFixedPoint manpower = valmont.GetManpower();
    // Manpower is fixed at 2.5 so that the expected size is known: 3 x 2.5 = 7.5 comes out as 7
    // regiments.
    valmont.SetManpower(CFixedPoint::FromRaw(2500), false);
    struct Case {
        const char* text;
        // The size told and the regiments raised are separate because they differ for 0: the text
        // says 0, but one regiment still rises.
        int32_t shownSize;
        int32_t regiments;
    };
    for (const Case& c : std::initializer_list<Case>{{"create_revolt = 3", 7, 7}, {"create_revolt = 0", 0, 1}}) {
        CEventScope scope(Tag("VAL"), 1);
        const auto effect = Effect(c.text);
        EXPECT_EQ(effect->GetDescription(scope),
                  Formatted("CREATE_REVOLT", {{"WHERE", valmont.GetName()}, {"SIZE", std::to_string(c.shownSize)}}));
        // Armies raised by earlier cases stay in the world, so the test compares counts and looks
        // at the last unit, which is the new one.
        const size_t before = Country("REB").GetUnits().size();
        const int64_t arrivals = CCombatManager::GetInstance().GetArrivalCount();
        effect->Execute(scope);
        ASSERT_EQ(Country("REB").GetUnits().size(), before + 1) << c.text;
        EXPECT_EQ(Country("REB").GetUnits().back()->GetSubUnitCount(), c.regiments) << c.text;
        // The combat manager must hear of the new army exactly once.
        EXPECT_EQ(CCombatManager::GetInstance().GetArrivalCount(), arrivals + 1) << c.text;
    }
    valmont.SetManpower(manpower, false);

    // Natives: native size x 100 x N men in regiments of at most 1000, at most 100 of them; the native size
    // goes to 0.
    CProvince& wilds = Province(31);
    // The native type of this province must have a unit, or there would be nothing to build the
    // regiments from.
    ASSERT_TRUE(wilds.GetTemplate().GetNativeType().GetUnit().IsReal());
    const CFixedPoint nativeSize = wilds.GetNativeSize();
    struct Natives {
        const char* text;
        std::vector<int32_t> strengths;
    };
    // With a native size of 5, a factor of 3 gives 5 x 100 x 3 = 1500 men, so one full regiment
    // and one of 500. A factor of 0 still raises 100 men. The largest would give over a thousand
    // million men and stops at 100 full regiments.
    for (const Natives& c : std::initializer_list<Natives>{{"create_native = 3", {1000, 500}},
                                                           {"create_native = 0", {100}},
                                                           // A hostile factor: a hundred regiments, not a million.
                                                           {"create_native = 2147483", std::vector<int32_t>(100, 1000)}}) {
        // Set anew in each pass, because the effect of the pass before left the native size at 0.
        wilds.SetNativeSize(CFixedPoint::FromRaw(5000), false);
        CEventScope scope(CCountryTag(), 31);
        const size_t before = Country("NAT").GetUnits().size();
        const int64_t arrivals = CCombatManager::GetInstance().GetArrivalCount();
        Effect(c.text)->Execute(scope);
        ASSERT_EQ(Country("NAT").GetUnits().size(), before + 1) << c.text;
        // Strength is in thousands of men, so its raw value is the number of men.
        std::vector<int32_t> strengths;
        for (const auto& regiment : Country("NAT").GetUnits().back()->GetSubUnits())
            strengths.push_back(regiment->GetStrength().GetRaw());
        EXPECT_EQ(strengths, c.strengths) << c.text;
        EXPECT_EQ(wilds.GetNativeSize().GetRaw(), 0) << c.text;
        EXPECT_EQ(CCombatManager::GetInstance().GetArrivalCount(), arrivals + 1) << c.text;
    }
    wilds.SetNativeSize(nativeSize, false);
}

TEST_F(ProvinceEffects, CoresGoToTheCountryTheValueNames) {
    const CCountryTag emperor = GetCurrentGameState().GetEmpire().GetEmperor();
    // The scope below uses KAR, so the emperor has to be another country; otherwise a core given
    // to the scope's country would pass unnoticed.
    ASSERT_EQ(emperor.GetCode(), "HOL");
    CProvince& karvan = Province(16);
    // Without this check the core found later might have been there from the start.
    ASSERT_FALSE(karvan.IsCore(emperor));
    // "emperor" on the scope's province, whatever the scope's country.
    CEventScope scope(Tag("KAR"), 16);
    const auto addEmperor = Effect("add_core = emperor");
    EXPECT_EQ(addEmperor->GetDescription(scope), Formatted("NEW_CORE_EFFECT_EMPEROR", {{"NEW", karvan.GetName()}}));
    addEmperor->Execute(scope);
    EXPECT_TRUE(karvan.IsCore(emperor));
    EXPECT_EQ(ChangesToday(karvan).back(), KEYWORD_ADD_CORE);
    // Takes the core off again, so that the province ends as it began.
    karvan.RemoveCore(emperor, false);

    // A plain word acts on, and names, the scope's province.
    EXPECT_EQ(Effect("add_core = somewhere")->GetDescription(scope), Formatted("NEW_CORE_EFFECT", {{"NEW", karvan.GetName()}}));

    // "remove_core = 12" in a country scope takes that country's core off province 12.
    CProvince& fenmarsh = Province(12);
    // This scope has a country but no province, so the number in the effect must supply the
    // province and the scope the country.
    CEventScope country(Tag("KAR"));
    // Gives the core first, so that the removal below has something to take away.
    Effect("add_core = 12")->Execute(country);
    ASSERT_TRUE(fenmarsh.IsCore(Tag("KAR")));
    const auto remove = Effect("remove_core = 12");
    // The description is asked for before the effect runs, while the core is still held.
    EXPECT_EQ(remove->GetDescription(country), Formatted("LOSE_CORE_EFFECT", {{"LOSE", fenmarsh.GetName()}}));
    remove->Execute(country);
    EXPECT_FALSE(fenmarsh.IsCore(Tag("KAR")));
}

TEST_F(ProvinceEffects, CentresOfTradeAndTheRevolutionTarget) {
    CTradeManagement& trade = GetCurrentGameState().GetTradeManagement();
    CProvince& province = Province(3);
    ASSERT_EQ(trade.FindCenterAt(province), nullptr);
    CEventScope scope(Tag("VAL"), 3);
    // The local player who knows the province is told of the new centre once: the second "cot = yes"
    // finds it there.
    CMessageHandler& messages = CMessageHandler::GetInstance();
    // The handler is given a list with just this message type, which the posted message is then
    // checked against.
    messages.ReadMessageTypes(database_test::ReaderOver("messagetypes.txt", "COTGAIN = { }\n"));
    GetCurrentGameState().SetPlayerTag(Tag("VAL"));
    province.Discover(Tag("VAL"), DEFAULT_START_DATE, false, false);
    // Cleared after the discovery and just before the effect, so that only messages from the
    // effect are counted.
    messages.ClearPostedMessages();
    Effect("cot = yes cot = yes")->Execute(scope);
    // The player is reset before the assertions, since a failed one leaves the test at once and
    // would skip a later reset.
    GetCurrentGameState().SetPlayerTag(CCountryTag());
    ASSERT_EQ(messages.GetPostedMessages().size(), 1u);
    EXPECT_EQ(messages.GetPostedMessages()[0].GetType().GetTag(), "COTGAIN");
    messages.ClearPostedMessages();
    ASSERT_NE(trade.FindCenterAt(province), nullptr);
    // The centre is reachable from the province and from the trade management, and both ways must
    // lead to the same object.
    EXPECT_EQ(province.GetCenterOfTrade(), trade.FindCenterAt(province));
    EXPECT_EQ(ChangesToday(province).back(), KEYWORD_COT);
    // Removing the centre is tested on the one just made, which also leaves the province without a
    // centre, as at the start.
    Effect("cot = no")->Execute(scope);
    EXPECT_EQ(trade.FindCenterAt(province), nullptr);

    // A tag that names no country stores the empty tag and describes it as none.
    const auto target = Effect("set_revolution_target = XYZ");
    EXPECT_EQ(target->GetDescription(scope), Formatted("SETREVOLUTIONTARGET_EFFECT", {{"WHO", "NONE"}}));
    target->Execute(scope);
    // Index 0 is that of the empty tag, so the unknown XYZ is not kept in any form.
    EXPECT_EQ(GetCurrentGameState().GetRevolutionTarget().GetIndex(), 0);
}

TEST_F(ProvinceEffects, ColonistsSettleUpToTheBound) {
    struct Case {
        const char* text;
        const char* logged;
    };
    // Zero and negative numbers settle nobody and are not logged. A number above the bound is cut
    // to 100 and logged with the number asked for.
    for (const Case& c : std::initializer_list<Case>{
             {"create_colony = 0", nullptr},
             {"create_colony = -1", nullptr},
             {"create_colony = 2147483", "An effect settles 2147483 colonies in province 32: 100 are settled\n"},
         }) {
        CEventScope root(Tag("VAL"), 1);
        // The scope starts as a copy of the root, so it keeps the country VAL while its province
        // changes from 1 to 32.
        CEventScope scope = root;
        scope.SetProvinceId(32);
        const CFixedPoint size = Province(32).GetCitySize();
        CLogRecorder log;
        Effect(c.text)->Execute(scope);
        // Only lines that begin like the bound's message are compared, so other errors logged
        // while settling do not decide the result.
        std::vector<std::string> lines;
        for (const std::string& line : log.Lines(LOG_ERROR))
            if (line.starts_with("An effect")) lines.push_back(line);
        EXPECT_EQ(lines, c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>()) << c.text;
        // The city must keep its size only in the cases that settle nobody; for the bounded case
        // the test checks the log line alone.
        if (!c.logged) EXPECT_EQ(Province(32).GetCitySize(), size) << c.text;
    }
}

TEST_F(ProvinceEffects, AnUnknownNameIsLoggedAndTheEffectDoesNothing) {
    struct Case {
        const char* text;
        const char* logged;
    };
    CProvince& province = Province(3);
    for (const Case& c : std::initializer_list<Case>{
             {"add_building = no_such_building", "Unknown building 'no_such_building' in an effect\n"},
             {"remove_building = no_such_building", "Unknown building 'no_such_building' in an effect\n"},
             {"trade_goods = no_such_goods", "Unknown trade goods 'no_such_goods' in an effect\n"},
             {"culture = no_such_culture", "Unknown culture 'no_such_culture' in an effect\n"},
         }) {
        // A new recorder for each case, made before the text is read, because the unknown name is
        // logged during reading and not during the run.
        CLogRecorder log;
        const auto effect = Effect(c.text);
        EXPECT_EQ(log.Lines(LOG_ERROR), std::vector<std::string>{c.logged}) << c.text;
        CEventScope scope(Tag("VAL"), 3);
        // The history serves as the witness that nothing happened: an effect that changed the
        // province would add an entry for today.
        const size_t recorded = ChangesToday(province).size();
        EXPECT_EQ(effect->GetDescription(scope), "") << c.text;
        effect->Execute(scope);
        EXPECT_EQ(ChangesToday(province).size(), recorded) << c.text;
    }
}

TEST_F(ProvinceEffects, DiscoveryTellsTheLocalPlayerUnlessInTheTutorialAndPiratesNeedTheAuthority) {
    CCurrentGameState& game = GetCurrentGameState();
    CMessageHandler& messages = CMessageHandler::GetInstance();
    messages.ReadMessageTypes(database_test::ReaderOver("messagetypes.txt", "DISCOVER = { }\n"));
    game.SetPlayerTag(Tag("VAL"));
    for (const bool tutorial : {false, true}) {
        game.SetTutorial(tutorial);
        // The province is made unknown again in each pass. Otherwise the tutorial pass could be
        // silent merely because the first pass had already discovered it.
        Province(31).ClearDiscoveredBy(Tag("VAL"));
        messages.ClearPostedMessages();
        CEventScope scope(Tag("VAL"), 31);
        Effect("discover = yes")->Execute(scope);
        // The list must be empty exactly when the tutorial is on: one pass expects a message, the
        // other none.
        EXPECT_EQ(messages.GetPostedMessages().empty(), tutorial) << tutorial;
    }
    // The tutorial flag, the player and the messages belong to shared objects, so they are reset
    // before the pirate check and the tests that follow.
    game.SetTutorial(false);
    game.SetPlayerTag(CCountryTag());
    messages.ClearPostedMessages();

    // A machine without the authority (here: without a session) raises no pirates.
    CProvince& seaZone = Province(GetMap()->GetSeaStart());
    // The number of constructions in the sea zone is compared before and after, so any already
    // there do not matter.
    const size_t constructions = seaZone.GetConstructions().size();
    CEventScope scope(CCountryTag(), seaZone.GetId());
    Effect("create_pirate = 1")->Execute(scope);
    EXPECT_EQ(seaZone.GetConstructions().size(), constructions);
}
