/*
 * Plays keyframed animations and blends them into matrices supplied by the caller. An animation
 * set stores keys in ticks, turns a track position in seconds into a position within its period,
 * and samples the keys around it. The controller holds tracks, each pairing a set with a speed,
 * weight and position, and a queue of timed changes to them. AdvanceTime drives it all: it moves
 * the clock, applies due events, moves the enabled tracks, then blends them by animation name into
 * the registered outputs. Sets are shared through shared_ptr, while output matrices stay owned by
 * the caller.
 */
#include "platform/gfx/D3DXAnimation.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/Math.h"

namespace platform {

namespace {

// Equal times are allowed and an empty list passes. Non-finite times are refused because they
// would break the ordering that the binary search in Bracket relies on.
template <typename Key>
bool InTimeOrder(const std::vector<Key>& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!std::isfinite(keys[i].Time) || (i > 0 && keys[i].Time < keys[i - 1].Time)) {
            return false;
        }
    }
    return true;
}

// The two keys around `ticks` and how far between them; both the same key
// before the first and after the last.
template <typename Key>
void Bracket(const std::vector<Key>& keys, double ticks, std::size_t& a, std::size_t& b, float& s) {
    // Finds the first key strictly later than ticks. With keys at 0, 10 and 20 and ticks 15, b is
    // 2, a is 1 and s is 0.5. When two keys share a time, sampling at that time uses the later
    // one, which gives a clean jump.
    auto after = std::upper_bound(keys.begin(), keys.end(), ticks,
                                  [](double t, const Key& key) { return t < key.Time; });
    // An empty list would also end up here with index 0, so callers must check for emptiness
    // before calling.
    if (after == keys.begin()) {
        a = b = 0;
        s = 0.0f;
        return;
    }
    if (after == keys.end()) {
        a = b = keys.size() - 1;
        s = 0.0f;
        return;
    }
    b = static_cast<std::size_t>(after - keys.begin());
    a = b - 1;
    const double span = keys[b].Time - keys[a].Time;
    s = span > 0.0 ? static_cast<float>((ticks - keys[a].Time) / span) : 0.0f;
}

// The caller chooses the value for a missing channel, because a neutral scale is one while a
// neutral translation is zero.
D3DXVECTOR3 SampleVector(const std::vector<D3DXKEY_VECTOR3>& keys, double ticks, const D3DXVECTOR3& none) {
    if (keys.empty()) {
        return none;
    }
    std::size_t a = 0;
    std::size_t b = 0;
    float s = 0.0f;
    Bracket(keys, ticks, a, b, s);
    D3DXVECTOR3 out;
    D3DXVec3Lerp(&out, &keys[a].Value, &keys[b].Value, s);
    return out;
}

D3DXQUATERNION SampleRotation(const std::vector<D3DXKEY_QUATERNION>& keys, double ticks) {
    if (keys.empty()) {
        return {};
    }
    std::size_t a = 0;
    std::size_t b = 0;
    float s = 0.0f;
    Bracket(keys, ticks, a, b, s);
    D3DXQUATERNION out;
    D3DXQuaternionSlerp(&out, &keys[a].Value, &keys[b].Value, s);
    return out;
}

// With row vectors the product s * r * t scales first, then rotates, then translates; another
// order would scale or rotate the translation. The quaternion is normalized first because the
// rotation matrix formula assumes unit length.
D3DXMATRIX Compose(const D3DXVECTOR3& scale, const D3DXQUATERNION& rotation, const D3DXVECTOR3& translation) {
    D3DXMATRIX s;
    D3DXMATRIX r;
    D3DXMATRIX t;
    D3DXMatrixScaling(&s, scale.x, scale.y, scale.z);
    D3DXQUATERNION unit;
    D3DXQuaternionNormalize(&unit, &rotation);
    D3DXMatrixRotationQuaternion(&r, &unit);
    D3DXMatrixTranslation(&t, translation.x, translation.y, translation.z);
    return s * r * t;
}

}  // namespace

// --- Animation sets

D3DXAnimationSet::D3DXAnimationSet(std::string name, double ticksPerSecond, D3DXPLAYBACK_TYPE playback)
    : name_(std::move(name)),
      ticksPerSecond_(std::isfinite(ticksPerSecond) && ticksPerSecond > 0.0 ? ticksPerSecond
                                                                            : kDefaultTicksPerSecond),
      playback_(playback) {}

