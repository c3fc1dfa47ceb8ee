// The scope-changing effects in the sample world at 1453.5.30 (with the landless "ZZZ"): which targets
// the blocks for several targets walk, the random pick and its draws, the context blocks, and the
// event-firing effects with their "from" and their description. What a block runs shows through
// "country_event" and "province_event", whose firings the game records.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../trigger/triggerworld.h"
#include "application/ingameidler.h"
#include "definitions/settings.h"
#include "event/contexteffect.h"
#include "event/event.h"
#include "event/eventmanager.h"
#include "event/eventrecords.h"
#include "map/provincetemplate.h"
#include "net/session.h"
#include "random/random.h"
#include "sessionparameters.h"
#include "text/localisedtext.h"

using trigger_test::CLandlessCountryWorld;
using trigger_test::Text;

namespace {

const char* const TestEvents = R"(
country_event = { id = 9101 is_triggered_only = yes title = "EVT_T" desc = "EVT_D" option = { name = "EVT_A" } }
province_event = { id = 9102 is_triggered_only = yes title = "EVT_T" desc = "EVT_D" option = { name = "EVT_A" } }
)";

// The firings of the test's events as "TAG" (country events) or province ids (province events).
std::vector<std::string> Fired() {
    std::vector<std::string> fired;
    for (const SEventFiring& record : GetCurrentGameState().GetEventFirings().GetRecords())
        fired.push_back(record.eventId == 9101 ? record.country.GetCode() : std::to_string(record.provinceId));
    return fired;
}

// A seed whose generator's next value is the value (bits 16 to 30 of the stepped seed).
int32_t SeedBefore(int32_t next) {
    // The inverse of the multiplier modulo 2^32, by Newton's iteration.
    uint32_t inverse = 214013u;
    for (int i = 0; i < 5; ++i) inverse *= 2u - 214013u * inverse;
    const uint32_t stepped = static_cast<uint32_t>(next) << 16;
    return static_cast<int32_t>((stepped - 2531011u) * inverse);
}

class ScopeEffects : public CLandlessCountryWorld {
protected:
    static void SetUpTestSuite() {
        CLandlessCountryWorld::SetUpTestSuite();
        auto reader = database_test::ReaderOver("scopeevents.txt", TestEvents);
        GetEventManager().ReadEvents(*reader, "scopeevents.txt");
    }
    void SetUp() override {
        CLandlessCountryWorld::SetUp();
        GetCurrentGameState().GetEventFirings().Clear();
    }
    void TearDown() override {
        CCurrentGameState& game = GetCurrentGameState();
        game.GetEventFirings().Clear();
        game.SetTerraIncognita(false);
        game.SetIdler(nullptr);
        game.SetPlayerTag(CCountryTag());
        game.ClearPlayers();
        m_session.reset();
        CLandlessCountryWorld::TearDown();
    }

    // Reads the text as an option's effects.
    static std::unique_ptr<CEffect> Effects(const std::string& text) {
        auto root = std::make_unique<CEffect>();
        root->Read(*database_test::ReaderOver("effects.txt", text));
        return root;
    }
    // Runs the text in the scope and returns what fired.
    static std::vector<std::string> Run(const std::string& text, CEventScope scope) {
        GetCurrentGameState().GetEventFirings().Clear();
        Effects(text)->Execute(scope);
        return Fired();
    }
    // A land province of the owner with a sea neighbour, an owned neighbour and an unowned land one
    // as the test asks; 0 when the sample map has none.
    static int32_t ProvinceWith(bool sea, bool unownedLand) {
        const int32_t seaStart = GetMap()->GetSeaStart();
        for (int32_t id = 1; id < seaStart; ++id) {
            if (!Province(id).GetOwner().IsValid()) continue;
            const CProvinceTemplate& place = Province(id).GetTemplate();
            bool hasSea = false, hasOwned = false, hasUnowned = false;
            for (int32_t i = 0; i < place.GetNeighbourCount(); ++i) {
                const int32_t neighbour = place.GetNeighbour(i);
                if (neighbour >= seaStart) hasSea = true;
                else if (Province(neighbour).GetOwner().IsValid()) hasOwned = true;
                else hasUnowned = true;
            }
            if (hasOwned && (!sea || hasSea) && (!unownedLand || hasUnowned)) return id;
        }
        return 0;
    }

