// Effects in the sample world at 1453.5.30: the value families and their descriptions, the effect
// factory with its keywords, fall-backs, context blocks and unknown keys, and the target of tag-valued
// effects.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "../trigger/triggerworld.h"
#include "definitions/policy.h"
#include "definitions/spies.h"
#include "event/contexteffect.h"
#include "event/effectfactory.h"
#include "file/memorybuffer.h"
#include "text/textdatabase.h"
#include "treeshape.h"
#include "persist/keywordids.h"

using trigger_test::CTriggerWorld;

namespace {

// The tree below the effect as the classes of its children, a context block as "CContextEffect<key>".
std::string Shape(const CEffect& effect) {
    return TreeShape<CEffect, void, CContextEffect>(effect);
}

// A value token as the lexer hands it over.
CToken Value(const char* text) {
    if (const int32_t keyword = FindKeyword(text)) return CToken(keyword, text);
    CToken token;
    token.SetString(text);
    return token;
}

class Effects : public CTriggerWorld {
protected:
    // Reads the text as an option's effects from a file of that name; returns the reader's error count.
    static size_t Read(CEffect& root, const std::string& text, const std::string& fileName = "effects.txt") {
        auto reader = database_test::ReaderOver(fileName, text);
        root.Read(*reader);
        return reader->GetErrorCount();
    }
};

}  // namespace

TEST_F(Effects, ValueFamiliesTakeTheirValues) {
    struct Case {
        const char* text;
        int32_t intValue;    // CIntEffect
        int32_t fixedValue;  // CValueEffect
        bool boolValue;      // CBoolEffect
        bool isThis;
        bool isFrom;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"-25.5", -25000, -25500, false, false, false},
             {"-2", -2000, -2000, false, false, false},
             {"this", 0, 0, false, true, false},
             {"from", 0, 0, false, false, true},
             {"yes", 0, 0, true, false, false},
             {"no", 0, 0, false, false, false},
             // The integer times 1000 would leave 32 bits: it is held at the bound instead of wrapping.
             {"3000000", INT_MAX, 0, false, false, false},
             {"-3000000", INT_MIN, 0, false, false, false},
         }) {
        CIntEffect number;
        CValueEffect fixed;
        CBoolEffect flag;
        number.SetValue(Value(c.text));
        fixed.SetValue(Value(c.text));
        flag.SetValue(Value(c.text));
        EXPECT_EQ(number.GetValue(), c.intValue) << c.text;
        // (A fixed-point number that large is the reader's matter.)
        if (c.intValue != INT_MAX && c.intValue != INT_MIN) {
            EXPECT_EQ(fixed.GetValue().GetRaw(), c.fixedValue) << c.text;
        }
        EXPECT_EQ(flag.GetValue(), c.boolValue) << c.text;
        for (const CEffect* effect : {static_cast<const CEffect*>(&number), static_cast<const CEffect*>(&fixed),
                                      static_cast<const CEffect*>(&flag)}) {
            EXPECT_EQ(effect->IsThis(), c.isThis) << c.text;
            EXPECT_EQ(effect->IsFrom(), c.isFrom) << c.text;
        }
    }
    // The words of their own: "current" for units, "emperor" for countries, "random" for merchants.
    CAddSubUnitEffect units;
    units.SetValue(Value("current"));
    EXPECT_TRUE(units.IsCurrent());
    EXPECT_EQ(units.GetValue(), 0);
    CDiplomaticEffect emperor, country;
    emperor.SetValue(Value("emperor"));
    country.SetValue(Value("KAR"));
    EXPECT_TRUE(emperor.IsEmperor());
    EXPECT_EQ(country.GetTargetValue().GetCode(), "KAR");
    CMerchantEffect merchant;
    merchant.SetValue(Value("random"));
    EXPECT_TRUE(merchant.IsRandom());
    CStringEffect text;
    text.SetValue(Value("this"));
    EXPECT_TRUE(text.IsThis());
    EXPECT_EQ(text.GetValue(), "this");
}

