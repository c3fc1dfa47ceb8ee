// Policy sliders and governments: slider positions with their clamp and end values, government policy
// limits with their revolt risk, conversions and texts.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "databasetestsupport.h"
#include "definitions/government.h"
#include "definitions/policy.h"
#include "definitions/staticmodifier.h"
#include "logrecorder.h"

using database_test::CModifierTypes;
using database_test::ReaderOver;

namespace {
class PoliciesAndGovernments : public testing::Test {
protected:
    void SetUp() override {
        CPolicyDatabase::GetInstance().Read(*ReaderOver(
            "policies.txt",
            "crown = { global_tax_modifier = 0.010 right_specific = { trade_efficiency = 0.020 } }\n"
            "faith = { global_tax_modifier = 0.010 left_specific = { global_tax_modifier = 0.050 } }\n"));
        CGovernmentDatabase::GetInstance().Load(*ReaderOver(
            "governments.txt",
            "republic = { adm_efficiency = 0.750 maximum_policy = { crown = 2 }\n"
            "             allowed_conversion = { monarchy = 1.0 nonesuch = 2 monarchy = 0.5 }\n"
            "             trade_efficiency = 0.1 }\n"
            "monarchy = { minimum_policy = { crown = -1 } religion = yes royal_marriage = no }\n"
            "lost = { maximum_policy = { nonesuch = 1 } }\n"
            "wild = { maximum_policy = { crown = -2147483648 } }\n"));
    }
    CPolicyDefinition& Policy(const char* name) { return *CPolicyDatabase::GetInstance().FindPolicy(name); }
    CGovernment& Government(const char* name) { return *CGovernmentDatabase::GetInstance().FindGovernment(name); }

    void TearDown() override {
        CCountryDatabase::Release();
        CGovernmentDatabase::Release();
        CPolicyDatabase::Release();
    }

    CModifierTypes m_types;
    CLogRecorder m_log;
};
}  // namespace

TEST_F(PoliciesAndGovernments, APositionScalesTheStepAndOneEnd) {
    EXPECT_EQ(Policy("crown").GetIndex(), 0);  // no null entry before the first slider
    EXPECT_EQ(CPolicyDatabase::GetInstance().FindPolicy("nonesuch"), nullptr);
    EXPECT_FALSE(CNullPolicy::GetInstance().IsValid());
    struct Case { const char* policy; int32_t position; int32_t stored; int32_t tax; int32_t trade; };
    // A new slider set once, and one slider per policy moved from case to case (to the position it
    // holds, and to the same clamped end from beyond it, too), hold the same values.
    CPolicy crown(Policy("crown"));
    CPolicy faith(Policy("faith"));
    for (auto c : std::initializer_list<Case>{{"crown", 3, 3, 30, 60},
                                              {"crown", 3, 3, 30, 60},
                                              {"crown", -2, -2, -20, 0},
                                              {"crown", 9, 5, 50, 100},
                                              {"crown", 5, 5, 50, 100},
                                              {"crown", -7, -5, -50, 0},
                                              {"crown", 0, 0, 0, 0},
                                              {"crown", 3, 3, 30, 60},
                                              {"faith", 0, 0, 0, 0},
                                              {"faith", -4, -4, -40 + 200, 0}}) {
        CPolicy fresh(Policy(c.policy));
        CPolicy& moved = c.policy == std::string("crown") ? crown : faith;
        for (CPolicy* slider : {&fresh, &moved}) {
            slider->SetValue(c.position);
            EXPECT_EQ(slider->GetPosition(), c.stored) << c.position;
            EXPECT_EQ(slider->GetValue(MODIFIER_GLOBAL_TAX_MODIFIER).GetRaw(), c.tax) << c.policy << c.position;
            EXPECT_EQ(slider->GetValue(MODIFIER_TRADE_EFFICIENCY).GetRaw(), c.trade) << c.policy << c.position;
            EXPECT_EQ(slider->GetName(), c.policy);
        }
    }
}

