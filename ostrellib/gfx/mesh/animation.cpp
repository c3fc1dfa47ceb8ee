// Keyframed animation sets and the animation controller: sampling, keyed events, blending.
#include "gfx/mesh/animation.h"

#include <algorithm>
#include <cmath>

#include "gfx/gfxbackend.h"

namespace {
// Misuse of any animation set or controller, logged once per kind.
EGfxResult Refuse(const std::string& kind) {
    // One counter object serves every set and controller in the process. The kinds passed in are
    // fixed texts, or a call's name plus a fixed text, without indices or values, so repeats of
    // one misuse share a kind.
    static CGfxInvalidCalls calls;
    return calls.Refuse(kind);
}

// SortKeys picks between the two overloads by the key's value type. Both must stay declared above
// it: the vector types are not declared in this unnamed namespace, so a later overload would not
// be found when the template is instantiated.
bool Finite(const SGfxVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const SGfxQuaternion& q) { return std::isfinite(q.w) && Finite(SGfxVector3{q.x, q.y, q.z}); }

SGfxVector3 Lerp(const SGfxVector3& a, const SGfxVector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// The unused last parameter gives vectors and quaternions one call form, which lets Sample
// interpolate either kind without knowing which it has: straight line for vectors, slerp for
// rotations.
SGfxVector3 Lerp(const SGfxVector3& a, const SGfxVector3& b, float t, void*) { return Lerp(a, b, t); }
SGfxQuaternion Lerp(const SGfxQuaternion& a, const SGfxQuaternion& b, float t, void*) {
    SGfxQuaternion q;
    GfxQuaternionSlerp(&q, &a, &b, t);
    return q;
}

// The keys' value at a tick: held outside the keys, interpolated between them.
template <typename Key, typename Value>
Value Sample(const std::vector<Key>& keys, double tick, const Value& none) {
    // A kind without keys yields the caller's neutral value, so a frame may be keyed for rotation
    // alone. Past this line front() and back() are valid.
    if (keys.empty()) return none;
    // These two tests also guard the search below: once the tick lies strictly between the first
    // and last key, upper_bound can return neither begin nor end, so both neighbours exist.
    if (tick <= keys.front().time) return keys.front().value;
    if (tick >= keys.back().time) return keys.back().value;
    // Finds the first key later than the tick. With keys at 0, 10 and 20 and tick 12, b is the key
    // at 20, a the key at 10, and t is 2 / 10 = 0.2. With two inner keys at the same time, a tick
    // exactly there takes the second as a, so such a pair makes a jump.
    auto after = std::upper_bound(keys.begin(), keys.end(), tick,
                                  [](double t, const Key& key) { return t < key.time; });
    const Key& b = *after;
    const Key& a = *(after - 1);
    // Key times are floats; widening before the subtraction keeps the fraction in double until the
    // final narrowing.
    double span = static_cast<double>(b.time) - a.time;
    float t = span > 0.0 ? static_cast<float>((tick - a.time) / span) : 1.0f;
    return Lerp(a.value, b.value, t, nullptr);
}

// Checks and sorts the keys in place; false means that one had a time or value that is not finite,
// and the order is then unchanged.
template <typename Key>
bool SortKeys(std::vector<Key>& keys) {
    // The whole list is checked before sorting, because a NaN time would break the ordering that
    // the sort's comparison must provide.
    for (const Key& key : keys) {
        if (!std::isfinite(key.time) || !Finite(key.value)) return false;
    }
    // Sample's binary search needs ascending times. The sort is stable, so keys with equal times
    // stay in the order given, which decides the value on each side of a jump.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    return true;
}

// The getters return references, so their answers for an index out of range need objects that
// outlive the call.
const std::string kNoName;
const std::vector<SGfxVectorKey> kNoVectorKeys;
const std::vector<SGfxQuaternionKey> kNoQuaternionKeys;
}  // namespace

// ---- Sets ---------------------------------------------------------------------------------------------

CGfxAnimationSet::CGfxAnimationSet(std::string name, double ticksPerSecond, double durationTicks)
    : m_name(std::move(name)), m_ticksPerSecond(ticksPerSecond), m_period(durationTicks / ticksPerSecond) {}

double CGfxAnimationSet::GetPeriodicPosition(double position) const {
    // The negated comparison also catches a NaN period. A set of zero duration thus stays at
    // position 0 and shows a still pose, and fmod is not asked to divide by zero.
    if (!(m_period > 0.0) || !std::isfinite(position)) return 0.0;
    // fmod keeps the sign of its first argument, so a track running backwards needs the shift
    // below. With a period of 2, position 5 gives 1, and position -0.5 gives -0.5, then 1.5.
    double periodic = std::fmod(position, m_period);
    if (periodic < 0.0) periodic += m_period;
    // A tiny negative remainder plus the period can round to the period itself, which is outside
    // the half-open range; it becomes 0.
    return periodic < m_period ? periodic : 0.0;
}

const std::string& CGfxAnimationSet::GetAnimationNameByIndex(uint32_t animation) const {
    return animation < m_animations.size() ? m_animations[animation].name : kNoName;
}

// On false the output index is left untouched, so callers must test the result before using it.
bool CGfxAnimationSet::GetAnimationIndexByName(const std::string& name, uint32_t& animation) const {
    auto it = m_byName.find(name);
    if (it == m_byName.end()) return false;
    animation = it->second;
    return true;
}

EGfxResult CGfxAnimationSet::RegisterAnimationSRTKeys(const std::string& name, std::vector<SGfxVectorKey> scaleKeys,
                                                      std::vector<SGfxQuaternionKey> rotationKeys,
                                                      std::vector<SGfxVectorKey> translationKeys) {
    // All checks come before the first change, so a refused call leaves the set as it was.
    if (name.empty() || m_byName.count(name)) return Refuse("RegisterAnimationSRTKeys: empty or repeated name");
    if (!SortKeys(scaleKeys) || !SortKeys(rotationKeys) || !SortKeys(translationKeys)) {
        return Refuse("RegisterAnimationSRTKeys: a key that is not finite");
    }
    // The index is the size before the push_back below, which makes it the new element's place.
    // Animations are not removed or reordered, so an index stays valid for the set's lifetime.
    m_byName.emplace(name, static_cast<uint32_t>(m_animations.size()));
    m_animations.push_back({name, std::move(scaleKeys), std::move(rotationKeys), std::move(translationKeys)});
    return EGfxResult::Ok;
}

// The reference points into m_animations, whose elements may move when another animation is
// registered; don't hold it across RegisterAnimationSRTKeys. The same goes for the other key
// getters and GetAnimationNameByIndex.
const std::vector<SGfxVectorKey>& CGfxAnimationSet::GetScaleKeys(uint32_t animation) const {
    return animation < m_animations.size() ? m_animations[animation].scaleKeys : kNoVectorKeys;
}

const std::vector<SGfxQuaternionKey>& CGfxAnimationSet::GetRotationKeys(uint32_t animation) const {
    return animation < m_animations.size() ? m_animations[animation].rotationKeys : kNoQuaternionKeys;
}

const std::vector<SGfxVectorKey>& CGfxAnimationSet::GetTranslationKeys(uint32_t animation) const {
    return animation < m_animations.size() ? m_animations[animation].translationKeys : kNoVectorKeys;
}

EGfxResult CGfxAnimationSet::GetSRT(double periodicPosition, uint32_t animation, SGfxVector3* scale,
                                    SGfxQuaternion* rotation, SGfxVector3* translation) const {
    // All three outputs are required, even for a caller interested in one of them; on refusal none
    // is written.
    if (animation >= m_animations.size() || !scale || !rotation || !translation) {
        return Refuse("GetSRT: animation out of range or no output");
    }
    const SAnimation& a = m_animations[animation];
    // Keys are timed in ticks and positions in seconds: at 30 ticks per second, 0.5 s is tick 15.
    // The position is not wrapped here, so one beyond the loop holds the last key; WriteOutputs
    // wraps it first with GetPeriodicPosition.
    double tick = periodicPosition * m_ticksPerSecond;
    *scale = Sample(a.scaleKeys, tick, SGfxVector3{1.0f, 1.0f, 1.0f});
    *rotation = Sample(a.rotationKeys, tick, SGfxQuaternion{});
    *translation = Sample(a.translationKeys, tick, SGfxVector3{});
    return EGfxResult::Ok;
}

EGfxResult GfxCreateKeyframedAnimationSet(const std::string& name, double ticksPerSecond, double durationTicks,
                                          std::shared_ptr<CGfxAnimationSet>* out) {
    if (!out) return Refuse("CreateKeyframedAnimationSet: no output");
    // Cleared before the checks, so a refused call leaves the caller with null instead of an
    // earlier set.
    out->reset();
    // Written as negated comparisons so that NaN fails too. The positive tick rate matters because
    // the constructor divides by it.
    if (!(ticksPerSecond > 0.0) || !std::isfinite(ticksPerSecond) || !(durationTicks >= 0.0) ||
        !std::isfinite(durationTicks)) {
        return Refuse("CreateKeyframedAnimationSet: ticks per second or duration out of range");
    }
    *out = std::make_shared<CGfxAnimationSet>(name, ticksPerSecond, durationTicks);
    return EGfxResult::Ok;
}

// ---- Controller ---------------------------------------------------------------------------------------

CGfxAnimationController::CGfxAnimationController(uint32_t maxOutputs, uint32_t maxSets, uint32_t maxTracks,
                                                 uint32_t maxEvents)
    : m_maxOutputs(maxOutputs), m_maxSets(maxSets), m_maxTracks(maxTracks), m_maxEvents(maxEvents),
      m_tracks(maxTracks) {}

EGfxResult GfxCreateAnimationController(uint32_t maxOutputs, uint32_t maxSets, uint32_t maxTracks,
                                        uint32_t maxEvents, std::shared_ptr<CGfxAnimationController>* out) {
    if (!out) return Refuse("CreateAnimationController: no output");
    out->reset();
    // The constructor creates all tracks at once, so this limit has to be checked before the
    // controller is made. The other maxima reserve nothing; they are compared when something is
    // added.
    if (maxTracks > GfxMaxAnimationTracks) return Refuse("CreateAnimationController: too many tracks");
    *out = std::make_shared<CGfxAnimationController>(maxOutputs, maxSets, maxTracks, maxEvents);
    return EGfxResult::Ok;
}

EGfxResult CGfxAnimationController::RegisterAnimationOutput(const std::string& name, SGfxMatrix* matrix) {
    // The pointer is kept without ownership, and the matrix is first written by the next
    // AdvanceTime that finds a track animating this name.
    if (name.empty() || !matrix) return Refuse("RegisterAnimationOutput: no name or matrix");
    if (m_outputs.size() >= m_maxOutputs) return Refuse("RegisterAnimationOutput: no room");
    for (const SOutput& output : m_outputs) {
        if (output.name == name) return Refuse("RegisterAnimationOutput: name registered twice");
    }
    m_outputs.push_back({name, matrix});
    return EGfxResult::Ok;
}

EGfxResult CGfxAnimationController::RegisterAnimationSet(const std::shared_ptr<CGfxAnimationSet>& set) {
    if (!set) return Refuse("RegisterAnimationSet: no set");
    if (m_sets.size() >= m_maxSets) return Refuse("RegisterAnimationSet: no room");
    // Sets are compared by pointer, not by name, so two different sets with the same name can both
    // be registered.
    if (std::find(m_sets.begin(), m_sets.end(), set) != m_sets.end()) {
        return Refuse("RegisterAnimationSet: set registered twice");
    }
    m_sets.push_back(set);
    return EGfxResult::Ok;
}

EGfxResult CGfxAnimationController::UnregisterAnimationSet(const std::shared_ptr<CGfxAnimationSet>& set) {
    auto it = std::find(m_sets.begin(), m_sets.end(), set);
    if (!set || it == m_sets.end()) return Refuse("UnregisterAnimationSet: set not registered");
    m_sets.erase(it);
    // Tracks hold their own shared pointers, so erasing the set from the list alone would leave it
    // playing. This keeps the rule that a track's set is either null or registered here.
    for (STrack& track : m_tracks) {
        if (track.set == set) track.set.reset();
    }
    return EGfxResult::Ok;
}

std::shared_ptr<CGfxAnimationSet> CGfxAnimationController::GetAnimationSet(uint32_t index) const {
    return index < m_sets.size() ? m_sets[index] : nullptr;
}

// When several registered sets share a name, the one registered earliest is returned.
std::shared_ptr<CGfxAnimationSet> CGfxAnimationController::GetAnimationSetByName(const std::string& name) const {
    for (const auto& set : m_sets) {
        if (set->GetName() == name) return set;
    }
    return nullptr;
}

// Checks the index for the track methods and puts the calling method's name in the message. It
// must run before m_tracks is indexed.
EGfxResult CGfxAnimationController::CheckTrack(uint32_t track, const char* call) const {
    if (track >= m_tracks.size()) return Refuse(std::string(call) + ": track out of range");
    return EGfxResult::Ok;
}

EGfxResult CGfxAnimationController::SetTrackAnimationSet(uint32_t track, const std::shared_ptr<CGfxAnimationSet>& set) {
    if (CheckTrack(track, "SetTrackAnimationSet") != EGfxResult::Ok) return EGfxResult::InvalidCall;
    // Null skips the registration test and empties the track. Changing the set keeps the track's
    // position, speed, weight and events.
    if (set && std::find(m_sets.begin(), m_sets.end(), set) == m_sets.end()) {
        return Refuse("SetTrackAnimationSet: set not registered");
    }
    m_tracks[track].set = set;
    return EGfxResult::Ok;
}

std::shared_ptr<CGfxAnimationSet> CGfxAnimationController::GetTrackAnimationSet(uint32_t track) const {
    return track < m_tracks.size() ? m_tracks[track].set : nullptr;
}

EGfxResult CGfxAnimationController::SetTrackEnable(uint32_t track, bool enable) {
    if (CheckTrack(track, "SetTrackEnable") != EGfxResult::Ok) return EGfxResult::InvalidCall;
    m_tracks[track].desc.enable = enable;
    return EGfxResult::Ok;
}

// A running speed event computes its value from its own endpoints, so a speed set here during a
// ramp is overwritten at the next step that moves time. Weights behave likewise.
EGfxResult CGfxAnimationController::SetTrackSpeed(uint32_t track, float speed) {
    if (CheckTrack(track, "SetTrackSpeed") != EGfxResult::Ok) return EGfxResult::InvalidCall;
    if (!std::isfinite(speed)) return Refuse("SetTrackSpeed: speed not finite");
    m_tracks[track].desc.speed = speed;
    return EGfxResult::Ok;
}

// Weights need not add up to 1, since WriteOutputs divides by their sum. Zero or a negative weight
// is accepted and takes the track out of the blend.
EGfxResult CGfxAnimationController::SetTrackWeight(uint32_t track, float weight) {
    if (CheckTrack(track, "SetTrackWeight") != EGfxResult::Ok) return EGfxResult::InvalidCall;
    if (!std::isfinite(weight)) return Refuse("SetTrackWeight: weight not finite");
    m_tracks[track].desc.weight = weight;
    return EGfxResult::Ok;
}

// Any finite position is accepted, negative or longer than the loop; it is stored unwrapped and
// brought into the loop when sampled.
EGfxResult CGfxAnimationController::SetTrackPosition(uint32_t track, double position) {
    if (CheckTrack(track, "SetTrackPosition") != EGfxResult::Ok) return EGfxResult::InvalidCall;
    if (!std::isfinite(position)) return Refuse("SetTrackPosition: position not finite");
    m_tracks[track].desc.position = position;
    return EGfxResult::Ok;
}

EGfxResult CGfxAnimationController::GetTrackDesc(uint32_t track, SGfxTrackDesc* desc) const {
    if (CheckTrack(track, "GetTrackDesc") != EGfxResult::Ok) return EGfxResult::InvalidCall;
    if (!desc) return Refuse("GetTrackDesc: no output");
    *desc = m_tracks[track].desc;
    return EGfxResult::Ok;
}

// Running events count as well as waiting ones, since an event stays in its track's list until it
// has finished.
uint32_t CGfxAnimationController::GetNumPendingEvents() const {
    size_t count = 0;
    for (const STrack& track : m_tracks) count += track.events.size();
    return static_cast<uint32_t>(count);
}

// Does not check the track index; the KeyTrack methods do that first. The room limit covers the
// events of all tracks together.
EGfxResult CGfxAnimationController::AddEvent(uint32_t track, const SEvent& event) {
    if (!std::isfinite(event.start) || !std::isfinite(event.duration) || !std::isfinite(event.to)) {
        return Refuse("KeyTrack: time, duration or value not finite");
    }
    if (GetNumPendingEvents() >= m_maxEvents) return Refuse("KeyTrack: no room for another event");
    m_tracks[track].events.push_back(event);
    return EGfxResult::Ok;
}

EGfxResult CGfxAnimationController::KeyTrackSpeed(uint32_t track, float speed, double startTime, double duration) {
    if (CheckTrack(track, "KeyTrackSpeed") != EGfxResult::Ok) return EGfxResult::InvalidCall;
    // The 0 in the from field is a placeholder: StartDueEvents fills in the track's speed at the
    // moment the ramp begins, not the one in force when it was keyed.
    return AddEvent(track, {EEventKind::Speed, startTime, duration, 0.0f, speed, false});
}

EGfxResult CGfxAnimationController::KeyTrackWeight(uint32_t track, float weight, double startTime, double duration) {
    if (CheckTrack(track, "KeyTrackWeight") != EGfxResult::Ok) return EGfxResult::InvalidCall;
    return AddEvent(track, {EEventKind::Weight, startTime, duration, 0.0f, weight, false});
}

EGfxResult CGfxAnimationController::KeyTrackEnable(uint32_t track, bool enable, double startTime) {
    if (CheckTrack(track, "KeyTrackEnable") != EGfxResult::Ok) return EGfxResult::InvalidCall;
    // The flag travels in the event's float target as 1 or 0, and StartDueEvents turns it back
    // with a comparison against 0.
    return AddEvent(track, {EEventKind::Enable, startTime, 0.0, 0.0f, enable ? 1.0f : 0.0f, false});
}

EGfxResult CGfxAnimationController::UnkeyAllTrackEvents(uint32_t track) {
    if (CheckTrack(track, "UnkeyAllTrackEvents") != EGfxResult::Ok) return EGfxResult::InvalidCall;
    m_tracks[track].events.clear();
    return EGfxResult::Ok;
}

// Starts the events whose time has come, in their order of start, each capturing the track's value as
// its starting point; enable events and events without duration take effect at once.
void CGfxAnimationController::StartDueEvents() {
    for (STrack& track : m_tracks) {
        // KeyTrack calls append in any order, so the list is sorted before use. Stability makes
        // events with equal starts take effect in the order they were keyed.
        std::stable_sort(track.events.begin(), track.events.end(),
                         [](const SEvent& a, const SEvent& b) { return a.start < b.start; });
        for (size_t i = 0; i < track.events.size();) {
            SEvent& event = track.events[i];
            if (event.running || event.start > m_time) {
                ++i;
                continue;
            }
            if (event.kind == EEventKind::Enable) {
                track.desc.enable = event.to != 0.0f;
                // The index is not advanced after an erase, because the next event has moved into
                // this place.
                track.events.erase(track.events.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            // Refers to the track's settings, not to the event list, so it stays valid through the
            // erasures below.
            float& value = event.kind == EEventKind::Speed ? track.desc.speed : track.desc.weight;
            if (event.duration <= 0.0) {
                value = event.to;
                track.events.erase(track.events.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            // A newer event of a kind takes over from one still running.
            EEventKind kind = event.kind;
            // At most one event of a kind runs on a track, since this loop removes the old one
            // before the new one is marked; hence the break after the first match.
            for (size_t j = 0; j < track.events.size(); ++j) {
                if (j != i && track.events[j].running && track.events[j].kind == kind) {
                    track.events.erase(track.events.begin() + static_cast<std::ptrdiff_t>(j));
                    // Erasing an earlier element moves the new event down by one: with i = 2 and j
                    // = 0 it is now at 1.
                    if (j < i) --i;
                    break;
                }
            }
            // The event is indexed afresh because the erase may have shifted the elements under
            // the earlier reference.
            track.events[i].running = true;
            // RunEvents has already brought the value to this moment, so a takeover continues
            // smoothly. If a weight ramp from 0 to 1 over 4 s is replaced after 2 s, the new ramp
            // starts from 0.5.
            track.events[i].from = value;
            ++i;
        }
    }
}

// Sets the running events' values at a time and ends those that are done.
void CGfxAnimationController::RunEvents(double time) {
    for (STrack& track : m_tracks) {
        for (size_t i = 0; i < track.events.size();) {
            SEvent& event = track.events[i];
            if (!event.running) {
                ++i;
                continue;
            }
            // Enable events are applied and erased when they start and so are not running here;
            // anything other than Speed is Weight.
            float& value = event.kind == EEventKind::Speed ? track.desc.speed : track.desc.weight;
            double end = event.start + event.duration;
            if (time >= end) {
                // The target is assigned directly, so the ramp ends on exactly that value without
                // interpolation rounding.
                value = event.to;
                track.events.erase(track.events.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            // The divisor is positive, because StartDueEvents marks an event as running only when
            // its duration is above 0. From 1 to 3, starting at 2 with duration 4, time 3 gives t
            // = 0.25 and the value 1.5.
            double t = std::clamp((time - event.start) / event.duration, 0.0, 1.0);
            value = static_cast<float>(event.from + (static_cast<double>(event.to) - event.from) * t);
            ++i;
        }
    }
}

// The first moment after now and before end at which an event starts or ends.
double CGfxAnimationController::NextEventTime(double end) const {
    double next = end;
    for (const STrack& track : m_tracks) {
        for (const SEvent& event : track.events) {
            double at = event.running ? event.start + event.duration : event.start;
            // Requiring a moment strictly after m_time makes AdvanceTime's loop progress on each
            // pass; a moment equal to now would give a step of length zero.
            if (at > m_time && at < next) next = at;
        }
    }
    return next;
}

EGfxResult CGfxAnimationController::AdvanceTime(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0) return Refuse("AdvanceTime: time step negative or not finite");
    double end = m_time + seconds;
    if (!std::isfinite(end)) return Refuse("AdvanceTime: controller time beyond the doubles");
    // Events due at the current time must start before the first step is measured, so that their
    // ends count as step boundaries. It also lets a step of 0 seconds apply events without
    // duration before the matrices are written.
    StartDueEvents();
    // Between two event moments every speed is linear in time, so the trapezoid of each step is exact.
    while (m_time < end) {
        double next = NextEventTime(end);
        std::vector<float> speeds;
        speeds.reserve(m_tracks.size());
        // The speeds are saved first because RunEvents overwrites them with those at the end of
        // the step, and the average below needs both.
        for (const STrack& track : m_tracks) speeds.push_back(track.desc.speed);
        RunEvents(next);
        for (size_t i = 0; i < m_tracks.size(); ++i) {
            SGfxTrackDesc& desc = m_tracks[i].desc;
            // Speed 1 keyed to 3 from time 1 over 2 s, then AdvanceTime(4) from 0, gives steps
            // 0–1, 1–3 and 3–4, adding 1, 2 × 2 and 3: position 8. Enable flags change between
            // steps, in StartDueEvents, so one flag holds for a whole step.
            if (desc.enable) desc.position += (next - m_time) * (0.5 * speeds[i] + 0.5 * desc.speed);
        }
        m_time = next;
        // Must follow the change of m_time, which decides what is due. Events that start exactly
        // at the end of the call therefore already affect the matrices written below.
        StartDueEvents();
    }
    m_time = end;
    WriteOutputs();
    return EGfxResult::Ok;
}

void CGfxAnimationController::WriteOutputs() {
    for (const SOutput& output : m_outputs) {
        float total = 0.0f;
        SGfxVector3 scale{};
        SGfxVector3 translation{};
        SGfxQuaternion rotation{};
        for (const STrack& track : m_tracks) {
            uint32_t animation = 0;
            // Only positive weights pass, so the total is above 0 when it divides. The set is
            // tested for null before its name lookup.
            if (!track.desc.enable || !(track.desc.weight > 0.0f) || !track.set ||
                !track.set->GetAnimationIndexByName(output.name, animation)) {
                continue;
            }
            SGfxVector3 s, t;
            SGfxQuaternion r;
            track.set->GetSRT(track.set->GetPeriodicPosition(track.desc.position), animation, &s, &r, &t);
            float w = track.desc.weight;
            total += w;
            // A running average needs no second pass: each track takes its part of the total so
            // far. Weights 1, 1 and 2 give shares 1, 1/2 and 1/2, which end as 1/4, 1/4 and 1/2.
            // The first contributor has share 1 and so replaces the zero starting values.
            float share = w / total;
            scale = Lerp(scale, s, share);
            translation = Lerp(translation, t, share);
            // The first rotation is copied, not slerped from the initial value. Because later ones
            // are slerped in one at a time, the result for three or more tracks can depend on
            // their order.
            if (share >= 1.0f) {
                rotation = r;
            } else {
                // The copy keeps the slerp's input separate from its output.
                SGfxQuaternion blended = rotation;
                GfxQuaternionSlerp(&rotation, &blended, &r, share);
            }
        }
        // No track contributed, so the matrix keeps what it held.
        if (total <= 0.0f) continue;
        SGfxMatrix s, r, t, sr;
        GfxMatrixScaling(&s, scale.x, scale.y, scale.z);
        GfxMatrixRotationQuaternion(&r, &rotation);
        GfxMatrixTranslation(&t, translation.x, translation.y, translation.z);
        GfxMatrixMultiply(&sr, &s, &r);
        GfxMatrixMultiply(output.matrix, &sr, &t);
    }
}

EGfxResult CGfxAnimationController::CloneAnimationController(uint32_t maxOutputs, uint32_t maxSets, uint32_t maxTracks,
                                                             uint32_t maxEvents,
                                                             std::shared_ptr<CGfxAnimationController>* out) const {
    if (!out) return Refuse("CloneAnimationController: no output");
    out->reset();
    uint32_t keptEvents = 0;
    // Events on tracks that the clone drops don't count against its maximum: with three events on
    // track 2 and a maxTracks of 2, they are ignored.
    for (uint32_t i = 0; i < m_tracks.size() && i < maxTracks; ++i) {
        keptEvents += static_cast<uint32_t>(m_tracks[i].events.size());
    }
    if (maxOutputs < m_outputs.size() || maxSets < m_sets.size() || maxEvents < keptEvents) {
        return Refuse("CloneAnimationController: maxima below what is in use");
    }
    std::shared_ptr<CGfxAnimationController> clone;
    EGfxResult result = GfxCreateAnimationController(maxOutputs, maxSets, maxTracks, maxEvents, &clone);
    // The earlier test does not cover a track count above GfxMaxAnimationTracks; creation refuses
    // it here, and the caller's output stays null.
    if (result != EGfxResult::Ok) return result;
    clone->m_time = m_time;
    // This copies the matrix pointers, so both controllers write the same matrices and the latest
    // AdvanceTime of either one decides their contents.
    clone->m_outputs = m_outputs;
    clone->m_sets = m_sets;
    // Running events are copied with their captured starting values, and the clone has the same
    // time, so ramps go on from the same point. Tracks beyond the source's count keep their
    // defaults.
    for (uint32_t i = 0; i < m_tracks.size() && i < maxTracks; ++i) clone->m_tracks[i] = m_tracks[i];
    *out = std::move(clone);
    return EGfxResult::Ok;
}
