// What path finding asks of countries and units: tags, wars and who may enter which province.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "country/countrydatabase.h"
#include "definitions/empire.h"
#include "diplomacy/war.h"
#include "map/mapprovince.h"
#include "mapfixture.h"
#include "military/leader.h"
#include "military/unit.h"
#include "military/unitentry.h"
#include "persist/keywordids.h"
#include "relations.h"

TEST(CountryTag, FindsTagsWithoutRegardToCase) {
    CCountryDatabase& database = CCountryDatabase::GetInstance();
    database.Clear();
    const CCountryTag valdoria = database.AddCountry("VAL");
    database.AddCountry("REB");
    EXPECT_EQ(database.FindTag("val"), valdoria);
    EXPECT_EQ(database.FindTag("VAL").GetIndex(), 1);
    EXPECT_EQ(database.FindTag("XYZ").GetIndex(), 0);
    EXPECT_EQ(database.FindTag("XYZ").GetCode(), "---");
    EXPECT_TRUE(database.FindTag("reb").IsRebels());
    EXPECT_FALSE(CCountryTag("XXX", 4).IsValid());
    EXPECT_FALSE(CCountryTag().IsValid());
    EXPECT_EQ(database.GetTagAt(9).GetIndex(), 0);
    EXPECT_EQ(CCountryTag("ZZZ", 9).GetCountry(), nullptr);
    database.Clear();
}

TEST_F(CMapTest, CountriesEnterWhereWarOrPassageAllows) {
    CMap& map = LoadMap();
    CCountryDatabase& database = CCountryDatabase::GetInstance();
    const CCountryTag own = database.AddCountry("AAA");
    const CCountryTag other = database.AddCountry("BBB");
    const CCountryTag rebels = database.AddCountry("REB");
    CProvince& land = *map.GetProvince(2);
    CCountry& country = *own.GetCountry();
    EXPECT_TRUE(country.HasAccessToProvince(land));  // nobody's land
    land.SetOwner(other, CZAMDate(), false, false);
    land.SetController(other, CZAMDate(), false);
    EXPECT_FALSE(country.HasAccessToProvince(land));
    EXPECT_TRUE(rebels.GetCountry()->HasAccessToProvince(land));
    EXPECT_TRUE(other.GetCountry()->HasAccessToProvince(land));  // its own land
    EXPECT_TRUE(country.HasAccessToProvince(*map.GetProvince(5)));  // a sea zone
    country.GetRelation(other).SetMilitaryAccess(true);
    EXPECT_TRUE(country.HasAccessToProvince(land));
    country.GetRelation(other).SetMilitaryAccess(false);
    const auto war = std::make_shared<CWar>();
    country.GetRelation(other).SetWar(war);
    EXPECT_TRUE(country.HasAccessToProvince(land));
    EXPECT_TRUE(country.IsAtWarWith(other));
    EXPECT_FALSE(other.GetCountry()->IsAtWarWith(own));  // the other side keeps its own record
    EXPECT_TRUE(other.GetCountry()->IsAtWarWith(rebels));
    EXPECT_FALSE(country.IsAtWarWith(own));

    // Armies walk on land, navies on sea and into ports.
    CArmy army;
    army.SetOwner(own);
    CNavy navy;
    navy.SetOwner(own);
    EXPECT_TRUE(army.CanEnter(*map.GetProvince(3)));
    EXPECT_FALSE(army.CanEnter(*map.GetProvince(6)));
    EXPECT_TRUE(navy.CanEnter(*map.GetProvince(6)));
    // Land nobody holds has no harbour; a country's own port is open to its fleet, another's only with
    // access.
    EXPECT_FALSE(navy.CanEnter(*map.GetProvince(3)));
    map.GetProvince(3)->SetOwner(own, CZAMDate(), false, false);
    map.GetProvince(3)->SetController(own, CZAMDate(), false);
    EXPECT_TRUE(navy.CanEnter(*map.GetProvince(3)));
    map.GetProvince(3)->SetOwner(other, CZAMDate(), false, false);
    map.GetProvince(3)->SetController(other, CZAMDate(), false);
    country.GetRelation(other).SetWar(nullptr);
    EXPECT_FALSE(navy.CanEnter(*map.GetProvince(3)));
}

