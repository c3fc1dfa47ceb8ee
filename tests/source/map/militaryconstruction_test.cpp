// Raising regiments and ships: the unit under its reserved ids with its names, the country that lost
// its provinces, mercenaries raised at once, the pirates' morale and warning, the tooltip's queue, a
// province saved and read again with its unit constructions, and a new preferred unit type taking
// over regiments and recruitments.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "constructionworld.h"
#include "country/country.h"
#include "id/id.h"
#include "map/militaryconstruction.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "military/subunit.h"
#include "military/unit.h"
#include "random/random.h"

namespace {

CZAMDate Date(const char* text) {
    return CZAMDate(std::string(text));
}

// Order builds an order that the test still owns, while Queue hands it to a province and leaves
// the test a bare reference. That reference dies when the province drops the construction, through
// DailyUpdate at completion or through Reset, so whatever is needed later must be copied out
// before.
class MilitaryConstructions : public CConstructionWorld {
protected:
    // An order of the unit type in the province, in the order the creators follow; the ids count up
    // from 900 in pairs.
    std::unique_ptr<CMilitaryConstruction> Order(const CCountryTag& country, const CSubUnitDefinition& type) {
        auto construction = std::make_unique<CMilitaryConstruction>();
        construction->SetSubject(type);
        construction->SetCountry(country);
        // The first id is the unit's and the second the regiment's or ship's. The first order of a
        // test gets 900 and 901, the second 902 and 903.
        construction->SetIds(SObjectId{4713, m_nextId}, SObjectId{4713, m_nextId + 1});
        // A step of two keeps the pairs apart; with a smaller one the next unit would share an id
        // with the previous regiment, and a lookup by id could not tell them apart.
        m_nextId += 2;
        construction->SetDates(Date("1450.3.1"), Date("1450.3.11"));
        return construction;
    }
    CMilitaryConstruction& Queue(int32_t id, const CCountryTag& country, const CSubUnitDefinition& type) {
        std::unique_ptr<CMilitaryConstruction> construction = Order(country, type);
        // The reference is taken before the move, because the moved pointer is null afterwards.
        // The object itself stays where it is when its ownership passes to the province.
        CMilitaryConstruction& added = *construction;
        Province(id).AddConstruction(std::move(construction));
        return added;
    }
    // Asking again under the same name must give the same object: the tests call Pikes and Cog
    // repeatedly and compare the addresses of what they return.
    static const CSubUnitDefinition& Pikes() { return UnitType("military_test_pikes", "infantry"); }
    static const CSubUnitDefinition& Cog() { return UnitType("military_test_cog", "big_ship"); }

    // Each test runs on a new fixture object, so the numbering starts at 900 again, and a test may
    // name an id such as 903 outright.
    uint32_t m_nextId = 900;
};

}  // namespace

