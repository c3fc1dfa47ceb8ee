// Rulers: the daily death roll at its threshold, what a death gives by the succession draw (an heir, a
// regency, a union by marriage), the court's verdict on a new ruler and its message, a union kept or
// broken by the senior's relation value, the annexation of a country, and a broken country's land
// taken back from the rebels, whose armies there go with their sieges and battles.
#include <gtest/gtest.h>

#include <memory>

#include "country/countrydatabase.h"
#include "countryworld.h"
#include "definitions/defines.h"
#include "definitions/monarch.h"
#include "diplomacy/relation.h"
#include "id/id.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "relations.h"

using definitions_test::ReadFromText;

namespace {

// The call count of the base seed from which the next draw lies below the limit and the draw after it
// gives the roll modulo 1000.
int32_t FindDeathThenRoll(int32_t baseSeed, int limit, int roll) {
    // One draw is kept back, so each pass tests two neighbouring draws: at count 0 these are the
    // first and second after seeding. The result is the number of calls to skip, which is what
    // StartRandomAt takes.
    CRandom sequence;
    sequence.SetSeed(baseSeed);
    int previous = sequence.Next();
    for (int32_t count = 0; count < 2'000'000; ++count) {
        const int next = sequence.Next();
        if (previous < limit && next % 1000 == roll) return count;
        // The draw just taken becomes the first of the next pair. Pairs overlap, so a match may
        // begin at any call and not just at every second one.
        previous = next;
    }
    // No pair matched within two million draws. Callers that assert on the count stop here, before
    // they start the generator at a negative call.
    return -1;
}

// The same base seed serves for the search and for StartRandomAt. A count found under another seed
// would point at different draws.
constexpr int32_t Seed = 4242;

class CountryRulers : public CCountryWorld {
protected:
    void SetUp() override {
        CCountryWorld::SetUp();
        // The lookup keeps the name from being registered twice. The announcement test compares
        // the sounds played with this id, so the name has to be known before a ruler changes.
        if (FindSoundId("newmonarch", false) < 0) RegisterSound("newmonarch", 9200);
    }
    void TearDown() override {
        // The death roll test reads its own weights into the shared defines. Releasing them here
        // keeps those weights out of the next test.
        CDefines::Release();
        CCountryWorld::TearDown();
    }
    // The country's ruler crowned on the date (recorded), today 1450.3.4.
    void CrownOn(CCountry& country, const char* date) {
        // The reign counts from the day that is current when SetMonarch runs, so the day is moved
        // back first and forward again only afterwards. A crowning on 1399.3.4 gives 51 years on
        // 1450.3.4.
        SetToday(date);
        country.SetMonarch(std::make_unique<CMonarch>(), true);
        SetToday("1450.3.4");
    }
    static std::unique_ptr<CMonarch> Ruler(int32_t adm, int32_t dip, int32_t mil) {
        auto monarch = std::make_unique<CMonarch>();
        monarch->SetMonarchName("Ruler");
        monarch->SetADM(adm);
        monarch->SetDIP(dip);
        monarch->SetMIL(mil);
        return monarch;
    }
};

// The rows stand in pairs on both sides of the edge. Weight 0 gives 0 + 51 + 100 + 1000 = 1151, so
// a draw of 1150 kills and 1151 spares; weight 10 moves the edge to 1161.
TEST_F(CountryRulers, TheDeathRollDiesBelowTheThresholdOfTheReign) {
    // Reigning 51 years: the define's weight + 51 + 100 + 1000. A death takes the succession draw too.
    struct Case {
        const char* define;  // the country defines up to the monarch's base weight
        int draw;
        bool dies;
    };
    for (const Case& c : std::initializer_list<Case>{{"20 30 0.1 0.2 0", 1150, true},
                                                     {"20 30 0.1 0.2 0", 1151, false},
                                                     {"20 30 0.1 0.2 10", 1160, true},
                                                     {"20 30 0.1 0.2 10", 1161, false}}) {
        ReadFromText(CDefines::GetInstance(), std::string("country = { ") + c.define + " }\n");
        CCountry& country = Country(1);
        // Each row needs a new crowning, because the row before may have ended the reign. The
        // pointer below is taken after it, so it names the ruler whose death is rolled.
        CrownOn(country, "1399.3.4");
        const CMonarch* ruler = &country.GetMonarch();
        const int32_t count = FindRandomCallCount(Seed, {c.draw}, 32768);
        ASSERT_GE(count, 0);
        StartRandomAt(Seed, count);
        const bool crown = country.CheckRulerDeath();
        // The return value alone can't show a death, since a death that ends in a regency also
        // returns false. The number of draws can: a ruler who lives uses up only the roll itself.
        const int32_t draws = GetRandomCallCount() - count;
        EXPECT_EQ(draws > 1, c.dies) << c.define << " " << c.draw;
        if (!c.dies) {
            EXPECT_FALSE(crown);
            EXPECT_EQ(&country.GetMonarch(), ruler);
        }
    }
}

// The second draw modulo 1000 picks the outcome: 809 gives an heir and 949 a regent. At 950 luck
// decides, as a lucky country still gets the regent while one without luck goes past the regency
// and, having no marriage, is left with an heir.
TEST_F(CountryRulers, TheSuccessionDrawGivesAnHeirOrARegency) {
    struct Case {
        int roll;
        bool luck;
        bool crown;   // a successor is to be crowned
        bool regent;  // a regent reigns
    };
    PlayAs(1);
    for (const Case& c : std::initializer_list<Case>{{809, false, true, false},
                                                     {949, false, false, true},
                                                     {950, true, false, true},
                                                     {950, false, true, false},  // no married heir
                                                     {975, false, true, false}}) {  // no marriage to unite by
        CCountry& country = Country(1);
        country.SetLuck(c.luck);
        CrownOn(country, "1399.3.4");
        CMonarch* crowned = &country.GetMonarch();
        // Messages from the crowning are dropped here, so the comparison below sees only what the
        // death posts.
        TakeMessageTypes();
        // The limit 1161 is 10 + 51 + 100 + 1000, the edge for a reign of 51 years at base weight
        // 10. The first draw of the pair kills and the second is the succession roll.
        const int32_t count = FindDeathThenRoll(Seed, 1161, c.roll);
        ASSERT_GE(count, 0);
        StartRandomAt(Seed, count);
        EXPECT_EQ(country.CheckRulerDeath(), c.crown) << c.roll;
        EXPECT_EQ(country.GetMonarch().IsRegent(), c.regent) << c.roll;
        // An heir brings no message at this point: CheckRulerDeath only reports that one is due. A
        // regent is installed by the call itself and announced at once.
        EXPECT_EQ(TakeMessageTypes(), c.regent ? std::vector<std::string>{"REGENT"} : std::vector<std::string>{})
            << c.roll;
        if (c.regent) {
            // The dead ruler moves to the past rulers and is not destroyed, so the pointer taken
            // before the death still names the last entry.
            EXPECT_EQ(country.GetPreviousMonarchs().back(), crowned);
            // A regent does not die by the roll.
            EXPECT_FALSE(country.CheckRulerDeath());
        }
    }
}

TEST_F(CountryRulers, ARulerCrownedWithinTheYearOrARegentNeverDiesByTheRoll) {
    CCountry& country = Country(1);
    CrownOn(country, "1449.6.1");
    // A draw of 0 lies below every positive threshold, so only the rule on short reigns can spare
    // this ruler, who was crowned about nine months before.
    StartRandomAt(Seed, FindRandomCallCount(Seed, {0}, 32768));
    EXPECT_FALSE(country.CheckRulerDeath());
    EXPECT_FALSE(country.GetMonarch().IsRegent());
}

TEST_F(CountryRulers, AMarriedNeighbourUnitesTheCrownsAtADeath) {
    CCountry& country = Country(1);
    CCountry& senior = Country(2);
    // The senior gets a ruler of its own first, as the union is recognised below by both countries
    // returning the same monarch object.
    senior.SetMonarch(Ruler(5, 5, 5));
    GetCurrentGameState().GetDiplomacy().AddRelation(
        NewRelation(KEYWORD_ROYAL_MARRIAGE, Tag(2), Tag(1), CZAMDate(std::string("1440.1.1"))));
    PlayAs(1);
    CrownOn(country, "1399.3.4");
    TakeMessageTypes();
    // The roll of 960 lies between 950 and 975, which both gave an heir when there was no
    // marriage. With one marriage it makes a union instead.
    StartRandomAt(Seed, FindDeathThenRoll(Seed, 1161, 960));
    // False here means that no successor is left to crown, not that the ruler lived: the senior's
    // monarch already reigns.
    EXPECT_FALSE(country.CheckRulerDeath());
    EXPECT_EQ(&country.GetMonarch(), &senior.GetMonarch());
    EXPECT_TRUE(country.GetRelation(Tag(2)).IsInUnionUnder());
    EXPECT_TRUE(country.GetRelation(Tag(2)).IsAllied());
    EXPECT_EQ(TakeMessageTypes(), std::vector<std::string>{"UNIONWELESSER"});
}

TEST_F(CountryRulers, TwoMarriedClaimantsStartASuccessionWarUnderARegent) {
    CCountry& country = Country(1);
    for (int32_t other : {2, 3})
        GetCurrentGameState().GetDiplomacy().AddRelation(NewRelation(KEYWORD_ROYAL_MARRIAGE, Tag(other), Tag(1),
                                                                      CZAMDate(std::string("1440.1.1"))));
    // Country 2 was married first in the loop, yet country 3 has to lead the claimants. The order
    // therefore comes from the strength of the claim and not from that of the relations.
    ReadFromText(Country(3), "prestige = 0.500\n");  // the better claim
    // The marriage count is part of the totals this call rebuilds, so it has to run after the
    // relations are added and before the death is rolled.
    country.UpdateProvinceStatistics();
    ASSERT_EQ(country.GetNumRoyalMarriages(), 2);
    CrownOn(country, "1399.3.4");
    StartRandomAt(Seed, FindDeathThenRoll(Seed, 1161, 980));
    EXPECT_FALSE(country.CheckRulerDeath());
    EXPECT_TRUE(country.GetMonarch().IsRegent());
    EXPECT_EQ(country.GetSuccessionClaimants(), (std::vector<CCountryTag>{Tag(3), Tag(2)}));
}

// The sum does not decide: 5 + 8 + 7 = 20 gives only the diplomat's key, while 6, 6, 6 with 18 is
// superior. In 6, 5, 6 administration and military tie, and military wins. With no value above 3
// the ruler is inferior, and a best value of 4 is average.
TEST_F(CountryRulers, TheCourtJudgesTheNewRulerByItsBestValue) {
    struct Case {
        int32_t adm, dip, mil;
        const char* key;
    };
    for (const Case& c : std::initializer_list<Case>{{6, 5, 6, "NEWMON_GOODMIL"},
                                                     {3, 3, 3, "NEWMON_INFERIOR"},
                                                     {4, 3, 3, "NEWMON_AVARAGE"},
                                                     {6, 6, 6, "NEWMON_SUPERIOR"},
                                                     {7, 6, 5, "NEWMON_GOODADM"},
                                                     {5, 8, 7, "NEWMON_GOODDIP"}}) {
        EXPECT_STREQ(CCountry::GetNewMonarchStatKey(*Ruler(c.adm, c.dip, c.mil)), c.key) << c.key;
    }
}

TEST_F(CountryRulers, ANewRulerIsAnnouncedWithItsValuesAndTheOldOneRetires) {
    CCountry& country = Country(1);
    PlayAs(1);
    // SetMonarch only puts a ruler in place. The list of past rulers checked below holds just this
    // one, so the call retired nobody; ChangeMonarch does the retiring and the announcing.
    country.SetMonarch(Ruler(3, 3, 3));
    CMonarch* old = &country.GetMonarch();
    TakeMessageTypes();
    country.ChangeMonarch(Ruler(6, 5, 6));
    const auto& posted = CMessageHandler::GetInstance().GetPostedMessages();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetType().GetTag(), "NEWMON");
    EXPECT_EQ(posted[0].GetParameter("ADM"), "6");
    EXPECT_EQ(posted[0].GetParameter("DIP"), "5");
    // The values 6, 5, 6 are the tied case that goes to the military side, hence the commander's
    // text.
    EXPECT_EQ(posted[0].GetParameter("STAT"), "Ruler is a gifted commander.");
    EXPECT_NE(posted[0].GetParameter("MOURN").find("Ruler"), std::string::npos);
    EXPECT_EQ(m_sound->played, std::vector<int>{SoundId("newmonarch")});
    EXPECT_EQ(country.GetPreviousMonarchs(), std::vector<CMonarch*>{old});
    EXPECT_EQ(old->GetMonarchName(), "Ruler");  // kept alive among the past rulers
    // Recorded in the history while rulers are made up.
    EXPECT_FALSE(country.GetHistory().GetEntries().empty());