TEST_F(PoliciesAndGovernments, EveryStepBeyondTheLimitAddsRevoltRisk) {
    // The limit reads the country's own slider of the limited policy; the other slider stands far out.
    // A limit from the data far beyond the slider's range gives the largest risk, not an overflow.
    CCountry& country = *CCountryDatabase::GetInstance().AddCountry("VAL").GetCountry();
    country.SetPolicy(Policy("faith").GetIndex(), 5, false);
    // The set rebuilt in place (as a country rebuilds its own each month) equals a new one: it starts
    // with a name, a value and a source of its own, and each case follows the one before.
    CStaticModifier reused("stale");
    const CStaticModifier source;
    reused.SetValue(MODIFIER_BUILD_COST, CFixedPoint(2));
    reused.Add(source);
    struct Case { const char* government; int32_t position; int32_t risk; };
    for (auto c : std::initializer_list<Case>{{"republic", 5, 3000},
                                              {"republic", 2, 0},
                                              {"republic", -5, 0},
                                              {"monarchy", -4, 3000},
                                              {"monarchy", -1, 0},
                                              {"lost", 5, 0},
                                              {"wild", 5, INT32_MAX}}) {
        country.SetPolicy(Policy("crown").GetIndex(), c.position, false);
        CStaticModifier restriction;
        Government(c.government).BuildPolicyRestriction(restriction, country);
        EXPECT_EQ(restriction.GetTag(), "policy_restricted");
        EXPECT_EQ(restriction.GetValue(MODIFIER_GLOBAL_REVOLT_RISK).GetRaw(), c.risk)
            << c.government << " " << c.position;
        Government(c.government).BuildPolicyRestriction(reused, country);
        EXPECT_EQ(reused.GetTag(), "policy_restricted");
        EXPECT_TRUE(reused.GetSources().IsEmpty());
        for (int32_t type = 0; type < restriction.GetCount(); ++type)
            EXPECT_EQ(reused.GetValue(type).GetRaw(), restriction.GetValue(type).GetRaw())
                << c.government << " " << c.position << " " << type;
    }
    // A set that holds the risk beside another value or a source is made again; one that holds the
    // risk alone is left with its stamp.
    country.SetPolicy(Policy("crown").GetIndex(), 5, false);
    for (const bool withSource : {false, true}) {
        Government("republic").BuildPolicyRestriction(reused, country);
        if (withSource) reused.AddSource(source);
        else reused.SetValue(MODIFIER_BUILD_COST, CFixedPoint(2));
        Government("republic").BuildPolicyRestriction(reused, country);
        EXPECT_EQ(reused.GetValue(MODIFIER_BUILD_COST).GetRaw(), 0) << withSource;
        EXPECT_TRUE(reused.GetSources().IsEmpty()) << withSource;
        EXPECT_EQ(reused.GetValue(MODIFIER_GLOBAL_REVOLT_RISK).GetRaw(), 3000) << withSource;
    }
    const uint64_t stamp = reused.GetVersion();
    Government("republic").BuildPolicyRestriction(reused, country);
    EXPECT_EQ(reused.GetVersion(), stamp);
    // An unknown policy keeps the null policy but stores the limit.
    EXPECT_FALSE(Government("lost").GetLimitedPolicy().IsValid());
    EXPECT_EQ(Government("lost").GetLimit(), 1);
    EXPECT_TRUE(m_log.Contains(LOG_ERROR, "Unknown policy >'nonesuch'<==  as limiter for government.lost"));
    EXPECT_EQ(&Government("republic").GetLimitedPolicy(), &Policy("crown"));
    EXPECT_TRUE(Government("republic").IsLimitMaximum());
}

TEST_F(PoliciesAndGovernments, ConversionsResolveAfterTheWholeFile) {
    const CGovernment& republic = Government("republic");
    EXPECT_EQ(republic.GetConversionValue(Government("monarchy")).GetRaw(), 500);  // the later entry
    EXPECT_EQ(republic.GetConversionValue(republic).GetRaw(), 0);
    EXPECT_EQ(republic.GetAllowedConversions().size(), 3u);
    EXPECT_TRUE(m_log.Contains(LOG_ERROR, "Unknown government ==>'nonesuch'<==  as allowed conversion for.republic"));
    EXPECT_EQ(CNullGovernment::GetInstance().GetConversionValue(republic).GetRaw(), 0);
    EXPECT_TRUE(m_log.Contains(LOG_SETUP,
                               "Government #0 tag = nogovernment name = nogovernment num_of_legal_conversions = 0\n"));
    EXPECT_TRUE(
        m_log.Contains(LOG_SETUP, "Government #1 tag = republic name = republic num_of_legal_conversions = 1\n"));
}

TEST_F(PoliciesAndGovernments, FlagsAndTexts) {
    const CGovernment& monarchy = Government("monarchy");
    EXPECT_TRUE(monarchy.IsReligious());
    EXPECT_FALSE(monarchy.HasRoyalMarriage());
    EXPECT_TRUE(Government("republic").HasRoyalMarriage());
    EXPECT_EQ(monarchy.GetRulerTitle(true), "monarchy_ruler_female");
    EXPECT_EQ(monarchy.GetRulerTitle(false), "monarchy_ruler");
    EXPECT_EQ(monarchy.GetDescription(), "monarchy_desc");
    // An efficiency of 0.750 shows its whole part.
    const std::string text = Government("republic").GetValuesText();
    EXPECT_EQ(text.substr(0, text.find('\n')), "ADM_EFF_EFFECT : 0");
    EXPECT_EQ(Government("republic").GetValue(MODIFIER_TRADE_EFFICIENCY).GetRaw(), 100);
}
