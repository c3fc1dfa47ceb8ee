// Animation sets and controllers built in code: sampling between keys, looping, the cross-fade the
// animated models key, stopping a fade, clones that run on their own, and refused calls.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "gfx/mesh/animation.h"

namespace {
// Checks keyframed animation sets and the controller that plays them, using small sets whose
// results can be worked out by hand. A set gives scale, rotation and translation at a position in
// seconds. A controller plays registered sets on weighted tracks; AdvanceTime moves the time, the
// tracks and their keyed events, then writes the blended matrices into the registered SFrames
// members. Those matrices are therefore compared after an advance, which may be of length zero.
constexpr float kPi = 3.14159265358979f;

// A quaternion holds half the angle, in the order x, y, z, w: a turn of 90° gives z = w = 0.7071.
SGfxQuaternion RotationZ(float angle) { return {0.0f, 0.0f, std::sin(angle / 2), std::cos(angle / 2)}; }

// Rotation about z, then the translation, as D3D composes a frame matrix.
SGfxMatrix RotationZThenTranslation(float angle, SGfxVector3 t) {
    SGfxMatrix m;
    GfxMatrixRotationZ(&m, angle);
    // The translation sits in the fourth row, so the tests read a bone's x from m[3][0].
    m.m[3][0] = t.x;
    m.m[3][1] = t.y;
    m.m[3][2] = t.z;
    return m;
}

void ExpectNear(const SGfxMatrix& actual, const SGfxMatrix& expected, const std::string& what) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-4f) << what << " m" << r << c;
    }
}

// 10 ticks a second, 20 ticks long: "Bone" moves 0 → 10 → 0 along x and turns 0 → 90° → 0 about z.
std::shared_ptr<CGfxAnimationSet> WaveSet() {
    std::shared_ptr<CGfxAnimationSet> set;
    // Key times are in ticks while positions are in seconds: 20 ticks at 10 a second make a period
    // of 2 s, and the key at tick 10 is reached at 1.0 s.
    EXPECT_EQ(GfxCreateKeyframedAnimationSet("wave", 10.0, 20.0, &set), EGfxResult::Ok);
    // The rotation keys are given out of time order on purpose, so the sampling tests pass only if
    // registration accepts any order. The empty first list means no scale keys, which samples as
    // scale 1.
    EXPECT_EQ(set->RegisterAnimationSRTKeys("Bone", {},
                                            {{20.0f, RotationZ(0.0f)}, {0.0f, RotationZ(0.0f)},
                                             {10.0f, RotationZ(kPi / 2)}},
                                            {{0.0f, {0, 0, 0}}, {10.0f, {10, 0, 0}}, {20.0f, {0, 0, 0}}}),
              EGfxResult::Ok);
    return set;
}

// 10 ticks a second, 4 s long: "Bone" moves 10 units along x a second, "Arm" stands at (1, 2, 3).
std::shared_ptr<CGfxAnimationSet> WalkSet() {
    std::shared_ptr<CGfxAnimationSet> set;
    EXPECT_EQ(GfxCreateKeyframedAnimationSet("walk", 10.0, 40.0, &set), EGfxResult::Ok);
    // 40 units over 40 ticks, or 4 s, give the 10 units a second that the cross-fade figures build
    // on.
    EXPECT_EQ(set->RegisterAnimationSRTKeys("Bone", {}, {}, {{0.0f, {0, 0, 0}}, {40.0f, {40, 0, 0}}}), EGfxResult::Ok);
    // A single key holds its value at every position.
    EXPECT_EQ(set->RegisterAnimationSRTKeys("Arm", {}, {}, {{0.0f, {1, 2, 3}}}), EGfxResult::Ok);
    return set;
}

// One key: "Bone" stands at (0, 100, 0), scaled by 2.
std::shared_ptr<CGfxAnimationSet> StandSet() {
    std::shared_ptr<CGfxAnimationSet> set;
    EXPECT_EQ(GfxCreateKeyframedAnimationSet("stand", 10.0, 10.0, &set), EGfxResult::Ok);
    EXPECT_EQ(set->RegisterAnimationSRTKeys("Bone", {{0.0f, {2, 2, 2}}}, {}, {{0.0f, {0, 100, 0}}}), EGfxResult::Ok);
    return set;
}