TEST_F(MilitaryConstructions, RaiseAUnitUnderTheReservedIds) {
    Province(2).SetOwner(Tag(1), Date("1450.1.1"), false, false);
    // Country 2 needs a province somewhere, since a country that owns none raises nothing. Its
    // ships are still ordered in province 2, which belongs to country 1.
    Province(3).SetOwner(Tag(2), Date("1450.1.1"), false, false);
    struct Case {
        int32_t country;
        const CSubUnitDefinition& type;
        const char* site;
        bool navy;
        const char* firstName;
        const char* secondName;
    };
    for (const Case& c : {Case{1, Pikes(), "build_army", false, "1st Army", "2nd Army"},
                          Case{2, Cog(), "build_navy", true, "1st Fleet", "2nd Fleet"}}) {
        // The case before ended on 12 March, so the day goes back to the start of the orders.
        SetToday("1450.3.1");
        CMilitaryConstruction& first = Queue(2, Tag(c.country), c.type);
        CMilitaryConstruction& second = Queue(2, Tag(c.country), c.type);
        EXPECT_EQ(first.GetSiteModel()->GetTypeName(), c.site);
        EXPECT_EQ(first.IsNaval(), c.navy);
        // The ids are copied while both constructions exist; the daily updates below destroy them,
        // and first and second may not be touched after that.
        const SObjectId unitId = first.GetUnitId();
        const SObjectId regimentId = first.GetRegimentId();
        const SObjectId secondUnitId = second.GetUnitId();
        // The second waits a day behind the first.
        SetToday("1450.3.2");
        Province(2).DailyUpdate();
        // Each completed unit arrives once, complete.
        const int64_t arrivals = CCombatManager::GetInstance().GetArrivalCount();
        SetToday("1450.3.11");
        Province(2).DailyUpdate();
        // Both orders were given 11 March as their end, yet only the first is finished on that
        // day. The second follows with the update of 12 March.
        ASSERT_EQ(Province(2).GetConstructions().size(), 1u);
        EXPECT_EQ(CCombatManager::GetInstance().GetArrivalCount(), arrivals + 1);
        SetToday("1450.3.12");
        Province(2).DailyUpdate();
        EXPECT_TRUE(Province(2).GetConstructions().empty());
        EXPECT_EQ(CCombatManager::GetInstance().GetArrivalCount(), arrivals + 2);
        // An arrival pairs the unit's id with the id of the province where it appears.
        EXPECT_EQ(CCombatManager::GetInstance().GetLastArrival(), (SUnitArrival{secondUnitId, 2}));
        // The building sites have left the map together with their constructions.
        EXPECT_TRUE(m_graphics.GetModels().empty());

        const auto& units = Country(c.country).GetUnits();
        // This stops the test before front and back are used on an empty list. Each case has a
        // country of its own, so the units of the first case are not counted in the second.
        ASSERT_EQ(units.size(), 2u) << c.site;
        const CUnit& unit = *units.front();
        EXPECT_EQ(unit.IsNavy(), c.navy);
        EXPECT_EQ(unit.GetObjectId(), unitId);
        EXPECT_EQ(CReferenceObject::FindById(unitId), &unit);
        EXPECT_EQ(CReferenceObject::FindById(secondUnitId), units.back().get());
        EXPECT_EQ(unit.GetName(), c.firstName);
        // Units are numbered within their country, in the order they are completed, and the list
        // keeps that order.
        EXPECT_EQ(units.back()->GetName(), c.secondName);
        EXPECT_EQ(unit.GetOwner(), Tag(c.country));
        EXPECT_EQ(unit.GetLocation(), &Province(2));
        ASSERT_EQ(unit.GetSubUnitCount(), 1);
        const CSubUnit& raised = *unit.GetSubUnits().front();
        EXPECT_EQ(CReferenceObject::FindById(regimentId), &raised);
        EXPECT_EQ(raised.GetDefinition(), &c.type);
        EXPECT_EQ(raised.GetHome(), &Province(2));
        EXPECT_EQ(raised.GetMorale(), CFixedPoint(1));
        EXPECT_FALSE(raised.IsMercenary());
        // A regiment is named after the province it is raised in; a ship without ship names after the
        // first province its country owns.
        const std::string shipName = Province(Country(c.country).GetOwnedProvinces().front()).GetName();
        // Country 2 owns only province 3, so its ship bears the name of province 3 although it is
        // built in province 2. The regiment of country 1 is named after province 2, with the count
        // in front.
        EXPECT_EQ(raised.GetName(), c.navy ? shipName : "1st " + Province(2).GetName() + " Regiment");
    }
}