    CInGameIdler m_idler;
    std::unique_ptr<CSession> m_session;
};

}  // namespace

TEST_F(ScopeEffects, AnyCountryPassesOverTheScopesOwnCountryButNotTheLandlessUnlessLimited) {
    // A country of the game that owns no land.
    std::string landless;
    const CCurrentGameState& game = GetCurrentGameState();
    for (int32_t index = 1; index < game.GetCountryCount() && landless.empty(); ++index) {
        const CCountry* country = game.GetCountries()[static_cast<size_t>(index)];
        if (country && country->GetTag().IsValid() && country->GetOwnedProvinces().empty())
            landless = country->GetTag().GetCode();
    }
    ASSERT_FALSE(landless.empty()) << "the sample world has no landless country";
    const std::vector<std::string> all = Run("any_country = { country_event = 9101 }", CEventScope(Tag("VAL")));
    EXPECT_EQ(std::count(all.begin(), all.end(), "VAL"), 0);
    EXPECT_EQ(std::count(all.begin(), all.end(), landless), 1) << landless;
    EXPECT_EQ(std::count(all.begin(), all.end(), "HOL"), 1);
    EXPECT_EQ(Run("any_country = { limit = { tag = HOL } country_event = 9101 }", CEventScope(Tag("VAL"))),
              std::vector<std::string>{"HOL"});
    EXPECT_TRUE(Run("any_country = { limit = { tag = VAL } country_event = 9101 }", CEventScope(Tag("VAL"))).empty());
}

TEST_F(ScopeEffects, NeighbourProvincesAreOwnedLandAndEmptyNeighboursUnownedDiscoveredLand) {
    const int32_t coast = ProvinceWith(true, false);
    ASSERT_NE(coast, 0) << "the sample map has no owned coast beside owned land";
    const int32_t seaStart = GetMap()->GetSeaStart();
    const std::vector<std::string> fired = Run("any_neighbor_province = { province_event = 9102 }", CEventScope(CCountryTag(), coast));
    ASSERT_FALSE(fired.empty());
    for (const std::string& id : fired) {
        EXPECT_LT(std::stoi(id), seaStart) << id;
        EXPECT_TRUE(Province(std::stoi(id)).GetOwner().IsValid()) << id;
    }

    const int32_t border = ProvinceWith(false, true);
    ASSERT_NE(border, 0) << "the sample map has no owned land beside unowned land";
    CCurrentGameState& game = GetCurrentGameState();
    const CCountryTag owner = Province(border).GetOwner();
    // The unowned land beside it; the first of them the owner has not discovered.
    std::set<int32_t> unowned;
    const CProvinceTemplate& place = Province(border).GetTemplate();
    for (int32_t i = 0; i < place.GetNeighbourCount(); ++i) {
        const int32_t neighbour = place.GetNeighbour(i);
        if (neighbour < seaStart && !Province(neighbour).GetOwner().IsValid()) unowned.insert(neighbour);
    }
    const int32_t hidden = *unowned.begin();
    const bool wasDiscovered = Province(hidden).IsDiscoveredBy(owner);
    Province(hidden).ClearDiscoveredBy(owner);
    std::set<int32_t> discovered;
    for (const int32_t id : unowned)
        if (Province(id).IsDiscoveredBy(owner)) discovered.insert(id);
    // The targets that passed (unowned land has no receiver for an event, so the list shows them).
    std::unique_ptr<CEffect> empty = Effects("random_empty_neighbor_province = { }");
    const auto& random = dynamic_cast<const CRandomTargetEffect&>(empty->GetChild(0));
    for (const bool terraIncognita : {false, true}) {
        game.SetTerraIncognita(terraIncognita);
        CEventScope scope(CCountryTag(), border);
        empty->Execute(scope);
        const std::set<int32_t> targets(random.GetTargets().begin(), random.GetTargets().end());
        EXPECT_EQ(targets, terraIncognita ? discovered : unowned) << terraIncognita;
    }
    if (wasDiscovered) Province(hidden).Discover(owner, DEFAULT_START_DATE, false, false);
    EXPECT_FALSE(discovered.count(hidden));
}