// Looks only at the last key of each list, which is the latest because AddAnimation refuses
// unordered keys. A last key at 60 ticks with 30 ticks per second gives 2 seconds. The constructor
// keeps the divisor positive, and a set without keys has period 0.
double D3DXAnimationSet::GetPeriod() const {
    double last = 0.0;
    for (const D3DXKeyframedAnimation& a : animations_) {
        for (const auto* keys : {&a.scaleKeys, &a.translationKeys}) {
            if (!keys->empty()) {
                last = std::max(last, double{keys->back().Time});
            }
        }
        if (!a.rotationKeys.empty()) {
            last = std::max(last, double{a.rotationKeys.back().Time});
        }
        if (!a.matrixKeys.empty()) {
            last = std::max(last, double{a.matrixKeys.back().Time});
        }
    }
    return last / ticksPerSecond_;
}

double D3DXAnimationSet::GetPeriodicPosition(double position) const {
    const double period = GetPeriod();
    // A zero period would make fmod return NaN, so such a set stays at position 0.
    if (period <= 0.0 || !std::isfinite(position)) {
        return 0.0;
    }
    switch (playback_) {
        case D3DXPLAY_ONCE:
            return std::clamp(position, 0.0, period);
        // One cycle is a forward and a backward pass. With period 2, position 3 lies in the
        // backward half and maps to 4 - 3 = 1; position -1 becomes 3 and also maps to 1.
        case D3DXPLAY_PINGPONG: {
            double t = std::fmod(position, 2.0 * period);
            if (t < 0.0) {
                t += 2.0 * period;
            }
            return t <= period ? t : 2.0 * period - t;
        }
        case D3DXPLAY_LOOP:
        default: {
            // fmod keeps the sign of its argument, so negative positions are shifted up by one
            // period: with period 2, -0.5 becomes 1.5. A position equal to the period wraps to 0.
            double t = std::fmod(position, period);
            return t < 0.0 ? t + period : t;
        }
    }
}

// The pointer refers to the name stored in the set, so it must not outlive the set.
const char* D3DXAnimationSet::GetAnimationNameByIndex(std::uint32_t index) const {
    return index < animations_.size() ? animations_[index].name.c_str() : nullptr;
}

// The first match wins if names repeat. A null index turns the call into a plain test for
// existence.
HRESULT D3DXAnimationSet::GetAnimationIndexByName(std::string_view name, std::uint32_t* index) const {
    for (std::uint32_t i = 0; i < animations_.size(); ++i) {
        if (animations_[i].name == name) {
            if (index != nullptr) {
                *index = i;
            }
            return D3D_OK;
        }
    }
    return D3DERR_NOTFOUND;
}

// Takes seconds and samples in ticks. The position isn't wrapped here; callers pass it through
// GetPeriodicPosition first, otherwise times outside the keys hold the first or last value. Null
// outputs are skipped.
HRESULT D3DXAnimationSet::GetSRT(double periodicPosition, std::uint32_t animation, D3DXVECTOR3* scale,
                                 D3DXQUATERNION* rotation, D3DXVECTOR3* translation) const {
    if (animation >= animations_.size()) {
        return D3DERR_INVALIDCALL;
    }
    const D3DXKeyframedAnimation& a = animations_[animation];
    const double ticks = periodicPosition * ticksPerSecond_;
    if (scale != nullptr) {
        *scale = SampleVector(a.scaleKeys, ticks, D3DXVECTOR3(1.0f, 1.0f, 1.0f));
    }
    if (rotation != nullptr) {
        *rotation = SampleRotation(a.rotationKeys, ticks);
    }
    if (translation != nullptr) {
        *translation = SampleVector(a.translationKeys, ticks, D3DXVECTOR3());
    }
    return D3D_OK;
}