// Targets that the controller writes into. "still" starts away from the identity, so a controller
// that reset outputs no set animates would be noticed.
struct SFrames {
    SGfxMatrix bone = GfxIdentityMatrix();
    SGfxMatrix arm = GfxIdentityMatrix();
    SGfxMatrix still = RotationZThenTranslation(0.0f, {7, 8, 9});
};

// Makes a controller with room for 3 outputs, 4 sets, 2 tracks and 8 events. The clone and misuse
// tests rely on these numbers, and the three outputs registered here fill their room. The
// controller keeps the addresses of the matrices, so frames must outlive it.
std::shared_ptr<CGfxAnimationController> Controller(SFrames& frames) {
    std::shared_ptr<CGfxAnimationController> controller;
    EXPECT_EQ(GfxCreateAnimationController(3, 4, 2, 8, &controller), EGfxResult::Ok);
    EXPECT_EQ(controller->RegisterAnimationOutput("Bone", &frames.bone), EGfxResult::Ok);
    EXPECT_EQ(controller->RegisterAnimationOutput("Arm", &frames.arm), EGfxResult::Ok);
    EXPECT_EQ(controller->RegisterAnimationOutput("Still", &frames.still), EGfxResult::Ok);
    return controller;
}

// The animated model's one-second cross-fade at the controller's time, to a new track that starts still,
// invisible and at its beginning.
void CrossFade(CGfxAnimationController& controller, uint32_t from, uint32_t to,
               const std::shared_ptr<CGfxAnimationSet>& set) {
    // Read once, so that all the ramps and the disabling share one start time.
    double t = controller.GetTime();
    // The set must already be registered with the controller, or this is refused. A failed ASSERT
    // returns from this helper only, and the calling test goes on.
    ASSERT_EQ(controller.SetTrackAnimationSet(to, set), EGfxResult::Ok);
    controller.SetTrackSpeed(to, 0.0f);
    controller.SetTrackWeight(to, 0.0f);
    controller.SetTrackPosition(to, 0.0);
    // Clears what an earlier fade may have left pending, which would otherwise go on changing the
    // same tracks. It also frees room: a fade keys five events, so two of them would not fit into
    // eight.
    controller.UnkeyAllTrackEvents(from);
    controller.UnkeyAllTrackEvents(to);
    EXPECT_EQ(controller.KeyTrackSpeed(from, 0.0f, t, 1.0), EGfxResult::Ok);
    EXPECT_EQ(controller.KeyTrackWeight(from, 0.0f, t, 1.0), EGfxResult::Ok);
    // The old track is switched off exactly when its ramps end. Any earlier and it would drop out
    // of the blend while it still had weight.
    EXPECT_EQ(controller.KeyTrackEnable(from, false, t + 1.0), EGfxResult::Ok);
    // The new track can be enabled at once, because with weight 0 it adds nothing until its ramp
    // raises it.
    controller.SetTrackEnable(to, true);
    EXPECT_EQ(controller.KeyTrackSpeed(to, 1.0f, t, 1.0), EGfxResult::Ok);
    EXPECT_EQ(controller.KeyTrackWeight(to, 1.0f, t, 1.0), EGfxResult::Ok);
}

SGfxTrackDesc Desc(const CGfxAnimationController& controller, uint32_t track) {
    SGfxTrackDesc desc;
    EXPECT_EQ(controller.GetTrackDesc(track, &desc), EGfxResult::Ok);
    return desc;
}
}  // namespace

