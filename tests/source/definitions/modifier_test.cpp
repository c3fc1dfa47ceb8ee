// Modifier types and modifier sets: the catalogue, reading sets from data blocks, their arithmetic with
// sources, and the exact bytes of their coloured texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <utility>
#include <random>
#include <memory>
#include <string>
#include <vector>

#include "definitions/modifier.h"
#include "definitions/modifierdefinition.h"
#include "definitionstestsupport.h"
#include "file/discfile.h"
#include "file/memorybuffer.h"
#include "persist/keywords.h"
#include "testsupport.h"
#include "text/textdatabase.h"

using definitions_test::CLogLines;
using definitions_test::ReadFromText;

namespace {
class Modifiers : public testing::Test {
protected:
    void SetUp() override { CModifierDefinition::CreateDefinitions(); }
};

CFixedPoint Raw(int32_t raw) {
    return CFixedPoint::FromRaw(raw);
}

// A leaf with a name, as the definitions that derive from the set have.
class CNamedModifier : public CModifier {
public:
    explicit CNamedModifier(std::string name) : m_name(std::move(name)) {}
    std::string GetName() const override { return m_name; }

private:
    std::string m_name;
};

// A modifier of one province, whose source lines the province's name introduces.
class CTestProvinceModifier final : public CNamedModifier {
public:
    using CNamedModifier::CNamedModifier;
    bool IsProvinceModifier() const override { return true; }
    std::string GetProvinceName() const override { return "Aldhaven"; }
};

// The sample world's texts in English, installed for the lifetime of the object.
class CEnglishTexts {
public:
    CEnglishTexts() {
        CMemoryBuffer buffer;
        CDiscFile file(CProgramPath(OSTREL_DATA "/localisation/definitions.csv"), 0, false, "");
        file.ReadAll(buffer);
        InitTextDatabase(buffer, 1);
    }
    ~CEnglishTexts() { SetTextDatabase(nullptr); }
    CEnglishTexts(const CEnglishTexts&) = delete;
    CEnglishTexts& operator=(const CEnglishTexts&) = delete;
};
}  // namespace

TEST_F(Modifiers, CatalogueHoldsTheBuiltInTypesOnce) {
    CModifierDefinition::CreateDefinitions();
    ASSERT_EQ(CModifierDefinition::GetDefinitionCount(), 91);
    for (int32_t index = 0; index < 91; ++index) {
        const CModifierDefinition& type = CModifierDefinition::GetDefinition(index);
        EXPECT_EQ(type.GetIndex(), index);
        EXPECT_TRUE(type.IsValid());
        EXPECT_EQ(CModifierDefinition::FindByKeyword(type.GetKeywordId()), &type) << index;
    }
    struct Case { int32_t index; const char* key; const char* textKey; bool percent; bool positiveIsGood; };
    for (auto c : std::initializer_list<Case>{
             {MODIFIER_BUILD_COST, "build_cost", "BUILD_COST", true, false},
             {MODIFIER_TAX_INCOME, "tax_income", "TAX_INCOME", false, true},
             {MODIFIER_INFLATION_REDUCTION_LOCAL, "inflation_reduction_local", "INFLATION_REDUCTION", true, true},
             {MODIFIER_GLOBAL_MANPOWER, "global_manpower", "MANPOWER", false, true},
             {MODIFIER_LEADER_NAVAL_MANUEVER, "leader_naval_manuever", "LEADER_MANEUEVER", false, true},
             {MODIFIER_BADBOY, "badboy", "BADBOY", false, false},
             {MODIFIER_RANGE, "range", "MODIFIER_COLONIAL_RANGE", true, true},
         }) {
        const CModifierDefinition& type = CModifierDefinition::GetDefinition(c.index);
        EXPECT_EQ(GetKeywordText(type.GetKeywordId()), c.key);
        EXPECT_LT(type.GetKeywordId(), FirstRuntimeKeywordId) << c.key;
        EXPECT_EQ(type.GetTextKey(), c.textKey);
        EXPECT_EQ(type.IsPercent(), c.percent) << c.key;
        EXPECT_EQ(type.IsPositiveGood(), c.positiveIsGood) << c.key;
    }
    EXPECT_EQ(CModifierDefinition::FindByKeyword(GetOrAddKeyword("none")), nullptr);
}

TEST_F(Modifiers, NullTypeIsSharedAndInvalid) {
    const CNullModifier& null = CNullModifier::GetInstance();
    EXPECT_EQ(&null, &CNullModifier::GetInstance());
    EXPECT_FALSE(null.IsValid());
    EXPECT_EQ(null.GetIndex(), 0);
    EXPECT_EQ(null.GetKeywordId(), 443);
    EXPECT_EQ(null.GetTextKey(), "NONE");
    const CModifierEntry entry;
    EXPECT_EQ(entry.type, &null);
    EXPECT_EQ(entry.value.GetRaw(), 0);
}

TEST_F(Modifiers, AppendedTypesGrowNewSetsOnly) {
    const CModifier before;
    const int32_t first = CModifierDefinition::GetDefinitionCount();
    CModifierDefinition::AddDefinition(std::make_unique<CModifierDefinition>(
        GetOrAddKeyword("naval_tech_investment"), first, "naval_tech_investment", false, true));
    CModifierDefinition::AddDefinition(std::make_unique<CModifierDefinition>(
        GetOrAddKeyword("naval_tech_cost_modifier"), first + 1, "naval_tech_cost_modifier", true, false));
    CModifierDefinition::CreateDefinitions();  // no effect on a filled catalogue
    EXPECT_EQ(CModifierDefinition::GetDefinitionCount(), first + 2);

    CModifier after;
    EXPECT_EQ(before.GetCount(), first);
    EXPECT_EQ(after.GetCount(), first + 2);
    ReadFromText(after, "naval_tech_cost_modifier = -0.1 tax_income = 1");
    EXPECT_EQ(after.GetValue(first + 1).GetRaw(), -100);

    // A set of the smaller catalogue adds into a larger one value by value.
    CModifier old;
    old.SetValue(MODIFIER_TAX_INCOME, Raw(500));
    after.Add(old);
    EXPECT_EQ(after.GetValue(MODIFIER_TAX_INCOME).GetRaw(), 1500);
    EXPECT_EQ(after.GetValue(first + 1).GetRaw(), -100);

    // A set of the larger catalogue, added often, adds only the types the smaller one holds.
    CModifier shorter(before);
    for (int32_t time = 0; time < 3; ++time) shorter.Add(after);
    EXPECT_EQ(shorter.GetValue(MODIFIER_TAX_INCOME).GetRaw(), 4500);
    EXPECT_EQ(shorter.GetCount(), first);

    CModifierDefinition::DestroyDefinitions();
    CModifierDefinition::CreateDefinitions();
    EXPECT_EQ(CModifierDefinition::GetDefinitionCount(), 91);
}

