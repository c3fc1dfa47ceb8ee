// The modifier effects in the sample world: timed modifiers added to a province or country for their
// days, counted from the recomputation made at once, held several times and removed all at once; an
// unknown name logged once when read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definitions/modifierdefinition.h"
#include "definitions/staticmodifier.h"
#include "effectworld.h"
#include "event/modifiereffect.h"
#include "file/memorybuffer.h"
#include "logrecorder.h"
#include "text/textdatabase.h"

namespace {

class ModifierEffects : public effect_test::TEffectWorld<> {
protected:
    // Tests here move the current date, so the start date is put back before the base class tears
    // down, and the next test starts from the same day.
    void TearDown() override {
        GetCurrentGameState().SetCurrentDate(DEFAULT_START_DATE);
        effect_test::TEffectWorld<>::TearDown();
    }
    // The lookup is dereferenced unchecked, so the name must be one the sample data defines.
    // Entries compares the result by address.
    static const CStaticModifier& Modifier(const char* name) {
        return *CStaticModifierDatabase::GetInstance().FindModifier(name);
    }
    // The expiry dates of the list's entries of the modifier, in list order.
    static std::vector<std::string> Entries(const CTimedModifierList& list, const char* name) {
        std::vector<std::string> dates;
        // An entry matches only when it points at the very object in the database, and dates are
        // kept in list order, so a test can see the order of adding.
        for (int32_t i = 0; i < list.GetCount(); ++i)
            if (list.Get(i).GetModifier() == &Modifier(name)) dates.push_back(list.Get(i).GetDate().ToString());
        return dates;
    }
};

}  // namespace

TEST_F(ModifierEffects, AModifierWithoutDurationCountsTodayOnly) {
    CProvince& province = Province(1);
    // The value before the effect is the baseline, so whatever else already changes the province's
    // tax does not matter.
    const CFixedPoint before = province.GetModifier().GetValue(MODIFIER_LOCAL_TAX_MODIFIER);
    Run("add_province_modifier = { name = harvest_failure }", "VAL", 1);
    // Raw values are thousandths, so -250 is a change of -0.25. It shows without a call to
    // RecalculateModifier here, because the effect recomputes at once.
    EXPECT_EQ((province.GetModifier().GetValue(MODIFIER_LOCAL_TAX_MODIFIER) - before).GetRaw(), -250);
    // One day after the start date 1453.5.30, a modifier with no duration has run out. The sums
    // are then recomputed by hand, since the test moves the date without running a game day.
    GetCurrentGameState().SetCurrentDate(CZAMDate(std::string("1453.5.31")));
    province.RecalculateModifier();
    EXPECT_EQ(province.GetModifier().GetValue(MODIFIER_LOCAL_TAX_MODIFIER), before);
    EXPECT_FALSE(province.HasTimedModifier(Modifier("harvest_failure")));
}

TEST_F(ModifierEffects, ModifiersExpireAfterTheirDaysAndOneRemovalTakesEveryCopy) {
    // From this date 365 days give 1501.3.1 and 10 days give 1500.3.11. The first added stays
    // first although it expires later, so the list is not sorted by date.
    GetCurrentGameState().SetCurrentDate(CZAMDate(std::string("1500.3.1")));
    CCountry& country = Country("VAL");
    Run("add_country_modifier = { name = trade_boom duration = 365 } add_country_modifier = { name = trade_boom duration = 10 }",
        "VAL");
    EXPECT_EQ(Entries(country.GetTimedModifiers(), "trade_boom"), (std::vector<std::string>{"1501.3.1", "1500.3.11"}));
    Run("remove_country_modifier = trade_boom", "VAL");
    EXPECT_TRUE(Entries(country.GetTimedModifiers(), "trade_boom").empty());

    CProvince& province = Province(2);
    // The two entries are equal in name and duration, which shows that adding does not merge them
    // or replace the first.
    Run("add_province_modifier = { name = plague duration = 30 } add_province_modifier = { name = plague duration = 30 }",
        "VAL", 2);
    EXPECT_EQ(Entries(province.GetTimedModifiers(), "plague").size(), 2u);
    // Removing what is not held changes nothing.
    Run("remove_province_modifier = harvest_failure", "VAL", 2);
    EXPECT_EQ(Entries(province.GetTimedModifiers(), "plague").size(), 2u);
    Run("remove_province_modifier = plague", "VAL", 2);
    EXPECT_TRUE(Entries(province.GetTimedModifiers(), "plague").empty());
    // Recomputes the province's sums from the list that no longer holds plague.
    province.RecalculateModifier();
}