TEST(AnimationSet, SamplesBetweenKeysAndLoops) {
    auto set = WaveSet();
    EXPECT_DOUBLE_EQ(set->GetPeriod(), 2.0);
    struct Case { double position; float angle; float x; };
    // For example, 0.25 s is tick 2.5, a quarter of the way from tick 0 to tick 10, so x is 2.5
    // and the angle 22.5°. Position -1.5 folds to 0.5.
    for (auto c : std::initializer_list<Case>{
             {0.0, 0.0f, 0.0f},        // first key
             {0.5, kPi / 4, 5.0f},     // halfway: slerp of the rotation, lerp of the translation
             {0.25, kPi / 8, 2.5f},    // a quarter of the way
             {1.0, kPi / 2, 10.0f},    // second key
             {1.5, kPi / 4, 5.0f},     // on the way back
             {2.5, kPi / 4, 5.0f},     // past the period: loops
             {4.25, kPi / 8, 2.5f},    // two loops on
             {-1.5, kPi / 4, 5.0f}}) { // negative positions loop too
        SGfxVector3 scale, translation;
        SGfxQuaternion rotation;
        // The position is folded into the period first and only then sampled. Index 0 is "Bone",
        // the only animation in this set.
        ASSERT_EQ(set->GetSRT(set->GetPeriodicPosition(c.position), 0, &scale, &rotation, &translation), EGfxResult::Ok);
        EXPECT_EQ(scale, (SGfxVector3{1, 1, 1})) << c.position;
        EXPECT_NEAR(translation.x, c.x, 1e-5f) << c.position;
        SGfxQuaternion expected = RotationZ(c.angle);
        // A quaternion and its negative are the same rotation, but this comparison also fixes the
        // sign.
        EXPECT_NEAR(rotation.z, expected.z, 1e-5f) << c.position;
        EXPECT_NEAR(rotation.w, expected.w, 1e-5f) << c.position;
    }
}

TEST(AnimationSet, PeriodicPositions) {
    auto set = WaveSet();
    struct Case { double position; double periodic; };
    // A position of exactly one period folds to 0, not to 2.0, and a negative one counts back from
    // the end: -0.5 gives 1.5. NaN and infinity have no place in the loop and give 0.
    for (auto c : std::initializer_list<Case>{{0.0, 0.0}, {1.999, 1.999}, {2.0, 0.0}, {3.0, 1.0}, {-0.5, 1.5},
                                              {std::numeric_limits<double>::quiet_NaN(), 0.0},
                                              {std::numeric_limits<double>::infinity(), 0.0}}) {
        EXPECT_NEAR(set->GetPeriodicPosition(c.position), c.periodic, 1e-12) << c.position;
    }
    std::shared_ptr<CGfxAnimationSet> empty;
    // A duration of zero is allowed. Its period is 0, so every position must fold to 0 without a
    // division by the period spoiling the result.
    ASSERT_EQ(GfxCreateKeyframedAnimationSet("empty", 4800.0, 0.0, &empty), EGfxResult::Ok);
    EXPECT_EQ(empty->GetPeriodicPosition(3.5), 0.0);
}

TEST(AnimationSet, RefusesBadTimingAndKeys) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { double ticksPerSecond; double duration; };
    // The rate must be finite and above zero; the duration must be a number and not negative.
    for (auto c : std::initializer_list<Case>{{0.0, 10.0}, {-1.0, 10.0}, {nan, 10.0}, {10.0, -1.0}, {10.0, nan},
                                              {std::numeric_limits<double>::infinity(), 10.0}}) {
        std::shared_ptr<CGfxAnimationSet> set;
        EXPECT_EQ(GfxCreateKeyframedAnimationSet("bad", c.ticksPerSecond, c.duration, &set), EGfxResult::InvalidCall)
            << c.ticksPerSecond << " " << c.duration;
        EXPECT_EQ(set, nullptr);
    }
    auto set = WaveSet();
    EXPECT_EQ(set->RegisterAnimationSRTKeys("Bone", {}, {}, {}), EGfxResult::InvalidCall);
    EXPECT_EQ(set->RegisterAnimationSRTKeys("", {}, {}, {}), EGfxResult::InvalidCall);
    EXPECT_EQ(set->RegisterAnimationSRTKeys("Nan", {}, {}, {{std::nanf(""), {0, 0, 0}}}), EGfxResult::InvalidCall);
    EXPECT_EQ(set->RegisterAnimationSRTKeys("Inf", {{0.0f, {0, INFINITY, 0}}}, {}, {}), EGfxResult::InvalidCall);
    // The refused calls leave nothing behind: only "Bone" from WaveSet is counted.
    EXPECT_EQ(set->GetNumAnimations(), 1u);
    SGfxVector3 s, t;
    SGfxQuaternion r;
    // Index 1 is the first one past the only animation. The name lookup below answers a bad index
    // with an empty string instead of an error code.
    EXPECT_EQ(set->GetSRT(0.0, 1, &s, &r, &t), EGfxResult::InvalidCall);
    EXPECT_EQ(set->GetAnimationNameByIndex(5), "");
}

