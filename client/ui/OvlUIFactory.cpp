/*
 * Builds skinned controls by cutting fixed pixel regions out of a few skin textures. Each builder
 * opens its skin as a local SkinTexture, passes the handle through helpers such as FrameOf and
 * PictureButton, sets colours and placement, and returns the finished control to the caller. The
 * region tables and coordinates fit one particular texture each, so a table must stay paired with
 * the skin its builder opens. The builders are static and use no instance, while the global
 * factory object only marks the create and destroy lifetime.
 */
#include "client/ui/OvlUIFactory.h"

#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/DragBar.h"
#include "client/ui/Image.h"
#include "client/ui/InfoWindow.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/ScrollBar.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/TextField.h"

namespace client {

namespace {

std::unique_ptr<OvlUIFactory> gFactory;

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// Entries follow the piece order of NinePieceFrame, each as left, top, right, bottom. The first is
// a 6 x 4 corner, and the fifth is the 27 x 4 strip between the two top corners.
constexpr PieceRects kTextFieldFrame{{{0, 156, 6, 160},
                                      {33, 156, 40, 160},
                                      {0, 164, 6, 169},
                                      {33, 164, 40, 169},
                                      {6, 156, 33, 160},
                                      {0, 160, 6, 164},
                                      {6, 164, 33, 169},
                                      {33, 160, 40, 164},
                                      {6, 160, 33, 164}}};
// The same layout as kTextFieldFrame moved 43 pixels to the right, so gaining focus changes the
// picture but not the thickness of the border.
constexpr PieceRects kTextFieldFocusFrame{{{43, 156, 49, 160},
                                           {76, 156, 83, 160},
                                           {43, 164, 49, 169},
                                           {76, 164, 83, 169},
                                           {49, 156, 76, 160},
                                           {43, 160, 49, 164},
                                           {49, 164, 76, 169},
                                           {76, 160, 83, 164},
                                           {49, 160, 76, 164}}};
// These regions overlap on purpose of size: the top pieces take rows 85 to 88 and the bottom ones
// 86 to 89, so a patch of 12 x 4 pixels supplies all nine.
constexpr PieceRects kThumbFrame{{{140, 85, 146, 88},
                                  {146, 85, 152, 88},
                                  {140, 86, 146, 89},
                                  {146, 86, 152, 89},
                                  {142, 85, 150, 88},
                                  {140, 86, 146, 88},
                                  {142, 86, 150, 89},
                                  {146, 86, 152, 88},
                                  {142, 86, 150, 88}}};
// Sides and centre take only rows 214 to 222, so an 8 pixel band repeats down the height of the
// window.
constexpr PieceRects kChatWindowFrame{{{54, 197, 61, 204},
                                       {119, 197, 127, 204},
                                       {54, 222, 61, 230},
                                       {119, 222, 127, 230},
                                       {61, 197, 120, 204},
                                       {54, 214, 61, 222},
                                       {61, 222, 119, 230},
                                       {119, 214, 127, 222},
                                       {61, 214, 119, 222}}};
// The left corners are 142 wide and the right ones 12, so a frame no wider than 154 has no room
// between them, and NinePieceFrame::Tile then skips the top and bottom strips and the centre.
constexpr PieceRects kTitleBarFrame{{{0, 1, 142, 11},
                                     {225, 1, 237, 11},
                                     {0, 15, 142, 21},
                                     {225, 15, 237, 21},
                                     {143, 1, 224, 11},
                                     {0, 12, 142, 14},
                                     {143, 15, 224, 21},
                                     {225, 12, 237, 14},
                                     {143, 12, 224, 14}}};

// The frame outlives the skin object of the calling builder, so it depends on the texture uses
// that NinePieceFrame::SetPiece takes for itself.
std::unique_ptr<NinePieceFrame> FrameOf(const SkinTexture& skin, const PieceRects& pieces,
                                        std::uint32_t colour) {
    auto frame = std::make_unique<NinePieceFrame>();
    SetPieces(*frame, skin.Handle(), pieces, colour);
    return frame;
}

// A button whose three looks are pictures of one size.
struct ButtonLooks {
    // Positions are the top-left corners inside the skin texture; PictureButton supplies the
    // common size.
    std::int32_t normalX, normalY;
    std::uint32_t normalColour;
    std::int32_t pressedX, pressedY;
    std::uint32_t pressedColour;
    std::int32_t hoverX, hoverY;
    std::uint32_t hoverColour;
};

// All three pictures and the button itself get the same width and height, so a change of look
// never shifts or resizes the button. Looks may share one position and differ only in colour.
std::unique_ptr<Button> PictureButton(const SkinTexture& skin, const ButtonLooks& looks, std::int32_t width,
                                      std::int32_t height) {
    auto button = std::make_unique<Button>();
    const ResourceHandle texture = skin.Handle();
    button->SetNormalImage(
        MakePicture(texture, looks.normalX, looks.normalY, width, height, looks.normalColour));
    button->SetPressedImage(
        MakePicture(texture, looks.pressedX, looks.pressedY, width, height, looks.pressedColour));
    button->SetHoverImage(MakePicture(texture, looks.hoverX, looks.hoverY, width, height, looks.hoverColour));
    button->SetSize(width, height);
    return button;
}

// The four looks of a 13 x 13 check box of the chat skin.
struct CheckLooks {
    // Each pair is a top-left corner in the chat skin. The struct is filled by position, so the
    // order of the fields matters to MakeChatCheckBox.
    std::int32_t uncheckedX, uncheckedY;
    std::int32_t checkedX, checkedY;
    std::int32_t uncheckedHoverX, uncheckedHoverY;
    std::int32_t checkedHoverX, checkedHoverY;
};

std::unique_ptr<CheckBox> ChatCheckBox(const CheckLooks& looks) {
    const SkinTexture skin(kChatWindowTexture);
    const ResourceHandle texture = skin.Handle();
    auto box = std::make_unique<CheckBox>();
    box->SetUncheckedImage(MakePicture(texture, looks.uncheckedX, looks.uncheckedY, 13, 13, kWhite));
    box->SetCheckedImage(MakePicture(texture, looks.checkedX, looks.checkedY, 13, 13, kWhite));
    box->SetUncheckedHoverImage(
        MakePicture(texture, looks.uncheckedHoverX, looks.uncheckedHoverY, 13, 13, kWhite));
    box->SetCheckedHoverImage(MakePicture(texture, looks.checkedHoverX, looks.checkedHoverY, 13, 13, kWhite));
    box->SetSize(13, 13);
    return box;
}

// The three looks are the same picture in the same colour; only the caption reacts, turning from
// blue to white under the pointer.
std::unique_ptr<Button> SmallButton(std::int32_t sourceX, std::int32_t sourceY, std::int32_t width) {
    const SkinTexture skin(kUiTexture);
    constexpr std::int32_t kHeight = 11;
    auto button = PictureButton(
        skin, {sourceX, sourceY, kWhite, sourceX, sourceY, kWhite, sourceX, sourceY, kWhite}, width, kHeight);
    button->SetCaptionColour(0xFF094A87u);
    button->SetPressedCaptionColour(0xFF094A87u);
    button->SetHoverCaptionColour(kWhite);
    button->SetCaptionPlacement(0, 0, kAnchorCentre, kAnchorCentre);
    button->SetHorizontalAnchor(kAnchorFar);
    return button;
}

}  // namespace

// Refuses to replace an existing factory, so pointers from GetOvlUIFactory stay valid until
// DestroyOvlUIFactory; before creation and after destruction that function returns null.
bool CreateOvlUIFactory() {
    if (gFactory) {
        return false;
    }
    gFactory = std::make_unique<OvlUIFactory>();
    return true;
}

void DestroyOvlUIFactory() {
    gFactory.reset();
}

OvlUIFactory* GetOvlUIFactory() {
    return gFactory.get();
}

std::unique_ptr<TextField> OvlUIFactory::MakeChatTextField() {
    const SkinTexture skin(kChatWindowTexture);
    auto field = std::make_unique<TextField>();
    field->SetFrame(FrameOf(skin, kTextFieldFrame, kWhite));
    field->SetFocusFrame(FrameOf(skin, kTextFieldFocusFrame, kWhite));
    field->SetTextColour(0xFF00C6FFu);
    // The inset of 6 equals the width of the frame's left pieces, so the text starts just inside
    // the border.
    field->SetTextPlacement(6, 0, kAnchorNear, kAnchorNear);
    return field;
}

std::unique_ptr<ScrollBar> OvlUIFactory::MakeChatScrollBar() {
    const SkinTexture skin(kChatWindowTexture);
    auto bar = std::make_unique<ScrollBar>();
    constexpr std::uint32_t kNormal = 0xFF00C6FFu;
    constexpr std::uint32_t kPressed = 0xFF094A87u;
    // One arrow picture per button serves all three looks, told apart by colour alone. The two
    // regions share rows 84 to 87, since the lower one starts 10 rows down but both are 13 high.
    bar->SetUpButton(PictureButton(skin, {156, 74, kNormal, 156, 74, kPressed, 156, 74, kWhite}, 10, 13));
    bar->SetDownButton(PictureButton(skin, {156, 84, kNormal, 156, 84, kPressed, 156, 84, kWhite}, 10, 13));
    bar->SetThumbFrame(FrameOf(skin, kThumbFrame, kWhite));
    // The width is read back from the up button, 10 pixels here, so SetUpButton has to run first.
    bar->SetSize(bar->GetUpButton()->GetWidth(), 100);
    return bar;
}

std::unique_ptr<CheckBox> OvlUIFactory::MakeChatCheckBox() {
    // Unchecked, checked, then the hover version of each; the hover pictures lie 14 rows higher in
    // the skin.
    return ChatCheckBox({223, 81, 237, 81, 226, 67, 240, 67});
}

// With lightTint 0 the normal look is the picture at (68, 212) in the plain tint. Any other value
// selects the picture at (0, 212) in that tint, which is also the hover picture, so if both tints
// are equal only the caption colour tells normal from hover.
std::unique_ptr<Button> OvlUIFactory::MakePushButton(const PushButtonStyle& style) {
    const SkinTexture skin(kTitleUiTexture);
    const bool light = style.lightTint != 0;
    auto button = PictureButton(
        skin,
        {light ? 0 : 68, 212, light ? style.lightTint : style.tint, 0, 228, style.tint, 0, 212, style.tint},
        64, 13);
    button->SetCaptionPlacement(0, 0, kAnchorCentre, style.captionVertical);
    button->SetCaptionColour(style.captions.normal);
    button->SetPressedCaptionColour(style.captions.pressed);
    button->SetHoverCaptionColour(style.captions.hover);
    return button;
}

std::unique_ptr<Button> OvlUIFactory::MakeOnlineStatusButton() {
    const SkinTexture skin(kOnlineStatusTexture);
    // The caller gets null here rather than a button without a picture, so it has to check the
    // result.
    if (!skin.Loaded()) {
        return nullptr;
    }
    // Normal and hover share the picture at (2, 95), greyed for normal and untinted for hover.
    // Only the pressed look has its own, 14 rows lower.
    return PictureButton(skin, {2, 95, 0xFFD0D0D0u, 2, 109, kWhite, 2, 95, kWhite}, 13, 13);
}

std::unique_ptr<Button> OvlUIFactory::MakeChatWindowButton() {
    const SkinTexture skin(kChatWindowButtonTexture);
    if (!skin.Loaded()) {
        return nullptr;
    }
    // Same scheme as the online status button, with the pressed picture one button width, 14
    // pixels, to the right.
    return PictureButton(skin, {195, 81, 0xFFD0D0D0u, 209, 81, kWhite, 195, 81, kWhite}, 14, 13);
}

std::unique_ptr<Button> OvlUIFactory::MakeSmallButton() {
    return SmallButton(74, 105, 34);
}

std::unique_ptr<Button> OvlUIFactory::MakeWideSmallButton() {
    return SmallButton(2, 140, 50);
}

std::unique_ptr<NinePieceFrame> OvlUIFactory::MakeEighthHouseFrame(std::uint32_t colour) {
    const SkinTexture skin(kEighthHouseTexture);
    if (!skin.Loaded()) {
        // An empty frame instead of null lets callers size and attach the result without a check.
        return std::make_unique<NinePieceFrame>();
    }
    return FrameOf(skin, kEighthHouseFramePieces, colour);
}

std::unique_ptr<NinePieceFrame> OvlUIFactory::MakeChatWindowFrame() {
    // The frame is cut from the button texture, not from kChatWindowTexture that the text field
    // and scroll bar use; kChatWindowFrame holds coordinates of this one.
    const SkinTexture skin(kChatWindowButtonTexture);
    if (!skin.Loaded()) {
        return std::make_unique<NinePieceFrame>();
    }
    return FrameOf(skin, kChatWindowFrame, kWhite);
}

std::unique_ptr<DragBar> OvlUIFactory::MakeTitleBar() {
    const SkinTexture skin(kOnlineStatusTexture);
    auto bar = std::make_unique<DragBar>();
    // Both backgrounds use the same pieces, so activating the bar only swaps the blue tint for
    // white and leaves its shape alone.
    bar->SetBackground(FrameOf(skin, kTitleBarFrame, 0xFF00C6FFu));
    bar->SetActiveBackground(FrameOf(skin, kTitleBarFrame, kWhite));
    bar->SetCloseButton(MakeTitleCloseButton());
    bar->SetSize(100, 36);
    return bar;
}

}  // namespace client
