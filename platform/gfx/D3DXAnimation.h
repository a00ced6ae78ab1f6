#pragma once

// Keyframed animation sets and the animation controller, shaped as D3DX's.
//
// A set holds, per animated frame name, scale, rotation and translation keys
// (or whole matrix keys) at ticks; its period is the time of its last key.
// The controller has tracks; each plays one set at its own position, speed
// and weight. AdvanceTime moves the global time, applies the track events
// (speed and weight ramp linearly from their value when the event starts),
// advances every enabled track by time x speed, and writes into each
// registered output the weighted blend of the tracks that animate it.
// Outputs no enabled track animates keep the matrix they hold.
//
// Rotation keys are quaternions written w, x, y, z in the file; a key q
// gives the frame the matrix of D3DXMatrixRotationQuaternion(q), so a set
// whose keys are the frames' own bind matrices leaves the figure unchanged.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/D3DTypes.h"
#include "platform/gfx/MathTypes.h"

namespace platform {

// Ticks per second when the file does not say.
constexpr double kDefaultTicksPerSecond = 4800.0;

enum D3DXTRANSITION_TYPE : std::uint32_t {
    D3DXTRANSITION_LINEAR = 0,
    D3DXTRANSITION_EASEINEASEOUT = 1,
};

enum D3DXPRIORITY_TYPE : std::uint32_t {
    D3DXPRIORITY_LOW = 0,
    D3DXPRIORITY_HIGH = 1,
};

enum D3DXPLAYBACK_TYPE : std::uint32_t {
    D3DXPLAY_LOOP = 0,
    D3DXPLAY_ONCE = 1,
    D3DXPLAY_PINGPONG = 2,
};

struct D3DXTRACK_DESC {
    D3DXPRIORITY_TYPE Priority = D3DXPRIORITY_LOW;
    float Weight = 1.0f;
    float Speed = 1.0f;
    double Position = 0.0;
    bool Enable = false;
};

// An event handle; 0 is none.
using D3DXEVENTHANDLE = std::uint32_t;

struct D3DXKEY_VECTOR3 {
    float Time = 0.0f;  // ticks
    D3DXVECTOR3 Value;
};
struct D3DXKEY_QUATERNION {
    float Time = 0.0f;
    D3DXQUATERNION Value;
};
struct D3DXKEY_MATRIX {
    float Time = 0.0f;
    D3DXMATRIX Value;
};

class ID3DXAnimationCallbackHandler {
public:
    virtual ~ID3DXAnimationCallbackHandler() = default;
    virtual HRESULT HandleCallback(std::uint32_t track, void* callbackData) = 0;
};

// One animation of a set: the keys of one frame.
struct D3DXKeyframedAnimation {
    std::string name;  // the frame it animates
    std::vector<D3DXKEY_VECTOR3> scaleKeys;
    std::vector<D3DXKEY_QUATERNION> rotationKeys;
    std::vector<D3DXKEY_VECTOR3> translationKeys;
    std::vector<D3DXKEY_MATRIX> matrixKeys;  // when present they win over the others
};

class D3DXAnimationSet {
public:
    D3DXAnimationSet(std::string name, double ticksPerSecond, D3DXPLAYBACK_TYPE playback);

    const char* GetName() const { return name_.c_str(); }
    // Seconds: the last key's time.
    double GetPeriod() const;
    double GetSourceTicksPerSecond() const { return ticksPerSecond_; }
    // The position folded into the period (looping) or clamped (once).
    double GetPeriodicPosition(double position) const;
    std::uint32_t GetNumAnimations() const { return static_cast<std::uint32_t>(animations_.size()); }
    // Null for an index out of range.
    const char* GetAnimationNameByIndex(std::uint32_t index) const;
    // The animation's index, or D3DERR_NOTFOUND.
    HRESULT GetAnimationIndexByName(std::string_view name, std::uint32_t* index) const;
    // Scale, rotation and translation at a periodic position (seconds). For
    // an animation with matrix keys they are not defined: use GetTransform.
    HRESULT GetSRT(double periodicPosition, std::uint32_t animation, D3DXVECTOR3* scale,
                   D3DXQUATERNION* rotation, D3DXVECTOR3* translation) const;
    // The frame matrix at a periodic position: S * R * T, or the matrix keys
    // (interpolated element-wise).
    HRESULT GetTransform(double periodicPosition, std::uint32_t animation, D3DXMATRIX& out) const;

    bool HasMatrixKeys(std::uint32_t animation) const;

    // Keys must be in time order; D3DERR_INVALIDCALL otherwise.
    HRESULT AddAnimation(D3DXKeyframedAnimation animation);

private:
    std::string name_;
    double ticksPerSecond_ = kDefaultTicksPerSecond;
    D3DXPLAYBACK_TYPE playback_ = D3DXPLAY_LOOP;
    std::vector<D3DXKeyframedAnimation> animations_;
};

class D3DXAnimationController {
public:
    D3DXAnimationController(std::uint32_t maxOutputs, std::uint32_t maxSets, std::uint32_t maxTracks,
                            std::uint32_t maxEvents);