TEST(AnimationController, WritesSampledFramesAndLeavesOthers) {
    SFrames frames;
    // Copied before any advance, to have the starting value to compare with at the end.
    const SGfxMatrix still = frames.still;
    auto controller = Controller(frames);
    auto wave = WaveSet();
    ASSERT_EQ(controller->RegisterAnimationSet(wave), EGfxResult::Ok);
    // The set has to be registered before a track accepts it. Nothing else is needed to play it,
    // since a track starts enabled with speed and weight 1.
    ASSERT_EQ(controller->SetTrackAnimationSet(0, wave), EGfxResult::Ok);
    struct Case { double step; double time; float angle; float x; };
    // The steps add up to the times beside them. The last one jumps from 1.0 to 2.5 s, past the
    // period of 2, and shows the pose of 0.5 s.
    for (auto c : std::initializer_list<Case>{
             {0.0, 0.0, 0.0f, 0.0f}, {0.5, 0.5, kPi / 4, 5.0f}, {0.5, 1.0, kPi / 2, 10.0f}, {1.5, 2.5, kPi / 4, 5.0f}}) {
        ASSERT_EQ(controller->AdvanceTime(c.step), EGfxResult::Ok);
        EXPECT_DOUBLE_EQ(controller->GetTime(), c.time);
        ExpectNear(frames.bone, RotationZThenTranslation(c.angle, {c.x, 0, 0}), "bone at " + std::to_string(c.time));
    }
    EXPECT_EQ(frames.still, still);            // no set moves it
    EXPECT_EQ(frames.arm, GfxIdentityMatrix());  // the wave lacks it
    // The track keeps its unfolded position, 2.5 in a period of 2; the folding happens when the
    // set is sampled.
    EXPECT_DOUBLE_EQ(Desc(*controller, 0).position, 2.5);
}

TEST(AnimationController, CrossFadeWeightsAndFrames) {
    // Steps from the start of the fade, taken one by one or at once: the fade's ramps are integrated
    // exactly either way.
    struct Case { std::vector<double> steps; };
    for (const auto& c : std::vector<Case>{{{0.0, 0.5, 0.5}}, {{1.0}}, {{0.25, 0.25, 0.5}}}) {
        SFrames frames;
        auto controller = Controller(frames);
        auto walk = WalkSet();
        auto stand = StandSet();
        controller->RegisterAnimationSet(walk);
        controller->RegisterAnimationSet(stand);
        controller->SetTrackAnimationSet(0, walk);
        // The fade thus starts at controller time 1 with the walk at position 1, where the bone
        // stands at x = 10.
        ASSERT_EQ(controller->AdvanceTime(1.0), EGfxResult::Ok);
        CrossFade(*controller, 0, 1, stand);

        struct Expected { double elapsed; float oldWeight; float oldSpeed; double oldPosition; bool oldEnabled;
                          float newWeight; float newSpeed; double newPosition; SGfxMatrix bone; };
        // In the first half second the old speed falls from 1 to 0.5, on average 0.75, so the walk
        // moves 0.375 s to 1.375 and its bone to x = 13.75. Each set has weight 0.5 here: x is
        // half of 13.75 and y half of 100.
        SGfxMatrix half = RotationZThenTranslation(0.0f, {0.5f * 13.75f, 50.0f, 0.0f});
        half.m[0][0] = half.m[1][1] = half.m[2][2] = 1.5f;  // scale 1 and 2 blended
        // The new speed averages 0.25 in the first half second, which gives position 0.125. Over
        // the whole second both speeds average 0.5, so the old track ends at 1.5 and the new one
        // at 0.5.
        const Expected expected[] = {
            {0.0, 1.0f, 1.0f, 1.0, true, 0.0f, 0.0f, 0.0, RotationZThenTranslation(0.0f, {10, 0, 0})},
            {0.5, 0.5f, 0.5f, 1.375, true, 0.5f, 0.5f, 0.125, half},
            {1.0, 0.0f, 0.0f, 1.5, false, 1.0f, 1.0f, 0.5, [] {
                 SGfxMatrix m = RotationZThenTranslation(0.0f, {0, 100, 0});
                 m.m[0][0] = m.m[1][1] = m.m[2][2] = 2.0f;
                 return m;
             }()}};
        double elapsed = 0.0;
        for (double step : c.steps) {
            ASSERT_EQ(controller->AdvanceTime(step), EGfxResult::Ok);
            elapsed += step;
            for (const Expected& e : expected) {
                // The exact comparison works because steps of 0.25, 0.5 and 1.0 add up without
                // rounding. Steps such as 0.1 could miss a row, and its checks would be skipped
                // silently.
                if (e.elapsed != elapsed) continue;
                std::string what = "at " + std::to_string(elapsed) + " of steps " + std::to_string(c.steps.size());
                SGfxTrackDesc from = Desc(*controller, 0), to = Desc(*controller, 1);
                EXPECT_FLOAT_EQ(from.weight, e.oldWeight) << what;
                EXPECT_FLOAT_EQ(from.speed, e.oldSpeed) << what;
                EXPECT_NEAR(from.position, e.oldPosition, 1e-9) << what;
                EXPECT_EQ(from.enable, e.oldEnabled) << what;
                EXPECT_FLOAT_EQ(to.weight, e.newWeight) << what;
                EXPECT_FLOAT_EQ(to.speed, e.newSpeed) << what;
                EXPECT_NEAR(to.position, e.newPosition, 1e-9) << what;
                EXPECT_TRUE(to.enable) << what;
                ExpectNear(frames.bone, e.bone, "bone " + what);
                // Only the old set moves the arm: it keeps the old set's matrix while that track counts.
                if (e.oldEnabled && e.oldWeight > 0.0f) ExpectNear(frames.arm, RotationZThenTranslation(0.0f, {1, 2, 3}), "arm " + what);
            }
        }
        EXPECT_DOUBLE_EQ(controller->GetTime(), 2.0);
        // Finished events are dropped, so they no longer take up room.
        EXPECT_EQ(controller->GetNumPendingEvents(), 0u);
    }
}