TEST_F(Modifiers, ReadsABlock) {
    CLogLines errors(LOG_ERROR);
    CModifier set;
    ReadFromText(set, "build_cost = -0.1\ntax_income = 1.5\nicon = 7\nlocal_manpower = 0.12345\n"
                      "tax_income = 2\nflying_speed = 3\nland_morale = { 1 }\nnaval_morale = 0.5\n");
    EXPECT_EQ(set.GetValue(MODIFIER_BUILD_COST).GetRaw(), -100);
    EXPECT_EQ(set.GetValue(MODIFIER_TAX_INCOME).GetRaw(), 2000);  // the last of a key given twice
    EXPECT_EQ(set.GetValue(MODIFIER_LOCAL_MANPOWER).GetRaw(), 123);
    EXPECT_EQ(set.GetValue(MODIFIER_LAND_MORALE).GetRaw(), 0);  // a block where a number belongs
    EXPECT_EQ(set.GetValue(MODIFIER_NAVAL_MORALE).GetRaw(), 500);
    EXPECT_EQ(set.GetIcon(), 7);
    ASSERT_EQ(errors.Get().size(), 1u);
    EXPECT_EQ(errors.Get()[0].rfind("unknown modifier 'flying_speed' in file ", 0), 0u) << errors.Get()[0];
}

TEST_F(Modifiers, UnknownKeyNamesTheFile) {
    ASSERT_TRUE(WriteTestFile("modifiers.txt", "tax_income = 1\nhappiness = 2\n"));
    CLogLines errors(LOG_ERROR);
    CModifier set;
    CReader reader(new CTextLexer("modifiers.txt"), "UNNAMED_SESSION");
    set.Read(reader);
    EXPECT_EQ(set.GetValue(MODIFIER_TAX_INCOME).GetRaw(), 1000);
    EXPECT_EQ(errors.Get(), (std::vector<std::string>{"unknown modifier 'happiness' in file " + reader.GetFileName() + "\n"}));
    EXPECT_NE(reader.GetFileName().find("modifiers.txt"), std::string::npos);
}

TEST_F(Modifiers, MalformedNumberStoresZero) {
    CModifier set;
    ReadFromText(set, "tax_income = 5\ntax_income = abc\n");
    EXPECT_EQ(set.GetValue(MODIFIER_TAX_INCOME).GetRaw(), 0);
}

TEST_F(Modifiers, AddAndSubtractKeepTheirSources) {
    CModifier a;
    a.SetValue(MODIFIER_TAX_INCOME, Raw(1500));
    CModifier b;
    b.SetValue(MODIFIER_TAX_INCOME, Raw(-250));
    b.SetValue(MODIFIER_LAND_MORALE, Raw(100));
    CModifier total;
    total.Add(a);
    total.Add(a);
    total.Add(b);
    EXPECT_EQ(total.GetValue(MODIFIER_TAX_INCOME).GetRaw(), 2750);
    EXPECT_EQ(total.GetValue(MODIFIER_LAND_MORALE).GetRaw(), 100);
    ASSERT_EQ(total.GetSources().GetCount(), 3);
    EXPECT_EQ(total.GetSources().GetHead()->value, &a);
    EXPECT_EQ(total.GetSources().GetTail()->value, &b);

    // One subtraction takes back one contribution and one list entry.
    total.Subtract(a);
    EXPECT_EQ(total.GetValue(MODIFIER_TAX_INCOME).GetRaw(), 1250);
    ASSERT_EQ(total.GetSources().GetCount(), 2);
    EXPECT_EQ(total.GetSources().GetHead()->value, &a);
    EXPECT_EQ(total.GetSources().GetTail()->value, &b);

    // A set that is no source changes the values only.
    CModifier stranger;
    stranger.SetValue(MODIFIER_LAND_MORALE, Raw(40));
    total.Subtract(stranger);
    EXPECT_EQ(total.GetValue(MODIFIER_LAND_MORALE).GetRaw(), 60);
    EXPECT_EQ(total.GetSources().GetCount(), 2);

    const auto* firstNode = total.GetSources().GetHead();
    total.Reset();
    EXPECT_EQ(total.GetValue(MODIFIER_TAX_INCOME).GetRaw(), 0);
    EXPECT_TRUE(total.GetSources().IsEmpty());
    // A rebuilt total takes the nodes of its earlier sources again.
    total.Add(b);
    EXPECT_EQ(total.GetSources().GetHead(), firstNode);
    EXPECT_EQ(total.GetSources().GetHead()->value, &b);
    EXPECT_EQ(total.GetSources().GetCount(), 1);
}

// Every value is summed on its own, those past the last whole block of eight too, wrapping at the
// limits as a fixed-point sum does; a set added to itself doubles every value.
TEST_F(Modifiers, AddSumsEveryValueOnItsOwn) {
    CModifier added;
    CModifier total;
    const int32_t count = added.GetCount();
    std::vector<int32_t> expected;
    for (int32_t type = 0; type < count; ++type) {
        added.SetValue(type, Raw(type * 7 - 300));
        total.SetValue(type, Raw(INT32_MAX - type));
        expected.push_back(static_cast<int32_t>(static_cast<uint32_t>(INT32_MAX - type) + static_cast<uint32_t>(type * 7 - 300)));
    }
    total.Add(added);
    added.Add(added);
    for (int32_t type = 0; type < count; ++type) {
        EXPECT_EQ(total.GetValue(type).GetRaw(), expected[static_cast<size_t>(type)]) << type;
        EXPECT_EQ(added.GetValue(type).GetRaw(), 2 * (type * 7 - 300)) << type;
    }
}

