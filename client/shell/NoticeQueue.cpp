/*
 * Keeps notices in a fixed set of slots and shows them one at a time in a bar at the bottom of the
 * screen. Post() fills a slot; Update(), run by Draw(), retires the shown notice when its time is
 * up, chooses the next by lowest sequence and draws it. count_ includes the notice on show, and
 * shown_ is its slot index or -1.
 */
#include "client/shell/NoticeQueue.h"

#include <cstdio>

#include "client/display/DisplaySystem.h"
#include "client/shell/ShellSeams.h"
#include "client/ui/Widget.h"
#include "platform/base/Clock.h"

namespace client {

NoticeQueue::NoticeQueue(std::int32_t screenWidth, std::int32_t screenHeight, AudioSeam* audio)
    : audio_(audio), area_{2, screenHeight - 54, screenWidth - 3, screenHeight - 3} {}

void NoticeQueue::Empty() {
    for (Slot& slot : slots_) {
        slot = Slot{};
    }
    // Numbering starts at 1 because 0 is what kShowFirst assigns to jump the line.
    nextSequence_ = 1;
    count_ = 0;
    shown_ = -1;
}

bool NoticeQueue::Post(std::int32_t flags, std::u16string_view text) {
    if (text.data() == nullptr) {
        return false;
    }
    // Bits 16 to 23 hold the kind and the low 16 bits are kept as the slot's flags: 0x30001 is
    // kind 3 with flags 1.
    const std::int32_t kind = (flags >> 16) & 0xFF;
    if ((flags & kUniqueKind) != 0) {
        for (const Slot& slot : slots_) {
            if (slot.inUse && slot.kind == kind) {
                // A notice of this kind is already held, so the new text is dropped and the call
                // still reports success.
                return true;
            }
        }
    }
    if (count_ >= kSlotCount) {
        return false;
    }
    std::int32_t free = -1;
    for (std::int32_t i = 0; i < kSlotCount; ++i) {
        if (!slots_[static_cast<std::size_t>(i)].inUse) {
            free = i;
            break;
        }
    }
    if (free < 0) {
        Empty();  // the count and the slots disagree: start afresh
        return false;
    }
    Slot& slot = slots_[static_cast<std::size_t>(free)];
    slot.inUse = true;
    slot.kind = kind;
    slot.sequence = nextSequence_++;
    slot.flags = flags & 0xFFFF;
    // The field holds 256 characters; the bounded copy keeps 254 of them.
    slot.text = std::u16string(text.substr(0, kTextSize - 2));
    if ((flags & kShowFirst) != 0) {
        slot.sequence = 0;
    }
    // The shown notice goes after the new one has its slot. The next Update() then chooses by
    // sequence, so an older waiting notice comes up before this one unless kShowFirst is set.
    if ((flags & kReplaceShown) != 0 && shown_ >= 0) {
        slots_[static_cast<std::size_t>(shown_)] = Slot{};
        --count_;
        shown_ = -1;
    }
    ++count_;
    return true;
}

bool NoticeQueue::PostAnsi(std::int32_t flags, std::string_view text) {
    return Post(flags, WidenAnsi(text.substr(0, 255)));
}

void NoticeQueue::Draw() {
    if (DisplaySystem* display = TheDisplay()) {
        display->Flush2D();
    }
    Update();
}

std::u16string NoticeQueue::ShownText() const {
    return shown_ >= 0 ? slots_[static_cast<std::size_t>(shown_)].text : std::u16string();
}

bool NoticeQueue::Update() {
    const std::uint32_t now = platform::clock().MilliTime();
    waitingLine_.clear();
    if (shown_ >= 0 && now - shownAt_ > kShowMs) {
        // With this flag the expiring notice takes all waiting ones with it.
        if ((slots_[static_cast<std::size_t>(shown_)].flags & kDropWaitingOnExpiry) != 0) {
            Empty();
        } else {
            slots_[static_cast<std::size_t>(shown_)] = Slot{};
            --count_;
        }
        shown_ = -1;
    }
    bool chosenNow = false;
    if (shown_ < 0 && count_ != 0) {
        std::int32_t best = -1;
        for (std::int32_t i = 0; i < kSlotCount; ++i) {
            const Slot& slot = slots_[static_cast<std::size_t>(i)];
            // The strict comparison settles ties by slot order: with sequences 4, 0, 0 the second
            // slot wins.
            if (slot.inUse && (best < 0 || slot.sequence < slots_[static_cast<std::size_t>(best)].sequence)) {
                best = i;
            }
        }
        if (best < 0) {
            // count_ promised a notice but no slot holds one, so the queue is reset.
            Empty();
        } else {
            shown_ = best;
            shownAt_ = now;
            blinkChangedAt_ = now;
            blink_ = false;
            if (audio_ != nullptr) {
                audio_->PlaySfx(1, AudioSeam::kDefaultLevel, AudioSeam::kDefaultLevel);
            }
            chosenNow = true;
        }
    }
    if (shown_ < 0) {
        return true;
    }
    DisplaySystem* display = TheDisplay();
    // The lighter border lasts for the one update in which the notice was chosen.
    const std::uint32_t border = chosenNow ? 0xFFA0A0F0u : 0xFF0075A0u;
    if (display != nullptr) {
        display->Box(area_.left, area_.top, area_.right, area_.bottom, border, 2);
        display->Rectangle(area_.left + 1, area_.top + 1, area_.right - 1, area_.bottom, border, border);
        display->Box(area_.left + 3, area_.top + 3, area_.right - 3, area_.bottom - 3, 0xFF005080u, 0);
    }
    if (now - blinkChangedAt_ > kBlinkMs) {
        blink_ = !blink_;
        blinkChangedAt_ = now;
    }
    const std::u16string& text = slots_[static_cast<std::size_t>(shown_)].text;
    bool narrow = true;
    for (const char16_t c : text) {
        // One character from 256 up switches the whole text to the other draw argument.
        narrow = narrow && c < 256;
    }
    // The second colour of the text is its highlight; the display draws the
    // first. The blink shows as the highlight colour while it is set.
    const std::uint32_t colour = blink_ ? 0xFFFF80FFu : 0xFFFFFFFFu;
    if (display != nullptr) {
        display->TextW(text, narrow ? 2 : 5, area_.left + 50, area_.top + 16, -1, colour, 0, false);
    }
    // The shown notice is not waiting: a count of 3 gives "(2 messages waiting...)" and 2 gives
    // "(1 message waiting...)".
    if (count_ > 1) {
        const std::int32_t waiting = count_ - 1;
        char line[64];
        std::snprintf(line, sizeof line, "(%d message%s waiting...)", waiting, waiting == 1 ? "" : "s");
        waitingLine_.assign(line, line + std::char_traits<char>::length(line));
        if (display != nullptr) {
            // The width is measured first so that the line can end 5 units short of the bar's
            // right edge.
            const std::int32_t width = display->TextWidthW(waitingLine_, 0, 0);
            display->TextW(waitingLine_, 0, area_.right - 5 - width, area_.bottom - 15, -1, 0xFFFFFFFFu, 0,
                           false);
        }
    }
    return true;
}

}  // namespace client