    // Another country's ruler: only "NEWMONOTHER", no sound.
    m_sound->played.clear();
    TakeMessageTypes();
    // The change goes through without a ruler being handed in, and it is still announced to the
    // player as another country's.
    Country(2).ChangeMonarch(nullptr);
    EXPECT_EQ(TakeMessageTypes(), std::vector<std::string>{"NEWMONOTHER"});
    EXPECT_TRUE(m_sound->played.empty());
}

// Raw -1000 is a relation value of -1, and 0 is the lowest value shown to hold. What counts is the
// senior's relation towards the junior, weighed when the senior's ruler changes.
TEST_F(CountryRulers, AUnionHoldsAtRelationZeroAndBreaksBelow) {
    struct Case {
        int32_t valueRaw;
        bool holds;
    };
    PlayAs(2);
    for (const Case& c : std::initializer_list<Case>{{0, true}, {-1000, false}}) {
        CCountry& senior = Country(1);
        CCountry& junior = Country(2);
        auto tie = NewRelation(KEYWORD_UNION, Tag(1), Tag(2), CZAMDate(std::string("1440.1.1")));
        GetCurrentGameState().GetDiplomacy().AddRelation(tie);
        senior.GetRelation(Tag(2)).SetValue(CFixedPoint::FromRaw(c.valueRaw));
        // The senior's totals are rebuilt once the tie exists, so that the change of ruler works
        // from up-to-date ones.
        senior.UpdateProvinceStatistics();
        TakeMessageTypes();
        senior.ChangeMonarch(Ruler(4, 4, 4));
        EXPECT_EQ(senior.GetRelation(Tag(2)).LeadsUnionOver(), c.holds) << c.valueRaw;
        // A union shares one monarch object, so a junior that stays in it has the new ruler at
        // once. Comparing addresses shows this where comparing values could not.
        EXPECT_EQ(&junior.GetMonarch() == &senior.GetMonarch(), c.holds) << c.valueRaw;
        const std::vector<std::string> types = TakeMessageTypes();
        EXPECT_EQ(std::count(types.begin(), types.end(), "PUEND"), c.holds ? 0 : 1) << c.valueRaw;
        // A union that held has to be taken away before the next row adds its own tie between the
        // same two countries. A broken one has already been removed by the change of ruler.
        if (c.holds) GetCurrentGameState().GetDiplomacy().RemoveRelation(*tie);
    }
}