TEST_F(Effects, TheBlockFamiliesReadTheirKeys) {
    CLeaderEffect leader;
    // An unknown key is unexpected and passed over with its value.
    EXPECT_EQ(Read(leader, "name = \"Aldric Vane\" fire = 3 shock = 2 manuever = 4 siege = 1 colour = { red }"), 1u);
    EXPECT_EQ(leader.GetLeaderName(), "Aldric Vane");
    EXPECT_EQ((std::vector<int32_t>{leader.GetFire(), leader.GetShock(), leader.GetManeuver(), leader.GetSiege()}),
              (std::vector<int32_t>{3, 2, 4, 1}));
    struct Case {
        const char* text;
        bool found;
        int32_t duration;
    };
    for (const Case& c : std::initializer_list<Case>{{"name = plague duration = 730", true, 730},
                                                     {"name = no_such_modifier duration = 5", false, 5}}) {
        CAddModifierEffect modifier;
        EXPECT_EQ(Read(modifier, c.text), 0u) << c.text;
        EXPECT_EQ(modifier.GetModifier() != nullptr, c.found) << c.text;
        EXPECT_EQ(modifier.GetDuration(), c.duration) << c.text;
    }
    CAnyCountryEffect targets;
    EXPECT_EQ(Read(targets, "limit = { tag = VAL } treasury = 5 owner = { prestige = 1 }"), 0u);
    EXPECT_EQ(targets.GetLimit().GetChildCount(), 1);
    EXPECT_EQ(Shape(targets), "CTreasuryEffect CContextEffect<owner>(CPrestigeEffect)");
}

TEST_F(Effects, ValueFamiliesDescribeValueDirectionAndProvince) {
    const std::string table = "VALUE_TEST;[$VALUE$|$DIRECTION$|$WHERE$];x\nGAIN;gains;x\nLOSE;loses;x\n";
    InitTextDatabase(CMemoryBuffer(table.data(), table.size()), 1);
    CEventScope scope(Tag("VAL"), 1);
    const std::string where = Province(1).GetName();
    CValueEffect treasury;
    treasury.SetValue(Value("-25.5"));
    EXPECT_EQ(treasury.GetValueDescription(scope, "VALUE_TEST"), "[25.50|loses|" + where + "]");
    CIntEffect stability;
    stability.SetValue(Value("-2"));
    EXPECT_EQ(stability.GetValueDescription(scope, "VALUE_TEST"), "[-2|loses|" + where + "]");
    stability.SetValue(Value("3"));
    EXPECT_EQ(stability.GetValueDescription(scope, "VALUE_TEST"), "[3|gains|" + where + "]");
    CBoolEffect hre;
    hre.SetValue(Value("no"));
    EXPECT_EQ(hre.GetValueDescription(scope, "VALUE_TEST"), "[NO_TEXT_FOR_KEY VALUE|loses|" + where + "]");
    hre.SetValue(Value("yes"));
    EXPECT_EQ(hre.GetValueDescription(scope, "VALUE_TEST"), "[NO_TEXT_FOR_KEY VALUE|gains|" + where + "]");
    CStringEffect leader;
    EXPECT_EQ(leader.GetValueDescription(scope, "VALUE_TEST"), "DON'T CALL THIS ONE");
    InitSampleTexts(1);
}

TEST_F(Effects, TheSampleSpyActionsReadThroughTheFactoryWithoutAnErrorLine) {
    EXPECT_FALSE(s_world->GetLog().Contains(LOG_ERROR, "effect-type"));
    EXPECT_FALSE(s_world->GetLog().Contains(LOG_OSTREL_ERROR, "spies.txt"));
    const CSpyAction* intrigue = CSpyActionDatabase::GetInstance().FindSpyAction("guild_intrigue");
    ASSERT_NE(intrigue, nullptr);
    EXPECT_EQ(Shape(intrigue->GetEffect()), "CAddCountryModifierEffect");
}

TEST_F(Effects, TheFactoryMakesKeywordsFallBacksAndContextBlocks) {
    CLogRecorder log;
    CEffect root;
    EXPECT_EQ(Read(root, "treasury = 5 crown_authority = -1 land_tech = 300 define_general = { name = \"A\" fire = 3 }\n"
                         "VAL = { stability = 1 owner = { prestige = 0.5 } } 12 = { hre = yes } foo = 3 bar = baz\n"
                         "inflation = 2"),
              0u);
    EXPECT_EQ(Shape(root), "CTreasuryEffect CPolicyEffect CTechnologyInvestmentEffect CDefineGeneralEffect "
                           "CContextEffect<VAL>(CStabilityEffect CContextEffect<owner>(CPrestigeEffect)) "
                           "CContextEffect<12>(CHREEffect) CInflationEffect");
    EXPECT_EQ(static_cast<const CPolicyEffect&>(root.GetChild(1)).GetValue(), -1000);
    EXPECT_EQ(&static_cast<const CPolicyEffect&>(root.GetChild(1)).GetPolicy(), CPolicyDatabase::GetInstance().FindPolicy("crown_authority"));
    EXPECT_EQ(static_cast<const CTechnologyInvestmentEffect&>(root.GetChild(2)).GetValue(), 300000);
    EXPECT_EQ(log.Lines(LOG_ERROR), (std::vector<std::string>{"Unknown effect-type 'foo' in effects.txt\n",
                                                               "Unknown effect-type 'bar' in effects.txt\n"}));
    // A context block describes its children after the name of the country its word derives.
    CEventScope scope(Tag("VAL"), 1);
    const std::string owner = "(" + Province(1).GetOwner().GetName() + "): ";
    EXPECT_EQ(root.GetChild(4).GetDescription(scope),
              "(" + Tag("VAL").GetName() + "): Stability changes by 1.\n" + owner + "We gain 50.00% prestige.\n");
    // A province's block names no country: its children describe themselves alone.
    EXPECT_EQ(root.GetChild(5).GetDescription(scope), Province(12).GetName() + " will become part of the empire\n");
}