// An addition of a set with few non-zero values adds those alone; whatever changed the set before,
// its additions sum every value it holds then, and a copy adds what the original does.
TEST_F(Modifiers, AdditionsSumWhatTheSetHoldsAfterEveryChange) {
    CModifier other;
    other.SetValue(MODIFIER_PRESTIGE, Raw(70));
    other.SetValue(MODIFIER_TAX_INCOME, Raw(-20));
    const struct {
        const char* change;
        std::function<void(CModifier&)> apply;
    } changes[] = {
        {"SetValue", [](CModifier& set) { set.SetValue(MODIFIER_LAND_MORALE, Raw(30)); }},
        {"SetValue to 0", [](CModifier& set) { set.SetValue(MODIFIER_TAX_INCOME, Raw(0)); }},
        {"Scale", [](CModifier& set) { set.Scale(Raw(2500)); }},
        {"AddEntry", [](CModifier& set) { set.AddEntry(CModifierEntry(Raw(9), &CModifierDefinition::GetDefinition(MODIFIER_DIPLOMATS))); }},
        {"CopyValues", [&other](CModifier& set) { set.CopyValues(other); }},
        {"Add", [&other](CModifier& set) { set.Add(other); }},
        {"AddValues", [&other](CModifier& set) { set.AddValues(other); }},
        {"AddScaledValues", [&other](CModifier& set) { set.AddScaledValues(other, Raw(-1500)); }},
        {"Subtract", [&other](CModifier& set) { set.Subtract(other); }},
        {"Multiply", [&other](CModifier& set) { set.Multiply(other); }},
        {"Reset", [](CModifier& set) { set.Reset(); }},
        {"read", [](CModifier& set) { ReadFromText(set, "land_morale = 0.5"); }},
        {"assigned", [&other](CModifier& set) { set = other; }},
        {"added to itself", [](CModifier& set) { set.Add(set); }},
        {"RescaleFrom", [](CModifier& set) {
             const CModifier base(set);
             set.Scale(Raw(3000));
             set.RescaleFrom(base, Raw(-500));
         }},
        // A set ended and another made in its place, as a province deleted and one made at its address.
        {"made again in place", [](CModifier& set) {
             set.~CModifier();
             new (&set) CModifier();
             set.SetValue(MODIFIER_PRESTIGE, Raw(100));
         }},
        {"every value", [](CModifier& set) {
             for (int32_t type = 0; type < set.GetCount(); ++type) set.SetValue(type, Raw(type + 1));
         }},
    };
    for (const auto& change : changes) {
        CModifier source;
        source.SetValue(MODIFIER_PRESTIGE, Raw(100));
        source.SetValue(MODIFIER_TAX_INCOME, Raw(50));
        CModifier warmUp;
        for (int32_t time = 0; time < 4; ++time) warmUp.Add(source);
        EXPECT_EQ(warmUp.GetValue(MODIFIER_PRESTIGE).GetRaw(), 400) << change.change;
        // Every change moves the stamp; a copy has one of its own.
        const uint64_t before = source.GetVersion();
        change.apply(source);
        EXPECT_NE(source.GetVersion(), before) << change.change;
        const CModifier copy(source);
        EXPECT_NE(copy.GetVersion(), source.GetVersion()) << change.change;
        for (const CModifier* added : {static_cast<const CModifier*>(&source), &copy}) {
            CModifier total;
            for (int32_t type = 0; type < total.GetCount(); ++type) total.SetValue(type, Raw(1000));
            for (int32_t time = 0; time < 3; ++time) total.Add(*added);
            for (int32_t type = 0; type < total.GetCount(); ++type) {
                const int32_t expected = 1000 + 3 * source.GetValue(type).GetRaw();
                ASSERT_EQ(total.GetValue(type).GetRaw(), expected) << change.change << " type " << type;
            }
        }
    }
}