// A path search asks CanEnter through an entry begun for the unit (its own facts taken once, a table
// of the owner's answers about other countries); whatever the world holds when it is begun, and
// whichever unit it was begun for before, every province gets the answer of the unit's own CanEnter,
// however often and in whatever order it is asked. The world changes step by step as a game changes
// it: land taken and occupied, access granted, a war with allies, a union, the empire, unknown land,
// a conquistador, an army told to leave.
TEST_F(CMapTest, AnOwnersTableOfAnswersLetsUnitsEnterWhereTheyThemselvesWould) {
    CMap& map = LoadMap();
    CCountryDatabase& database = CCountryDatabase::GetInstance();
    const CCountryTag own = database.AddCountry("AAA");
    const CCountryTag enemy = database.AddCountry("BBB");
    const CCountryTag neutral = database.AddCountry("CCC");
    const CCountryTag ally = database.AddCountry("DDD");
    const CCountryTag stranger = database.AddCountry("EEE");
    const CCountryTag rebels = database.AddCountry("REB");
    CCountry& country = *own.GetCountry();
    const auto hold = [&map](int32_t id, const CCountryTag& owner, const CCountryTag& controller) {
        map.GetProvince(id)->SetOwner(owner, CZAMDate(), false, false);
        map.GetProvince(id)->SetController(controller, CZAMDate(), false);
    };
    const auto war = std::make_shared<CWar>();

    CLeader conquistador;
    conquistador.SetType(CLeader::Conquistador);
    CArmy army, rebelArmy, leaving, led;
    CNavy navy, carrier;
    army.SetOwner(own);
    rebelArmy.SetOwner(rebels);
    leaving.SetOwner(own);
    leaving.SetLocation(map.GetProvince(2));
    leaving.SetMustLeave(true);
    led.SetOwner(own);
    navy.SetOwner(own);
    carrier.SetOwner(own);
    carrier.SetLocation(map.GetProvince(6));
    map.GetProvince(6)->AddUnit(&carrier);
    const std::vector<std::pair<const char*, const CUnit*>> units = {
        {"army", &army}, {"rebels", &rebelArmy}, {"leaving", &leaving}, {"led", &led}, {"navy", &navy}};

    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"nobody's land", [] {}},
        {"held and occupied land",
         [&] {
             hold(2, enemy, enemy);
             hold(3, neutral, enemy);
             hold(4, ally, ally);
             hold(1, own, own);
         }},
        {"access", [&] { country.GetRelation(neutral).SetMilitaryAccess(true); }},
        {"a war with an ally",
         [&] {
             country.GetRelation(enemy).SetWar(war);
             enemy.GetCountry()->GetRelation(own).SetWar(war);
             AddRelation(KEYWORD_ALLIANCE, own, ally);
             country.UpdateWarStatus(false);
             enemy.GetCountry()->UpdateWarStatus(false);
         }},
        {"access withdrawn, a union", [&] {
             country.GetRelation(neutral).SetMilitaryAccess(false);
             AddRelation(KEYWORD_UNION, own, neutral);
         }},
        {"the empire",
         [&] {
             hold(4, stranger, stranger);
             map.GetProvince(3)->AddToEmpire(false);
             map.GetProvince(4)->AddToEmpire(false);
             GetCurrentGameState().GetEmpire().SetEmperor(enemy, false);
         }},
        {"unknown land",
         [&] {
             GetCurrentGameState().SetTerraIncognita(true);
             for (int32_t id : {1, 2, 5}) map.GetProvince(id)->Discover(own, CZAMDate(), false, false);
         }},
        {"a conquistador", [&] { led.SetLeader(conquistador); }},
    };
    CUnitEntry entry;
    for (const auto& [step, change] : steps) {
        change();
        for (const auto& [name, unit] : units) {
            // An entry begun for another unit first keeps none of its answers for this one.
            for (const auto& [before, other] : units) {
                entry.Begin(*other);
                entry.MayEnter(*map.GetProvince(2));
                entry.Begin(*unit);
                for (int32_t round = 0; round < 2; ++round) {
                    for (int32_t n = 1; n < map.GetProvinceCount(); ++n) {
                        const CProvince& province = *map.GetProvince(round == 0 ? n : map.GetProvinceCount() - n);
                        EXPECT_EQ(entry.MayEnter(province), unit->CanEnter(province))
                            << step << ", " << name << " after " << before << ", province " << province.GetId();
                    }
                }
            }
        }
    }
    map.GetProvince(6)->RemoveUnit(&carrier);
}