    std::uint32_t GetMaxNumAnimationOutputs() const { return maxOutputs_; }
    std::uint32_t GetMaxNumAnimationSets() const { return maxSets_; }
    std::uint32_t GetMaxNumTracks() const { return static_cast<std::uint32_t>(tracks_.size()); }
    std::uint32_t GetMaxNumEvents() const { return maxEvents_; }

    // The matrix receives the frame's transform; it must outlive the controller
    // or be unregistered by destroying the controller first.
    HRESULT RegisterAnimationOutput(std::string_view name, D3DXMATRIX* matrix);
    HRESULT RegisterAnimationSet(std::shared_ptr<D3DXAnimationSet> set);
    HRESULT UnregisterAnimationSet(const D3DXAnimationSet* set);

    std::uint32_t GetNumAnimationSets() const { return static_cast<std::uint32_t>(sets_.size()); }
    HRESULT GetAnimationSet(std::uint32_t index, std::shared_ptr<D3DXAnimationSet>& set) const;
    HRESULT GetAnimationSetByName(std::string_view name, std::shared_ptr<D3DXAnimationSet>& set) const;

    HRESULT SetTrackAnimationSet(std::uint32_t track, std::shared_ptr<D3DXAnimationSet> set);
    HRESULT GetTrackAnimationSet(std::uint32_t track, std::shared_ptr<D3DXAnimationSet>& set) const;
    HRESULT SetTrackPriority(std::uint32_t track, D3DXPRIORITY_TYPE priority);
    HRESULT SetTrackSpeed(std::uint32_t track, float speed);
    HRESULT SetTrackWeight(std::uint32_t track, float weight);
    HRESULT SetTrackPosition(std::uint32_t track, double position);
    HRESULT SetTrackEnable(std::uint32_t track, bool enable);
    HRESULT SetTrackDesc(std::uint32_t track, const D3DXTRACK_DESC& desc);
    HRESULT GetTrackDesc(std::uint32_t track, D3DXTRACK_DESC* desc) const;

    // Events at global times (seconds). A ramp starts from the track's value
    // when the global time reaches startTime and reaches newValue after
    // duration. Returns 0 when the track is out of range or the event table
    // is full.
    D3DXEVENTHANDLE KeyTrackSpeed(std::uint32_t track, float newSpeed, double startTime, double duration,
                                  D3DXTRANSITION_TYPE transition);
    D3DXEVENTHANDLE KeyTrackWeight(std::uint32_t track, float newWeight, double startTime, double duration,
                                   D3DXTRANSITION_TYPE transition);
    D3DXEVENTHANDLE KeyTrackPosition(std::uint32_t track, double newPosition, double startTime);
    D3DXEVENTHANDLE KeyTrackEnable(std::uint32_t track, bool enable, double startTime);
    HRESULT UnkeyEvent(D3DXEVENTHANDLE event);
    HRESULT UnkeyAllTrackEvents(std::uint32_t track);
    std::uint32_t GetNumPendingEvents() const { return static_cast<std::uint32_t>(events_.size()); }

    // Negative time steps are refused (D3DERR_INVALIDCALL). The handler may be
    // null; sets read from files carry no callback keys.
    HRESULT AdvanceTime(double timeDelta, ID3DXAnimationCallbackHandler* handler);
    // Global time and every track position back to 0; pending events stay.
    HRESULT ResetTime();
    double GetTime() const { return time_; }

    // An independent controller over the same sets (tracks copied, outputs not).
    HRESULT CloneAnimationController(std::uint32_t maxOutputs, std::uint32_t maxSets, std::uint32_t maxTracks,
                                     std::uint32_t maxEvents,
                                     std::shared_ptr<D3DXAnimationController>& clone) const;

private:
    struct Track {
        D3DXTRACK_DESC desc;
        std::shared_ptr<D3DXAnimationSet> set;
    };
    enum class EventKind : std::uint8_t { Speed, Weight, Position, Enable };
    struct Event {
        D3DXEVENTHANDLE handle = 0;
        std::uint32_t track = 0;
        EventKind kind = EventKind::Speed;
        double start = 0.0;
        double duration = 0.0;
        double target = 0.0;
        double from = 0.0;
        bool started = false;
        D3DXTRANSITION_TYPE transition = D3DXTRANSITION_LINEAR;
    };
    struct Output {
        std::string name;
        D3DXMATRIX* matrix = nullptr;
    };

    D3DXEVENTHANDLE AddEvent(Event event);
    void ApplyEvents();
    void WriteOutputs();

    std::uint32_t maxOutputs_ = 0;
    std::uint32_t maxSets_ = 0;
    std::uint32_t maxEvents_ = 0;
    double time_ = 0.0;
    D3DXEVENTHANDLE nextHandle_ = 1;
    std::vector<Track> tracks_;
    std::vector<std::shared_ptr<D3DXAnimationSet>> sets_;
    std::vector<Event> events_;
    std::vector<Output> outputs_;
};

[[nodiscard]] HRESULT D3DXCreateAnimationController(std::uint32_t maxOutputs, std::uint32_t maxSets,
                                                    std::uint32_t maxTracks, std::uint32_t maxEvents,
                                                    std::shared_ptr<D3DXAnimationController>& controller);

}  // namespace platform
