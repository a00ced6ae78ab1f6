/*
 * Stands in for a drawing renderer by writing calls to a list and keeping a simple book of loaded
 * textures. Clip, blit, flush and accepted text calls are appended to calls_ in the order they
 * arrive, and Of picks out one kind. Text is measured from a settable width per font, so results
 * do not depend on real fonts. Textures live in slots that are reused after release, and a serial
 * number in each handle tells the current occupant from an earlier one.
 */
#include "client/ui/RecordingUiRenderer.h"

#include <cctype>

#include "client/ui/Widget.h"

namespace client {

RecordingUiRenderer::RecordingUiRenderer(std::int32_t screenWidth, std::int32_t screenHeight)
    : screenWidth_(screenWidth), screenHeight_(screenHeight) {}

// Corners are kept exactly as passed, neither ordered nor clamped to the screen, so the list shows
// what the caller really asked for.
void RecordingUiRenderer::SetClipRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    Call call;
    call.kind = CallKind::Clip;
    call.x0 = x0;
    call.y0 = y0;
    call.x1 = x1;
    call.y1 = y1;
    calls_.push_back(call);
}

void RecordingUiRenderer::Blit(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                               std::uint32_t colour, ResourceHandle texture, std::int32_t srcX,
                               std::int32_t srcY, bool clip, bool wholeTexture) {
    Call call;
    call.kind = CallKind::Blit;
    call.x0 = x0;
    call.y0 = y0;
    call.x1 = x1;
    call.y1 = y1;
    call.colour = colour;
    call.texture = texture;
    call.srcX = srcX;
    call.srcY = srcY;
    call.clip = clip;
    call.wholeTexture = wholeTexture;
    calls_.push_back(call);
}

void RecordingUiRenderer::FlushQuads() {
    Call call;
    call.kind = CallKind::Flush;
    calls_.push_back(call);
}

void RecordingUiRenderer::SetUnicodeTextClipRect(std::int32_t x0, std::int32_t y0, std::int32_t x1,
                                                 std::int32_t y1) {
    Call call;
    call.kind = CallKind::UnicodeClip;
    call.x0 = x0;
    call.y0 = y0;
    call.x1 = x1;
    call.y1 = y1;
    calls_.push_back(call);
}

bool RecordingUiRenderer::Text(std::string_view text, std::int32_t font, std::int32_t x, std::int32_t y,
                               std::int32_t width, std::uint32_t colour, std::int32_t flags,
                               bool flushFirst) {
    // An illegal font returns false and leaves no entry in the list.
    if (!LegalFont(font)) {
        return false;
    }
    Call call;
    call.kind = CallKind::Text;
    // Narrow text is stored widened under the same kind as TextW, so both can be compared alike;
    // only TextW sets the wide flag.
    call.text = WidenAnsi(text);
    call.font = font;
    call.x0 = x;
    call.y0 = y;
    call.width = width;
    call.colour = colour;
    call.flags = flags;
    call.flushFirst = flushFirst;
    calls_.push_back(call);
    return true;
}

bool RecordingUiRenderer::TextW(std::u16string_view text, std::int32_t font, std::int32_t x, std::int32_t y,
                                std::int32_t width, std::uint32_t colour, std::int32_t flags,
                                bool flushFirst) {
    if (!LegalFont(font)) {
        return false;
    }
    Call call;
    call.kind = CallKind::Text;
    call.text = std::u16string(text);
    call.wide = true;
    call.font = font;
    call.x0 = x;
    call.y0 = y;
    call.width = width;
    call.colour = colour;
    call.flags = flags;
    call.flushFirst = flushFirst;
    calls_.push_back(call);
    return true;
}

std::int32_t RecordingUiRenderer::TextWidth(std::string_view text, std::int32_t font, std::int32_t flags) {
    return TextWidthW(WidenAnsi(text), font, flags);
}

// Adds the font's fixed width for each UTF-16 unit from 32 up; control characters such as line
// breaks add nothing. With a width of 8, two letters and a line break measure 16. The flags have
// no influence, and an illegal font measures 0.
std::int32_t RecordingUiRenderer::TextWidthW(std::u16string_view text, std::int32_t font, std::int32_t) {
    if (!LegalFont(font)) {
        return 0;
    }
    std::int32_t width = 0;
    for (const char16_t character : text) {
        if (character >= 32) {
            width += charWidths_[static_cast<std::size_t>(font)];
        }
    }
    return width;
}

std::int32_t RecordingUiRenderer::FontHeight(std::int32_t font) {
    // An illegal font gives -1 here, unlike the 0 of the width functions.
    return LegalFont(font) ? fontHeights_[static_cast<std::size_t>(font)] : -1;
}

void RecordingUiRenderer::SetCharWidth(std::int32_t font, std::int32_t width) {
    if (LegalFont(font)) {
        charWidths_[static_cast<std::size_t>(font)] = width;
    }
}

void RecordingUiRenderer::SetFontHeight(std::int32_t font, std::int32_t height) {
    if (LegalFont(font)) {
        fontHeights_[static_cast<std::size_t>(font)] = height;
    }
}

std::int32_t RecordingUiRenderer::CharWidth(std::int32_t font) const {
    return LegalFont(font) ? charWidths_[static_cast<std::size_t>(font)] : 0;
}