TEST_F(ScopeEffects, ARandomPickIsTheNextNumberModuloTheTargetsAndEachDescriptionDraws) {
    // Three targets in index order; the next value 32767 picks 32767 mod 3 = 1, the second.
    std::vector<CCountryTag> three{Tag("HOL"), Tag("MER"), Tag("KAR")};
    std::sort(three.begin(), three.end(), [](const CCountryTag& a, const CCountryTag& b) { return a.GetIndex() < b.GetIndex(); });
    const std::string text = "random_country = { limit = { OR = { tag = HOL tag = MER tag = KAR } } country_event = 9101 }";
    CEventScope scope(Tag("VAL"));
    scope.GetRandom().SetSeed(SeedBefore(32767));
    EXPECT_EQ(Run(text, scope), std::vector<std::string>{three[1].GetCode()});

    // Describing, then executing in the same scope: two draws.
    std::unique_ptr<CEffect> effects = Effects(text);
    CEventScope same(Tag("VAL"));
    const int32_t start = same.GetRandom().GetSeed();
    effects->GetDescription(same);
    EXPECT_EQ(same.GetRandom().GetSeed(), StepRandomSeed(start, 1u));
    effects->Execute(same);
    EXPECT_EQ(same.GetRandom().GetSeed(), StepRandomSeed(start, 2u));
    // No target: no draw.
    CEventScope none(Tag("VAL"));
    Effects("random_country = { limit = { tag = VAL } country_event = 9101 }")->Execute(none);
    EXPECT_EQ(none.GetRandom().GetSeed(), start);
}

TEST_F(ScopeEffects, ContextBlocksRunInTheScopeTheirWordNamesAndLimitNamesNone) {
    struct Case {
        const char* text;
        std::vector<std::string> fired;
    };
    const std::string owner = Province(1).GetOwner().GetCode();
    for (const Case& c : std::initializer_list<Case>{
             {"owner = { country_event = 9101 }", {owner}},
             {"HOL = { country_event = 9101 }", {"HOL"}},
             {"limit = { country_event = 9101 }", {}},
             {"no_such_word = { country_event = 9101 }", {}},
             // An event of no id fires nothing.
             {"country_event = 99999", {}},
         }) {
        EXPECT_EQ(Run(c.text, CEventScope(CCountryTag(), 1)), c.fired) << c.text;
    }
}

TEST_F(ScopeEffects, AnEventFiredInsideAnyCountryComesFromTheOptionsRootCountry) {
    m_session = std::make_unique<CSession>(TestSessionParameters(SESSION_BASIC_LOCAL));
    m_idler.SetSession(m_session.get());
    CCurrentGameState& game = GetCurrentGameState();
    game.SetIdler(&m_idler);
    SPlayerEntry player("Host", m_session->GetMachineId());
    player.country = Tag("HOL");
    player.primaryLocal = true;
    game.AddPlayer(player);
    game.SetPlayerTag(Tag("HOL"));
    Run("any_country = { limit = { tag = HOL } country_event = 9101 }", CEventScope(Tag("VAL")));
    ASSERT_EQ(m_idler.GetEventWindowRequests().size(), 1u);
    EXPECT_EQ(m_idler.GetEventWindowRequests()[0].eventId, 9101);
    EXPECT_EQ(m_idler.GetEventWindowRequests()[0].fromCountry.GetCode(), "VAL");
    EXPECT_EQ(m_idler.GetEventWindowRequests()[0].seed, 41);
}

TEST_F(ScopeEffects, TheEventFiringEffectNamesItsEventAndAnUnknownOneNone) {
    CEventScope scope(Tag("VAL"));
    EXPECT_EQ(Effects("country_event = 9101")->GetDescription(scope),
              "Starts the event " + Text("EVT_T"));
    CLocalizedText bare = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "SPAWN_EVENT");
    EXPECT_EQ(Effects("country_event = 99999")->GetDescription(scope),
              bare.Format(CSettings::GetInstance().GetTextParameters()));
    // A context block whose children describe nothing prints nothing, not even its country.
    EXPECT_EQ(Effects("HOL = { no_such_effect = 1 }")->GetDescription(scope), "");
    EXPECT_EQ(Effects("HOL = { country_event = 9101 }")->GetDescription(scope),
              "(" + Tag("HOL").GetName() + "): Starts the event " + Text("EVT_T"));
}