TEST_F(CountryRulers, AnAnnexedCountryLeavesItsLandAndRelationsToTheAnnexer) {
    CCountry& annexer = Country(1);
    CCountry& absorbed = Country(2);
    Own(3, 2);
    Own(4, 2);
    // Luck, an army, an alliance and a relation value of 50 are all given here so that the
    // annexation has something to clear. Without them the checks below would pass even if it did
    // nothing.
    absorbed.SetLuck(true);
    absorbed.AddUnit(std::make_unique<CArmy>());
    GetCurrentGameState().GetDiplomacy().AddRelation(
        NewRelation(KEYWORD_ALLIANCE, Tag(3), Tag(2), CZAMDate(std::string("1440.1.1"))));
    Country(3).GetRelation(Tag(2)).SetValue(CFixedPoint(50));
    annexer.Annex(Tag(2));
    EXPECT_EQ(Province(3).GetOwner(), Tag(1));
    EXPECT_EQ(Province(4).GetController(), Tag(1));
    EXPECT_TRUE(absorbed.GetOwnedProvinces().empty());
    EXPECT_TRUE(absorbed.GetUnits().empty());
    EXPECT_FALSE(absorbed.HasLuck());
    EXPECT_FALSE(Country(3).GetRelation(Tag(2)).IsAllied());
    EXPECT_EQ(Country(3).GetRelation(Tag(2)).GetValue(), CFixedPoint());
    // Annexing itself or a country that does not exist changes nothing.
    annexer.Annex(Tag(1));
    EXPECT_EQ(Province(3).GetOwner(), Tag(1));
}