// The additions without a source: the values of Add (a scaled set's those of adding a scaled copy),
// the sources and the stamp left alone by AddSource, and a sum of sets added as one gives what
// adding each gives.
TEST_F(Modifiers, AdditionsWithoutASourceGiveTheValuesOfAdd) {
    CModifier few;
    few.SetValue(MODIFIER_PRESTIGE, Raw(333));
    few.SetValue(MODIFIER_TAX_INCOME, Raw(-7));
    CModifier every;
    for (int32_t type = 0; type < every.GetCount(); ++type) every.SetValue(type, Raw(INT32_MAX - type * 3));
    struct Case { const char* name; const CModifier* set; int32_t factor; };
    for (const Case c : {Case{"few", &few, 1500}, Case{"few, negative", &few, -2'250}, Case{"few, zero", &few, 0},
                         Case{"every value", &every, 3'000}}) {
        CModifier scaled;
        scaled.CopyValues(*c.set);
        scaled.Scale(Raw(c.factor));
        CModifier plain;
        plain.SetValue(MODIFIER_LAND_MORALE, Raw(11));
        CModifier direct(plain);
        plain.Add(scaled);
        plain.Add(*c.set);
        direct.AddScaledValues(*c.set, Raw(c.factor));
        direct.AddValues(*c.set);
        EXPECT_TRUE(direct.GetSources().IsEmpty()) << c.name;
        for (int32_t type = 0; type < plain.GetCount(); ++type)
            ASSERT_EQ(direct.GetValue(type), plain.GetValue(type)) << c.name << " type " << type;
        // The marks reach on: what the sum adds to another set is what it holds.
        CModifier onward;
        onward.Add(direct);
        for (int32_t type = 0; type < plain.GetCount(); ++type)
            ASSERT_EQ(onward.GetValue(type), plain.GetValue(type)) << c.name << " onward, type " << type;
    }

    CModifier total;
    const uint64_t stamp = total.GetVersion();
    total.AddSource(few);
    total.AddSource(every);
    EXPECT_EQ(total.GetVersion(), stamp);
    EXPECT_EQ(total.GetSources().GetCount(), 2);
    EXPECT_EQ(total.GetSources().GetHead()->value, &few);
    EXPECT_EQ(total.GetValue(MODIFIER_PRESTIGE), CFixedPoint());
    CModifier sum;
    sum.AddValues(few);
    sum.AddValues(every);
    total.AddValues(sum);
    CModifier oneByOne;
    oneByOne.Add(few);
    oneByOne.Add(every);
    for (int32_t type = 0; type < total.GetCount(); ++type)
        ASSERT_EQ(total.GetValue(type), oneByOne.GetValue(type)) << "type " << type;
}

TEST_F(Modifiers, SubtractDuringAWalkOnlyFlagsTheSource) {
    CModifier a;
    a.SetValue(MODIFIER_PRESTIGE, Raw(10));
    CModifier total;
    total.Add(a);
    total.Add(a);
    total.GetSources().Lock();
    total.Subtract(a);
    total.Subtract(a);
    EXPECT_EQ(total.GetSources().GetCount(), 2);
    EXPECT_TRUE(total.GetSources().GetHead()->removed);
    EXPECT_TRUE(total.GetSources().GetTail()->removed);
    total.GetSources().PurgeRemoved();
    EXPECT_TRUE(total.GetSources().IsEmpty());
    EXPECT_EQ(total.GetValue(MODIFIER_PRESTIGE).GetRaw(), 0);
}

TEST_F(Modifiers, MultiplyAndScaleTruncateTowardZero) {
    struct Case { int32_t value; int32_t factor; int32_t result; };
    for (auto c : std::initializer_list<Case>{
             {1500, 1000, 1500}, {1500, 0, 0}, {-1, 500, 0}, {3, 500, 1}, {-3, 500, -1}, {-1500, 1500, -2250},
             {3000000, 2000, 6000000}}) {
        CModifier factors;
        factors.SetValue(MODIFIER_TRADE_INCOME, Raw(c.factor));
        CModifier multiplied;
        multiplied.SetValue(MODIFIER_TRADE_INCOME, Raw(c.value));
        multiplied.Multiply(factors);
        EXPECT_EQ(multiplied.GetValue(MODIFIER_TRADE_INCOME).GetRaw(), c.result) << c.value << " x " << c.factor;
        EXPECT_EQ(multiplied.GetSources().GetCount(), 1);

        CModifier scaled;
        scaled.SetValue(MODIFIER_TRADE_INCOME, Raw(c.value));
        scaled.Scale(Raw(c.factor));
        EXPECT_EQ(scaled.GetValue(MODIFIER_TRADE_INCOME).GetRaw(), c.result) << c.value << " x " << c.factor;
        EXPECT_TRUE(scaled.GetSources().IsEmpty());
    }
}

TEST_F(Modifiers, TwoFactorsScaleAlikeWhereEveryProductIsTheSame) {
    const int32_t last = CModifier().GetCount() - 1;
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> values;  // type, raw value
        int32_t one;
        int32_t other;
        bool alike;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"no values", {}, 1000, 2000, true},
             {"the same factor", {{MODIFIER_TAX_INCOME, 7}}, 2345, 2345, true},
             {"a small value truncates alike", {{MODIFIER_TAX_INCOME, 1}}, 5001, 5999, true},
             {"until the product moves", {{MODIFIER_TAX_INCOME, 1}}, 5999, 6000, false},
             {"toward zero on either side", {{MODIFIER_TAX_INCOME, 1}}, -999, 999, true},
             {"a larger value tells them apart", {{MODIFIER_TAX_INCOME, 1}, {MODIFIER_SUPPLY_LIMIT, 3}}, 5001, 5999,
              false},
             {"the last type counts too", {{MODIFIER_TAX_INCOME, 1}, {last, -500}}, 5001, 5003, false},
             {"a value set back to 0 scales as 0", {{last, 1000}, {last, 0}}, 1000, 3000, true},
             {"a negative value truncates alike", {{MODIFIER_TAX_INCOME, -7}}, 1000, 1142, true}}) {
        CModifier set;
        for (const auto& [type, raw] : c.values) set.SetValue(type, Raw(raw));
        EXPECT_EQ(set.ScalesAlike(Raw(c.one), Raw(c.other)), c.alike) << c.what;
        EXPECT_EQ(set.ScalesAlike(Raw(c.other), Raw(c.one)), c.alike) << c.what;
    }
}

TEST_F(Modifiers, ScaleReachesEveryTypeWhereverTheValuesLie) {
    const int32_t count = CModifier().GetCount();
    ASSERT_GT(count, 9);
    // Which types hold a value: every one, the first, the last, two in one run of zeros far apart.
    struct Case { const char* name; std::vector<int32_t> types; };
    std::vector<int32_t> every(static_cast<size_t>(count));
    for (int32_t type = 0; type < count; ++type) every[static_cast<size_t>(type)] = type;
    for (const Case& c : std::initializer_list<Case>{
             {"every", every}, {"first", {0}}, {"last", {count - 1}}, {"apart", {1, count - 2}}, {"none", {}}}) {
        CModifier scaled;
        for (const int32_t type : c.types) scaled.SetValue(type, Raw(type % 2 == 0 ? 1001 + type : -3 - type));
        scaled.Scale(Raw(1500));
        for (int32_t type = 0; type < count; ++type) {
            const bool holds = std::find(c.types.begin(), c.types.end(), type) != c.types.end();
            const int64_t value = !holds ? 0 : type % 2 == 0 ? 1001 + type : -3 - type;
            EXPECT_EQ(scaled.GetValue(type).GetRaw(), value * 1500 / 1000) << c.name << " " << type;
        }
    }
}