// An entry keeps the answer of one province for the next with the same owner and controller, but
// not across what else the rule reads of a province: whether it lies in the empire (while the owner
// is at war with the emperor) and, under terra incognita, whether the owner discovered it (as a
// conquistador walks into unknown land). Each pair is asked in both orders.
TEST_F(CMapTest, AUnitsEntryTellsApartProvincesOfTheSameHolders) {
    CMap& map = LoadMap();
    CCountryDatabase& database = CCountryDatabase::GetInstance();
    const CCountryTag own = database.AddCountry("AAA");
    const CCountryTag enemy = database.AddCountry("BBB");
    const CCountryTag neutral = database.AddCountry("CCC");
    CCountry& country = *own.GetCountry();
    const auto war = std::make_shared<CWar>();
    country.GetRelation(enemy).SetWar(war);
    enemy.GetCountry()->GetRelation(own).SetWar(war);
    country.UpdateWarStatus(false);
    enemy.GetCountry()->UpdateWarStatus(false);
    for (int32_t id : {3, 4}) {
        map.GetProvince(id)->SetOwner(neutral, CZAMDate(), false, false);
        map.GetProvince(id)->SetController(neutral, CZAMDate(), false);
    }
    CLeader conquistador;
    conquistador.SetType(CLeader::Conquistador);
    CArmy army;
    army.SetOwner(own);
    CProvince& inside = *map.GetProvince(3);
    CProvince& outside = *map.GetProvince(4);

    struct Case {
        const char* name;
        std::function<void()> change;
        bool insideEnters;
        bool outsideEnters;
    };
    const std::vector<Case> cases = {
        {"the empire",
         [&] {
             inside.AddToEmpire(false);
             GetCurrentGameState().GetEmpire().SetEmperor(enemy, false);
         },
         true, false},
        {"unknown land",
         [&] {
             inside.RemoveFromEmpire(false);
             GetCurrentGameState().SetTerraIncognita(true);
             outside.Discover(own, CZAMDate(), false, false);
             army.SetLeader(conquistador);
         },
         true, false},
    };
    CUnitEntry entry;
    for (const Case& c : cases) {
        c.change();
        ASSERT_EQ(army.CanEnter(inside), c.insideEnters) << c.name;
        ASSERT_EQ(army.CanEnter(outside), c.outsideEnters) << c.name;
        for (bool insideFirst : {true, false}) {
            entry.Begin(army);
            CProvince& first = insideFirst ? inside : outside;
            CProvince& second = insideFirst ? outside : inside;
            EXPECT_EQ(entry.MayEnter(first), army.CanEnter(first)) << c.name << ", " << first.GetId() << " first";
            EXPECT_EQ(entry.MayEnter(second), army.CanEnter(second)) << c.name << ", " << first.GetId() << " first";
        }
    }
    army.SetLeader(CNullLeader::GetInstance());
}

// An entry keeps its answers in a small table, so answers of different holders meet in one place of
// it: asked of one province as its holders change among more pairs of owner and controller than the
// table holds, some at war with the unit's owner, some open to it, some neither, every answer is still
// the unit's own CanEnter, on a first round by owner and again on a second round by controller in the
// other order, when other pairs have taken the places of the earlier ones; and so for a controller
// that no country index names.
TEST_F(CMapTest, AUnitsEntryKeepsEveryHoldersAnswerApartAsTheyShareItsTable) {
    CMap& map = LoadMap();
    CCountryDatabase& database = CCountryDatabase::GetInstance();
    const CCountryTag own = database.AddCountry("AAA");
    CCountry& country = *own.GetCountry();
    const auto war = std::make_shared<CWar>();
    std::vector<CCountryTag> others;
    for (int32_t n = 0; n < 80; ++n) {
        const CCountryTag tag = database.AddCountry(std::string{char('B' + n / 26), char('A' + n % 26), 'Z'});
        if (n % 3 == 0) {
            country.GetRelation(tag).SetWar(war);
            tag.GetCountry()->GetRelation(own).SetWar(war);
        } else if (n % 3 == 1) {
            country.GetRelation(tag).SetMilitaryAccess(true);
        }
        others.push_back(tag);
    }
    country.UpdateWarStatus(false);
    const size_t count = others.size();
    std::vector<std::vector<std::pair<CCountryTag, CCountryTag>>> rounds(2);
    for (size_t n = 0; n < count * count; ++n) {
        rounds[0].emplace_back(others[n / count], others[n % count]);
        rounds[1].emplace_back(others[count - 1 - n % count], others[count - 1 - n / count]);
    }
    for (auto& round : rounds) round.emplace_back(others[2], CCountryTag("ZZZ", -1));

    CArmy army;
    army.SetOwner(own);
    CNavy navy;
    navy.SetOwner(own);
    CProvince& land = *map.GetProvince(3);
    for (const CUnit* unit : std::initializer_list<const CUnit*>{&army, &navy}) {
        CUnitEntry entry;
        entry.Begin(*unit);
        for (int32_t round = 0; round < 2; ++round) {
            for (const auto& [owner, controller] : rounds[static_cast<size_t>(round)]) {
                land.SetOwner(owner, CZAMDate(), false, false);
                land.SetController(controller, CZAMDate(), false);
                EXPECT_EQ(entry.MayEnter(land), unit->CanEnter(land))
                    << (unit == &army ? "army" : "navy") << ", round " << round << ", " << owner.GetCode() << " "
                    << controller.GetCode() << " (" << controller.GetIndex() << ")";
            }
        }
    }
    land.SetController(CCountryTag(), CZAMDate(), false);
}

