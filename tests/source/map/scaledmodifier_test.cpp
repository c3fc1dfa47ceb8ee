// The sources that a province or a country scales from built-ins for itself: filled from the built-in
// at the factor, left alone while built-in (at its stamp) and factor stay, filled again from the
// built-in when either changes, the built-in edited in place included, or when the source was changed
// otherwise and forgotten.
#include <gtest/gtest.h>

#include "../definitions/databasetestsupport.h"
#include "definitions/modifierdefinition.h"
#include "map/scaledmodifier.h"

using database_test::CModifierTypes;

namespace {

// Two built-ins: a tax of 0.1 and a manpower of 0.04.
class ScaledModifier : public testing::Test {
protected:
    void SetUp() override {
        tax.SetValue(MODIFIER_LOCAL_TAX_MODIFIER, CFixedPoint::FromRaw(100));
        manpower.SetValue(MODIFIER_LOCAL_MANPOWER, CFixedPoint::FromRaw(40));
    }

    CModifierTypes types;
    CStaticModifier tax{"tax"};
    CStaticModifier manpower{"manpower"};
};

}  // namespace

TEST_F(ScaledModifier, HoldsItsBuiltInAtTheLastFactor) {
    struct Case {
        const char* what;
        const CStaticModifier* builtin;
        bool scaled;
        int32_t factor;
        bool changedByHand;  // scaled by three and forgotten before the fill
        int32_t tax;
        int32_t manpower;
        // Values of the tax built-in set in place before the fill (0: left as they are).
        int32_t taxInPlace = 0;
        int32_t manpowerInPlace = 0;
    };
    // A holder of one source, as provinces and countries hold theirs.
    CScaledSources<1> sources;
    const CScaledModifier& source = sources[0];
    for (const Case& c : std::initializer_list<Case>{
             {"first fill", &tax, true, 2000, false, 200, 0},
             {"the same again", &tax, true, 2000, false, 200, 0},
             {"another factor scales the built-in, not the values held", &tax, true, 500, false, 50, 0},
             {"another built-in", &manpower, true, 500, false, 0, 20},
             {"unscaled: a copy", &manpower, false, 0, false, 0, 40},
             {"changed otherwise and forgotten", &manpower, false, 0, true, 0, 40},
             {"back to a factor", &tax, true, 0, false, 0, 0},
             {"values scaled to 0 are made again from the built-in", &tax, true, 3000, false, 300, 0},
             {"a negative factor", &tax, true, -1500, false, -150, 0},
             {"the built-in edited in place, at the same factor", &tax, true, -1500, false, -300, 0, 200},
             {"the built-in given a value in place, at another factor", &tax, true, 2000, false, 400, 20, 0, 10}}) {
        SCOPED_TRACE(c.what);
        if (c.taxInPlace != 0) tax.SetValue(MODIFIER_LOCAL_TAX_MODIFIER, CFixedPoint::FromRaw(c.taxInPlace));
        if (c.manpowerInPlace != 0) tax.SetValue(MODIFIER_LOCAL_MANPOWER, CFixedPoint::FromRaw(c.manpowerInPlace));
        if (c.changedByHand) {
            sources.ScaleHeld(0, CFixedPoint(3));
        }
        const CFixedPoint factor = CFixedPoint::FromRaw(c.factor);
        EXPECT_EQ(&sources.Fill(0, *c.builtin, c.scaled ? &factor : nullptr), &source);
        EXPECT_EQ(source.GetValue(MODIFIER_LOCAL_TAX_MODIFIER).GetRaw(), c.tax);
        EXPECT_EQ(source.GetValue(MODIFIER_LOCAL_MANPOWER).GetRaw(), c.manpower);
        // Added to a total, it adds what it holds: its marks cover its values.
        CModifier total;
        total.Add(source);
        EXPECT_EQ(total.GetValue(MODIFIER_LOCAL_MANPOWER).GetRaw(), c.manpower);
        EXPECT_EQ(source.GetTag(), c.builtin->GetTag());
        ASSERT_EQ(sources.FindFill(source), &sources.GetFill(0));
        EXPECT_EQ(sources.GetFill(0).builtin, c.builtin);
        EXPECT_EQ(sources.GetFill(0).scaled, c.scaled);
        EXPECT_EQ(sources.FindFill(*c.builtin), nullptr);
    }
}

