#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/ui/UiRenderer.h"

namespace client {

// A renderer for headless tests: records every call in order, measures text
// with fixed glyph widths per font, and keeps texture use counts the way the
// texture manager does (a texture lives while it has users) without loading
// any file.
class RecordingUiRenderer final : public UiRenderer {
public:
    enum class CallKind { Clip, Blit, Flush, UnicodeClip, Text };

    struct Call {
        CallKind kind = CallKind::Clip;
        std::int32_t x0 = 0;
        std::int32_t y0 = 0;
        std::int32_t x1 = 0;
        std::int32_t y1 = 0;
        std::uint32_t colour = 0;
        ResourceHandle texture;
        std::int32_t srcX = 0;
        std::int32_t srcY = 0;
        bool clip = false;
        bool wholeTexture = false;
        // Text calls: the text widened byte by byte when it was narrow.
        std::u16string text;
        bool wide = false;
        std::int32_t font = 0;
        std::int32_t width = 0;
        std::int32_t flags = 0;
        bool flushFirst = false;
    };

    static constexpr std::int32_t kFontCount = 8;

    RecordingUiRenderer(std::int32_t screenWidth = 1024, std::int32_t screenHeight = 768);

    void SetClipRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) override;
    void Blit(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t colour,
              ResourceHandle texture, std::int32_t srcX, std::int32_t srcY, bool clip,
              bool wholeTexture) override;
    void FlushQuads() override;
    void SetUnicodeTextClipRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) override;
    bool Text(std::string_view text, std::int32_t font, std::int32_t x, std::int32_t y, std::int32_t width,
              std::uint32_t colour, std::int32_t flags, bool flushFirst) override;
    bool TextW(std::u16string_view text, std::int32_t font, std::int32_t x, std::int32_t y,
               std::int32_t width, std::uint32_t colour, std::int32_t flags, bool flushFirst) override;
    std::int32_t TextWidth(std::string_view text, std::int32_t font, std::int32_t flags) override;
    std::int32_t TextWidthW(std::u16string_view text, std::int32_t font, std::int32_t flags) override;
    std::int32_t FontHeight(std::int32_t font) override;
    bool LoadTexture(ResourceHandle& handle, const char* path, bool mipmaps, bool compress, bool allowResize,
                     std::int32_t type, std::uint32_t priority) override;
    bool AddRef(ResourceHandle handle) override;
    bool Release(ResourceHandle handle) override;
    bool ReleaseIfLoaded(ResourceHandle handle) override;
    ResourceHandle DefaultTexture() const override { return kNoResource; }
    std::int32_t ScreenWidth() const override { return screenWidth_; }
    std::int32_t ScreenHeight() const override { return screenHeight_; }

    // Glyph metrics: every character of code 32 or above is this wide in the
    // font; control characters are 0 wide.
    void SetCharWidth(std::int32_t font, std::int32_t width);
    void SetFontHeight(std::int32_t font, std::int32_t height);
    std::int32_t CharWidth(std::int32_t font) const;

    // Texture loads of this path (compared without regard to case) fail.
    void SetMissing(const std::string& path);
    // Users of the loaded texture of this path; 0 when it is not loaded.
    std::int32_t Users(const std::string& path) const;
    std::int32_t Users(ResourceHandle handle) const;
    std::int32_t LoadedCount() const;
    // The handle of a loaded texture, or none.
    ResourceHandle HandleOf(const std::string& path) const;
    // The path a loaded texture was loaded from (lower case, backslashes), or empty.
    std::string PathOf(ResourceHandle handle) const;

    const std::vector<Call>& Calls() const { return calls_; }
    std::vector<Call> Blits() const { return Of(CallKind::Blit); }
    std::vector<Call> Texts() const { return Of(CallKind::Text); }
    std::vector<Call> Of(CallKind kind) const;
    void Clear() { calls_.clear(); }

private:
    struct Slot {
        std::string key;
        std::int32_t serial = 0;
        // Users beyond the first, as the texture manager counts them.
        std::int32_t extraUsers = 0;
        bool loaded = false;
    };

    static std::string Key(const std::string& path);
    // The loaded slot a handle names, or null.
    template <typename Slots>
    static auto* Find(Slots& slots, ResourceHandle handle);
    Slot* SlotOf(ResourceHandle handle);
    const Slot* SlotOf(ResourceHandle handle) const;
    bool LegalFont(std::int32_t font) const { return font >= 0 && font < kFontCount; }

    std::int32_t screenWidth_;
    std::int32_t screenHeight_;
    std::array<std::int32_t, kFontCount> charWidths_{6, 8, 9, 11, 7, 9, 10, 12};
    std::array<std::int32_t, kFontCount> fontHeights_{12, 16, 16, 23, 18, 22, 22, 28};
    std::vector<Call> calls_;
    std::vector<Slot> slots_;
    std::set<std::string> missing_;
};

}  // namespace client