TEST_F(Modifiers, CopiesAndEntries) {
    CModifier source;
    ReadFromText(source, "icon = 3 tolerance = 2");
    CModifier total;
    total.Add(source);
    total.AddEntry(CModifierEntry(Raw(250), &CModifierDefinition::GetDefinition(MODIFIER_TOLERANCE)));
    EXPECT_EQ(total.GetValue(MODIFIER_TOLERANCE).GetRaw(), 2250);

    const CModifier copy(total);
    EXPECT_EQ(copy.GetValue(MODIFIER_TOLERANCE).GetRaw(), 2250);
    ASSERT_EQ(copy.GetSources().GetCount(), 1);
    EXPECT_EQ(copy.GetSources().GetHead()->value, &source);

    CModifier values;
    values.Add(copy);
    values.CopyValues(source);
    EXPECT_EQ(values.GetValue(MODIFIER_TOLERANCE).GetRaw(), 2000);
    EXPECT_EQ(values.GetSources().GetCount(), 1);  // CopyValues leaves the sources alone
    EXPECT_EQ(source.GetIcon(), 3);
    EXPECT_EQ(CModifier(source).GetIcon(), 3);
}

TEST_F(Modifiers, ValueTexts) {
    const std::string G = "\xA7G", R = "\xA7R", Y = "\xA7Y", W = "\xA7W";
    struct Case { int32_t type; int32_t raw; int32_t factor; std::string text; };
    for (const auto& c : std::initializer_list<Case>{
             // Percent type whose positive values are bad.
             {MODIFIER_BUILD_COST, -100, 1000, G + "-10.0%" + W},
             {MODIFIER_BUILD_COST, 5, 1000, R + "+0.5%" + W},
             {MODIFIER_BUILD_COST, -1, 1000, G + "-0.1%" + W},
             {MODIFIER_BUILD_COST, 0, 1000, Y + "0.0%" + W},
             // Percent type whose positive values are good.
             {MODIFIER_TRADE_EFFICIENCY, 100, 1000, G + "+10.0%" + W},
             {MODIFIER_TRADE_EFFICIENCY, -250, 1000, R + "-25.0%" + W},
             // Plain types.
             {MODIFIER_TAX_INCOME, 1500, 1000, G + "+1.50" + W},
             {MODIFIER_TAX_INCOME, -250, 1000, R + "-0.25" + W},
             {MODIFIER_TAX_INCOME, 0, 1000, Y + "0.00" + W},
             {MODIFIER_BADBOY, 2000, 1000, R + "+2.00" + W},
             // The factor applies before colour and sign are chosen.
             {MODIFIER_TAX_INCOME, 1500, 500, G + "+0.75" + W},
             {MODIFIER_TAX_INCOME, 1, 500, Y + "0.00" + W},
             {MODIFIER_TAX_INCOME, 1500, -1000, R + "-1.50" + W},
             // Beyond 32 bits once scaled to per cent.
             {MODIFIER_BUILD_COST, 30000000, 1000, R + "+3000000.0%" + W},
         }) {
        CNamedModifier set("Harbour");
        set.SetValue(c.type, Raw(c.raw));
        EXPECT_EQ(set.GetValueText(c.type, Raw(c.factor)), "Harbour: " + c.text) << c.type << " " << c.raw;
    }
}

TEST_F(Modifiers, ValuesTextInTypeOrderWithTheTypesNames) {
    CEnglishTexts texts;
    CModifier set;
    EXPECT_EQ(set.GetValuesText(), "");
    ReadFromText(set, "tax_income = 1.5 build_cost = -0.1");
    EXPECT_EQ(set.GetValuesText(), "Building cost: \xA7G-10.0%\xA7W\nTax income: \xA7G+1.50\xA7W");
}

TEST_F(Modifiers, EveryTypeHasASampleText) {
    CEnglishTexts texts;
    for (int32_t index = 0; index < CModifierDefinition::GetDefinitionCount(); ++index) {
        const CModifierDefinition& type = CModifierDefinition::GetDefinition(index);
        EXPECT_TRUE(GetTextDatabase().HasKey(type.GetTextKey())) << type.GetTextKey();
    }
    EXPECT_EQ(CModifierDefinition::GetDefinition(MODIFIER_LEADER_NAVAL_MANUEVER).GetName(), "Leader manoeuvre");
}

TEST_F(Modifiers, TypeSourcesTextListsTheLeaves) {
    const std::string G = "\xA7G", R = "\xA7R", W = "\xA7W";
    CNamedModifier farmland("Farmland");
    CNamedModifier marsh("Marsh");
    marsh.SetValue(MODIFIER_SUPPLY_LIMIT, Raw(-1000));
    CNamedModifier harvest("Good harvest");
    harvest.SetValue(MODIFIER_SUPPLY_LIMIT, Raw(500));
    harvest.SetValue(MODIFIER_TAX_INCOME, Raw(200));
    CTestProvinceModifier mill("Mill");
    mill.SetValue(MODIFIER_SUPPLY_LIMIT, Raw(250));

    // A fresh set and a leaf without the value show nothing.
    const CModifier empty;
    for (int32_t index = 0; index < empty.GetCount(); ++index) EXPECT_EQ(empty.GetTypeSourcesText(index, Raw(1000)), "");
    EXPECT_EQ(farmland.GetTypeSourcesText(MODIFIER_SUPPLY_LIMIT, Raw(1000)), "");

    // A source without the value adds no line and no separator.
    CModifier province;
    province.Add(farmland);
    province.Add(marsh);
    EXPECT_EQ(province.GetTypeSourcesText(MODIFIER_SUPPLY_LIMIT, Raw(1000)), "Marsh: " + R + "-1.00" + W);

    // Nested totals show the leaves only; a province modifier's line names its province.
    CModifier country;
    country.SetValue(MODIFIER_SUPPLY_LIMIT, Raw(9000));  // a total's own value is not shown
    country.Add(province);
    country.Add(harvest);
    country.Add(mill);
    EXPECT_EQ(country.GetTypeSourcesText(MODIFIER_SUPPLY_LIMIT, Raw(2000)),
              "Marsh: " + R + "-2.00" + W + "\nGood harvest: " + G + "+1.00" + W + "\nAldhaven: Mill: " + G + "+0.50" + W);
    // The separator goes in before each later source, so a last source without the value leaves it at
    // the end.
    EXPECT_EQ(country.GetTypeSourcesText(MODIFIER_TAX_INCOME, Raw(1000)), "Good harvest: " + G + "+0.20" + W + "\n");
}

