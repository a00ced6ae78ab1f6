#include "client/windows/status/FinderWindowParts.h"

#include <algorithm>

#include "client/ui/AnsiText.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/DragBar.h"
#include "client/ui/Image.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/WideText.h"
#include "client/ui/Window.h"
#include "core/SettingsStore.h"

namespace client {
namespace {

constexpr PieceRects kBodyPieces{{{0, 22, 13, 32},
                                  {224, 22, 238, 32},
                                  {0, 54, 13, 65},
                                  {224, 54, 238, 65},
                                  {14, 22, 223, 32},
                                  {0, 33, 13, 53},
                                  {14, 54, 223, 65},
                                  {224, 33, 238, 53},
                                  {14, 33, 223, 53}}};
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
    label->SetSize(label->GetTextWidth(), height);
    return label;
}

FinderPlacement LoadFinderPlacement(const FinderPlace& place) {
    const ComponentManager* manager = GetComponentManager();
    const std::int32_t screenWidth = manager != nullptr ? manager->GetWidth() : place.defaultWidth;
    const std::int32_t screenHeight = manager != nullptr ? manager->GetHeight() : place.defaultHeight;
    FinderPlacement placement{place.defaultWidth, place.defaultHeight, place.defaultX, place.defaultY, false};
    const core::SettingsStore* settings = core::TheSettings();
    if (settings == nullptr) {
        return placement;
    }
    // A screen smaller than the minimum still gets the minimum.
    placement.width = settings->ReadLong(place.width, place.minimumWidth,
                                         std::max(screenWidth, place.minimumWidth), place.defaultWidth);
    placement.height = settings->ReadLong(place.height, place.minimumHeight,
                                          std::max(screenHeight, place.minimumHeight), place.defaultHeight);
    placement.x = settings->ReadLong(place.x, 0, std::max(0, screenWidth - placement.width), place.defaultX);
    placement.y =
        settings->ReadLong(place.y, 0, std::max(0, screenHeight - placement.height), place.defaultY);
    placement.visible = settings->ReadLong(place.visible, 0, 1, 0) != 0;
    return placement;
}

void SaveFinderPlacement(const FinderPlace& place, const Window& window) {
    const core::SettingsStore* settings = core::TheSettings();
    if (settings == nullptr) {
        return;
    }
    settings->WriteLong(place.width, window.GetWidth());
    settings->WriteLong(place.height, window.GetHeight());
    settings->WriteLong(place.x, window.GetOffsetX());
    settings->WriteLong(place.y, window.GetOffsetY());
    settings->WriteLong(place.visible, window.IsVisible() ? 1 : 0);
}

}  // namespace client
