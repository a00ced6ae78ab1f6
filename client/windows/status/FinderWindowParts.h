#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace client {

class AnsiText;
class NinePieceFrame;
class WideText;
class Window;
struct WindowPlacement;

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

// A finder's stored place within the screen (the component manager's size;
// without one, the finder's first size); true when it was left open.
bool LoadFinderPlacement(Window& window, const WindowPlacement& placement);

}  // namespace client