// A rebuild that keeps what it named before gives the values and sources of a Reset and the additions
// afresh, after every kind of change of its sources, their factors or the total, and of the total of
// another rebuild that it adds whole; named the same sources at the same stamps and factors, it leaves
// the total's stamp as it was.
TEST_F(Modifiers, ARebuildGivesWhatAddingItsSourcesAfreshGives) {
    CModifier first;
    first.SetValue(MODIFIER_PRESTIGE, Raw(333));
    first.SetValue(MODIFIER_TAX_INCOME, Raw(INT32_MAX));
    CModifier builtin;
    builtin.SetValue(MODIFIER_TAX_INCOME, Raw(1'500));
    builtin.SetValue(MODIFIER_LOCAL_REVOLT_RISK, Raw(-250));
    // Another built-in that the same slot may hold, as a province's city slot holds a colony's level or
    // a city's population.
    CModifier otherBuiltin;
    otherBuiltin.SetValue(MODIFIER_TAX_INCOME, Raw(-2'000));
    otherBuiltin.SetValue(MODIFIER_PRESTIGE, Raw(90));
    CModifier slot;
    CModifier other;
    for (int32_t type = 0; type < other.GetCount(); ++type) other.SetValue(type, Raw(type * 7 - 100));
    CModifierRebuild rebuild;
    CModifier total;
    // The inner total: the first set and the built-in scaled by the inner factor, rebuilt before the
    // outer one.
    CModifierRebuild innerRebuild;
    CModifier inner;
    CModifier innerSlot;
    int32_t innerFactor = 1'000;
    const auto rebuildInner = [&] {
        innerRebuild.Begin(inner);
        innerRebuild.Add(first);
        innerRebuild.AddScaled(innerSlot, builtin, Raw(innerFactor));
        innerRebuild.End(inner);
    };
    struct SSource {
        const CModifier* source;
        int32_t factor;  // raw, for the built-in
    };
    struct Case {
        const char* change;
        std::function<void()> apply;
        std::vector<SSource> sources;
    };
    const std::vector<Case> cases{
        {"first rebuild", [] {}, {{&first, 0}, {&builtin, 2'000}}},
        {"nothing", [] {}, {{&first, 0}, {&builtin, 2'000}}},
        {"a factor moved", [] {}, {{&first, 0}, {&builtin, 3'500}}},
        {"a factor below 0", [] {}, {{&first, 0}, {&builtin, -1'001}}},
        {"a factor of 0", [] {}, {{&first, 0}, {&builtin, 0}}},
        {"a product past 32 bits", [] {}, {{&first, 0}, {&builtin, INT32_MAX}}},
        {"the least factor", [] {}, {{&first, 0}, {&builtin, INT32_MIN}}},
        {"the sums wrap", [] {}, {{&first, 0}, {&builtin, 1'000'000}}},
        {"a value changed", [&] { first.SetValue(MODIFIER_PRESTIGE, Raw(-1)); }, {{&first, 0}, {&builtin, 1'000'000}}},
        {"a scaled value changed", [&] { builtin.SetValue(MODIFIER_LAND_MORALE, Raw(7)); },
         {{&first, 0}, {&builtin, 2'000}}},
        {"a set more", [] {}, {{&first, 0}, {&builtin, 2'000}, {&other, 0}}},
        {"the total written", [&] { total.SetValue(MODIFIER_PRESTIGE, Raw(5)); },
         {{&first, 0}, {&builtin, 4'000}, {&other, 0}}},
        {"a set fewer", [] {}, {{&first, 0}, {&builtin, 4'000}}},
        {"the slot holds another built-in at its factor", [] {}, {{&first, 0}, {&otherBuiltin, 4'000}}},
        {"the slot holds its built-in again", [] {}, {{&first, 0}, {&builtin, 4'000}}},
        {"turned round", [] {}, {{&builtin, 4'000}, {&first, 0}}},
        {"a set twice", [] {}, {{&builtin, 1'000}, {&first, 0}, {&builtin, 3'000}}},
        {"a rebuilt total", [] {}, {{&inner, 0}, {&first, 0}, {&builtin, 3'000}}},
        {"the rebuilt total rescaled", [&] { innerFactor = 2'500; }, {{&inner, 0}, {&first, 0}, {&builtin, 3'000}}},
        {"the rebuilt total rescaled and a factor moved", [&] { innerFactor = -7; },
         {{&inner, 0}, {&first, 0}, {&builtin, 1'000'000}}},
        {"the rebuilt total rescaled twice", [&] {
             innerFactor = 4'000;
             rebuildInner();
             innerFactor = 500;
         },
         {{&inner, 0}, {&first, 0}, {&builtin, 1'000'000}}},
        {"the rebuilt total written", [&] { inner.SetValue(MODIFIER_PRESTIGE, Raw(1)); },
         {{&inner, 0}, {&first, 0}, {&builtin, 1'000'000}}},
        {"the rebuilt total rescaled past 32 bits", [&] { innerFactor = INT32_MAX; },
         {{&first, 0}, {&inner, 0}, {&builtin, 2'000}}},
        {"the rebuilt total's built-in changed", [&] {
             builtin.SetValue(MODIFIER_LOCAL_REVOLT_RISK, Raw(-400));
             innerFactor = 1'500;
         },
         {{&first, 0}, {&inner, 0}, {&builtin, 2'000}}},
        {"none", [] {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        for (const int32_t pass : {1, 2}) {
            SCOPED_TRACE(pass);
            const uint64_t before = total.GetVersion();
            CModifier afresh;
            std::vector<const CModifier*> named;
            rebuildInner();
            rebuild.Begin(total);
            for (const SSource& source : c.sources) {
                // The built-ins are the scaled sources, named by the slot.
                if (source.source == &inner) {
                    rebuild.AddRebuilt(inner, innerRebuild);
                    afresh.Add(inner);
                    named.push_back(&inner);
                } else if (source.source == &builtin || source.source == &otherBuiltin) {
                    rebuild.AddScaled(slot, *source.source, Raw(source.factor));
                    afresh.AddScaledValues(*source.source, Raw(source.factor));
                    afresh.AddSource(slot);
                    named.push_back(&slot);
                } else {
                    rebuild.Add(*source.source);
                    afresh.Add(*source.source);
                    named.push_back(source.source);
                }
                // What a later step reads of the total so far.
                ASSERT_EQ(rebuild.GetValueSoFar(MODIFIER_TAX_INCOME), afresh.GetValue(MODIFIER_TAX_INCOME));
            }
            // A type read once a rebuild, after every source, as the efficiencies are.
            ASSERT_EQ(rebuild.GetValueSoFar(MODIFIER_LOCAL_REVOLT_RISK), afresh.GetValue(MODIFIER_LOCAL_REVOLT_RISK));
            rebuild.End(total);
            for (int32_t type = 0; type < total.GetCount(); ++type)
                ASSERT_EQ(total.GetValue(type), afresh.GetValue(type)) << "type " << type;
            EXPECT_EQ(std::vector<const CModifier*>(total.GetSources().begin(), total.GetSources().end()), named);
            if (pass == 2) {
                EXPECT_EQ(total.GetVersion(), before);
            }
        }
    }
}

// One set named at the same place rebuild after rebuild, added whole or as the scaled source that it
// names itself: the same set at the same factor is not the same source when one is scaled and the
// other whole, and every rebuild gives what adding the sources afresh gives.
TEST_F(Modifiers, ASetAddedWholeOrScaledIsNamedAsItWasAdded) {
    CModifier set;
    set.SetValue(MODIFIER_PRESTIGE, Raw(1'250));
    set.SetValue(MODIFIER_LAND_MORALE, Raw(-40));
    struct Case {
        const char* form;
        bool scaled;
        int32_t factor;  // raw, for the scaled form
        int32_t written; // raw prestige written to the set before the rebuild, 0 for none
    };
    const Case cases[] = {
        {"whole", false, 0, 0},
        {"scaled by nothing", true, 0, 0},
        {"whole again", false, 0, 0},
        {"scaled by nothing again", true, 0, 0},
        {"scaled by nothing, the set written", true, 0, -3},
        {"scaled", true, 2'000, 0},
        {"whole, the set written", false, 0, 77},
    };
    CModifierRebuild rebuild;
    CModifier total;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        if (c.written != 0) set.SetValue(MODIFIER_PRESTIGE, Raw(c.written));
        CModifier afresh;
        rebuild.Begin(total);
        if (c.scaled) {
            rebuild.AddScaled(set, set, Raw(c.factor));
            afresh.AddScaledValues(set, Raw(c.factor));
        } else {
            rebuild.Add(set);
            afresh.AddValues(set);
        }
        rebuild.End(total);
        for (int32_t type = 0; type < total.GetCount(); ++type)
            ASSERT_EQ(total.GetValue(type), afresh.GetValue(type)) << "type " << type;
        ASSERT_EQ(std::vector<const CModifier*>(total.GetSources().begin(), total.GetSources().end()),
                  std::vector<const CModifier*>{&set});
    }
}

// A set or the total destroyed and another made in its place, at the same address and written as the
// one before, is a set of its own: the rebuild does not take it for the one it saw there before, whether
// it is a whole source, the values of a scaled one or the total itself.
TEST_F(Modifiers, ASetMadeAfreshInThePlaceOfAnotherIsNotTakenForIt) {
    struct Case {
        const char* remade;
        bool scaled;  // the remade source is the values of a scaled source
        bool total;   // the total is remade rather than the source
    };
    const Case cases[] = {
        {"a whole source", false, false},
        {"the values of a scaled source", true, false},
        {"the total", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remade);
        std::optional<CModifier> source(std::in_place);
        std::optional<CModifier> total(std::in_place);
        CModifier other;
        other.SetValue(MODIFIER_TAX_INCOME, Raw(-75));
        CModifier slot;
        const CModifier* const sourceAt = &*source;
        const CModifier* const totalAt = &*total;
        CModifierRebuild rebuild;
        const auto write = [](CModifier& set, int32_t prestige) {
            set.SetValue(MODIFIER_PRESTIGE, Raw(prestige));
            set.SetValue(MODIFIER_LAND_MORALE, Raw(prestige / 2));
        };
        write(*source, 1'000);
        for (const int32_t pass : {1, 2, 3}) {
            SCOPED_TRACE(pass);
            if (pass == 3) {
                // Made afresh at the same place and written as the set before it was.
                std::optional<CModifier>& remade = c.total ? total : source;
                remade.reset();
                remade.emplace();
                ASSERT_EQ(c.total ? totalAt : sourceAt, &*remade);
                if (!c.total) write(*remade, -4'000);
            }
            CModifier afresh;
            rebuild.Begin(*total);
            rebuild.Add(other);
            afresh.Add(other);
            if (c.scaled) {
                rebuild.AddScaled(slot, *source, Raw(1'500));
                afresh.AddScaledValues(*source, Raw(1'500));
                afresh.AddSource(slot);
            } else {
                rebuild.Add(*source);
                afresh.Add(*source);
            }
            rebuild.End(*total);
            for (int32_t type = 0; type < total->GetCount(); ++type)
                ASSERT_EQ(total->GetValue(type), afresh.GetValue(type)) << "type " << type;
            ASSERT_EQ(std::vector<const CModifier*>(total->GetSources().begin(), total->GetSources().end()),
                      std::vector<const CModifier*>(afresh.GetSources().begin(), afresh.GetSources().end()));
        }
    }
}

// Long runs of the changes a game makes between rebuilds, in a seeded order: sets written, scaled
// factors moved, inner totals rebuilt once, twice or not at all, written directly, sources added,
// dropped and turned round, the total written. At every rebuild, the values read while it names its
// sources (more types than it keeps sums of, at changing points) and the total it ends with are those
// of adding the sources afresh, the inner totals' rebuilds alike.
TEST_F(Modifiers, RebuildsInAnyOrderOfChangesGiveWhatAddingAfreshGives) {
    constexpr int32_t Types[] = {MODIFIER_TAX_INCOME, MODIFIER_LOCAL_REVOLT_RISK, MODIFIER_MINIMUM_REVOLT_RISK,
                                 MODIFIER_PRESTIGE, MODIFIER_LAND_MORALE, MODIFIER_BUILD_COST};
    constexpr int32_t Factors[] = {0, 1, -1'001, 500, 1'000, 2'500, 1'000'000, INT32_MAX, INT32_MIN};
    constexpr int32_t Values[] = {0, 1, -250, 1'500, 333, INT32_MAX, INT32_MIN, 7};
    std::mt19937 random(29);
    const auto pick = [&](size_t count) { return static_cast<size_t>(random() % count); };
    const auto fill = [&](CModifier& set) {
        for (const int32_t type : Types)
            if (pick(2) == 0) set.SetValue(type, Raw(Values[pick(std::size(Values))]));
    };
    CModifier leaves[3];
    CModifier builtins[2];
    for (CModifier& leaf : leaves) fill(leaf);
    for (CModifier& builtin : builtins) fill(builtin);

    // A source: a leaf (kind 0), a built-in scaled through a slot (1) or an inner total (2).
    struct SSource {
        int32_t kind;
        size_t index;
        int32_t factor;
    };
    struct SRebuilt {
        CModifierRebuild rebuild;
        CModifier total;
        CModifier slots[2];
        std::vector<SSource> sources;
    };
    SRebuilt inners[2];
    inners[0].sources = {{0, 0, 0}, {1, 0, 1'000}, {1, 1, 2'000}};
    inners[1].sources = {{1, 1, 500}, {0, 2, 0}};
    SRebuilt outer;
    outer.sources = {{0, 1, 0}, {2, 0, 0}, {1, 0, 3'000}, {2, 1, 0}, {0, 2, 0}, {1, 1, 1'500}};

    const auto rebuild = [&](SRebuilt& rebuilt) {
        CModifier afresh;
        std::vector<const CModifier*> listed;
        rebuilt.rebuild.Begin(rebuilt.total);
        for (const SSource& source : rebuilt.sources) {
            if (source.kind == 1) {
                rebuilt.rebuild.AddScaled(rebuilt.slots[source.index], builtins[source.index], Raw(source.factor));
                afresh.AddScaledValues(builtins[source.index], Raw(source.factor));
                afresh.AddSource(rebuilt.slots[source.index]);
                listed.push_back(&rebuilt.slots[source.index]);
            } else if (source.kind == 2) {
                SRebuilt& inner = inners[source.index];
                rebuilt.rebuild.AddRebuilt(inner.total, inner.rebuild);
                afresh.Add(inner.total);
                listed.push_back(&inner.total);
            } else {
                rebuilt.rebuild.Add(leaves[source.index]);
                afresh.Add(leaves[source.index]);
                listed.push_back(&leaves[source.index]);
            }
            if (pick(3) == 0) {
                const int32_t type = Types[pick(std::size(Types))];
                ASSERT_EQ(rebuilt.rebuild.GetValueSoFar(type), afresh.GetValue(type)) << "type " << type;
            }
        }
        rebuilt.rebuild.End(rebuilt.total);
        for (int32_t type = 0; type < rebuilt.total.GetCount(); ++type)
            ASSERT_EQ(rebuilt.total.GetValue(type), afresh.GetValue(type)) << "type " << type;
        ASSERT_EQ(std::vector<const CModifier*>(rebuilt.total.GetSources().begin(), rebuilt.total.GetSources().end()),
                  listed);
    };
    const auto anyFactor = [&] { return Factors[pick(std::size(Factors))]; };
    const auto moveAFactor = [&](SRebuilt& rebuilt) {
        for (SSource& source : rebuilt.sources)
            if (source.kind == 1 && pick(2) == 0) source.factor = anyFactor();
    };
    const auto anySource = [&](bool inner) {
        const int32_t kind = static_cast<int32_t>(pick(inner ? 2 : 3));
        const size_t index = pick(kind == 0 ? std::size(leaves) : 2);
        return SSource{kind, index, kind == 1 ? anyFactor() : 0};
    };
    const auto reshape = [&](SRebuilt& rebuilt, bool inner) {
        std::vector<SSource>& named = rebuilt.sources;
        switch (pick(3)) {
        case 0: named.insert(named.begin() + static_cast<std::ptrdiff_t>(pick(named.size() + 1)), anySource(inner)); break;
        case 1: if (!named.empty()) named.erase(named.begin() + static_cast<std::ptrdiff_t>(pick(named.size()))); break;
        default: if (named.size() > 1) std::swap(named[pick(named.size())], named[pick(named.size())]); break;
        }
    };
    for (int32_t step = 0; step < 3'000; ++step) {
        SCOPED_TRACE(step);
        SRebuilt& inner = inners[pick(2)];
        switch (pick(12)) {
        case 0: leaves[pick(std::size(leaves))].SetValue(Types[pick(std::size(Types))], Raw(Values[pick(std::size(Values))])); break;
        case 1: builtins[pick(2)].SetValue(Types[pick(std::size(Types))], Raw(Values[pick(std::size(Values))])); break;
        case 2: inner.total.SetValue(Types[pick(std::size(Types))], Raw(Values[pick(std::size(Values))])); break;
        case 3: outer.total.SetValue(Types[pick(std::size(Types))], Raw(Values[pick(std::size(Values))])); break;
        case 4: reshape(inner, true); break;
        case 5: if (pick(4) == 0) reshape(outer, false); break;
        case 6: moveAFactor(outer); break;
        default: moveAFactor(inner); break;
        }
        // The inner totals are rebuilt most times, sometimes twice and sometimes not at all.
        for (SRebuilt& each : inners) {
            for (size_t times = pick(4); times > 0; --times) {
                if (times == 1 && pick(2) == 0) moveAFactor(each);
                rebuild(each);
                if (HasFatalFailure()) return;
            }
        }
        rebuild(outer);
        if (HasFatalFailure()) return;
        // The outer total named again at once keeps what it holds.
        if (pick(5) == 0) {
            const uint64_t before = outer.total.GetVersion();
            rebuild(outer);
            if (HasFatalFailure()) return;
            EXPECT_EQ(outer.total.GetVersion(), before);
        }
    }
}
