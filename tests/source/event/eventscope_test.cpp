// The event scope in the sample world at 1453.5.30: a new scope's seed, the scope words with the scopes
// they derive and the draws of the random picks, the country that "this" stands for, and the
// persistent form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../definitions/definitionstestsupport.h"
#include "../trigger/triggerworld.h"
#include "logrecorder.h"
#include "definitions/empire.h"
#include "map/provincetemplate.h"
#include "persist/keywordids.h"

using definitions_test::ReadFromText;
using definitions_test::WriteMembers;
using trigger_test::CTriggerWorld;

namespace {

// A scope word as the lexer hands it over.
CToken Word(const char* text) {
    const int32_t keyword = FindKeyword(text);
    if (keyword != 0) return CToken(keyword, text);
    CToken token;
    token.SetString(text);
    if (text[0] == '-' || (text[0] >= '0' && text[0] <= '9')) token.SetKind(TOKEN_NUMBER);
    return token;
}

class EventScope : public CTriggerWorld {
protected:
    // KAR and its capital as the scope's from fields.
    static void FromKarvan(CEventScope& scope) {
        scope.SetFromCountry(Tag("KAR"));
        scope.SetFromProvince(16);
    }
};

}  // namespace

TEST_F(EventScope, ANewScopeStartsItsGeneratorFromSeed41) {
    CEventScope scope;
    EXPECT_EQ(scope.GetSeed(), 41);
    EXPECT_EQ(&scope.GetRoot(), &scope);
    EXPECT_TRUE(scope.IsValid());
    EXPECT_FALSE(scope.IsUnrecognised());
    EXPECT_EQ(scope.GetCountry().GetCode(), "---");
    EXPECT_EQ(scope.GetRandom().Next(), 172);
    EXPECT_EQ(scope.GetRandom().Next(), 22420);
    // A copy keeps the root, the seed and the generator's state.
    const CEventScope copy(scope);
    EXPECT_EQ(&copy.GetRoot(), &scope);
    EXPECT_EQ(copy.GetSeed(), 41);
    scope.ResetRandom();
    EXPECT_EQ(scope.GetRandom().Next(), 172);
}

TEST_F(EventScope, ScopeWordsDeriveTheScopesTheyName) {
    const CCountryTag emperor = GetCurrentGameState().GetEmpire().GetEmperor();
    ASSERT_EQ(emperor.GetCode(), "HOL");
    ASSERT_EQ(Country("VAL").GetCapitalId(), 1);
    ASSERT_EQ(Country("VAL").GetOverlord().GetCode(), "---");
    ASSERT_EQ(Province(1).GetTemplate().GetPortSeaZone(), 56);
    ASSERT_EQ(GetCurrentGameState().GetRevolutionTarget().GetCode(), "ARV");
    struct Case {
        const char* word;
        int32_t from;  // the province of the VAL scope
        const char* country;
        int32_t province;
        bool valid;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"owner", 7, "HOL", 0, true},  // the province goes
             {"controller", 7, "HOL", 0, true},
             {"KAR", 7, "KAR", 7, true},  // a tag keeps the province
             {"kar", 7, "KAR", 7, true},
             {"VALxyz", 7, "VAL", 7, true},  // three letters name the tag
             {"0", 7, "---", 0, true},  // province 0 is a valid scope
             {"12", 7, "---", 12, true},
             {"emperor", 7, "HOL", 0, true},
             {"from", 7, "KAR", 16, true},
             {"capital_scope", 7, "---", 1, true},
             {"sea_zone", 1, "---", 56, true},
             {"sea_zone", 7, "---", 0, true},  // an inland province has none
             {"revolution_target", 7, "ARV", 0, true},
             {"overlord", 7, "---", 0, true},  // VAL is independent
             {"local_enemy", 7, "VAL", 7, false},  // nobody fights there
         }) {
        CEventScope scope(Tag("VAL"), c.from);
        FromKarvan(scope);
        const CEventScope derived = SScopeChange(Word(c.word)).Derive(scope);
        EXPECT_EQ(derived.GetCountry().GetCode(), c.country) << c.word;
        EXPECT_EQ(derived.GetProvinceId(), c.province) << c.word;
        EXPECT_EQ(derived.IsValid(), c.valid) << c.word;
        EXPECT_FALSE(derived.IsUnrecognised()) << c.word;
        EXPECT_EQ(&derived.GetRoot(), &scope) << c.word;
        EXPECT_EQ(derived.GetFromCountryTag().GetCode(), "KAR") << c.word;
        EXPECT_EQ(scope.GetRandom().GetSeed(), 41) << c.word << ": no draw";
    }
    // Merrow has no ally: nothing is named, nothing drawn. Valdoria's one ally is the sample
    // history's Kestrel.
    CEventScope merrow(Tag("MER"), 7);
    const CEventScope none = SScopeChange(Word("ally")).Derive(merrow);
    EXPECT_EQ(none.GetCountry().GetCode(), "MER");
    EXPECT_EQ(none.GetProvinceId(), 7);
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(merrow.GetRandom().GetSeed(), 41);
    CEventScope valdoria(Tag("VAL"), 7);
    EXPECT_EQ(SScopeChange(Word("ally")).Derive(valdoria).GetCountry().GetCode(), "KES");
    // A word that names no scope (a text that is no tag, a keyword that is no scope word).
    for (const char* word : {"nowhere", "yes", "religion"}) {
        CEventScope scope(Tag("VAL"), 7);
        const CEventScope derived = SScopeChange(Word(word)).Derive(scope);
        EXPECT_FALSE(derived.IsValid()) << word;
        EXPECT_TRUE(derived.IsUnrecognised()) << word;
        EXPECT_EQ(derived.GetCountry().GetCode(), "VAL") << word;
        EXPECT_EQ(derived.GetProvinceId(), 7) << word;
    }
}

