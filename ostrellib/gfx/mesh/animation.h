// Keyframed animation sets and the animation controller that plays them on the named matrices of a
// frame hierarchy.
//
// A set holds, per animated frame, scale, rotation and translation keys timed in ticks; its period is
// its duration divided by its ticks per second and it loops. The controller holds tracks (a set, an
// enable flag, a speed, a weight and a position in seconds) and keyed events that change a track's
// speed or weight linearly over an interval of controller time, or enable or disable it at a moment.
// AdvanceTime moves controller time, runs the events, moves every enabled track's position by its speed
// (integrated exactly over the linear ramps), samples each enabled track at its looping position (slerp
// for rotations), blends the tracks that animate a frame by their normalised weights and writes that
// frame's matrix as scale × rotation × translation. Frames no enabled track animates keep their matrix.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gfx/gfxmath.h"
#include "gfx/gfxtypes.h"

// A key of a scale or translation; time in the set's ticks.
struct SGfxVectorKey {
    float time = 0.0f;
    SGfxVector3 value;
};

// A key of a rotation; time in the set's ticks.
struct SGfxQuaternionKey {
    float time = 0.0f;
    SGfxQuaternion value;
};

class CGfxAnimationSet {
public:
    // Use GfxCreateKeyframedAnimationSet, which checks the timing.
    CGfxAnimationSet(std::string name, double ticksPerSecond, double durationTicks);

    const std::string& GetName() const { return m_name; }
    // Seconds of one loop: the duration divided by the ticks per second.
    double GetPeriod() const { return m_period; }
    // The position within the loop, in [0, period), of a track position in seconds.
    double GetPeriodicPosition(double position) const;
    double GetSourceTicksPerSecond() const { return m_ticksPerSecond; }

    uint32_t GetNumAnimations() const { return static_cast<uint32_t>(m_animations.size()); }
    // The name of the frame an animation moves; empty for an index out of range.
    const std::string& GetAnimationNameByIndex(uint32_t animation) const;
    bool GetAnimationIndexByName(const std::string& name, uint32_t& animation) const;

    // Adds the keys of one frame; keys are sorted by time. A name already registered or empty, or a key
    // with a time or value that is not finite, is refused.
    EGfxResult RegisterAnimationSRTKeys(const std::string& name, std::vector<SGfxVectorKey> scaleKeys,
                                        std::vector<SGfxQuaternionKey> rotationKeys,
                                        std::vector<SGfxVectorKey> translationKeys);
    const std::vector<SGfxVectorKey>& GetScaleKeys(uint32_t animation) const;
    const std::vector<SGfxQuaternionKey>& GetRotationKeys(uint32_t animation) const;
    const std::vector<SGfxVectorKey>& GetTranslationKeys(uint32_t animation) const;

    // Samples an animation at a periodic position in seconds: keys interpolated linearly (rotations by
    // slerp), held before the first key and after the last. A kind without keys gives scale 1,
    // identity rotation, translation 0.
    EGfxResult GetSRT(double periodicPosition, uint32_t animation, SGfxVector3* scale, SGfxQuaternion* rotation,
                      SGfxVector3* translation) const;

private:
    struct SAnimation {
        std::string name;
        std::vector<SGfxVectorKey> scaleKeys;
        std::vector<SGfxQuaternionKey> rotationKeys;
        std::vector<SGfxVectorKey> translationKeys;
    };

    std::string m_name;
    double m_ticksPerSecond = 1.0;
    double m_period = 0.0;
    std::vector<SAnimation> m_animations;
    std::unordered_map<std::string, uint32_t> m_byName;
};

// A set of the name with its timing; ticks per second must be positive and finite, the duration finite
// and not negative (else InvalidCall and no set).
EGfxResult GfxCreateKeyframedAnimationSet(const std::string& name, double ticksPerSecond, double durationTicks,
                                          std::shared_ptr<CGfxAnimationSet>* out);

// What a track plays and how.
struct SGfxTrackDesc {
    float weight = 1.0f;
    float speed = 1.0f;
    double position = 0.0;  // seconds
    bool enable = true;
};

class CGfxAnimationController {
public:
    // Use GfxCreateAnimationController.
    CGfxAnimationController(uint32_t maxOutputs, uint32_t maxSets, uint32_t maxTracks, uint32_t maxEvents);

    uint32_t GetMaxNumAnimationOutputs() const { return m_maxOutputs; }
    uint32_t GetMaxNumAnimationSets() const { return m_maxSets; }
    uint32_t GetMaxNumTracks() const { return m_maxTracks; }
    uint32_t GetMaxNumEvents() const { return m_maxEvents; }