HRESULT D3DXAnimationSet::GetTransform(double periodicPosition, std::uint32_t animation,
                                       D3DXMATRIX& out) const {
    if (animation >= animations_.size()) {
        return D3DERR_INVALIDCALL;
    }
    const D3DXKeyframedAnimation& a = animations_[animation];
    // Matrix keys take precedence over the separate channels and are interpolated element by
    // element, without splitting them into scale and rotation.
    if (!a.matrixKeys.empty()) {
        std::size_t i = 0;
        std::size_t j = 0;
        float s = 0.0f;
        Bracket(a.matrixKeys, periodicPosition * ticksPerSecond_, i, j, s);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                out.m[r][c] = a.matrixKeys[i].Value.m[r][c] +
                              s * (a.matrixKeys[j].Value.m[r][c] - a.matrixKeys[i].Value.m[r][c]);
            }
        }
        return D3D_OK;
    }
    // The index was checked above, so GetSRT can't fail here and fills all three values.
    D3DXVECTOR3 scale;
    D3DXQUATERNION rotation;
    D3DXVECTOR3 translation;
    (void)GetSRT(periodicPosition, animation, &scale, &rotation, &translation);
    out = Compose(scale, rotation, translation);
    return D3D_OK;
}

bool D3DXAnimationSet::HasMatrixKeys(std::uint32_t animation) const {
    return animation < animations_.size() && !animations_[animation].matrixKeys.empty();
}

// Guards the ordering that Bracket and GetPeriod depend on. A refused animation leaves the set
// unchanged.
HRESULT D3DXAnimationSet::AddAnimation(D3DXKeyframedAnimation animation) {
    if (!InTimeOrder(animation.scaleKeys) || !InTimeOrder(animation.rotationKeys) ||
        !InTimeOrder(animation.translationKeys) || !InTimeOrder(animation.matrixKeys)) {
        return D3DERR_INVALIDCALL;
    }
    animations_.push_back(std::move(animation));
    return D3D_OK;
}

// --- Controller

D3DXAnimationController::D3DXAnimationController(std::uint32_t maxOutputs, std::uint32_t maxSets,
                                                 std::uint32_t maxTracks, std::uint32_t maxEvents)
    : maxOutputs_(maxOutputs), maxSets_(maxSets), maxEvents_(maxEvents), tracks_(maxTracks) {}

// Keeps the raw pointer, and WriteOutputs writes through it on later calls, so the matrix must
// stay alive as long as the controller is advanced. Names aren't checked for duplicates; two
// matrices under one name both receive the result.
HRESULT D3DXAnimationController::RegisterAnimationOutput(std::string_view name, D3DXMATRIX* matrix) {
    if (matrix == nullptr || name.empty() || outputs_.size() >= maxOutputs_) {
        return D3DERR_INVALIDCALL;
    }
    outputs_.push_back({std::string(name), matrix});
    return D3D_OK;
}

HRESULT D3DXAnimationController::RegisterAnimationSet(std::shared_ptr<D3DXAnimationSet> set) {
    if (!set || sets_.size() >= maxSets_ || std::find(sets_.begin(), sets_.end(), set) != sets_.end()) {
        return D3DERR_INVALIDCALL;
    }
    sets_.push_back(std::move(set));
    return D3D_OK;
}

// Compares by identity, not by name. Registered sets are never null, so a null argument finds
// nothing and fails.
HRESULT D3DXAnimationController::UnregisterAnimationSet(const D3DXAnimationSet* set) {
    auto it = std::find_if(sets_.begin(), sets_.end(), [&](const auto& s) { return s.get() == set; });
    if (it == sets_.end()) {
        return D3DERR_INVALIDCALL;
    }
    // Tracks let go of the set first, so none continues to play it after it leaves the list.
    for (Track& track : tracks_) {
        if (track.set.get() == set) {
            track.set.reset();
        }
    }
    sets_.erase(it);
    return D3D_OK;
}

HRESULT D3DXAnimationController::GetAnimationSet(std::uint32_t index,
                                                 std::shared_ptr<D3DXAnimationSet>& set) const {
    if (index >= sets_.size()) {
        return D3DERR_INVALIDCALL;
    }
    set = sets_[index];
    return D3D_OK;
}

HRESULT D3DXAnimationController::GetAnimationSetByName(std::string_view name,
                                                       std::shared_ptr<D3DXAnimationSet>& set) const {
    for (const auto& s : sets_) {
        if (name == s->GetName()) {
            set = s;
            return D3D_OK;
        }
    }
    return D3DERR_NOTFOUND;
}

// A null set is accepted and empties the track, which WriteOutputs then skips.
HRESULT D3DXAnimationController::SetTrackAnimationSet(std::uint32_t track,
                                                      std::shared_ptr<D3DXAnimationSet> set) {
    if (track >= tracks_.size()) {
        return D3DERR_INVALIDCALL;
    }
    tracks_[track].set = std::move(set);
    return D3D_OK;
}

