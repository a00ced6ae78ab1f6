/*
 * Builds the small parts that Eighth House pages are put together from: captions, a status line, a
 * pair of counts and an icon link. Each part owns its children through unique_ptr members and
 * gives the container raw pointers to them. Label text goes through SetFitted, which keeps a label
 * as wide as its words. Where a part overrides SetSize, it stretches its background along with
 * itself and leaves the labels' own sizes alone.
 */
#include "client/windows/common/EighthHousePageParts.h"

#include <algorithm>
#include <cstdio>

#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/Image.h"
#include "client/ui/ScrollView.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/UiTexts.h"
#include "client/windows/common/EighthHouseSkin.h"

namespace client {
namespace {

constexpr std::int32_t kHeldLabelText = 402;
constexpr std::int32_t kAffordableLabelText = 403;
constexpr std::int32_t kUnitsText = 404;
constexpr std::int32_t kReadyText = 405;
constexpr const char* kPleaseWait = "Please wait...";

std::unique_ptr<Image> Background(std::int32_t sourceX, std::int32_t sourceY, std::int32_t width,
                                  std::int32_t height, std::uint32_t colour = kEhWhite) {
    const SkinTexture skin(kEighthHouseTexture);
    return MakePicture(skin.Handle(), sourceX, sourceY, width, height, colour);
}

// A count of 12 gives "12", a space and the units text. The longest 32-bit number takes 11
// characters, so at least 19 remain for the units before snprintf cuts the text at 31.
std::string CountText(std::int32_t count) {
    char text[32];
    std::snprintf(text, sizeof text, "%-ld %s", static_cast<long>(count), UiText(kUnitsText).c_str());
    return text;
}

}  // namespace

// The text has to be set before the width is measured, or the label would keep the size of its
// previous words.
void SetFitted(AnsiText& label, std::string_view text, std::uint32_t colour) {
    label.SetText(text);
    label.SetSize(label.GetTextWidth(), 12);
    label.SetColour(colour);
}

std::unique_ptr<AnsiText> MakeLabel(std::string_view text, std::int32_t x, std::int32_t y,
                                    std::uint32_t colour) {
    auto label = std::make_unique<AnsiText>();
    label->SetOffset(x, y);
    SetFitted(*label, text, colour);
    return label;
}

EighthHouseCaptionBar::EighthHouseCaptionBar(std::string_view text, std::int32_t width)
    : background_(Background(0, 81, width, 27)),
      shadowText_(MakeLabel(text, 0, 0, 0xFF000000u)),
      text_(MakeLabel(text, 0, 0, kEhCyan)) {
    // The anchors keep both copies centred when the bar is resized, so SetSize has no need to move
    // them.
    for (AnsiText* label : {shadowText_.get(), text_.get()}) {
        label->SetHorizontalAnchor(kAnchorCentre);
        label->SetVerticalAnchor(kAnchorCentre);
    }
    // The shadow sits one pixel right and down of the text.
    shadowText_->SetOffset(1, 1);
    AddChild(background_.get());
    AddChild(shadowText_.get());
    AddChild(text_.get());
    // In a constructor this runs the class's own SetSize, which also sizes background_, so that
    // member must exist by now.
    SetSize(width, 27);
}

EighthHouseCaptionBar::~EighthHouseCaptionBar() = default;

void EighthHouseCaptionBar::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    background_->SetSize(width, height);
}

EighthHouseStatusLine::EighthHouseStatusLine(std::int32_t width)
    : background_(Background(0, 112, width, 16)), text_(MakeLabel(UiText(kReadyText), 4, 1, kEhGreen)) {
    AddChild(background_.get());
    AddChild(text_.get());
    SetSize(width, 16);
}

EighthHouseStatusLine::~EighthHouseStatusLine() = default;

void EighthHouseStatusLine::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    background_->SetSize(width, height);
}

// Replaces text and colour together, so an earlier error's colour does not linger on the next
// ordinary message.
void EighthHouseStatusLine::SetText(std::string_view text, bool isError) {
    SetFitted(*text_, text, isError ? kEhError : kEhGreen);
}