    // A matrix the controller writes for the frame of the name; it must outlive the controller and its
    // clones. A name registered twice, an empty name or no room is refused.
    EGfxResult RegisterAnimationOutput(const std::string& name, SGfxMatrix* matrix);

    // Sets are shared with other controllers. A set registered twice or no room is refused.
    EGfxResult RegisterAnimationSet(const std::shared_ptr<CGfxAnimationSet>& set);
    // Takes a set off the controller and off every track that plays it.
    EGfxResult UnregisterAnimationSet(const std::shared_ptr<CGfxAnimationSet>& set);
    uint32_t GetNumAnimationSets() const { return static_cast<uint32_t>(m_sets.size()); }
    // Null for an index out of range or a name not registered.
    std::shared_ptr<CGfxAnimationSet> GetAnimationSet(uint32_t index) const;
    std::shared_ptr<CGfxAnimationSet> GetAnimationSetByName(const std::string& name) const;

    // Puts a registered set (or none) on a track.
    EGfxResult SetTrackAnimationSet(uint32_t track, const std::shared_ptr<CGfxAnimationSet>& set);
    std::shared_ptr<CGfxAnimationSet> GetTrackAnimationSet(uint32_t track) const;
    EGfxResult SetTrackEnable(uint32_t track, bool enable);
    EGfxResult SetTrackSpeed(uint32_t track, float speed);
    EGfxResult SetTrackWeight(uint32_t track, float weight);
    EGfxResult SetTrackPosition(uint32_t track, double position);
    EGfxResult GetTrackDesc(uint32_t track, SGfxTrackDesc* desc) const;

    // Keyed events in controller time: from startTime the track's speed or weight runs linearly from its
    // value then to the new value, reached at startTime + duration (at once for a duration of 0 or less).
    // A later event of the same kind replaces a running one when it starts.
    EGfxResult KeyTrackSpeed(uint32_t track, float speed, double startTime, double duration);
    EGfxResult KeyTrackWeight(uint32_t track, float weight, double startTime, double duration);
    // From startTime the track is enabled or disabled.
    EGfxResult KeyTrackEnable(uint32_t track, bool enable, double startTime);
    // Removes the track's events, pending and running; its values stay as they are.
    EGfxResult UnkeyAllTrackEvents(uint32_t track);
    uint32_t GetNumPendingEvents() const;

    // Moves controller time by seconds (not negative), runs the events and tracks, and writes the
    // animated frames' matrices. 0 writes the matrices of the current positions.
    EGfxResult AdvanceTime(double seconds);
    // The sum of the AdvanceTime steps.
    double GetTime() const { return m_time; }

    // A controller with other maxima that shares the outputs and sets and copies the tracks, their events
    // and the time; tracks beyond the new maximum are dropped. Maxima below the outputs, sets or events in
    // use are refused.
    EGfxResult CloneAnimationController(uint32_t maxOutputs, uint32_t maxSets, uint32_t maxTracks, uint32_t maxEvents,
                                        std::shared_ptr<CGfxAnimationController>* out) const;

private:
    enum class EEventKind { Speed, Weight, Enable };
    struct SEvent {
        EEventKind kind = EEventKind::Speed;
        double start = 0.0;
        double duration = 0.0;
        float from = 0.0f;
        float to = 0.0f;
        bool running = false;
    };
    struct STrack {
        std::shared_ptr<CGfxAnimationSet> set;
        SGfxTrackDesc desc;
        std::vector<SEvent> events;
    };
    struct SOutput {
        std::string name;
        SGfxMatrix* matrix = nullptr;
    };

    EGfxResult CheckTrack(uint32_t track, const char* call) const;
    EGfxResult AddEvent(uint32_t track, const SEvent& event);
    void StartDueEvents();
    void RunEvents(double time);
    double NextEventTime(double end) const;
    void WriteOutputs();

    uint32_t m_maxOutputs = 0;
    uint32_t m_maxSets = 0;
    uint32_t m_maxTracks = 0;
    uint32_t m_maxEvents = 0;
    double m_time = 0.0;
    std::vector<SOutput> m_outputs;
    std::vector<std::shared_ptr<CGfxAnimationSet>> m_sets;
    std::vector<STrack> m_tracks;
};

// Tracks beyond this many are refused at creation.
inline constexpr uint32_t GfxMaxAnimationTracks = 65535;

// A controller with room for the outputs, sets, tracks and events (a track count above
// GfxMaxAnimationTracks is refused). Its tracks start enabled with speed 1, weight 1, position 0, no set.
EGfxResult GfxCreateAnimationController(uint32_t maxOutputs, uint32_t maxSets, uint32_t maxTracks,
                                        uint32_t maxEvents, std::shared_ptr<CGfxAnimationController>* out);
