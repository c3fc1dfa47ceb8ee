// Unit types: the unit file with its capped values, category words, unknown groups and unknown blocks,
// the registry by name, the null type, and a written definition that reads back alike.
#include <gtest/gtest.h>

#include <memory>

#include "definitions/modifierdefinition.h"
#include "definitions/technology.h"
#include "logrecorder.h"
#include "military/subunitdefinition.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"
#include "testsupport.h"

namespace {
// Checks unit types by the path a game file takes: text is written under common/units, loaded by
// its name and then asked for its values. Each test starts with the modifier definitions made and
// two technology groups read, western and eastern. Loaded types go into a shared registry, so the
// tests use file names of their own and compare a type's place only with its neighbours'.
class SubUnitDefinitions : public testing::Test {
protected:
    // The groups have to be known before a unit file is loaded: a technology_group word that
    // matches none of them is logged and leaves the type without a group.
    void SetUp() override {
        CModifierDefinition::CreateDefinitions();
        WriteTestFile("technology.txt", "groups = { western = 1.0 eastern = 0.8 }\n");
        CReader reader(new CTextLexer("technology.txt"), "UNNAMED_SESSION");
        CTechnologyDatabase::GetInstance().Read(reader);
    }
    // Writes the unit file of the name and reads it as a technology level's "enable" does.
    CSubUnitDefinition& Load(const std::string& name, const std::string& text) {
        WriteTestFile("common/units/" + name + ".txt", text);
        return LoadSubUnitDefinition(name);
    }
};
}  // namespace

TEST_F(SubUnitDefinitions, CategoriesComeFromTheTypeWord) {
    struct Case { const char* text; int32_t category; bool land; };
    // The last two rows show the fallback: an unknown word and a file with no type at all both
    // give infantry, which counts as land.
    for (auto c : std::initializer_list<Case>{{"type = infantry", _TYPE_INFANTRY_, true},
                                              {"type = cavalry", _TYPE_CAVALRY_, true},
                                              {"type = artillery", _TYPE_ARTILLERY_, true},
                                              {"type = big_ship", _TYPE_BIG_SHIP_, false},
                                              {"type = light_ship", _TYPE_LIGHT_SHIP_, false},
                                              {"type = galley", _TYPE_GALLEY_, false},
                                              {"type = transport", _TYPE_TRANSPORT_, false},
                                              {"type = dragon", _TYPE_INFANTRY_, true},
                                              {"maneuver = 1", _TYPE_INFANTRY_, true}}) {
        // Every pass rewrites the same file and loads it again, so a category must come from the
        // current text alone: "dragon" follows "transport" and still gives infantry.
        const CSubUnitDefinition& unit = Load("category_test", c.text);
        EXPECT_EQ(unit.GetCategory(), c.category) << c.text;
        EXPECT_EQ(unit.IsLand(), c.land) << c.text;
        EXPECT_EQ(unit.IsNaval(), !c.land) << c.text;
    }
}

TEST_F(SubUnitDefinitions, CombatValuesAreCappedAtEleven) {
    const CSubUnitDefinition& unit = Load("values_test",
                                          "offensive_fire = 15\ndefensive_fire = -2\nmaneuver = 15\nhull_size = 120\n"
                                          "defensive_shock = 3.7\noffensive_morale = 11\ndefensive_morale = 12\n"
                                          "offensive_shock = 4\nbase_cannons = 30\nsail_speed = 8\n");
    // The cap cuts 15 to 11, while offensive_morale, given as 11, stays as it is.
    EXPECT_EQ(unit.GetOffensiveFire(), 11);
    // There is no matching lower bound, so a negative value is kept.
    EXPECT_EQ(unit.GetDefensiveFire(), -2);
    // Maneuver takes the same 15 uncapped, and hull size, cannons and sail speed below also keep
    // their numbers.
    EXPECT_EQ(unit.GetManeuver(), 15);
    EXPECT_EQ(unit.GetHullSize(), 120);
    // A fraction is cut off, not rounded: 3.7 reads as 3.
    EXPECT_EQ(unit.GetDefensiveShock(), 3);
    EXPECT_EQ(unit.GetOffensiveMorale(), 11);
    EXPECT_EQ(unit.GetDefensiveMorale(), 11);
    EXPECT_EQ(unit.GetOffensiveShock(), 4);
    EXPECT_EQ(unit.GetBaseCannons(), 30);
    EXPECT_EQ(unit.GetSailSpeed(), 8);
}

