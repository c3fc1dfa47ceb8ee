// The world of the trigger and event-scope tests: the sample world loaded once per suite and set up at
// its default start date (1453.5.30) with every country's neighbours and allies counted; trigger blocks
// read from text as a carrier reads its "trigger" block; and leaves with a fixed answer.
#pragma once

#include <gtest/gtest.h>


#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../application/samplegame.h"
#include "../definitions/databasetestsupport.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/definitiondatabase.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "event/eventscope.h"
#include "gamestate/gamestate.h"
#include "history/historydatabase.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "persist/keywords.h"
#include "text/textdatabase.h"
#include "trigger/countryrelationtrigger.h"
#include "trigger/scopetrigger.h"
#include "trigger/triggerfactory.h"
#include "trigger/valuetrigger.h"
#include "trigger/yesnotrigger.h"
#include "treeshape.h"

namespace trigger_test {

// A leaf with a fixed answer and the line "<name>" ("not <name>" negated); it counts its evaluations.
class CFixedTrigger final : public CTrigger {
public:
    CFixedTrigger(std::string name, bool holds) : m_name(std::move(name)), m_holds(holds) {}
    bool Evaluate(CEventScope&) const override {
        ++m_evaluations;
        return m_holds;
    }
    std::string Describe(CEventScope&, bool negated, int32_t) const override {
        return (negated ? "not " : "") + m_name + "\n";
    }
    int32_t GetEvaluations() const { return m_evaluations; }

private:
    std::string m_name;
    bool m_holds;
    mutable int32_t m_evaluations = 0;
};

// Appends a fixed leaf to the node and returns the node.
inline CTrigger& Add(CTrigger& node, const std::string& name, bool holds) {
    node.AddChild(std::make_unique<CFixedTrigger>(name, holds));
    return node;
}

// Reads the text as the block of a root, from a file of that name in the working folder.
inline void ReadTrigger(CTrigger& root, const std::string& text, const std::string& fileName = "triggers.txt") {
    auto reader = database_test::ReaderOver(fileName, text);
    root.Read(*reader);
}

// The tree below the node as the classes of its nodes ("CAtWarTrigger", a scope block as
// "CContextTrigger<key>"), children in parentheses, siblings spaced.
inline std::string Shape(const CTrigger& node) {
    return TreeShape<CTrigger, void, CContextTrigger>(node);
}

// Reads the text into the root, which must get one leaf, and returns the leaf.
inline const CTrigger& Leaf(CAndTrigger& root, const std::string& text) {
    ReadTrigger(root, text);
    EXPECT_EQ(root.GetChildCount(), 1) << text;
    return root.GetChild(0);
}

inline std::string Text(const char* key) {
    return LocalizeKey(OSTREL_TEXT_SOURCE, key);
}

// The colour markers of description lines.
inline const std::string Green = "(\xA7G*\xA7W)";
inline const std::string Red = "(\xA7R*\xA7W)";

// The sample world at 1453.5.30, shared by the tests of a suite.
class CTriggerWorld : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_world = std::make_unique<CSampleWorld>();
        CCurrentGameState& game = GetCurrentGameState();
        game.SetCurrentDate(DEFAULT_START_DATE);
        game.Init();
        ReplayHistoryToCurrentDate();
        UpdateStatistics();
    }
    static void TearDownTestSuite() { s_world.reset(); }
    void SetUp() override { ASSERT_NE(GetMap(), nullptr) << "the sample world did not load"; }

    static CCountryTag Tag(const char* code) { return CCountryDatabase::GetInstance().FindTag(code); }
    static CCountry& Country(const char* code) { return *Tag(code).GetCountry(); }
    static CProvince& Province(int32_t id) { return *GetMap()->GetProvince(id); }
    // Gives the country preferred land and naval unit types of the western group, as a started game
    // gives its countries theirs.
    static void PreferWesternUnitTypes(const char* code) {
        auto reader = database_test::ReaderOver(
            "country.txt", "infantry = western_levy cavalry = western_knights big_ship = carrack light_ship = caravel");
        Country(code).Read(*reader);
    }
    // Every country's neighbours, allies and the other counts, from the provinces and relations.
    static void UpdateStatistics() {
        const CCountryDatabase& countries = CCountryDatabase::GetInstance();
        for (int32_t index = 0; index < countries.GetCount(); ++index)
            if (CCountry* country = countries.GetCountry(index)) country->UpdateProvinceStatistics();
    }
    // Allies the two countries with an alliance that lasts as long as the test's list of relations
    // (an alliance of the sample history stays as it is).
    void Ally(const char* first, const char* second) {
        if (Country(first).GetRelation(Tag(second)).IsAllied()) return;
        auto alliance = std::make_shared<CAlliance>(Tag(first), Tag(second), DEFAULT_START_DATE);
        alliance->Apply();
        m_relations.push_back(alliance);
    }
    void TearDown() override {
        for (const auto& relation : m_relations) relation->Remove();
        m_relations.clear();
        UpdateStatistics();
    }

    static inline std::unique_ptr<CSampleWorld> s_world;
    std::vector<std::shared_ptr<CRelation>> m_relations;
};

// The sample world with a landless country "ZZZ" added, where a country without provinces, units,
// income, loans, leaders or advisors is needed.
class CLandlessCountryWorld : public CTriggerWorld {
protected:
    static void SetUpTestSuite() {
        CTriggerWorld::SetUpTestSuite();
        CCountryDatabase::GetInstance().AddCountry("ZZZ");
    }
};

}  // namespace trigger_test