TEST_F(ScaledModifier, EachSlotKeepsItsOwnFill) {
    // Two slots of one holder: a fill that finds its slot as it was leaves the source untouched (its
    // stamp stays), and what one slot does leaves the other's source and fill alone.
    CScaledSources<2> sources;
    const auto fill = [&sources](size_t slot, const CStaticModifier& builtin, int32_t raw) {
        const CFixedPoint factor = CFixedPoint::FromRaw(raw);
        sources.Fill(slot, builtin, &factor);
    };
    const auto held = [&sources](size_t slot, int32_t type) { return sources[slot].GetValue(type).GetRaw(); };
    fill(0, tax, 2000);
    fill(1, manpower, 500);
    const uint64_t taxStamp = sources[0].GetVersion();
    const uint64_t manpowerStamp = sources[1].GetVersion();
    fill(0, tax, 2000);
    fill(1, manpower, 500);
    EXPECT_EQ(sources[0].GetVersion(), taxStamp);
    EXPECT_EQ(sources[1].GetVersion(), manpowerStamp);

    fill(0, tax, 1000);
    EXPECT_NE(sources[0].GetVersion(), taxStamp);
    EXPECT_EQ(held(0, MODIFIER_LOCAL_TAX_MODIFIER), 100);
    EXPECT_EQ(sources[1].GetVersion(), manpowerStamp);
    EXPECT_EQ(held(1, MODIFIER_LOCAL_MANPOWER), 20);

    sources.ScaleHeld(1, CFixedPoint(2));
    EXPECT_EQ(held(1, MODIFIER_LOCAL_MANPOWER), 40);
    EXPECT_EQ(sources.GetFill(1).builtin, nullptr);
    EXPECT_EQ(sources.GetFill(0).builtin, &tax);
    EXPECT_EQ(sources.GetFill(0).factor, 1000);
    fill(1, manpower, 500);  // no longer the built-in's: filled afresh
    EXPECT_EQ(held(1, MODIFIER_LOCAL_MANPOWER), 20);
    EXPECT_EQ(sources.GetFill(1).builtin, &manpower);
    EXPECT_EQ(held(0, MODIFIER_LOCAL_TAX_MODIFIER), 100);
}

TEST_F(ScaledModifier, AFactorThatScalesAlikeKeepsTheFactorHeld) {
    // A built-in of small values, as a city's population scales: 0.001 a unit and 0.002 a unit.
    CStaticModifier population{"population"};
    population.SetValue(MODIFIER_LOCAL_MANPOWER, CFixedPoint::FromRaw(1));
    population.SetValue(MODIFIER_SUPPLY_LIMIT, CFixedPoint::FromRaw(-2));
    struct Case {
        const char* what;
        const CStaticModifier* builtin;
        int32_t factor;
        int32_t named;     // the factor FillAlike leaves to be named
        bool refilled;     // the source's stamp moved
        int32_t manpower;  // what the source holds after
        int32_t supply;
    };
    CScaledSources<1> sources;
    const CScaledModifier& source = sources[0];
    for (const Case& c : std::initializer_list<Case>{
             {"first fill", &population, 5123, 5123, true, 5, -10},
             {"a factor that scales alike", &population, 5499, 5123, false, 5, -10},
             {"alike to the factor held, not to the last asked", &population, 5000, 5123, false, 5, -10},
             {"the smaller value moves first", &population, 5500, 5500, true, 5, -11},
             {"alike on the negative side", &population, -1999, -1999, true, -1, 3},
             {"-1.999 and -1.500 truncate alike", &population, -1500, -1999, false, -1, 3},
             {"another built-in at a factor alike for the first", &tax, -1999, -1999, true, 0, 0},
             {"back to the first built-in: filled afresh", &population, -1999, -1999, true, -1, 3}}) {
        SCOPED_TRACE(c.what);
        const uint64_t stamp = source.GetVersion();
        CFixedPoint factor = CFixedPoint::FromRaw(c.factor);
        EXPECT_EQ(&sources.FillAlike(0, *c.builtin, factor), &source);
        EXPECT_EQ(factor.GetRaw(), c.named);
        EXPECT_EQ(sources.GetFill(0).factor, c.named);
        EXPECT_EQ(source.GetVersion() != stamp, c.refilled);
        EXPECT_EQ(source.GetValue(MODIFIER_LOCAL_MANPOWER).GetRaw(), c.manpower);
        EXPECT_EQ(source.GetValue(MODIFIER_SUPPLY_LIMIT).GetRaw(), c.supply);
        // The source holds the built-in at the factor asked, as a fill from nothing makes it.
        CScaledSources<1> afresh;
        const CFixedPoint asked = CFixedPoint::FromRaw(c.factor);
        const CScaledModifier& made = afresh.Fill(0, *c.builtin, &asked);
        for (int32_t type = 0; type < made.GetCount(); ++type)
            ASSERT_EQ(source.GetValue(type), made.GetValue(type)) << type;
    }
    // The built-in edited in place is filled afresh, whatever the factor.
    population.SetValue(MODIFIER_LOCAL_MANPOWER, CFixedPoint::FromRaw(1000));
    CFixedPoint factor = CFixedPoint::FromRaw(-1500);
    sources.FillAlike(0, population, factor);
    EXPECT_EQ(factor.GetRaw(), -1500);
    EXPECT_EQ(source.GetValue(MODIFIER_LOCAL_MANPOWER).GetRaw(), -1500);
    // A source held unscaled is scaled afresh.
    sources.Fill(0, population, nullptr);
    factor = CFixedPoint::FromRaw(1000);
    sources.FillAlike(0, population, factor);
    EXPECT_TRUE(sources.GetFill(0).scaled);
    EXPECT_EQ(source.GetValue(MODIFIER_LOCAL_MANPOWER).GetRaw(), 1000);
}
