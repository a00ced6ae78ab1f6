#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dialog/DialogController.h"
#include "platform/dialog/DialogTypes.h"

namespace platform {
class Dialog;
class DialogSystem;
}  // namespace platform

namespace launcher {

struct TextExtent {
    std::int32_t width = 0;
    std::int32_t height = 0;

    friend bool operator==(const TextExtent&, const TextExtent&) = default;
};

// The size of a text word-wrapped at wrapWidth pixels in the popup's font.
using TextMeasure = std::function<TextExtent(std::string_view text, std::int32_t wrapWidth)>;

// The popup font's fixed metrics (an 8-point sans serif): every character
// kCharWidth wide, lines kLineHeight apart. Lines break at blanks and line
// feeds; a word wider than the wrap width gets a line of its own.
struct HelpFontMetrics {
    static constexpr std::int32_t kCharWidth = 6;
    static constexpr std::int32_t kLineHeight = 13;
    static TextExtent Measure(std::string_view text, std::int32_t wrapWidth);
};

// Where the help popup appears: a window, or a record in tests.
class HelpSurface {
public:
    virtual ~HelpSurface() = default;
    // Shows the text in a popup at these screen bounds, replacing what it showed.
    virtual void Show(const platform::Rect& bounds, std::string_view text) = 0;
    virtual void Hide() = 0;
};

// The popup as a small topmost window of the dialog layer: one static text
// drawn from (5, 5), remade at its new place for each showing. Closing it
// by hand calls onClosed; losing the activation calls onDeactivated with
// whether another of our windows took it.
class DialogHelpSurface final : public HelpSurface, private platform::DialogController {
public:
    static constexpr std::int32_t kTextId = 1000;
    static constexpr std::int32_t kTemplateId = -1;                // not a template of the launcher
    static constexpr platform::Colour kBackground{255, 255, 230};  // a pale yellow
    static constexpr std::int32_t kFontSize = 11;                  // the popup font's character height

    explicit DialogHelpSurface(platform::DialogSystem& system, std::function<void()> onClosed = {},
                               std::function<void(bool)> onDeactivated = {});
    ~DialogHelpSurface() override;

    void Show(const platform::Rect& bounds, std::string_view text) override;
    void Hide() override;

    const platform::Dialog* Window() const { return window_.get(); }

private:
    bool OnClose(platform::Dialog& dialog) override;
    void OnDeactivate(platform::Dialog& dialog, bool toAnotherOfOurs) override;

    platform::DialogSystem& system_;
    std::function<void()> onClosed_;
    std::function<void(bool)> onDeactivated_;
    std::unique_ptr<platform::Dialog> window_;
};

}  // namespace launcher
