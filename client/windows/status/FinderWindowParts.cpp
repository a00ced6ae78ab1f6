/*
 * Builds the look shared by finder windows: title bar, body frame and resize grip, plus list
 * frames, labels and the loading of a saved placement. The pictures are cut from one skin texture
 * by fixed rectangles. BuildFinderChrome hands the finished parts to the window, while the title
 * text remains the caller's object and must stay alive as long as the title bar uses it.
 */
#include "client/windows/status/FinderWindowParts.h"

#include "client/ui/AnsiText.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/DragBar.h"
#include "client/ui/Image.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/WideText.h"
#include "client/ui/Window.h"
#include "client/ui/WindowPlacement.h"

namespace client {
namespace {

// The order is the four corners (top left, top right, bottom left, bottom right), then the top,
// left, bottom and right edges, and the centre last. A swapped entry would draw a piece in the
// wrong place.
constexpr PieceRects kBodyPieces{{{0, 22, 13, 32},
                                  {224, 22, 238, 32},
                                  {0, 54, 13, 65},
                                  {224, 54, 238, 65},
                                  {14, 22, 223, 32},
                                  {0, 33, 13, 53},
                                  {14, 54, 223, 65},
                                  {224, 33, 238, 53},
                                  {14, 33, 223, 53}}};
// Same order as the body pieces. The corners are 1 x 1 and the centre, from 25, 94 to 96, 106, is
// 71 x 12, so the frame is a thin line around the list.
constexpr PieceRects kListPieces{{{24, 93, 25, 94},
                                  {96, 93, 97, 94},
                                  {24, 106, 25, 107},
                                  {96, 106, 97, 107},
                                  {25, 93, 96, 94},
                                  {24, 94, 25, 106},
                                  {25, 106, 96, 107},
                                  {96, 94, 97, 106},
                                  {25, 94, 96, 106}}};

std::unique_ptr<NinePieceFrame> FrameFrom(const PieceRects& pieces) {
    const SkinTexture skin(kOnlineStatusTexture);
    auto frame = std::make_unique<NinePieceFrame>();
    SetPieces(*frame, skin.Handle(), pieces, 0xFFFFFFFFu);
    return frame;
}

}  // namespace

void BuildFinderChrome(Window& window, WideText& title) {
    std::unique_ptr<DragBar> titleBar = OvlUIFactory::MakeTitleBar();
    title.SetFontForText(0);
    title.SetColour(0xFFFFFFFFu);
    // The height depends on the font, so the font is chosen first, and the bar's size below relies
    // on the fitted result. A title 14 high gives a bar of 24, and centring leaves 5 above and
    // below.
    title.FitHeight();
    title.SetVerticalAnchor(kAnchorCentre);
    title.SetOffset(30, 0);
    titleBar->AddChild(&title);
    titleBar->SetSize(100, title.GetHeight() + 10);
    window.SetTitleBar(std::move(titleBar));

    std::unique_ptr<NinePieceFrame> body = FrameFrom(kBodyPieces);
    body->SetVerticalAnchor(kAnchorFar);
    window.SetBody(std::move(body));

    const SkinTexture skin(kOnlineStatusTexture);
    std::unique_ptr<Image> grip = MakePicture(skin.Handle(), 2, 67, 15, 15, 0xFFFFFFFFu);
    grip->SetHorizontalAnchor(kAnchorFar);
    grip->SetVerticalAnchor(kAnchorFar);
    window.SetResizeGrip(std::move(grip));
}

std::unique_ptr<NinePieceFrame> MakeFinderListFrame() {
    return FrameFrom(kListPieces);
}

std::unique_ptr<AnsiText> MakeFinderLabel(std::string_view text, std::int32_t x, std::int32_t y,
                                          std::int32_t height) {
    auto label = std::make_unique<AnsiText>();
    label->SetColour(kFinderLabelColour);
    label->SetText(text);
    label->SetOffset(x, y);
    // The width comes from the text set above, while the height is the caller's choice.
    label->SetSize(label->GetTextWidth(), height);
    return label;
}

bool LoadFinderPlacement(Window& window, const WindowPlacement& placement) {
    const ComponentManager* manager = GetComponentManager();
    // Without a component manager the placement's own default width and height stand in for the
    // screen size. The result of LoadPlacement is passed on unchanged.
    return LoadPlacement(window, placement, manager != nullptr ? manager->GetWidth() : placement.defaultWidth,
                         manager != nullptr ? manager->GetHeight() : placement.defaultHeight);
}

}  // namespace client
