#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace client {

class AudioSeam;

// Short messages for the player, shown one at a time in a band along the
// bottom of the screen for 3.5 seconds each, with a count of those waiting.
class NoticeQueue {
public:
    static constexpr std::int32_t kSlotCount = 5;
    static constexpr std::int32_t kTextSize = 256;
    static constexpr std::uint32_t kShowMs = 3500;
    static constexpr std::uint32_t kBlinkMs = 250;

    // Posting flags.
    static constexpr std::int32_t kDropWaitingOnExpiry = 1;
    static constexpr std::int32_t kShowFirst = 2;
    static constexpr std::int32_t kReplaceShown = 4;
    static constexpr std::int32_t kUniqueKind = 0x10;
    static constexpr std::int32_t KindFlags(std::int32_t kind) { return (kind & 0xFF) << 16; }

    struct Slot {
        bool inUse = false;
        std::int32_t kind = 0;
        std::int32_t sequence = 0;
        std::int32_t flags = 0;
        std::u16string text;
    };
    struct Area {
        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t right = 0;
        std::int32_t bottom = 0;
    };

    // The band's area from the screen size; `audio` plays the arrival sound (may be null).
    NoticeQueue(std::int32_t screenWidth, std::int32_t screenHeight, AudioSeam* audio);

    bool Post(std::int32_t flags, std::u16string_view text);
    // Widened byte for byte, at most 255 characters.
    bool PostAnsi(std::int32_t flags, std::string_view text);
    // Once per frame after the widget tree: flushes the 2D batch, then Update.
    void Draw();
    bool Update();

    std::int32_t Count() const { return count_; }
    std::int32_t ShownSlot() const { return shown_; }
    const Slot& SlotAt(std::int32_t index) const { return slots_[static_cast<std::size_t>(index)]; }
    // The notice on screen; empty when none.
    std::u16string ShownText() const;
    const Area& NoticeArea() const { return area_; }
    // The waiting line drawn in the last frame (empty: none).
    const std::u16string& WaitingLine() const { return waitingLine_; }

private:
    void Empty();

    AudioSeam* audio_;
    std::int32_t nextSequence_ = 1;
    std::int32_t shown_ = -1;
    std::int32_t count_ = 0;
    std::uint32_t shownAt_ = 0;
    std::uint32_t blinkChangedAt_ = 0;
    bool blink_ = false;
    std::array<Slot, kSlotCount> slots_{};
    Area area_;
    std::u16string waitingLine_;
};

}  // namespace client
