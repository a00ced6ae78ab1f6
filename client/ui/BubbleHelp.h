#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "client/display/ResourceHandle.h"
#include "client/ui/WidgetContainer.h"
#include "core/Stopwatch.h"

namespace client {

class Image;
class NinePieceFrame;
class WideText;

// The desktop's size: the component manager's, or the renderer's screen
// before there is one.
std::int32_t DesktopWidth();
std::int32_t DesktopHeight();

// A picture shown in a bubble: a region of a texture.
struct BubbleContent {
    ResourceHandle texture;
    std::int32_t sourceX = 0;
    std::int32_t sourceY = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The speech bubble beside the pointer: shown anew every tick while its owner
// wants it, it fades out within half a second once the showing stops.
class BubbleHelpWindow final : public WidgetContainer {
public:
    enum Placement : std::size_t { kTailBottomLeft, kTailBottomRight, kTailTopLeft, kTailTopRight };
    static constexpr const char* kTexture = "Assets\\Textures\\BubbleHelp.png";

    BubbleHelpWindow();
    ~BubbleHelpWindow() override;

    bool Show(std::int32_t x, std::int32_t y, std::u16string_view text, const BubbleContent* content);
    // (x, y) is where the tail points.
    virtual void Place(std::int32_t x, std::int32_t y);

    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetOpacity(float opacity) override;
    void Draw(ClipRect clip) override;
    bool HitTest(std::int32_t, std::int32_t) override { return false; }

    // The placement whose frame is visible.
    Placement GetPlacement() const { return placement_; }
    WideText& GetText() const { return *text_; }
    Image& GetPicture() const { return *picture_; }
    float GetOpacity() const { return opacity_; }

private:
    bool shownSinceLastFrame_ = false;
    std::array<std::unique_ptr<NinePieceFrame>, 4> frames_;
    std::unique_ptr<WideText> text_;
    std::unique_ptr<Image> picture_;
    core::Stopwatch fade_;
    Placement placement_ = kTailTopLeft;
    float opacity_ = 1.0f;
};

// The session's one bubble: created on first use on the desktop.
class BubbleHelp {
public:
    BubbleHelp() = default;
    ~BubbleHelp() { Destroy(); }
    BubbleHelp(const BubbleHelp&) = delete;
    BubbleHelp& operator=(const BubbleHelp&) = delete;

    bool Show(std::int32_t x, std::int32_t y, std::u16string_view text, std::int32_t = 0, std::int32_t = 0,
              const BubbleContent* content = nullptr);
    // Each byte becomes the character of the same number.
    bool ShowAnsi(std::int32_t x, std::int32_t y, std::string_view text, std::int32_t = 0, std::int32_t = 0,
                  const BubbleContent* content = nullptr);
    void Hide();
    void Destroy();
    bool IsBlocking() const { return false; }
    BubbleHelpWindow* GetWindow() const { return window_.get(); }

private:
    std::unique_ptr<BubbleHelpWindow> window_;
};

}  // namespace client