TEST(AnimationController, UnkeyingStopsAFade) {
    SFrames frames;
    auto controller = Controller(frames);
    auto walk = WalkSet();
    auto stand = StandSet();
    controller->RegisterAnimationSet(walk);
    controller->RegisterAnimationSet(stand);
    controller->SetTrackAnimationSet(0, walk);
    controller->AdvanceTime(1.0);
    CrossFade(*controller, 0, 1, stand);
    controller->AdvanceTime(0.5);
    // Unkeying leaves speed and weight at the values the ramps had reached, 0.5 halfway through;
    // they jump neither back nor to their targets.
    EXPECT_EQ(controller->UnkeyAllTrackEvents(0), EGfxResult::Ok);
    EXPECT_EQ(controller->UnkeyAllTrackEvents(1), EGfxResult::Ok);
    EXPECT_EQ(controller->GetNumPendingEvents(), 0u);
    controller->AdvanceTime(1.0);
    SGfxTrackDesc from = Desc(*controller, 0), to = Desc(*controller, 1);
    EXPECT_FLOAT_EQ(from.weight, 0.5f);
    EXPECT_FLOAT_EQ(from.speed, 0.5f);
    EXPECT_TRUE(from.enable);  // the disabling was unkeyed too
    // Another second at the frozen speed of 0.5 adds 0.5 to each track: 1.375 becomes 1.875, and
    // 0.125 becomes 0.625 below.
    EXPECT_NEAR(from.position, 1.875, 1e-9);
    EXPECT_FLOAT_EQ(to.weight, 0.5f);
    EXPECT_NEAR(to.position, 0.625, 1e-9);
    // The walk at 1.875 s puts the bone at 18.75 and counts half; the standing pose adds nothing
    // along x.
    EXPECT_NEAR(frames.bone.m[3][0], 0.5f * 18.75f, 1e-4f);
}