TEST_F(CountryRulers, ABrokenCountryKeepsItsCapitalAndLosesWhatOthersHold) {
    CCountry& country = Country(1);
    const CZAMDate today = GetCurrentGameState().GetCurrentDate();
    // SetOwnerAndController writes both sides, so the occupations further down have to come after
    // it or they would be overwritten.
    for (int32_t id : {1, 2, 3}) Province(id).SetOwnerAndController(Tag(1), today, false);
    Province(4).SetOwnerAndController(Tag(3), today, false);
    // Provinces 1 and 2 are both owned by country 1 and held by country 2. Being the capital is
    // the only thing that sends province 1 back while province 2 is lost.
    country.SetCapitalId(1);
    Province(1).SetController(Tag(2), today, false);  // the capital comes back
    Province(2).SetController(Tag(2), today, false);  // passes to the neighbour holding it
    Province(4).SetController(Tag(1), today, false);  // another's land goes back to its owner
    ReadFromText(country, "stability = -3\nwar_exhaustion = 2.5\n");
    Options().SetSetting(0, 1);  // rulers follow the history: no successor
    const CMonarch* ruler = &country.GetMonarch();
    country.BreakUp();
    EXPECT_EQ(Province(1).GetController(), Tag(1));
    EXPECT_EQ(Province(2).GetOwner(), Tag(2));
    EXPECT_EQ(Province(2).GetController(), Tag(2));
    EXPECT_EQ(Province(3).GetController(), Tag(1));
    EXPECT_EQ(Province(4).GetController(), Tag(3));
    CFixedPoint badboy;
    Country(2).GetBadboy(badboy);
    EXPECT_EQ(badboy, CFixedPoint(2));  // province 2 is no core of the neighbour
    // Stability goes from -3 to 3 and war exhaustion from 2.5 to nothing, so the country starts
    // afresh.
    EXPECT_EQ(Stability(country), CFixedPoint(3));
    EXPECT_EQ(country.GetWarExhaustion(), CFixedPoint());
    EXPECT_EQ(&country.GetMonarch(), ruler);
}