// Makes paths comparable regardless of case and slash direction: UI/Main.tga becomes ui\main.tga.
// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF.
std::string RecordingUiRenderer::Key(const std::string& path) {
    std::string key;
    for (const char c : path) {
        key.push_back(c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return key;
}

// One body for both SlotOf overloads: the pointer type follows Slots, so a const caller gets a
// const slot.
template <typename Slots>
auto* RecordingUiRenderer::Find(Slots& slots, ResourceHandle handle) {
    using Found = decltype(&slots.front());
    if (handle.slot < 0 || static_cast<std::size_t>(handle.slot) >= slots.size()) {
        return static_cast<Found>(nullptr);
    }
    auto& slot = slots[static_cast<std::size_t>(handle.slot)];
    // The serial must match as well as the index. Once slot 0 is released its serial goes from 0
    // to 1, and an old handle with serial 0 finds nothing even after another texture has moved in.
    return slot.loaded && slot.serial == handle.serial ? &slot : static_cast<Found>(nullptr);
}

RecordingUiRenderer::Slot* RecordingUiRenderer::SlotOf(ResourceHandle handle) {
    return Find(slots_, handle);
}

const RecordingUiRenderer::Slot* RecordingUiRenderer::SlotOf(ResourceHandle handle) const {
    return Find(slots_, handle);
}

// Tries a loaded slot with the same key, then a free slot, then a new one. On failure the handle
// is left untouched. The unnamed parameters have no effect on the result.
bool RecordingUiRenderer::LoadTexture(ResourceHandle& handle, const char* path, bool, bool, bool,
                                      std::int32_t, std::uint32_t) {
    if (path == nullptr) {
        return false;
    }
    const std::string key = Key(path);
    if (missing_.count(key) != 0) {
        return false;
    }
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].loaded && slots_[i].key == key) {
            // extraUsers counts users beyond the first, so a second load of the same path raises
            // it from 0 to 1 and returns the same handle.
            ++slots_[i].extraUsers;
            handle = ResourceHandle{static_cast<std::int32_t>(i), slots_[i].serial};
            return true;
        }
    }
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].loaded) {
            slots_[i].key = key;
            slots_[i].loaded = true;
            slots_[i].extraUsers = 0;
            // Keeps the serial that Release raised; setting it back would make old handles to this
            // slot valid again.
            handle = ResourceHandle{static_cast<std::int32_t>(i), slots_[i].serial};
            return true;
        }
    }
    slots_.push_back(Slot{key, 0, 0, true});
    handle = ResourceHandle{static_cast<std::int32_t>(slots_.size() - 1), 0};
    return true;
}

// Fails on a stale handle without counting anything; NinePieceFrame::SetPiece depends on that
// result to decide whether it owes a release.
bool RecordingUiRenderer::AddRef(ResourceHandle handle) {
    Slot* slot = SlotOf(handle);
    if (slot == nullptr) {
        return false;
    }
    ++slot->extraUsers;
    return true;
}

// After two loads of one path the first release lowers extraUsers from 1 to 0, and the second
// frees the slot and raises its serial, which ends every handle to it. A further release returns
// false.
bool RecordingUiRenderer::Release(ResourceHandle handle) {
    Slot* slot = SlotOf(handle);
    if (slot == nullptr) {
        return false;
    }
    if (slot->extraUsers > 0) {
        --slot->extraUsers;
        return true;
    }
    slot->loaded = false;
    ++slot->serial;
    return true;
}

bool RecordingUiRenderer::ReleaseIfLoaded(ResourceHandle handle) {
    return SlotOf(handle) != nullptr && Release(handle);
}

// Affects later loads only: a texture already loaded keeps its slot and users, but loading it
// again fails because LoadTexture checks this set first.
void RecordingUiRenderer::SetMissing(const std::string& path) {
    missing_.insert(Key(path));
}

std::int32_t RecordingUiRenderer::Users(const std::string& path) const {
    return Users(HandleOf(path));
}

std::int32_t RecordingUiRenderer::Users(ResourceHandle handle) const {
    const Slot* slot = SlotOf(handle);
    // Adds the first user, which extraUsers leaves out; 0 means the texture is not loaded.
    return slot != nullptr ? slot->extraUsers + 1 : 0;
}

std::int32_t RecordingUiRenderer::LoadedCount() const {
    std::int32_t count = 0;
    // Freed slots stay in the vector for reuse, so its size would count too many.
    for (const Slot& slot : slots_) {
        count += slot.loaded ? 1 : 0;
    }
    return count;
}

// Returns the normalised key, lower case with backslashes, not the spelling passed to LoadTexture.
std::string RecordingUiRenderer::PathOf(ResourceHandle handle) const {
    const Slot* slot = SlotOf(handle);
    return slot != nullptr ? slot->key : std::string();
}

// A lookup only: it adds no user, so the handle must not be released on its account.
ResourceHandle RecordingUiRenderer::HandleOf(const std::string& path) const {
    const std::string key = Key(path);
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].loaded && slots_[i].key == key) {
            return ResourceHandle{static_cast<std::int32_t>(i), slots_[i].serial};
        }
    }
    return kNoResource;
}

// Returns copies in recorded order, which stay valid when more calls are recorded.
std::vector<RecordingUiRenderer::Call> RecordingUiRenderer::Of(CallKind kind) const {
    std::vector<Call> result;
    for (const Call& call : calls_) {
        if (call.kind == kind) {
            result.push_back(call);
        }
    }
    return result;
}

}  // namespace client