HRESULT D3DXAnimationController::GetTrackAnimationSet(std::uint32_t track,
                                                      std::shared_ptr<D3DXAnimationSet>& set) const {
    if (track >= tracks_.size()) {
        return D3DERR_INVALIDCALL;
    }
    set = tracks_[track].set;
    return D3D_OK;
}

HRESULT D3DXAnimationController::SetTrackPriority(std::uint32_t track, D3DXPRIORITY_TYPE priority) {
    if (track >= tracks_.size()) {
        return D3DERR_INVALIDCALL;
    }
    tracks_[track].desc.Priority = priority;
    return D3D_OK;
}

HRESULT D3DXAnimationController::SetTrackSpeed(std::uint32_t track, float speed) {
    // A non-finite speed would spread into the track position on the next AdvanceTime and stay
    // there.
    if (track >= tracks_.size() || !std::isfinite(speed)) {
        return D3DERR_INVALIDCALL;
    }
    tracks_[track].desc.Speed = speed;
    return D3D_OK;
}

// Zero and negative weights are stored, but WriteOutputs leaves out such a track.
HRESULT D3DXAnimationController::SetTrackWeight(std::uint32_t track, float weight) {
    if (track >= tracks_.size() || !std::isfinite(weight)) {
        return D3DERR_INVALIDCALL;
    }
    tracks_[track].desc.Weight = weight;
    return D3D_OK;
}

HRESULT D3DXAnimationController::SetTrackPosition(std::uint32_t track, double position) {
    if (track >= tracks_.size() || !std::isfinite(position)) {
        return D3DERR_INVALIDCALL;
    }
    tracks_[track].desc.Position = position;
    return D3D_OK;
}

HRESULT D3DXAnimationController::SetTrackEnable(std::uint32_t track, bool enable) {
    if (track >= tracks_.size()) {
        return D3DERR_INVALIDCALL;
    }
    tracks_[track].desc.Enable = enable;
    return D3D_OK;
}

HRESULT D3DXAnimationController::SetTrackDesc(std::uint32_t track, const D3DXTRACK_DESC& desc) {
    // All three numbers are checked before the assignment, so a refused description changes
    // nothing.
    if (track >= tracks_.size() || !std::isfinite(desc.Speed) || !std::isfinite(desc.Weight) ||
        !std::isfinite(desc.Position)) {
        return D3DERR_INVALIDCALL;
    }
    tracks_[track].desc = desc;
    return D3D_OK;
}