TEST_F(CountryRulers, TheRebelArmiesInABrokenCountryGoWithTheirSiegesAndBattles) {
    const CCountryTag rebelTag = CCountryDatabase::GetInstance().AddCountry("REB");
    // The new tag needs a country object before it can be looked up, so the setup runs again and
    // the references are taken only after it.
    GetCurrentGameState().SetupCountries();
    CCountry& rebels = *GetCurrentGameState().GetCountry(rebelTag);
    CCountry& country = Country(1);
    const CZAMDate today = GetCurrentGameState().GetCurrentDate();
    for (int32_t id : {1, 2}) Province(id).SetOwnerAndController(Tag(1), today, false);
    country.SetCapitalId(1);
    // The country owns the army, while the army's location and the province's unit list are two
    // separate links. Both are set by hand, as the break-up has to undo the province's side as
    // well.
    const auto raise = [this, &rebels](int32_t provinceId) -> CUnit& {
        CUnit& army = rebels.AddUnit(std::make_unique<CArmy>());
        army.SetLocation(&Province(provinceId));
        Province(provinceId).AddUnit(&army);
        return army;
    };
    CUnit& besieger = raise(2);
    // Province 4 is not given to the broken country, so this army has to survive. It shows that
    // the clearing goes by whose land an army stands on and not by its tag alone.
    CUnit& abroad = raise(4);
    // The test keeps its own share of the siege and the battle, so their lists can still be read
    // after the break-up, whatever the province does with them.
    auto siege = std::make_shared<CSiegeCombat>();
    siege->GetBesiegers().AddTail(&besieger);
    Province(2).SetSiege(siege);
    auto battle = std::make_shared<CLandCombat>();
    battle->GetAttackers().AddTail(&besieger);
    Province(2).SetCombat(battle);
    Options().SetSetting(0, 1);  // rulers follow the history: no successor
    // From here on the besieger reference is dangling, because its army is deleted. The checks
    // below look only at list counts and at the army abroad.
    country.BreakUp();
    // Nothing keeps the deleted army: no siege, battle or province lists it any more.
    EXPECT_EQ(siege->GetBesiegers().GetCount(), 0);
    EXPECT_EQ(battle->GetAttackers().GetCount(), 0);
    EXPECT_EQ(Province(2).GetUnits().GetCount(), 0);
    ASSERT_EQ(rebels.GetUnits().size(), 1u);
    EXPECT_EQ(rebels.GetUnits().front().get(), &abroad);
    EXPECT_EQ(Province(4).GetUnits().GetCount(), 1);
}

TEST_F(CountryRulers, AShipIsNamedByDrawsThenInOrderThenAfterAProvince) {
    InitIdRegistry(0, 0);
    CSubUnitDefinition cog("rulers_test_cog", 0);
    ReadFromText(cog, "type = big_ship");
    CCountry& country = Country(1);
    Own(2, 1);
    // No ship names: the first owned province, then the type once that name is taken.
    EXPECT_EQ(country.MakeSubUnitName(cog, Province(2), false), Province(2).GetName());
    ReadFromText(country, "ship_names = { Gull Heron }\n");
    // With two names a draw of 1 picks the second, Heron. It is still free, so naming stops after
    // a single draw, which the call count confirms.
    const int32_t count = FindRandomCallCount(Seed, {1, 1}, 2);
    ASSERT_GE(count, 0);
    StartRandomAt(Seed, count);
    EXPECT_EQ(country.MakeSubUnitName(cog, Province(2), false), "Heron");
    EXPECT_EQ(GetRandomCallCount(), count + 1);
    ShutdownIdRegistry();
}

}  // namespace