TEST_F(SubUnitDefinitions, AnUnknownGroupEqualsNoGroupAndAnUnknownBlockIsSkippedWhole) {
    CLogRecorder log;
    const CSubUnitDefinition& unit = Load("unknown_test",
                                          "type = cavalry\ntechnology_group = southern\n"
                                          "graphics = { type = galley offensive_fire = 9 }\n"
                                          "offensive_fire = 4\n");
    // The logged path has backslashes although the file was written with forward slashes.
    // Comparing the whole list also proves that the skipped graphics block logs no error.
    const std::string message = "unknown technology_group 'southern' in file common\\units\\unknown_test.txt\n";
    EXPECT_EQ(log.Lines(LOG_ERROR), std::vector<std::string>{message});
    EXPECT_FALSE(unit.HasTechnologyGroup());
    // The group is still an object to ask (a null group), but it is none of the others.
    EXPECT_FALSE(unit.GetTechnologyGroup().IsValid());
    EXPECT_EQ(unit.GetTechnologyGroup().GetTag(), "notechgroup");
    // Here a misspelt group differs from an absent one: this type does not match the null group,
    // while a file without the technology_group key does, as the last check of this test shows.
    EXPECT_FALSE(unit.IsOfGroup(CNullTechnologyGroup::GetInstance()));
    EXPECT_FALSE(unit.IsOfGroup(*CTechnologyDatabase::GetInstance().FindGroup("western")));
    // The block's keys are not taken as the file's, and the key after it is still read.
    EXPECT_EQ(unit.GetCategory(), _TYPE_CAVALRY_);
    // A 9 here would mean that the value inside the block had leaked out; a default would mean
    // that the skip had swallowed the following key.
    EXPECT_EQ(unit.GetOffensiveFire(), 4);

    const CSubUnitDefinition& known = Load("known_test", "technology_group = eastern\n");
    EXPECT_TRUE(known.IsOfGroup(*CTechnologyDatabase::GetInstance().FindGroup("eastern")));
    const CSubUnitDefinition& none = Load("none_test", "type = infantry\n");
    EXPECT_TRUE(none.IsOfGroup(CNullTechnologyGroup::GetInstance()));
}

TEST_F(SubUnitDefinitions, TheRegistryFindsTheLaterOfTwoTypesOfOneName) {
    const CSubUnitDefinition& first = Load("twice_test", "type = cavalry\n");
    const CSubUnitDefinition& second = Load("twice_test", "type = artillery\n");
    // The second load makes a new object and leaves the first alive, so references to the older
    // type stay usable.
    EXPECT_NE(&first, &second);
    EXPECT_EQ(FindSubUnitDefinition("twice_test"), &second);
    // The lookup is case-sensitive.
    EXPECT_EQ(FindSubUnitDefinition("Twice_test"), nullptr);
    // Ids run on in the order of loading, even when the name is a repeat.
    EXPECT_EQ(second.GetId(), first.GetId() + 1);
    const auto& all = GetSubUnitDefinitionRegistry().GetDefinitions();
    // Counted from the end, because the registry may already hold types that other tests loaded.
    EXPECT_EQ(all[all.size() - 2], &first);  // both stay registered, in order
}

TEST_F(SubUnitDefinitions, TheNullTypeIsNotRegistered) {
    const CNullSubUnitDefinition& null = CNullSubUnitDefinition::GetInstance();
    EXPECT_FALSE(null.IsReal());
    EXPECT_EQ(null.GetTag(), "---");
    EXPECT_EQ(FindSubUnitDefinition("---"), nullptr);
    // The null type has the same category that a file without a type word gets.
    EXPECT_EQ(null.GetCategoryName(), "INFANTRY");
    EXPECT_EQ(null.GetDescription(), "---DESCR");
    // It behaves like a type that names no group, so it matches the null group.
    EXPECT_TRUE(null.IsOfGroup(CNullTechnologyGroup::GetInstance()));
}

TEST_F(SubUnitDefinitions, AWrittenTypeReadsBackAlike) {
    // Galley and eastern are chosen so that a lost key shows: without its type word the copy would
    // read as infantry, and without its group it would match only the null group.
    const CSubUnitDefinition& original = Load("write_test",
                                              "type = galley\ntechnology_group = eastern\nmaneuver = 2\n"
                                              "offensive_morale = 3\ndefensive_fire = 5\nhull_size = 40\n"
                                              "sail_speed = 6\n");
    {
        // The inner scope ends the writer's life before the file is opened for reading.
        CWriter writer("common\\units\\write_copy.txt", false, false, 0);
        original.WriteContents(writer);
    }
    // Loaded directly and not through the fixture's helper, which would overwrite the written file
    // with its own text.
    const CSubUnitDefinition& copy = LoadSubUnitDefinition("write_copy");
    EXPECT_EQ(copy.GetCategory(), _TYPE_GALLEY_);
    EXPECT_TRUE(copy.IsOfGroup(original.GetTechnologyGroup()));
    EXPECT_EQ(copy.GetManeuver(), 2);
    EXPECT_EQ(copy.GetOffensiveMorale(), 3);
    EXPECT_EQ(copy.GetDefensiveFire(), 5);
    EXPECT_EQ(copy.GetHullSize(), 40);
    EXPECT_EQ(copy.GetSailSpeed(), 6);
}
