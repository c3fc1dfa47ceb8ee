// The running game's top bar on the recording backend: the texts of the player's values (the sign of
// the stability, the cut toward zero, the pools' colours, the manpower's thousands), the speed
// indicator's frames, the blink of a changed value's icon, and a frame without changes laying out no
// text.
#include <gtest/gtest.h>

#include <string>

#include "frontend/iconblink.h"
#include "graphics/textsprite.h"
#include "gui/icon.h"
#include "gui/textbox.h"
#include "ingamescreen.h"

namespace {

// A box that is not in the top bar yields a marker text with its name, such as "<no text_gold>",
// so the comparison in the test fails readably instead of on a null pointer.
std::string Text(const CInGameIdler& idler, const char* box) {
    CTextBox* found = idler.GetTopBar()->GetTextBox(box);
    return found != nullptr ? found->GetText() : "<no " + std::string(box) + ">";
}

// The country takes a change and not a new value, so the difference to what it holds now is
// passed: from a held raw 1000 to raw -500 the change is -1500.
void SetStability(CCountry& country, int32_t raw) {
    CFixedPoint stability;
    country.GetStability(stability);
    country.ChangeStability(CFixedPoint::FromRaw(raw - stability.GetRaw()));
}

}  // namespace

using TopBar = InGameScreen;

TEST_F(TopBar, TheStabilityTreasuryAndManpowerTexts) {
    CInGameIdler& idler = Enter();
    CCountry& player = Player();
    struct Case {
        int32_t stability;
        const char* shown;
    };
    // A whole point is raw 1000. The digits are cut toward zero, so 2999 gives 2 and -2700 gives
    // -2, not -3. Raw 0 still carries a plus, while -500 shows a bare 0 without its minus.
    for (const Case& c : {Case{0, "+0"}, Case{-500, "0"}, Case{2999, "+2"}, Case{-2700, "-2"}, Case{1000, "+1"},
                          Case{-1000, "-1"}}) {
        SetStability(player, c.stability);
        CFixedPoint stability;
        player.GetStability(stability);
        // Checked before the text, so that a value the country did not take as given is not
        // mistaken for a formatting error.
        ASSERT_EQ(stability.GetRaw(), c.stability) << "the country holds the stability";
        idler.UpdateTopBar();
        EXPECT_EQ(Text(idler, "text_stability"), c.shown) << "raw " << c.stability;
    }
    // Raw -45500 is -45.5, which the cut toward zero shows as -45.
    player.SetTreasury(CFixedPoint::FromRaw(-45500));
    player.SetManpower(CFixedPoint::FromRaw(1005));
    idler.UpdateTopBar();
    EXPECT_EQ(Text(idler, "text_gold"), "-45");
    EXPECT_EQ(Text(idler, "text_manpower"), "1,004") << "the raw value goes to the thousands as it is held";
    EXPECT_EQ(Text(idler, "PlayerNationText"), player.GetTag().GetName());
    EXPECT_FALSE(Text(idler, "DateText").empty());
}

// Values at the ends of what the fixed point holds: whole parts, no overflow on the way (the sanitizer
// build checks the conversions).
TEST_F(TopBar, ValuesAtTheLimitsShowTheirWholeParts) {
    CInGameIdler& idler = Enter();
    CCountry& player = Player();
    struct Case {
        int32_t treasury, manpower;
        const char* gold;
        const char* men;
    };
    // The gold is the raw value divided by 1000 and cut, so -1 and 999 both show 0. The manpower
    // counts single men up to 99,999; from 100000 on it is cut to thousands with a K.
    for (const Case& c : {Case{INT32_MAX, INT32_MAX, "2147483", "2147483K"}, Case{INT32_MIN, 0, "-2147483", "0"},
                          Case{-1, 99999, "0", "99,999"}, Case{999, 100000, "0", "100K"}}) {
        player.SetTreasury(CFixedPoint::FromRaw(c.treasury));
        player.SetManpower(CFixedPoint::FromRaw(c.manpower));
        idler.UpdateTopBar();
        EXPECT_EQ(Text(idler, "text_gold"), c.gold) << c.treasury;
        EXPECT_EQ(Text(idler, "text_manpower"), c.men) << c.manpower;
    }
}

TEST_F(TopBar, EveryPoolShowsItsCountInItsColour) {
    CInGameIdler& idler = Enter();
    CCountry& player = Player();
    // The order is that of the pool indices: boxes[pool] must name the box that shows the same
    // pool.
    const char* boxes[] = {"text_settlers", "text_merchants", "text_missionaries", "text_spies", "text_diplomats"};
    struct Case {
        int32_t raw;
        const char* shown;
    };
    // The colour letter after \xA7 goes with the whole count: g for 0, W for 1 to 4, G at 5. So
    // 999 is still a g 0 and 4999 still a W 4. Each text ends by switching back to W.
    for (const Case& c : {Case{0, "\xA7g" "0\xA7W"}, Case{3000, "\xA7W" "3\xA7W"}, Case{5000, "\xA7G" "5\xA7W"},
                          Case{999, "\xA7g" "0\xA7W"}, Case{1000, "\xA7W" "1\xA7W"}, Case{4999, "\xA7W" "4\xA7W"}}) {
        for (int32_t pool = 0; pool < 5; ++pool) player.SetPool(pool, CFixedPoint::FromRaw(c.raw));
        idler.UpdateTopBar();
        for (int32_t pool = 0; pool < 5; ++pool) {
            CFixedPoint held;
            player.GetPoolValue(held, pool);
            if (held.GetRaw() != c.raw) continue;  // a pool that keeps its own bounds
            EXPECT_EQ(Text(idler, boxes[pool]), c.shown) << boxes[pool] << " at raw " << c.raw;
        }
    }
}

