/*
 * Builds the options window with its two toggles, labels and buttons, and reduces clicks to one
 * pending choice. The constructor lays the controls out from top to bottom and registers the
 * window as listener of every button. A click reaches OnButtonClicked, which stores a code in
 * choice_, and TakeChoice hands that code out and clears it. No setting is changed here: SetModes
 * rewrites the captions from the values it is given, so it has to be called again after a change.
 */
#include "client/hunting/AROptionsWindow.h"

#include "client/ui/SkinTexture.h"
#include "client/ui/UiTypes.h"

namespace client {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kLabelColour = 0xFF1E1E00u;
constexpr std::int32_t kHeaderHeight = 48;

std::unique_ptr<AnsiText> Label(std::string_view text, std::uint32_t colour) {
    auto label = std::make_unique<AnsiText>();
    label->SetText(text);
    label->SetColour(colour);
    // The width is measured from the text, so the text has to be set before the size.
    label->SetSize(label->GetTextWidth(), 12);
    return label;
}

// The anchors name the edge an offset counts from: with kAnchorFar, x counts from the right and y
// from the bottom.
void Place(Widget& widget, std::int32_t x, std::int32_t y, std::int32_t horizontal, std::int32_t vertical) {
    widget.SetOffset(x, y);
    widget.SetHorizontalAnchor(horizontal);
    widget.SetVerticalAnchor(vertical);
}

}  // namespace

AROptionToggle::AROptionToggle(ButtonListener& listener, std::string_view toolTip)
    : image_(std::make_unique<Button>()), caption_(std::make_unique<Button>()) {
    const SkinTexture sheet(kHuntingSheet2);
    // The three states of the picture stand in one column of the sheet, 21 pixels apart: normal at
    // 171, hover at 192, pressed at 213.
    image_->SetNormalImage(MakePicture(sheet.Handle(), 0, 171, 20, 20, 0xFFD0D0D0u));
    image_->SetPressedImage(MakePicture(sheet.Handle(), 0, 213, 20, 20, kWhite));
    image_->SetHoverImage(MakePicture(sheet.Handle(), 0, 192, 20, 20, kWhite));
    image_->SetSize(20, 20);
    Place(*image_, 1, 1, kAnchorNear, kAnchorNear);
    caption_->SetCaptionColour(0xFF008C00u);
    caption_->SetPressedCaptionColour(0xFF1E1E00u);
    caption_->SetHoverCaptionColour(0xFF00FF00u);
    // The caption starts 4 pixels after the picture, at 20 + 1 + 4 = 25, so the picture must
    // already have its size and place.
    Place(*caption_, image_->GetWidth() + image_->GetOffsetX() + 4, 4, kAnchorNear, kAnchorNear);
    // Both buttons get the same tooltip and listener, so a click on either counts for the option;
    // Owns maps them back to this toggle. The toggle keeps ownership, as AddChild gets a plain
    // pointer.
    for (Button* button : {image_.get(), caption_.get()}) {
        button->SetToolTipText(toolTip);
        button->AddListener(&listener);
        AddChild(button);
    }
}

AROptionToggle::~AROptionToggle() = default;

void AROptionToggle::SetCaption(std::string_view text) {
    caption_->SetCaption(text);
    // Measured again at each change, since captions such as "Metric" and "Imperial" differ in
    // width.
    caption_->SetSize(caption_->GetCaptionWidth(), 12);
}

// The caller still has to place the button, add a listener and keep it alive.
std::unique_ptr<Button> MakeAROptionButton(std::string_view caption, std::string_view toolTip) {
    const SkinTexture sheet(kHuntingSheet2);
    auto button = std::make_unique<Button>();
    button->SetNormalImage(MakePicture(sheet.Handle(), 29, 192, 78, 20, kWhite));
    // Pressed uses the same picture as normal; only hovering changes the look.
    button->SetPressedImage(MakePicture(sheet.Handle(), 29, 192, 78, 20, kWhite));
    button->SetHoverImage(MakePicture(sheet.Handle(), 29, 171, 78, 20, kWhite));
    button->SetSize(78, 20);
    button->SetCaption(caption);
    button->SetCaptionPlacement(0, 3, kAnchorCentre, kAnchorNear);
    button->SetCaptionColour(kWhite);
    button->SetPressedCaptionColour(kWhite);
    button->SetHoverCaptionColour(kWhite);
    button->SetToolTipText(toolTip);
    return button;
}