TEST_F(MilitaryConstructions, ACountryWithoutProvincesRaisesNothingButPseudoCountriesDo) {
    const CCountryTag rebels = CCountryDatabase::GetInstance().AddCountry("REB");
    const CCountryTag natives = CCountryDatabase::GetInstance().AddCountry("NAT");
    struct Case {
        CCountryTag tag;
        size_t units;
    };
    // None of the three owns a province. Country 2 therefore gets no unit, while REB and NAT get
    // one each.
    for (const Case& c : {Case{Tag(2), 0}, Case{rebels, 1}, Case{natives, 1}}) {
        CMilitaryConstruction& construction = Queue(2, c.tag, Pikes());
        // Complete returns true even when no unit is raised, so its result does not tell whether
        // the country received one.
        EXPECT_TRUE(construction.Complete());
        EXPECT_EQ(c.tag.GetCountry()->GetUnits().size(), c.units) << c.tag.GetCode();
        // Complete is called directly here and not through the daily update, so Reset clears the
        // province for the next case. The reference to the construction is dead from here on.
        Province(2).Reset();
    }
}

TEST_F(MilitaryConstructions, AMercenaryIsRaisedTheMomentItIsHired) {
    Province(2).SetOwner(Tag(1), Date("1450.1.1"), false, false);
    Province(3).SetOwner(Tag(1), Date("1450.1.1"), false, false);
    // The order is not queued, because RaiseAtOnce takes ownership of it and the province's list
    // must stay empty.
    std::unique_ptr<CMilitaryConstruction> construction = Order(Tag(1), Pikes());
    // Setting this province is what makes the regiment a mercenary. It does not become its home:
    // the checks below expect home and location to be province 2, where the regiment is raised.
    construction->SetMercenaryProvince(&Province(3));
    const SObjectId regimentId = construction->GetRegimentId();
    const int32_t draws = GetRandomCallCount();
    CMilitaryConstruction::RaiseAtOnce(std::move(construction), Province(2));
    // The name's seed is the only draw.
    EXPECT_EQ(GetRandomCallCount(), draws + 1);
    EXPECT_TRUE(Province(2).GetConstructions().empty());
    EXPECT_TRUE(m_graphics.GetModels().empty());
    ASSERT_EQ(Country(1).GetUnits().size(), 1u);
    // The cast gives null both when nothing bears the id and when the object is no subunit, so the
    // assertion after it covers both before the regiment is used.
    const auto* regiment = dynamic_cast<const CSubUnit*>(CReferenceObject::FindById(regimentId));
    ASSERT_NE(regiment, nullptr);
    EXPECT_TRUE(regiment->IsMercenary());
    EXPECT_EQ(regiment->GetHome(), &Province(2));
    EXPECT_EQ(Country(1).GetUnits().front()->GetLocation(), &Province(2));
    // A hired regiment bears the mercenary name of its category.
    EXPECT_NE(regiment->GetName().find("Free Company"), std::string::npos) << regiment->GetName();
}

