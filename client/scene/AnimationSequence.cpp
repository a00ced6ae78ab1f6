/*
 * Fades one animation set in and out on a controller track. Play binds the set to a track and keys
 * speed and weight up to 1; Stop keys both down to 0 on the track Play remembered and schedules
 * the track's disabling. Both take their start time from the owner's Elapsed(), so the fades
 * advance only as the controller's time does.
 */
#include "client/scene/AnimationSequence.h"

#include "client/scene/AnimationInstance.h"
#include "client/scene/SceneLogCodes.h"
#include "core/ClientMessageLog.h"

namespace client {

using namespace platform;

namespace {
constexpr std::uint32_t kFail = static_cast<std::uint32_t>(E_FAIL);
}

AnimationSequence::AnimationSequence(std::shared_ptr<D3DXAnimationController> controller, std::string name,
                                     std::int32_t setIndex, float blendIn, float blendOut,
                                     AnimationInstance* owner)
    : name_(std::move(name)),
      setIndex_(setIndex),
      blendIn_(blendIn),
      blendOut_(blendOut),
      controller_(std::move(controller)),
      owner_(owner) {
    struct Check {
        bool bad;
        std::uint32_t code;
    };
    // Every failed check is logged, not just the first. The blend times are tested as not greater
    // than zero, which also catches NaN; a plain test for zero or less would let it through.
    const Check checks[] = {
        {owner_ == nullptr, scenelog::kAnimContainer},
        {setIndex_ < 0, scenelog::kAnimSetIndex},
        {!(blendIn_ > 0.0f), scenelog::kAnimBlendTime},
        {!(blendOut_ > 0.0f), scenelog::kAnimBlendTime},
    };
    for (const Check& check : checks) {
        if (check.bad) {
            valid_ = false;
            core::ClientMessageLog::Log(core::TheLog(), check.code, kFail, "sequence '%s' not valid",
                                        name_.c_str());
        }
    }
}

bool AnimationSequence::Play(std::int32_t track) {
    if (!controller_) {
        return core::ClientMessageLog::Log(core::TheLog(), scenelog::kAnimController, kFail, "no controller");
    }
    if (owner_ == nullptr) {
        return core::ClientMessageLog::Log(core::TheLog(), scenelog::kAnimContainer, kFail, "no owner");
    }
    if (track < 0) {
        return false;
    }
    const auto t = static_cast<std::uint32_t>(track);
    playTrack_ = track;
    // Must come before the new keys. A disable left pending by an earlier Stop on this track would
    // otherwise switch the new set off partway through.
    controller_->UnkeyAllTrackEvents(t);
    std::shared_ptr<D3DXAnimationSet> set;
    if (FAILED(controller_->GetAnimationSet(static_cast<std::uint32_t>(setIndex_), set)) || !set) {
        return core::ClientMessageLog::Log(core::TheLog(), scenelog::kAnimSetIndex, kFail, "set %d missing",
                                           setIndex_);
    }
    controller_->SetTrackAnimationSet(t, std::move(set));
    controller_->SetTrackEnable(t, true);
    const double start = owner_->Elapsed();
    // With Elapsed() at 10.0 and a blend of 0.25, speed and weight both reach 1 at 10.25.
    controller_->KeyTrackSpeed(t, 1.0f, start, blendIn_, D3DXTRANSITION_LINEAR);
    controller_->KeyTrackWeight(t, 1.0f, start, blendIn_, D3DXTRANSITION_LINEAR);
    playing_ = true;
    return true;
}

bool AnimationSequence::Stop() {
    if (!playing_) {
        return core::ClientMessageLog::Log(core::TheLog(), scenelog::kAnimStopIdle, kFail, "'%s' not playing",
                                           name_.c_str());
    }
    if (owner_ == nullptr) {
        return core::ClientMessageLog::Log(core::TheLog(), scenelog::kAnimContainer, kFail, "no owner");
    }
    if (!controller_) {
        return core::ClientMessageLog::Log(core::TheLog(), scenelog::kAnimController, kFail, "no controller");
    }
    if (playTrack_ < 0) {
        return false;
    }
    const auto t = static_cast<std::uint32_t>(playTrack_);
    const double now = owner_->Elapsed();
    // The disable is keyed for the end of the fade. Stopping at 10.0 with a blend of 0.25 fades
    // until 10.25 and only then turns the track off; disabling at once would cut the pose
    // abruptly.
    controller_->KeyTrackEnable(t, false, now + blendOut_);
    controller_->KeyTrackSpeed(t, 0.0f, now, blendOut_, D3DXTRANSITION_LINEAR);
    controller_->KeyTrackWeight(t, 0.0f, now, blendOut_, D3DXTRANSITION_LINEAR);
    playTrack_ = -1;
    playing_ = false;
    return true;
}

}  // namespace client
