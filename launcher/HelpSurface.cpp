/*
 * Measures help text with fixed character sizes and shows text in a popup window. Measure counts
 * the lines and finds the widest without needing a window, so a caller can size the bounds it then
 * gives to Show. Show builds a window with a single static text, Hide only makes it invisible, and
 * the next Show or the destructor frees it. Closing and deactivation are passed on through the two
 * callbacks, either of which may be empty.
 */
#include "launcher/HelpSurface.h"

#include <algorithm>
#include <utility>

#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogSystem.h"

namespace launcher {
namespace {

// The popup draws its text in the rectangle (5, 5) to (305, 500).
constexpr platform::Rect kTextRect{5, 5, 300, 495};

// The cap keeps the product in range: 2^20 characters give 6291456, far below the 32-bit limit.
std::int32_t WidthOf(std::size_t characters) {
    return static_cast<std::int32_t>(std::min<std::size_t>(characters, 1u << 20)) *
           HelpFontMetrics::kCharWidth;
}

}  // namespace

// At a wrap width of 42, "one two three" fills a first line with "one two", 7 characters or
// exactly 42 pixels; "three" would make it 78 and starts a second line. The result is 42 by 26.
TextExtent HelpFontMetrics::Measure(std::string_view text, std::int32_t wrapWidth) {
    TextExtent extent;
    std::int32_t lines = 0;
    std::size_t paragraphStart = 0;
    // With <= an empty text still counts one line, and a line feed at the end adds an empty one.
    while (paragraphStart <= text.size()) {
        std::size_t paragraphEnd = text.find('\n', paragraphStart);
        if (paragraphEnd == std::string_view::npos) {
            paragraphEnd = text.size();
        }
        std::string_view paragraph = text.substr(paragraphStart, paragraphEnd - paragraphStart);
        // In a text with CR LF line ends the CR would otherwise count as a character of the last
        // word.
        if (paragraph.ends_with('\r')) {
            paragraph.remove_suffix(1);
        }
        // Greedy filling: words join a line while the line stays within the wrap width.
        std::size_t lineLength = 0;
        bool lineOpen = false;
        std::size_t at = 0;
        while (at < paragraph.size()) {
            const std::size_t wordStart = paragraph.find_first_not_of(' ', at);
            if (wordStart == std::string_view::npos) {
                break;
            }
            std::size_t wordEnd = paragraph.find(' ', wordStart);
            if (wordEnd == std::string_view::npos) {
                wordEnd = paragraph.size();
            }
            const std::size_t word = wordEnd - wordStart;
            const std::size_t joined = lineOpen ? lineLength + 1 + word : word;
            // The first word of a line is taken whatever its width; without lineOpen an overlong
            // word would leave an empty line before it.
            if (lineOpen && WidthOf(joined) > wrapWidth) {
                extent.width = std::max(extent.width, WidthOf(lineLength));
                ++lines;
                lineLength = word;
            } else {
                lineLength = joined;
            }
            lineOpen = true;
            at = wordEnd;
        }
        extent.width = std::max(extent.width, WidthOf(lineLength));
        ++lines;
        paragraphStart = paragraphEnd + 1;
    }
    extent.height = lines * kLineHeight;
    return extent;
}

DialogHelpSurface::DialogHelpSurface(platform::DialogSystem& system, std::function<void()> onClosed,
                                     std::function<void(bool)> onDeactivated)
    : system_(system), onClosed_(std::move(onClosed)), onDeactivated_(std::move(onDeactivated)) {}

DialogHelpSurface::~DialogHelpSurface() = default;

void DialogHelpSurface::Show(const platform::Rect& bounds, std::string_view text) {
    // The dialog layer places a window only when it is made, so each showing
    // makes the popup anew at its place.
    window_.reset();
    platform::DialogDescription description;
    description.templateId = kTemplateId;
    description.x = bounds.x;
    description.y = bounds.y;
    description.width = std::max(1, bounds.width);
    description.height = std::max(1, bounds.height);
    description.style = platform::DialogStyle::KeepOnTop | platform::DialogStyle::Tool;
    description.fontSize = kFontSize;
    description.background = kBackground;
    // The text's rectangle ends at the window's edge: the lines it was measured
    // to, none wider than the window leaves, break there alike.
    platform::Rect textRect = kTextRect;
    // A popup 205 wide leaves 200 for the text from x = 5; one 400 wide is held to 300, and a tiny
    // one still gets 1.
    textRect.width = std::clamp(description.width - textRect.x, 1, kTextRect.width);
    textRect.height = std::clamp(description.height - textRect.y, 1, kTextRect.height);
    description.controls.push_back({kTextId, platform::ControlKind::StaticText, textRect, std::string(text),
                                    platform::ControlStyle::None});
    window_ = system_.Create(description, *this);
    if (window_) {
        window_->ShowDialog(true);
    }
}

void DialogHelpSurface::Hide() {
    if (window_) {
        window_->ShowDialog(false);
    }
}

bool DialogHelpSurface::OnClose(platform::Dialog& dialog) {
    // Hidden, not freed: the dialog is still inside its own handler here.
    dialog.ShowDialog(false);
    if (onClosed_) {
        onClosed_();
    }
    return true;
}

void DialogHelpSurface::OnDeactivate(platform::Dialog&, bool toAnotherOfOurs) {
    if (onDeactivated_) {
        onDeactivated_(toAnotherOfOurs);
    }
}

}  // namespace launcher