TEST_F(MilitaryConstructions, PiratesRaiseWithoutASiteAndWarnTheLocalPlayerOnce) {
    const CCountryTag pirates = CCountryDatabase::GetInstance().AddCountry("PIR");
    CFixedPoint navalMorale;
    pirates.GetCountry()->GetNavalMorale(navalMorale);
    // Ordinary units start with a morale of 1. If the pirates' naval morale were 1 as well, the
    // comparison further down would pass without showing that it had been applied.
    ASSERT_NE(navalMorale, CFixedPoint(1));
    PlayAs(Tag(1));
    // Province 3 borders 2 and 4; the player owns both, or neither.
    for (bool bordersPlayer : {true, false}) {
        CMessageHandler::GetInstance().ClearPostedMessages();
        // The pirates' units stay from one pass to the next, so the count is compared with the one
        // before: 0 to 1 in the first pass, 1 to 2 in the second.
        const size_t unitsBefore = pirates.GetCountry()->GetUnits().size();
        for (int32_t id : {2, 4}) Province(id).SetOwner(bordersPlayer ? Tag(1) : Tag(2), Date("1450.1.1"), false, false);
        CMilitaryConstruction& construction = Queue(3, pirates, Cog());
        EXPECT_EQ(construction.GetSiteModel(), nullptr);
        EXPECT_EQ(construction.GetProgressBar(), nullptr);
        construction.Complete();
        // The raised unit belongs to the pirates' country and outlives the Reset of the province,
        // so it can still be examined below.
        Province(3).Reset();
        ASSERT_EQ(pirates.GetCountry()->GetUnits().size(), unitsBefore + 1);
        EXPECT_EQ(pirates.GetCountry()->GetUnits().back()->GetSubUnits().front()->GetMorale(), navalMorale);
        if (!bordersPlayer) {
            EXPECT_TRUE(PostedTypes().empty());
            continue;
        }
        // Provinces 2 and 4 both border the pirates and both belong to the player, yet there is
        // one message and not one for each border.
        ASSERT_EQ(PostedTypes(), std::vector<std::string>{"PIRATES"});
        const CMessage& message = CMessageHandler::GetInstance().GetPostedMessages().front();
        EXPECT_EQ(message.GetFirstTag(), pirates);
        EXPECT_EQ(message.GetSecondTag(), CCountryTag());
        EXPECT_EQ(message.GetProvinceId(), 3);
        // The message names the province where the pirates appeared, not the player's province
        // next to it.
        EXPECT_EQ(message.GetParameter("PROV"), Province(3).GetName());
        EXPECT_EQ(message.GetParameter("MESSENGER"), "Marshal");
    }
}

TEST_F(MilitaryConstructions, TheTooltipCountsTheUnitsWaitingBehind) {
    CMilitaryConstruction& regiment = Queue(2, Tag(1), Pikes());
    struct Case {
        const CMilitaryConstruction* construction;
        const CProvince* hovered;
        const char* start;
        bool queued;
    };
    CTooltipText alone;
    // This has to come before the ship is queued: with a single construction in the province the
    // text has no second line.
    regiment.GetTooltipText(alone);
    EXPECT_EQ(alone.text.find('\n'), std::string::npos) << alone.text;
    CMilitaryConstruction& ship = Queue(2, Tag(1), Cog());
    // The waiting line appears only when the hovered province is the one that holds the
    // construction; null or another province leaves it out. Regiment and ship both show 1, the two
    // in the queue less the one described, whatever its place.
    for (const Case& c : {Case{&regiment, &Province(2), "Raising a regiment", true},
                          Case{&ship, &Province(2), "Building a ship", true},
                          Case{&ship, nullptr, "Building a ship", false},
                          Case{&ship, &Province(3), "Building a ship", false}}) {
        CTooltipText tooltip;
        c.construction->GetTooltipText(tooltip, c.hovered);
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(tooltip.text.rfind(c.start, 0), 0u) << tooltip.text;
        EXPECT_NE(tooltip.text.find(Date("1450.3.11").GetLocalizedText()), std::string::npos) << tooltip.text;
        EXPECT_EQ(tooltip.text.find("\n1 more waiting in line.") != std::string::npos, c.queued) << tooltip.text;
    }
}

TEST_F(MilitaryConstructions, AProvinceSavesAndReadsItsUnitConstructionsAlike) {
    Queue(2, Tag(1), Pikes());
    // As the second order, the ship holds the ids 902 and 903. Its mercenary province gives the
    // saved text a value that the regiment's order lacks.
    Queue(2, Tag(1), Cog()).SetMercenaryProvince(&Province(4));
    const std::string text = definitions_test::WriteMembers(Province(2));
    // The province is emptied first, so that what is found afterwards can only come from the text.
    Province(2).Reset();
    definitions_test::ReadFromText(Province(2), text);
    ASSERT_EQ(Province(2).GetConstructions().size(), 2u);
    // A construction of another type would make this cast throw, which fails the test.
    const auto& ship = dynamic_cast<const CMilitaryConstruction&>(*Province(2).GetConstructions().back());
    EXPECT_EQ(ship.GetUnitType(), &Cog());
    EXPECT_EQ(ship.GetMercenaryProvince(), &Province(4));
    EXPECT_EQ(ship.GetRegimentId(), (SObjectId{4713, 903}));
    // Writing the province again also covers the members not checked one by one: a value lost or
    // changed in reading would alter the text.
    EXPECT_EQ(definitions_test::WriteMembers(Province(2)), text);
}