TEST_F(Effects, ValuesOfTheWrongFormSpoilOnlyTheirOwnEffect) {
    struct Case {
        const char* text;
        const char* shape;
        size_t errors;
        const char* logged;  // an "Error" line, or none
    };
    for (const Case& c : std::initializer_list<Case>{
             // A slider given a block takes 0; its block is passed over, never read into the option.
             {"crown_authority = { treasury = 1 } prestige = 1", "CPolicyEffect CPrestigeEffect", 0,
              "Effect 'crown_authority' takes a value, not a block, in effects.txt: the block is passed over\n"},
             // A keyword that reads a block, given a plain value, stays empty.
             {"any_country = 3 prestige = 1", "CAnyCountryEffect CPrestigeEffect", 1, nullptr},
             // A keyword that takes a value, given a block, records it as malformed and passes it over whole.
             {"treasury = { prestige = 1 } stability = 1", "CTreasuryEffect CStabilityEffect", 1, nullptr},
             {"", "", 0, nullptr},
         }) {
        CLogRecorder log;
        CEffect root;
        EXPECT_EQ(Read(root, c.text), c.errors) << c.text;
        EXPECT_EQ(Shape(root), c.shape) << c.text;
        EXPECT_EQ(log.Lines(LOG_ERROR), c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>())
            << c.text;
        if (std::string(c.text).starts_with("crown")) {
            EXPECT_EQ(static_cast<const CIntEffect&>(root.GetChild(0)).GetValue(), 0);
        }
    }
}

TEST_F(Effects, BlocksNestedTooDeepArePassedOver) {
    std::string text;
    for (int i = 0; i < 80; ++i) text += "owner = { ";
    text += "prestige = 1 ";
    for (int i = 0; i < 80; ++i) text += "} ";
    text += "stability = 1";
    CEffect root;
    EXPECT_EQ(Read(root, text), 1u);
    int32_t depth = 0;
    for (const CEffect* effect = &root; effect->GetChildCount() > 0; effect = &effect->GetChild(0)) ++depth;
    EXPECT_EQ(depth, CEffect::MaxDepth + 1);
    ASSERT_EQ(root.GetChildCount(), 2);
    EXPECT_EQ(Shape(root).substr(Shape(root).rfind(' ') + 1), "CStabilityEffect");
}

TEST_F(Effects, TheTargetOfThisAndFromIsTheRootsCountryOrItsProvincesOwner) {
    struct Case {
        const char* value;
        const char* country;  // of the root scope
        int32_t province;
        const char* fromCountry;
        int32_t fromProvince;
        const char* target;
    };
    ASSERT_EQ(Province(16).GetOwner().GetCode(), "KAR");
    ASSERT_EQ(Province(1).GetOwner().GetCode(), "VAL");
    for (const Case& c : std::initializer_list<Case>{
             {"this", "MER", 1, "---", 0, "MER"},
             {"this", "---", 1, "---", 0, "VAL"},
             {"this", "XXX", 1, "---", 0, "VAL"},
             {"from", "MER", 1, "HOL", 16, "HOL"},
             {"from", "MER", 1, "---", 16, "KAR"},
             {"KAR", "MER", 1, "VAL", 1, "KAR"},
         }) {
        // "XXX" counts as empty whatever its index.
        auto tagOf = [](const char* code) {
            const std::string text = code;
            return text == "---" ? CCountryTag() : text == "XXX" ? CCountryTag("XXX", 99) : Tag(code);
        };
        CEventScope root(tagOf(c.country), c.province);
        root.SetFromCountry(tagOf(c.fromCountry));
        root.SetFromProvince(c.fromProvince);
        // A scope derived from the root resolves through the root.
        CEventScope derived = SScopeChange(CToken(KEYWORD_OWNER, "owner")).Derive(root);
        CDiplomaticEffect effect;
        effect.SetValue(Value(c.value));
        EXPECT_EQ(effect.GetTargetTag(derived).GetCode(), c.target) << c.value << " " << c.country;
    }
}
