#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "client/display/ResourceHandle.h"

namespace client {

class Image;
class NinePieceFrame;

// The loading use of a skin texture while a builder cuts pieces from it:
// each piece and picture takes its own use, and this one is given back when
// the builder is done, so the texture lives exactly as long as what was built
// from it. A texture that cannot be loaded gives an empty handle.
class SkinTexture {
public:
    explicit SkinTexture(const char* path);
    ~SkinTexture();
    SkinTexture(const SkinTexture&) = delete;
    SkinTexture& operator=(const SkinTexture&) = delete;

    bool Loaded() const { return loaded_; }
    ResourceHandle Handle() const { return handle_; }

private:
    ResourceHandle handle_;
    bool loaded_ = false;
};

// The skin textures the toolkit's builders cut from.
inline constexpr const char* kChatWindowTexture = "assets\\textures\\chatwindow.png";
inline constexpr const char* kChatWindowButtonTexture = "assets\\textures\\ChatWindow.png";
inline constexpr const char* kOnlineStatusTexture = "assets\\textures\\OnlineStatus.png";
inline constexpr const char* kUiTexture = "assets\\textures\\ui.png";
inline constexpr const char* kTitleUiTexture = "assets\\textures\\UI.png";
inline constexpr const char* kEighthHouseTexture = "assets\\textures\\eighthhousewindow2.png";
inline constexpr const char* kUiFactoryTexture = "assets\\textures\\ui_factory.png";

// A piece's texel rectangle: x0, y0, x1, y1.
struct PieceRect {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
};
using PieceRects = std::array<PieceRect, 9>;

// The drop-down lists' frame in the online-status skin.
inline constexpr PieceRects kOnlineStatusListPieces = {{
    {24, 93, 25, 94},
    {96, 93, 97, 94},
    {24, 106, 25, 107},
    {96, 106, 97, 107},
    {25, 93, 96, 94},
    {24, 94, 25, 106},
    {25, 106, 96, 107},
    {96, 94, 97, 106},
    {25, 94, 96, 106},
}};

// The Eighth House's panel frame, which the ship panel's gauges share.
inline constexpr PieceRects kEighthHouseFramePieces = {{
    {0, 0, 6, 5},
    {181, 0, 188, 5},
    {0, 26, 6, 32},
    {181, 26, 188, 32},
    {100, 0, 107, 5},
    {0, 7, 6, 17},
    {100, 26, 107, 32},
    {181, 7, 188, 17},
    {7, 7, 180, 17},
}};

// The chat-window frame the toolbar and the welcome's panels are cut from.
inline constexpr const char* kChatPanelTexture = "assets\\textures\\ChatWindow3.png";
inline constexpr PieceRects kChatPanelPieces = {{
    {194, 0, 207, 15},
    {242, 0, 255, 15},
    {194, 50, 207, 65},
    {242, 50, 255, 65},
    {209, 0, 240, 15},
    {194, 17, 207, 48},
    {209, 50, 240, 65},
    {242, 17, 255, 48},
    {209, 17, 240, 48},
}};

// All nine pieces of a frame from one texture in one colour.
void SetPieces(NinePieceFrame& frame, ResourceHandle texture, const PieceRects& pieces, std::uint32_t colour);
// A frame cut from a skin texture; without the texture, a frame of no pieces.
std::unique_ptr<NinePieceFrame> MakeFrame(const char* texture, const PieceRects& pieces,
                                          std::uint32_t colour);
// A width x height picture of the texture from (sourceX, sourceY).
std::unique_ptr<Image> MakePicture(ResourceHandle texture, std::int32_t sourceX, std::int32_t sourceY,
                                   std::int32_t width, std::int32_t height, std::uint32_t colour);

}  // namespace client
