#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace client {

class AnsiText;
class NinePieceFrame;
class WideText;
class Window;

inline constexpr std::uint32_t kFinderLabelColour = 0xFF00C6FFu;
inline constexpr std::int32_t kFinderLineHeight = 14;

// The chrome both finders share: the title bar with its title, the body and
// the resize grip, all from the online-status skin.
void BuildFinderChrome(Window& window, WideText& title);
// The small frame around a finder's list.
std::unique_ptr<NinePieceFrame> MakeFinderListFrame();
// A label at (x, y) from the given vertical side, as wide as its text.
std::unique_ptr<AnsiText> MakeFinderLabel(std::string_view text, std::int32_t x, std::int32_t y,
                                          std::int32_t height);

// Where a finder is kept between sessions, and what a missing or stray value becomes.
struct FinderPlace {
    std::string_view width;
    std::string_view height;
    std::string_view x;
    std::string_view y;
    std::string_view visible;
    std::int32_t minimumWidth;
    std::int32_t defaultWidth;
    std::int32_t minimumHeight;
    std::int32_t defaultHeight;
    std::int32_t defaultX;
    std::int32_t defaultY;
};

struct FinderPlacement {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool visible = false;
};

// Read within the screen (the component manager's size): the size first, the
// offset then kept inside the screen with it.
FinderPlacement LoadFinderPlacement(const FinderPlace& place);
void SaveFinderPlacement(const FinderPlace& place, const Window& window);

}  // namespace client