HRESULT D3DXAnimationController::GetTrackDesc(std::uint32_t track, D3DXTRACK_DESC* desc) const {
    if (track >= tracks_.size() || desc == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *desc = tracks_[track].desc;
    return D3D_OK;
}

// Shared entry for the Key functions. It returns 0 on failure, so 0 is never given out as a
// handle. The limit applies to queued events, and ApplyEvents frees places as events finish.
D3DXEVENTHANDLE D3DXAnimationController::AddEvent(Event event) {
    if (event.track >= tracks_.size() || events_.size() >= maxEvents_ || !std::isfinite(event.start) ||
        !std::isfinite(event.duration) || !std::isfinite(event.target)) {
        return 0;
    }
    // A negative duration becomes 0, which ApplyEvents treats as an immediate change.
    event.duration = std::max(event.duration, 0.0);
    event.handle = nextHandle_++;
    // Skips 0 when the counter wraps, since 0 means failure to callers and finished to
    // ApplyEvents.
    if (nextHandle_ == 0) {
        nextHandle_ = 1;
    }
    events_.push_back(event);
    return event.handle;
}

// startTime is measured on the controller clock, not on the track position. The starting value is
// left at 0.0 and not started, because ApplyEvents reads the real one when the event begins.
D3DXEVENTHANDLE D3DXAnimationController::KeyTrackSpeed(std::uint32_t track, float newSpeed, double startTime,
                                                       double duration, D3DXTRANSITION_TYPE transition) {
    return AddEvent({0, track, EventKind::Speed, startTime, duration, newSpeed, 0.0, false, transition});
}

D3DXEVENTHANDLE D3DXAnimationController::KeyTrackWeight(std::uint32_t track, float newWeight,
                                                        double startTime, double duration,
                                                        D3DXTRANSITION_TYPE transition) {
    return AddEvent({0, track, EventKind::Weight, startTime, duration, newWeight, 0.0, false, transition});
}

D3DXEVENTHANDLE D3DXAnimationController::KeyTrackPosition(std::uint32_t track, double newPosition,
                                                          double startTime) {
    return AddEvent(
        {0, track, EventKind::Position, startTime, 0.0, newPosition, 0.0, false, D3DXTRANSITION_LINEAR});
}

// The flag travels in the numeric target as 1.0 or 0.0, and ApplyEvents turns it back with a
// comparison against 0.
D3DXEVENTHANDLE D3DXAnimationController::KeyTrackEnable(std::uint32_t track, bool enable, double startTime) {
    return AddEvent(
        {0, track, EventKind::Enable, startTime, 0.0, enable ? 1.0 : 0.0, 0.0, false, D3DXTRANSITION_LINEAR});
}

HRESULT D3DXAnimationController::UnkeyEvent(D3DXEVENTHANDLE event) {
    auto it = std::find_if(events_.begin(), events_.end(), [&](const Event& e) { return e.handle == event; });
    if (event == 0 || it == events_.end()) {
        return D3DERR_INVALIDCALL;
    }
    events_.erase(it);
    return D3D_OK;
}

HRESULT D3DXAnimationController::UnkeyAllTrackEvents(std::uint32_t track) {
    if (track >= tracks_.size()) {
        return D3DERR_INVALIDCALL;
    }
    std::erase_if(events_, [&](const Event& e) { return e.track == track; });
    return D3D_OK;
}

// Runs in the order events were added, so when two change the same value of a track in one step,
// the later addition wins. The track index needs no test because AddEvent checked it.
void D3DXAnimationController::ApplyEvents() {
    for (Event& e : events_) {
        if (time_ < e.start) {
            continue;
        }
        D3DXTRACK_DESC& desc = tracks_[e.track].desc;
        switch (e.kind) {
            case EventKind::Enable:
                desc.Enable = e.target != 0.0;
                // Zero marks the event as finished. Removal waits until after the loop, since
                // erasing here would disturb the iteration.
                e.handle = 0;
                continue;
            case EventKind::Position:
                desc.Position = e.target;
                e.handle = 0;
                continue;
            case EventKind::Speed:
            case EventKind::Weight:
                break;
        }
        float& value = e.kind == EventKind::Speed ? desc.Speed : desc.Weight;
        // The starting value is taken when the event first runs, not when it was keyed, so the
        // ramp continues from whatever earlier changes left behind.
        if (!e.started) {
            e.from = value;
            e.started = true;
        }
        // A start of 1, a duration of 2 and a clock at 2 give s = 0.5, so a ramp from 1 to 3
        // stands at 2. The cap at 1 stops a large time step from overshooting the target.
        double s = e.duration > 0.0 ? std::min((time_ - e.start) / e.duration, 1.0) : 1.0;
        if (e.transition == D3DXTRANSITION_EASEINEASEOUT) {
            // Flattens both ends of the ramp: 0.25 becomes about 0.156, while 0, 0.5 and 1 stay
            // the same, so the completion test below still works.
            s = s * s * (3.0 - 2.0 * s);
        }
        value = static_cast<float>(e.from + (e.target - e.from) * s);
        if (s >= 1.0) {
            e.handle = 0;
        }
    }
    std::erase_if(events_, [](const Event& e) { return e.handle == 0; });
}

// Tracks blend as scale, rotation (slerp) and translation, with the weights
// taken relative to their sum; animations with matrix keys blend their
// matrices element by element.
void D3DXAnimationController::WriteOutputs() {
    for (const Output& output : outputs_) {
        float total = 0.0f;
        D3DXVECTOR3 scale;
        D3DXVECTOR3 translation;
        D3DXQUATERNION rotation;
        D3DXMATRIX matrixSum;
        bool anyMatrix = false;
        for (const Track& track : tracks_) {
            std::uint32_t index = 0;
            // A track contributes only if it is enabled, has a set, has a positive weight and its
            // set contains an animation with the output's name. Positive weights keep total above
            // 0 once any track has been added.
            if (!track.desc.Enable || !track.set || !(track.desc.Weight > 0.0f) ||
                FAILED(track.set->GetAnimationIndexByName(output.name, &index))) {
                continue;
            }
            const float w = track.desc.Weight;
            const double at = track.set->GetPeriodicPosition(track.desc.Position);
            // One track with matrix keys switches the whole output to matrix blending. Which case
            // applies is known only after the last track, so both kinds of sum are gathered for
            // every track.
            if (track.set->HasMatrixKeys(index)) {
                anyMatrix = true;
            }
            D3DXMATRIX m;
            (void)track.set->GetTransform(at, index, m);
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 4; ++c) {
                    matrixSum.m[r][c] += w * m.m[r][c];
                }
            }
            D3DXVECTOR3 s;
            D3DXQUATERNION q;
            D3DXVECTOR3 t;
            (void)track.set->GetSRT(at, index, &s, &q, &t);
            scale += s * w;
            translation += t * w;
            // The first rotation is taken whole, and each later one is mixed in by its share of
            // the weight so far. Weights 1, 1 and 2 give slerp factors of 1/2 and then 2/4. The
            // total must therefore be raised after the slerp, not before.
            if (total == 0.0f) {
                rotation = q;
            } else {
                D3DXQuaternionSlerp(&rotation, &rotation, &q, w / (total + w));
            }
            total += w;
        }
        // With no contributing track the caller's matrix keeps its previous contents.
        if (total <= 0.0f) {
            continue;
        }
        // Dividing by the total makes weights relative: 1 and 3 count as a quarter and three
        // quarters, and a single track at weight 0.5 still gives its full pose.
        if (anyMatrix) {
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 4; ++c) {
                    output.matrix->m[r][c] = matrixSum.m[r][c] / total;
                }
            }
        } else {
            *output.matrix = Compose(scale / total, rotation, translation / total);
        }
    }
}