TEST(AnimationController, LaterEventsWaitAndTakeOver) {
    SFrames frames;
    auto controller = Controller(frames);
    // No set is on this track. Its events run all the same, so the weight can be followed alone.
    controller->SetTrackWeight(0, 0.0f);
    ASSERT_EQ(controller->KeyTrackWeight(0, 1.0f, 1.0, 2.0), EGfxResult::Ok);   // from 1 s to 3 s
    // The second ramp starts from the value reached when it begins. At 2 s the first is halfway to
    // 1, so the weight falls from 0.5 to 0 by 3 s and is 0.25 at 2.5 s. The first ramp does not
    // come back, though it was keyed to last until 3 s too.
    ASSERT_EQ(controller->KeyTrackWeight(0, 0.0f, 2.0, 1.0), EGfxResult::Ok);   // takes over at 2 s
    struct Case { double time; float weight; };
    for (auto c : std::initializer_list<Case>{{0.5, 0.0f}, {1.0, 0.0f}, {1.5, 0.25f}, {2.0, 0.5f}, {2.5, 0.25f},
                                              {3.0, 0.0f}, {4.0, 0.0f}}) {
        // AdvanceTime takes a step, not a time, hence the difference to the current time.
        controller->AdvanceTime(c.time - controller->GetTime());
        EXPECT_FLOAT_EQ(Desc(*controller, 0).weight, c.weight) << c.time;
    }
    EXPECT_EQ(controller->GetNumPendingEvents(), 0u);
}

TEST(AnimationController, ClonesShareSetsAndRunOnTheirOwn) {
    SFrames frames;
    auto controller = Controller(frames);
    auto wave = WaveSet();
    controller->RegisterAnimationSet(wave);
    controller->SetTrackAnimationSet(0, wave);
    controller->AdvanceTime(0.25);

    std::shared_ptr<CGfxAnimationController> clone;
    // Passing the original's own limits gives a clone of the same size, which also takes over the
    // sets, the track state and the time. Its outputs are the same matrices, so whichever
    // controller advanced last determines what the frames show.
    ASSERT_EQ(controller->CloneAnimationController(controller->GetMaxNumAnimationOutputs(),
                                                   controller->GetMaxNumAnimationSets(), controller->GetMaxNumTracks(),
                                                   controller->GetMaxNumEvents(), &clone),
              EGfxResult::Ok);
    EXPECT_EQ(clone->GetMaxNumAnimationOutputs(), 3u);
    EXPECT_EQ(clone->GetMaxNumAnimationSets(), 4u);
    EXPECT_EQ(clone->GetMaxNumTracks(), 2u);
    EXPECT_EQ(clone->GetMaxNumEvents(), 8u);
    EXPECT_EQ(clone->GetAnimationSet(0), wave);  // shared, not copied
    EXPECT_EQ(clone->GetTrackAnimationSet(0), wave);
    EXPECT_DOUBLE_EQ(clone->GetTime(), 0.25);

    // The clone has its own track state. At speed 2 a step of 0.375 s moves its track by 0.75,
    // while the original stays at 0.25 with speed 1.
    clone->SetTrackSpeed(0, 2.0f);
    clone->AdvanceTime(0.375);  // clone at 0.25 + 0.75 = 1.0 s: the second key
    ExpectNear(frames.bone, RotationZThenTranslation(kPi / 2, {10, 0, 0}), "bone by the clone");
    EXPECT_DOUBLE_EQ(Desc(*controller, 0).position, 0.25);
    EXPECT_DOUBLE_EQ(controller->GetTime(), 0.25);
    EXPECT_FLOAT_EQ(Desc(*controller, 0).speed, 1.0f);
    // A step of zero samples and writes the pose again without moving the time.
    controller->AdvanceTime(0.0);  // the original writes its own pose back
    ExpectNear(frames.bone, RotationZThenTranslation(kPi / 8, {2.5f, 0, 0}), "bone by the original");

    // More room, and fewer tracks, are fine; less room than what is in use is not.
    std::shared_ptr<CGfxAnimationController> bigger;
    // Asking for one track drops the second, so track 1 is out of range in this clone and its
    // lookup gives null.
    EXPECT_EQ(controller->CloneAnimationController(3, 6, 1, 8, &bigger), EGfxResult::Ok);
    EXPECT_EQ(bigger->GetMaxNumAnimationSets(), 6u);
    EXPECT_EQ(bigger->GetTrackAnimationSet(1), nullptr);
    std::shared_ptr<CGfxAnimationController> refused;
    // Three outputs are registered, so room for two is too little. In the next call, room for no
    // set fails because the wave is registered.
    EXPECT_EQ(controller->CloneAnimationController(2, 4, 2, 8, &refused), EGfxResult::InvalidCall);
    EXPECT_EQ(controller->CloneAnimationController(3, 0, 2, 8, &refused), EGfxResult::InvalidCall);
    EXPECT_EQ(refused, nullptr);
}