EighthHouseList::EighthHouseList(std::int32_t width)
    : background_(Background(0, 0, width, 32)),
      firstLabel_(MakeLabel(UiText(kHeldLabelText), 4, 3, kEhCyan)),
      firstValue_(MakeLabel(kPleaseWait, 0, 3, kEhOrange)),
      secondLabel_(MakeLabel(UiText(kAffordableLabelText), 4, 16, kEhCyan)),
      secondValue_(MakeLabel(kPleaseWait, 0, 16, kEhOrange)) {
    // Both values start in one column, 4 pixels past the wider label: labels 60 and 85 wide give 4
    // + 85 + 4 = 93. The x of 0 they were built with is only provisional, as the label widths were
    // not known then.
    const std::int32_t valueX = 4 + std::max(firstLabel_->GetWidth(), secondLabel_->GetWidth()) + 4;
    firstValue_->SetOffset(valueX, 3);
    secondValue_->SetOffset(valueX, 16);
    AddChild(background_.get());
    AddChild(firstLabel_.get());
    AddChild(firstValue_.get());
    AddChild(secondLabel_.get());
    AddChild(secondValue_.get());
    SetSize(width, 32);
}

EighthHouseList::~EighthHouseList() = default;

void EighthHouseList::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    background_->SetSize(width, height);
}

void EighthHouseList::SetFirstCount(std::int32_t count) {
    SetFitted(*firstValue_, CountText(count), kEhCyan);
}

// Zero is shown in the error colour, since the player can then pay for none of the offers.
void EighthHouseList::SetSecondCount(std::int32_t count) {
    SetFitted(*secondValue_, CountText(count), count != 0 ? kEhGreen : kEhError);
}

// Numbers outside 0 to 7 get the texel at 152, 126 instead of reading past the table.
void EighthHouseFramedPanel::IconTexel(std::int32_t icon, std::int32_t& x, std::int32_t& y) {
    struct Texel {
        std::int32_t x;
        std::int32_t y;
    };
    static constexpr Texel kIcons[] = {{173, 126}, {194, 126}, {215, 126}, {236, 189},
                                       {194, 189}, {173, 189}, {215, 189}, {236, 63}};
    const Texel texel = icon >= 0 && icon < 8 ? kIcons[icon] : Texel{152, 126};
    x = texel.x;
    y = texel.y;
}

EighthHouseFramedPanel::EighthHouseFramedPanel(ButtonListener* listener, std::int32_t icon,
                                               std::string_view caption, std::string_view toolTip)
    : iconButton_(std::make_unique<Button>()), captionButton_(std::make_unique<Button>()) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    IconTexel(icon, x, y);
    {
        // An icon's three looks lie 21 pixels apart down the skin: normal, hover, pressed. Icon 0
        // at y 126 has its hover picture at 147 and its pressed one at 168.
        const SkinTexture skin(kEighthHousePageTexture);
        iconButton_->SetNormalImage(MakePicture(skin.Handle(), x, y, 20, 20, 0xFFD0D0D0u));
        iconButton_->SetPressedImage(MakePicture(skin.Handle(), x, y + 42, 20, 20, kEhWhite));
        iconButton_->SetHoverImage(MakePicture(skin.Handle(), x, y + 21, 20, 20, kEhWhite));
    }
    iconButton_->SetSize(20, 20);
    iconButton_->SetOffset(1, 1);
    captionButton_->SetOffset(1 + 20 + 4, 4);
    captionButton_->SetCaptionColour(kEhGreen);
    captionButton_->SetPressedCaptionColour(kEhCyan);
    captionButton_->SetHoverCaptionColour(kEhWhite);
    SetCaption(caption);
    // Sharing the listener and the tool tip is what makes the two buttons one link; a listener can
    // tell them from other buttons with OwnsButton. A null listener is allowed and leaves the link
    // without one.
    for (Button* button : {iconButton_.get(), captionButton_.get()}) {
        button->SetToolTipText(toolTip);
        if (listener != nullptr) {
            button->AddListener(listener);
        }
        AddChild(button);
    }
}

EighthHouseFramedPanel::~EighthHouseFramedPanel() = default;

// The 5 is the icon's left margin of 1 plus the gap of 4: a caption 70 wide gives 70 + 20 + 5 =
// 95. The result changes with SetCaption.
std::int32_t EighthHouseFramedPanel::GetPanelWidth() const {
    return captionButton_->GetWidth() + iconButton_->GetWidth() + 5;
}

void EighthHouseFramedPanel::SetCaption(std::string_view text) {
    captionButton_->SetCaption(text);
    captionButton_->SetSize(captionButton_->GetCaptionWidth(), 12);
}

// The position assumes that the earlier lines are as high as this one: at height 16, index 3 lands
// at y 51 and the content ends at 67. Add lines in rising index order, because the content's
// height is set to end at the line just added. The caller still owns the line.
void AppendToList(ScrollView& view, Widget& line, std::int32_t index) {
    line.SetOffset(0, (line.GetHeight() + 1) * index);
    WidgetContainer& content = view.GetContent();
    content.AddChild(&line);
    content.SetSize(view.GetWidth(), line.GetHeight() + line.GetOffsetY());
    view.UpdateScrollBar();
}

}  // namespace client