// A new preferred land type replaces the old one in the country's regiments (their morale starts again
// at 0; hired regiments and other types keep theirs) and in the recruitments under way in its own
// provinces; a ship type is only stored; the type already preferred changes nothing.
TEST_F(MilitaryConstructions, ANewPreferredUnitTypeTakesOverRegimentsAndRecruitments) {
    Province(2).SetOwner(Tag(1), Date("1450.1.1"), false, false);
    Province(3).SetOwner(Tag(2), Date("1450.1.1"), false, false);
    const CSubUnitDefinition& pikes = Pikes();
    const CSubUnitDefinition& muskets = UnitType("military_test_muskets", "infantry");
    const CSubUnitDefinition& horse = UnitType("military_test_horse", "cavalry");
    CCountry& country = *Tag(1).GetCountry();
    // Pikes must be the preferred type beforehand, since only regiments and recruitments of the
    // type being replaced are taken over.
    country.SetPreferredUnit(0, pikes);
    auto army = std::make_unique<CArmy>();
    for (const auto& [type, mercenary] : std::initializer_list<std::pair<const CSubUnitDefinition*, bool>>{
             {&pikes, false}, {&pikes, true}, {&horse, false}}) {
        army->AddSubUnit(std::make_unique<CRegiment>(type, mercenary));
        // A morale of 2 is 2000 in raw form, a thousand to the unit, which sets an untouched
        // regiment clearly apart from one put back to 0.
        army->GetSubUnits().back()->SetMorale(CFixedPoint(2));
    }
    // The country owns the army from here on, so the test keeps the reference that AddUnit returns
    // in place of the moved pointer.
    const CUnit& held = country.AddUnit(std::move(army));
    SetToday("1450.3.1");
    const CMilitaryConstruction& own = Queue(2, Tag(1), pikes);
    // This order is also for country 1, but it stands in a province of country 2 and therefore
    // keeps its pikes.
    const CMilitaryConstruction& foreign = Queue(3, Tag(1), pikes);

    country.SetPreferredUnit(0, muskets);
    EXPECT_EQ(&country.GetPreferredSubUnit(0), &muskets);
    const auto& regiments = held.GetSubUnits();
    EXPECT_EQ(regiments[0]->GetDefinition(), &muskets);
    EXPECT_EQ(regiments[0]->GetMorale().GetRaw(), 0);
    EXPECT_EQ(regiments[1]->GetDefinition(), &pikes);
    EXPECT_EQ(regiments[1]->GetMorale().GetRaw(), 2000);
    EXPECT_EQ(regiments[2]->GetDefinition(), &horse);
    EXPECT_EQ(regiments[2]->GetMorale().GetRaw(), 2000);
    EXPECT_EQ(own.GetUnitType(), &muskets);
    EXPECT_EQ(foreign.GetUnitType(), &pikes);

    // Again the same type: nothing moves, not even the morale that has come back.
    regiments[0]->SetMorale(CFixedPoint(1));
    // Had the call run the replacement again, the morale of 1 just set would have dropped back to
    // 0.
    country.SetPreferredUnit(0, muskets);
    EXPECT_EQ(regiments[0]->GetMorale().GetRaw(), 1000);
    // A ship type is stored and touches nothing.
    country.SetPreferredUnit(3, Cog());
    EXPECT_EQ(&country.GetPreferredSubUnit(3), &Cog());
    EXPECT_EQ(regiments[0]->GetMorale().GetRaw(), 1000);
}