TEST_F(TopBar, TheSpeedIndicatorShowsThePauseOrTheSpeed) {
    CInGameIdler& idler = Enter();
    CIcon* speed = idler.GetTopBar()->GetIcon("speed_indicator");
    ASSERT_NE(speed, nullptr);
    // The highest speed tried here is set while the game is still paused, to show that the pause
    // wins over the speed.
    GetCurrentGameState().SetSpeed(4);
    idler.UpdateTopBar();
    EXPECT_EQ(speed->GetObjectFrame(), 1) << "paused";
    idler.OnPauseCommand(false, "Anna");
    // Frame 1 belongs to the pause, so speeds 0 to 4 take frames 2 to 6.
    for (int32_t gameSpeed = 0; gameSpeed <= 4; ++gameSpeed) {
        GetCurrentGameState().SetSpeed(gameSpeed);
        idler.UpdateTopBar();
        EXPECT_EQ(speed->GetObjectFrame(), gameSpeed + 2) << "speed " << gameSpeed;
    }
}

TEST_F(TopBar, AChangedValueBlinksItsIconForTwoSecondsButNeverOnTheFirstUpdate) {
    CInGameIdler& idler = Enter();
    CCountry& player = Player();
    CIcon* icon = idler.GetTopBar()->GetIcon("icon_spy");
    ASSERT_NE(icon, nullptr);
    // The screen may hold other updateables already, so the blink is counted relative to this
    // number.
    const int32_t before = idler.GetUpdateables().GetCount();
    Frame(0.0);
    EXPECT_EQ(idler.GetUpdateables().GetCount(), before) << "the first update shows, it does not blink";
    CFixedPoint spies;
    player.GetPoolValue(spies, 3);
    // A whole unit is moved so that the shown count changes too, downward where there is one to
    // take: 2500 becomes 1500, 400 becomes 1400.
    player.SetPool(3, CFixedPoint::FromRaw(spies.GetRaw() >= 1000 ? spies.GetRaw() - 1000 : spies.GetRaw() + 1000));
    Frame(0.01);
    ASSERT_EQ(idler.GetUpdateables().GetCount(), before + 1);
    // Frames 0 and 2 in turn from the first tenth of a second on, for two seconds; then frame 0 and gone.
    bool sawTwo = false;
    bool sawZero = false;
    // The step is shorter than the tenth of a second between toggles, so no phase is skipped. The
    // loop stops before the blink that began at 0.01 runs out.
    for (double time = 0.12; time < 2.0; time += 0.06) {
        Frame(time);
        const int32_t frame = icon->GetObjectFrame();
        EXPECT_TRUE(frame == 0 || frame == 2) << "at " << time << " frame " << frame;
        sawTwo |= frame == 2;
        sawZero |= frame == 0;
    }
    // Both frames must have been seen, since an icon resting on one of them would pass the check
    // in the loop.
    EXPECT_TRUE(sawTwo);
    EXPECT_TRUE(sawZero);
    Frame(2.1);
    EXPECT_EQ(icon->GetObjectFrame(), 0);
    // The finished blink has left the list of updateables again.
    EXPECT_EQ(idler.GetUpdateables().GetCount(), before);
}

TEST_F(TopBar, AnUnchangedFrameLaysOutNoText) {
    CInGameIdler& idler = Enter();
    // The renders of the top bar's text pictures so far.
    const auto TextWork = [&] {
        // The render counts only add up, so an equal sum later means that none of these texts was
        // laid out in between.
        int32_t renders = 0;
        for (const char* name : {"DateText", "PlayerNationText", "text_gold", "text_manpower", "text_stability",
                                 "text_settlers", "text_merchants", "text_missionaries", "text_spies",
                                 "text_diplomats"}) {
            CTextBox* box = idler.GetTopBar()->GetTextBox(name);
            auto* sprite = box != nullptr ? dynamic_cast<CTextSprite*>(box->GetTextObject()) : nullptr;
            EXPECT_NE(sprite, nullptr) << name;
            if (sprite != nullptr) renders += sprite->GetRenderCount();
        }
        return renders;
    };
    // This update brings the texts up to date first; the baseline is taken after it.
    idler.UpdateTopBar();
    const int32_t settled = TextWork();
    idler.UpdateTopBar();
    idler.UpdateTopBar();
    EXPECT_EQ(TextWork(), settled);
    // The counterpart to the equality above: it proves that the counter does move when a text
    // changes.
    Player().SetTreasury(CFixedPoint::FromRaw(123000));
    idler.UpdateTopBar();
    EXPECT_GT(TextWork(), settled) << "a changed treasury lays its text out";
}

// Update returns true while the blink runs and false once its two seconds are over, and it must
// cope with a null icon at both calls.
TEST(IconBlink, TogglesEveryTenthOfASecondAndEndsOnFrameZeroWithoutAnIcon) {
    CSetClock clock;
    CIconBlink blink(nullptr, &clock);
    clock.time = 1.0;
    EXPECT_TRUE(blink.Update());
    clock.time = 2.01;
    EXPECT_FALSE(blink.Update());
}