// Time can't run backwards here. A delta of 0 is valid and refreshes the outputs, for example
// after SetTrackPosition.
HRESULT D3DXAnimationController::AdvanceTime(double timeDelta, ID3DXAnimationCallbackHandler* /*handler*/) {
    if (!std::isfinite(timeDelta) || timeDelta < 0.0) {
        return D3DERR_INVALIDCALL;
    }
    time_ += timeDelta;
    // Events come before the movement, so a speed or enable change that is due affects the whole
    // of this step. Outputs come last so that they show the new positions.
    ApplyEvents();
    for (Track& track : tracks_) {
        // A disabled track stands still and resumes from the same place. Positions grow without
        // wrapping, because GetPeriodicPosition folds them when sampling. A speed of 2 and a delta
        // of 0.1 move a track by 0.2.
        if (track.desc.Enable) {
            track.desc.Position += timeDelta * track.desc.Speed;
        }
    }
    WriteOutputs();
    return D3D_OK;
}

// Queued events stay and wait for the restarted clock to reach their start times. Output matrices
// don't change until the next AdvanceTime.
HRESULT D3DXAnimationController::ResetTime() {
    time_ = 0.0;
    for (Track& track : tracks_) {
        track.desc.Position = 0.0;
    }
    return D3D_OK;
}

// The clone shares the animation sets rather than copying them, so keys added to a set show up in
// both controllers. Outputs, events and the clock aren't carried over, so the clone needs its own
// RegisterAnimationOutput calls before it writes anything.
HRESULT D3DXAnimationController::CloneAnimationController(
    std::uint32_t maxOutputs, std::uint32_t maxSets, std::uint32_t maxTracks, std::uint32_t maxEvents,
    std::shared_ptr<D3DXAnimationController>& clone) const {
    if (maxSets < sets_.size()) {
        return D3DERR_INVALIDCALL;
    }
    auto made = std::make_shared<D3DXAnimationController>(maxOutputs, maxSets, maxTracks, maxEvents);
    made->sets_ = sets_;
    // Copies as many tracks as both controllers have; a smaller maxTracks drops the rest, and a
    // larger one leaves the additional tracks at their defaults.
    for (std::size_t t = 0; t < made->tracks_.size() && t < tracks_.size(); ++t) {
        made->tracks_[t] = tracks_[t];
    }
    clone = std::move(made);
    return D3D_OK;
}

HRESULT D3DXCreateAnimationController(std::uint32_t maxOutputs, std::uint32_t maxSets,
                                      std::uint32_t maxTracks, std::uint32_t maxEvents,
                                      std::shared_ptr<D3DXAnimationController>& controller) {
    controller = std::make_shared<D3DXAnimationController>(maxOutputs, maxSets, maxTracks, maxEvents);
    return D3D_OK;
}

}  // namespace platform