AROptionsWindow::AROptionsWindow(std::int32_t screenWidth, std::int32_t screenHeight) {
    // The frame comes first because the SetSize below resizes it too.
    frame_ = MakeHuntingPanel();
    frame_->SetVerticalAnchor(kAnchorFar);
    AddChild(frame_.get());
    {
        const SkinTexture sheet(kHuntingSheet1);
        header_ = MakePicture(sheet.Handle(), 0, 128, 256, kHeaderHeight, kWhite);
    }
    Place(*header_, 0, 4, kAnchorCentre, kAnchorNear);
    AddChild(header_.get());

    unitsToggle_ =
        std::make_unique<AROptionToggle>(*this, "Toggles between Imperial and Metric measurement units");
    // A placeholder that stands until the first SetModes.
    unitsToggle_->SetCaption("Unknown units");
    unitsToggle_->SetSize(120, 24);
    Place(*unitsToggle_, 4, kHeaderHeight + 6, kAnchorFar, kAnchorNear);
    AddChild(unitsToggle_.get());
    unitsLabel_ = Label("Measurement Units:", kLabelColour);
    Place(*unitsLabel_, 12, kHeaderHeight + 9, kAnchorNear, kAnchorNear);
    AddChild(unitsLabel_.get());

    // The second row starts at 48 + 24 + 10 = 82. It reads the height of the first toggle, which
    // must therefore be sized before this.
    const std::int32_t y2 = kHeaderHeight + unitsToggle_->GetHeight() + 10;
    modeToggle_ =
        std::make_unique<AROptionToggle>(*this, "Toggles between auto-steer and free neck movement modes");
    modeToggle_->SetCaption("Unknown mode");
    modeToggle_->SetSize(120, 24);
    Place(*modeToggle_, 4, y2, kAnchorFar, kAnchorNear);
    AddChild(modeToggle_.get());
    modeLabel_ = Label("Mouse pointer mode:", kLabelColour);
    Place(*modeLabel_, 12, y2 + 3, kAnchorNear, kAnchorNear);
    AddChild(modeLabel_.get());

    escLabel_ = Label("Pressing ESC toggles this window on and off", 0xFFFF0000u);
    // Below the second row, at 82 + 24 + 6 = 112.
    Place(*escLabel_, 8, y2 + modeToggle_->GetHeight() + 6, kAnchorCentre, kAnchorNear);
    AddChild(escLabel_.get());

    disconnectButton_ = MakeAROptionButton("Disconnect", "Disconnects you from the Brackenfell server");
    Place(*disconnectButton_, 8, 8, kAnchorNear, kAnchorFar);
    disconnectButton_->AddListener(this);
    AddChild(disconnectButton_.get());
    helpButton_ = MakeAROptionButton("Help", "Opens the help file contents");
    Place(*helpButton_, 8, 8, kAnchorFar, kAnchorFar);
    helpButton_->AddListener(this);
    AddChild(helpButton_.get());

    // The offsets below subtract half of this size, 136 and 96, so the numbers must change
    // together. On a 1024 x 768 screen the window lies 376 pixels from the right, which also
    // leaves 376 on the left.
    SetSize(272, 192);
    // From the right and bottom edges: centred on the screen.
    Place(*this, screenWidth / 2 - 136, screenHeight / 2 - 96, kAnchorFar, kAnchorFar);
    // Set last, once every control exists.
    ready_ = true;
}

AROptionsWindow::~AROptionsWindow() = default;

void AROptionsWindow::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    frame_->SetSize(width, height);
}

// Tells the controls apart by address. There is one slot, so a later click replaces a choice not
// yet taken, and a button that belongs to no control clears it.
void AROptionsWindow::OnButtonClicked(Button* button) {
    if (button == disconnectButton_.get()) {
        choice_ = kDisconnect;
    } else if (button == helpButton_.get()) {
        choice_ = kHelp;
    } else if (unitsToggle_->Owns(button)) {
        choice_ = kUnits;
    } else if (modeToggle_->Owns(button)) {
        choice_ = kPointerMode;
    } else {
        choice_ = kNoChoice;
    }
}

void AROptionsWindow::SetModes(std::int32_t units, bool mouseLook) {
    // Any flag other than 0 or 1 is shown as unknown and not taken for one of the two systems.
    unitsToggle_->SetCaption(units == 0 ? "Imperial" : units == 1 ? "Metric" : "Unknown Units");
    modeToggle_->SetCaption(mouseLook ? "Mouse moves neck" : "Auto camera");
}

std::int32_t AROptionsWindow::TakeChoice() {
    // Reading clears the choice, so one click is acted on once.
    const std::int32_t choice = choice_;
    choice_ = kNoChoice;
    return choice;
}

}  // namespace client