// An army told to leave may enter the land of its location's owner, whoever that is: a country at war
// with it, a country it has no access to, nobody, "XXX", a tag no country index names; the entry gives
// the army's own CanEnter for every province (land of that owner held by another controller, sea zones
// with and without a fleet to carry it, the other land), asked in both orders, for an army, the
// rebels and an army under a conquistador in unknown land, each told to leave; a fleet and an army
// that stands nowhere cannot be told to leave.
TEST_F(CMapTest, AnArmyToldToLeaveEntersItsLocationOwnersLandWhoeverThatIs) {
    CMap& map = LoadMap();
    CCountryDatabase& database = CCountryDatabase::GetInstance();
    const CCountryTag own = database.AddCountry("AAA");
    const CCountryTag enemy = database.AddCountry("BBB");
    const CCountryTag neutral = database.AddCountry("CCC");
    const CCountryTag rebels = database.AddCountry("REB");
    const CCountryTag none = database.AddCountry("XXX");
    const auto war = std::make_shared<CWar>();
    own.GetCountry()->GetRelation(enemy).SetWar(war);
    enemy.GetCountry()->GetRelation(own).SetWar(war);
    own.GetCountry()->UpdateWarStatus(false);
    enemy.GetCountry()->UpdateWarStatus(false);
    GetCurrentGameState().SetTerraIncognita(true);
    map.GetProvince(2)->Discover(own, CZAMDate(), false, false);
    CLeader conquistador;
    conquistador.SetType(CLeader::Conquistador);

    CNavy carrier;
    carrier.SetOwner(own);
    carrier.SetLocation(map.GetProvince(6));
    map.GetProvince(6)->AddUnit(&carrier);
    CArmy army, rebelArmy, explorers, nowhere;
    CNavy navy;
    for (CUnit* unit : std::initializer_list<CUnit*>{&army, &rebelArmy, &explorers, &navy}) {
        unit->SetLocation(map.GetProvince(2));
        unit->SetMustLeave(true);
    }
    nowhere.SetMustLeave(true);
    army.SetOwner(own);
    rebelArmy.SetOwner(rebels);
    explorers.SetOwner(own);
    explorers.SetLeader(conquistador);
    navy.SetOwner(own);
    nowhere.SetOwner(own);
    const std::vector<std::pair<const char*, const CUnit*>> units = {{"army", &army},
                                                                     {"rebels", &rebelArmy},
                                                                     {"explorers", &explorers},
                                                                     {"navy", &navy},
                                                                     {"nowhere", &nowhere}};

    struct Case {
        const char* name;
        CCountryTag owner;  // of the army's location 2, of 3 (held by neutral) and of 4
    };
    const std::vector<Case> cases = {{"an enemy", enemy},
                                     {"a neutral", neutral},
                                     {"nobody", CCountryTag()},
                                     {"XXX", none},
                                     {"no index", CCountryTag("ZZZ", -1)},
                                     {"its own country", own}};
    CUnitEntry entry;
    for (const Case& c : cases) {
        // The controller first: a controller given to land without an owner becomes its owner too.
        for (int32_t id : {2, 3, 4}) {
            map.GetProvince(id)->SetController(id == 3 ? neutral : c.owner, CZAMDate(), false);
            map.GetProvince(id)->SetOwner(c.owner, CZAMDate(), false, false);
        }
        map.GetProvince(1)->SetOwner(neutral, CZAMDate(), false, false);
        map.GetProvince(1)->SetController(neutral, CZAMDate(), false);
        for (const auto& [name, unit] : units) {
            for (bool upwards : {true, false}) {
                entry.Begin(*unit);
                for (int32_t n = 1; n < map.GetProvinceCount(); ++n) {
                    const CProvince& province = *map.GetProvince(upwards ? n : map.GetProvinceCount() - n);
                    EXPECT_EQ(entry.MayEnter(province), unit->CanEnter(province))
                        << c.name << ", " << name << ", province " << province.GetId() << (upwards ? "" : " downwards");
                }
            }
        }
        // The rule at work: the army leaves into land of its location's owner it could not enter else.
        EXPECT_TRUE(army.CanEnter(*map.GetProvince(3))) << c.name;
    }
    for (int32_t id : {1, 2, 3, 4}) {
        map.GetProvince(id)->SetController(CCountryTag(), CZAMDate(), false);
        map.GetProvince(id)->SetOwner(CCountryTag(), CZAMDate(), false, false);
    }
    map.GetProvince(6)->RemoveUnit(&carrier);
}