TEST(AnimationController, RefusesMisuse) {
    SFrames frames;
    auto controller = Controller(frames);
    auto wave = WaveSet();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    SGfxMatrix other;
    EXPECT_EQ(controller->RegisterAnimationOutput("Bone", &other), EGfxResult::InvalidCall);   // twice
    EXPECT_EQ(controller->RegisterAnimationOutput("Fourth", &other), EGfxResult::InvalidCall); // no room
    EXPECT_EQ(controller->SetTrackAnimationSet(0, wave), EGfxResult::InvalidCall);            // not registered
    ASSERT_EQ(controller->RegisterAnimationSet(wave), EGfxResult::Ok);
    EXPECT_EQ(controller->RegisterAnimationSet(wave), EGfxResult::InvalidCall);
    // Index 2 is the first past the two tracks, and the largest uint32_t would wrap to 0 if a
    // check added one to it.
    for (uint32_t track : {2u, 0xFFFFFFFFu}) {
        EXPECT_EQ(controller->SetTrackAnimationSet(track, wave), EGfxResult::InvalidCall);
        EXPECT_EQ(controller->SetTrackEnable(track, true), EGfxResult::InvalidCall);
        EXPECT_EQ(controller->SetTrackSpeed(track, 1.0f), EGfxResult::InvalidCall);
        EXPECT_EQ(controller->SetTrackWeight(track, 1.0f), EGfxResult::InvalidCall);
        EXPECT_EQ(controller->SetTrackPosition(track, 1.0), EGfxResult::InvalidCall);
        EXPECT_EQ(controller->KeyTrackSpeed(track, 1.0f, 0.0, 1.0), EGfxResult::InvalidCall);
        EXPECT_EQ(controller->UnkeyAllTrackEvents(track), EGfxResult::InvalidCall);
        EXPECT_EQ(controller->GetTrackAnimationSet(track), nullptr);
    }
    EXPECT_EQ(controller->SetTrackSpeed(0, std::nanf("")), EGfxResult::InvalidCall);
    EXPECT_EQ(controller->SetTrackPosition(0, nan), EGfxResult::InvalidCall);
    EXPECT_EQ(controller->KeyTrackWeight(0, 1.0f, nan, 1.0), EGfxResult::InvalidCall);
    EXPECT_EQ(controller->KeyTrackWeight(0, 1.0f, 0.0, INFINITY), EGfxResult::InvalidCall);
    // Time only runs forward: negative steps are refused as well as NaN and infinity, and the time
    // stays at 0.
    for (double step : {-0.5, nan, static_cast<double>(INFINITY)}) {
        EXPECT_EQ(controller->AdvanceTime(step), EGfxResult::InvalidCall) << step;
    }
    EXPECT_EQ(controller->GetTime(), 0.0);
    // The room for events is shared by all tracks. Each track holds four here, and a fifth for
    // track 0 is refused because eight are pending in total.
    for (int i = 0; i < 8; ++i) ASSERT_EQ(controller->KeyTrackEnable(i % 2, true, 5.0), EGfxResult::Ok);
    EXPECT_EQ(controller->KeyTrackEnable(0, true, 5.0), EGfxResult::InvalidCall);  // no room for a ninth
    EXPECT_EQ(controller->UnregisterAnimationSet(wave), EGfxResult::Ok);
    EXPECT_EQ(controller->GetNumAnimationSets(), 0u);
    // Controller time stays a number.
    EXPECT_EQ(controller->AdvanceTime(1e308), EGfxResult::Ok);
    // The sum of 2e308 is beyond the largest double, about 1.8e308, and would become infinity. The
    // step is refused and the earlier time kept.
    EXPECT_EQ(controller->AdvanceTime(1e308), EGfxResult::InvalidCall);
    EXPECT_EQ(controller->GetTime(), 1e308);
    std::shared_ptr<CGfxAnimationController> huge;
    // An impossible number of tracks has to come back as a refusal with a null result, not as a
    // failed allocation.
    EXPECT_EQ(GfxCreateAnimationController(1, 1, 0xFFFFFFFFu, 1, &huge), EGfxResult::InvalidCall);
    EXPECT_EQ(huge, nullptr);
}