TEST_F(EventScope, ThisNamesTheRootAtEveryDepth) {
    CEventScope root(Tag("VAL"), 5);
    FromKarvan(root);
    CEventScope owner = SScopeChange(Word("owner")).Derive(root);
    CEventScope capital = SScopeChange(Word("capital_scope")).Derive(owner);
    const CEventScope self = SScopeChange(Word("this")).Derive(capital);
    EXPECT_EQ(self.GetCountry().GetCode(), "VAL");
    EXPECT_EQ(self.GetProvinceId(), 5);
    EXPECT_EQ(&self.GetRoot(), &root);
}

TEST_F(EventScope, AnAllyIsPickedByTheScopesGeneratorBeforeTheDraw) {
    Ally("VAL", "KES");
    Ally("VAL", "TAS");
    Ally("VAL", "MER");
    UpdateStatistics();
    const std::vector<CCountryTag>& allies = Country("VAL").GetAllies();
    ASSERT_EQ(allies.size(), 3u);
    CEventScope scope(Tag("VAL"));
    const SScopeChange ally(Word("ally"));
    // 172 mod 3 and 22420 mod 3 are both 1: the second ally.
    for (int32_t draw : {172, 22420}) {
        const int32_t before = scope.GetRandom().GetSeed();
        const CEventScope derived = ally.Derive(scope);
        EXPECT_TRUE(derived.IsValid());
        EXPECT_EQ(derived.GetCountry(), allies[1]) << draw;
        EXPECT_EQ(derived.GetProvinceId(), 0);
        // The derived scope holds the state from before the draw; the scope drew one number.
        CEventScope replay = derived;
        EXPECT_EQ(replay.GetRandom().GetSeed(), before);
        EXPECT_EQ(replay.GetRandom().Next(), draw);
        EXPECT_EQ(scope.GetRandom().GetSeed(), replay.GetRandom().GetSeed());
    }
}

TEST_F(EventScope, ThisCountryIsTheRootsCountryOrTheOwnerOfItsProvince) {
    struct Case {
        const char* country;
        int32_t province;
        const char* expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"XXX", 0, "XXX"}, {"XXX", 7, "HOL"}, {"---", 7, "HOL"}, {"VAL", 7, "VAL"}, {"---", 0, "---"}}) {
        CEventScope root(Tag(c.country), c.province);
        EXPECT_EQ(root.GetCountryTag().GetCode(), c.expected) << c.country << " " << c.province;
        // Every scope derived from it answers for the root.
        const CEventScope derived = SScopeChange(Word("KAR")).Derive(root);
        EXPECT_EQ(derived.GetCountryTag().GetCode(), c.expected) << c.country << " " << c.province;
    }
}

TEST_F(EventScope, ThePersistentFormWritesWhatIsSetAndReadsItBackAsItsOwnRoot) {
    const CEventScope empty(Tag("XXX"));
    EXPECT_EQ(WriteMembers(empty), "seed=41\n");
    CEventScope full(Tag("VAL"), 7);
    FromKarvan(full);
    const std::string text = WriteMembers(full);
    EXPECT_EQ(text, "country=\"VAL\"\nprovince=7\nfrom_country=\"KAR\"\nfrom_province=16\nseed=41\n");
    CEventScope read;
    ReadFromText(read, text);
    EXPECT_EQ(read.GetCountry().GetCode(), "VAL");
    EXPECT_EQ(read.GetProvinceId(), 7);
    EXPECT_EQ(read.GetFromCountryTag().GetCode(), "KAR");
    EXPECT_EQ(read.GetFromProvince(), 16);
    EXPECT_EQ(WriteMembers(read), text);

    // A copy read back is its own root.
    CEventScope copy(full);
    ReadFromText(copy, "seed = 7 unknown = { seed = 9 }");
    EXPECT_EQ(&copy.GetRoot(), &copy);
    // Reading the seed does not restart the generator; ResetRandom does.
    EXPECT_EQ(copy.GetSeed(), 7);
    EXPECT_EQ(copy.GetRandom().GetSeed(), 41);
    copy.ResetRandom();
    EXPECT_EQ(copy.GetRandom().GetSeed(), 7);
}

TEST_F(EventScope, AProvinceOutsideTheMapReadsAsNone) {
    struct Case {
        const char* text;
        int32_t province;
        int32_t fromProvince;
        const char* country;
        bool logged;
    };
    for (const Case& c : std::initializer_list<Case>{{"province = 99999", 0, 0, "---", true},
                                                     {"province = 61", 0, 0, "---", true},
                                                     {"from_province = -3", 0, 0, "---", true},
                                                     {"province = 60 from_province = 1", 60, 1, "---", false},
                                                     {"country = ZZZ", 0, 0, "---", false},
                                                     {"country = { VAL }", 0, 0, "---", false}}) {
        CLogRecorder log;
        CEventScope scope;
        ReadFromText(scope, c.text);
        EXPECT_EQ(scope.GetProvinceId(), c.province) << c.text;
        EXPECT_EQ(scope.GetFromProvince(), c.fromProvince) << c.text;
        EXPECT_EQ(scope.GetCountry().GetCode(), c.country) << c.text;
        EXPECT_EQ(log.Contains(LOG_ERROR, "which the map does not hold"), c.logged) << c.text;
    }
}