TEST_F(ModifierEffects, AnUnknownModifierIsLoggedOnceWhenReadAndDoesNothing) {
    // The recorder must exist before the text is read, because the unknown names are logged during
    // reading.
    CLogRecorder log;
    const std::unique_ptr<CEffect> effect =
        Effect("add_province_modifier = { name = nosuch duration = 5 } remove_country_modifier = nosuch "
               "add_country_modifier = { name = plague duration = 5 }");
    // One line comes from each of the two effects that name nosuch; the third names a known
    // modifier and adds none.
    EXPECT_EQ(log.Lines(LOG_ERROR), (std::vector<std::string>{"Unknown modifier-type 'nosuch'.\n",
                                                               "Unknown modifier-type 'nosuch'.\n"}));
    const int32_t provinceCount = Province(1).GetTimedModifiers().GetCount();
    CEventScope scope(Tag("VAL"), 1);
    // The children are run one at a time so that the third effect, which is valid, stays out of
    // the test.
    effect->GetChild(0).Execute(scope);
    effect->GetChild(1).Execute(scope);
    // The joined text is empty only if both descriptions are.
    EXPECT_EQ(effect->GetChild(0).GetDescription(scope) + effect->GetChild(1).GetDescription(scope), "");
    EXPECT_EQ(Province(1).GetTimedModifiers().GetCount(), provinceCount);
    EXPECT_EQ(log.Lines(LOG_ERROR).size(), 2u);
}

TEST_F(ModifierEffects, DescriptionsNameThePlaceTheModifierAndItsDays) {
    // These short texts replace the sample ones so that the expected strings can be built exactly,
    // with each parameter in a known place.
    const std::string table = "MODIFIER_ADDED;+[$WHERE$|$WHAT$|$LONG$|$EFFECT$];x\nMODIFIER_REMOVED;-[$WHERE$|$WHAT$];x\n";
    InitTextDatabase(CMemoryBuffer(table.data(), table.size()), 1);
    const CEventScope scope(Tag("VAL"), 1);
    const std::string plague = Modifier("plague").GetName();
    const std::string values = Modifier("plague").GetValuesText();
    // $LONG$ is the duration in days as written, 730 here, and 0 for the effect without a duration
    // below.
    EXPECT_EQ(Describe("add_province_modifier = { name = plague duration = 730 }", scope),
              "+[" + Province(1).GetName() + "|" + plague + "|730|" + values + "]");
    EXPECT_EQ(Describe("add_country_modifier = { name = plague }", scope),
              "+[" + Country("VAL").GetName() + "|" + plague + "|0|" + values + "]");
    // Two effects read together describe themselves in their order, with nothing between the two
    // texts.
    EXPECT_EQ(Describe("remove_province_modifier = plague remove_country_modifier = plague", scope),
              "-[" + Province(1).GetName() + "|" + plague + "]-[" + Country("VAL").GetName() + "|" + plague + "]");
    // Brings the sample texts back in place of the two-line table.
    InitSampleTexts(1);
}

TEST_F(ModifierEffects, TheSampleDataNamesNoUnknownModifierOrDefinition) {
    // The log looked at is that of the shared world, and each search uses a fragment common to one
    // kind of message, so no particular name has to be listed.
    EXPECT_FALSE(s_world->GetLog().Contains(LOG_ERROR, "modifier-type"));
    EXPECT_FALSE(s_world->GetLog().Contains(LOG_ERROR, "in an effect"));
    EXPECT_FALSE(s_world->GetLog().Contains(LOG_ERROR, "effect-type"));
}
