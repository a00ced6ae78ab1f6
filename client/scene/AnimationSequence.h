/*
 * Declares a sequence that pairs a set index with its fade times and remembers the track it plays
 * on.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/D3DXAnimation.h"

namespace client {

class AnimationInstance;

// One animation set of an instance's controller, played on a track with a
// linear fade in and out.
class AnimationSequence {
public:
    static constexpr float kBlendSeconds = 0.25f;

    AnimationSequence(std::shared_ptr<platform::D3DXAnimationController> controller, std::string name,
                      std::int32_t setIndex, float blendIn, float blendOut, AnimationInstance* owner);

    bool Play(std::int32_t track);
    bool Stop();

    bool Valid() const { return valid_; }
    // Turns false as soon as Stop has keyed the fade, while the track still runs until the blend
    // ends.
    bool Playing() const { return playing_; }
    std::int32_t PlayTrack() const { return playTrack_; }
    std::int32_t SetIndex() const { return setIndex_; }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    std::int32_t setIndex_;
    float blendIn_;
    float blendOut_;
    std::shared_ptr<platform::D3DXAnimationController> controller_;
    // Borrowed; the owner has to outlive the sequence, since Play and Stop read its clock.
    AnimationInstance* owner_;
    bool valid_ = true;
    // Negative means no track; Stop returns it to -1.
    std::int32_t playTrack_ = -1;
    bool playing_ = false;
};

}  // namespace client
