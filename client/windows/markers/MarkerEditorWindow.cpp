/*
 * Lets the player edit one map marker: its text, colour, three display flags, and a player to send
 * it to. EditMarker remembers the marker's id and copies its data into the controls; nothing goes
 * back until ApplyMarker reads them again and hands the result to the theatre. Apply, Delete and
 * Close all end in ReleaseFocus, which hides the window, while Send leaves it open. The theatre
 * may be null, and then the actions change no marker.
 */
#include "client/windows/markers/MarkerEditorWindow.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/ColourDropDown.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/TextField.h"
#include "client/ui/UiTexts.h"
#include "client/windows/markers/MarkerWindowParts.h"
#include "client/world/ClientTheatre.h"

namespace client {
namespace {

// Each box is ticked while its flag bits are clear.
struct FlagSpec {
    std::int32_t text;
    std::int32_t y;
    // Tested when a marker is loaded: the box is ticked if these bits are clear.
    std::uint32_t shownWhenClear;
    // Written when the box is unticked. It can hold more bits than are tested: in the second row
    // 0x10 decides the tick, but unticking writes 0x18.
    std::uint32_t setWhenUnticked;
};
constexpr FlagSpec kFlags[3] = {
    {1842, 81, 0x01, 0x01},
    {1843, 96, 0x10, 0x18},
    {1844, 111, 0x04, 0x04},
};

// What the chooser returns while no colour is selected; ApplyMarker then keeps the marker's type.
constexpr std::uint32_t kNothingSelected = 0xFFFFFFFFu;

// The number typed, -1 when empty or not a player number at all.
std::int32_t PlayerNumber(const std::string& digits) {
    if (digits.empty()) {
        return -1;
    }
    // strtoll sets errno on overflow but never clears it, so an old error would otherwise spoil a
    // good number.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(digits.c_str(), &end, 10);
    // The whole text has to be a number from 0 to 2147483647. "12a" fails at the "a" and
    // 2147483648 is too large, so both give -1, while "0" is accepted.
    if (errno != 0 || end == digits.c_str() || *end != '\0' || value > INT32_MAX || value < 0) {
        return -1;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

MarkerEditorWindow::MarkerEditorWindow(ClientTheatre* theatre, std::function<void()> togglePlayerFinder)
    : InfoWindow(UiTextW(1840)), theatre_(theatre), togglePlayerFinder_(std::move(togglePlayerFinder)) {
    text_ = OvlUIFactory::MakeChatTextField();
    text_->SetOffset(5, 36);
    text_->SetMaxLength(kTextLength);
    text_->AddListener(this);
    AddChild(text_.get());

    colourLabel_ = MakeMarkerLabel(UiText(1841), 8, 66);
    AddChild(colourLabel_.get());
    chooser_ = MakeMarkerChooser(66);
    FillMarkerColours(*chooser_, theatre_ != nullptr && theatre_->Database() != nullptr);
    AddChild(chooser_.get());

    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        FlagRow& row = boxes_[i];
        row.label = MakeMarkerLabel(UiText(kFlags[i].text), 8, kFlags[i].y);
        AddChild(row.label.get());
        row.box = OvlUIFactory::MakeChatCheckBox();
        row.box->SetHorizontalAnchor(kAnchorFar);
        row.box->SetOffset(10, kFlags[i].y);
        AddChild(row.box.get());
    }

    sendLabel_ = MakeMarkerLabel(UiText(1845), 8, 126);
    AddChild(sendLabel_.get());
    finder_ = OvlUIFactory::MakeOnlineStatusButton();
    // The factory may have no such button; a plain one of 13 by 13 takes its place, so the code
    // below can use finder_ without a check.
    if (!finder_) {
        finder_ = std::make_unique<Button>();
        finder_->SetSize(13, 13);
    }
    finder_->SetHorizontalAnchor(kAnchorFar);
    finder_->SetOffset(10, 126);
    finder_->SetToolTipText(UiText(1847));
    finder_->AddListener(this);
    AddChild(finder_.get());
    send_ = OvlUIFactory::MakeWideSmallButton();
    send_->SetCaption(UiText(1846));
    send_->SetHorizontalAnchor(kAnchorFar);
    send_->SetOffset(27, 127);
    send_->AddListener(this);
    AddChild(send_.get());
    player_ = OvlUIFactory::MakeChatTextField();
    player_->SetNumeric(true);
    player_->SetHorizontalAnchor(kAnchorFar);
    player_->SetOffset(81, 126);
    player_->SetSize(36, 14);
    AddChild(player_.get());

    apply_ = MakeMarkerPushButton(UiText(6));
    close_ = MakeMarkerPushButton(UiText(815));
    delete_ = MakeMarkerPushButton(UiText(1848));
    for (Button* button : {apply_.get(), close_.get(), delete_.get()}) {
        button->AddListener(this);
        AddChild(button);
    }
    // The window listens to itself, which is how its own activation and close request reach the
    // handlers below.
    AddListener(this);
    // Comes last because SetSize places the text field and the three push buttons, which must all
    // exist by then.
    SetSize(kWidth, kHeight);
}

MarkerEditorWindow::~MarkerEditorWindow() = default;

void MarkerEditorWindow::SetSize(std::int32_t width, std::int32_t height) {
    InfoWindow::SetSize(width, height);
    if (!text_) {
        return;  // the base's construction sizes before the controls exist
    }
    text_->SetSize(width - 8, 28);
    // Half the width beyond 220, used to spread the buttons evenly. At 220 they start at 20, 84
    // and 148; at 260 d is 20 and they start at 20, 104 and 188.
    const std::int32_t d = (width - 220) / 2;
    apply_->SetOffset(20, 155);
    close_->SetOffset(d + 84, 155);
    delete_->SetOffset(2 * d + 148, 155);
}

void MarkerEditorWindow::EditMarker(std::int32_t id) {
    markerId_ = id;
    const ClientDatabase* database = theatre_ != nullptr ? theatre_->Database() : nullptr;
    const MapMarker* marker = database != nullptr ? database->GetMarker(id) : nullptr;
    if (marker == nullptr) {
        return;
    }
    text_->SetText(marker->text);
    chooser_->SelectColour(ClientDatabase::MarkerTypeColour(marker->type));
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        // The chat check box shows its tick in state 0.
        boxes_[i].box->SetChecked((marker->flags & kFlags[i].shownWhenClear) == 0 ? 0 : 1);
    }
}

void MarkerEditorWindow::ApplyMarker() {
    if (theatre_ == nullptr) {
        return;
    }
    std::uint32_t flags = 0;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        // Flags are built up from zero, so the result holds only bits from the table. With the
        // second and third box unticked it is 0x18 | 0x04 = 0x1C.
        flags |= boxes_[i].box->IsChecked() != 0 ? kFlags[i].setWhenUnticked : 0u;
    }
    const std::uint32_t colour = chooser_->GetSelectedColour();
    // With the colour panel open no colour shows: the marker keeps its type.
    const std::int32_t type = colour == kNothingSelected ? theatre_->MarkerType(markerId_)
                                                         : ClientTheatre::FindMarkerColour(colour);
    theatre_->ChangeMarker(markerId_, text_->GetAnsiText().c_str(), type, flags);
}

void MarkerEditorWindow::ReleaseFocus() {
    if (ComponentManager* manager = GetComponentManager()) {
        // The focus is dropped only if one of this window's two fields has it, so closing the
        // editor does not take it from another control.
        if (manager->GetFocus() == text_.get() || manager->GetFocus() == player_.get()) {
            manager->SetFocus(nullptr);
        }
    }
    chooser_->SelectColour(kClosedColour);
    SetVisible(false);
}

bool MarkerEditorWindow::HoldsPointer() const {
    // While the colour panel is open the window claims the pointer wherever it is.
    return InfoWindow::HoldsPointer() || (IsVisible() && chooser_->IsOpen());
}

void MarkerEditorWindow::Delete() {
    if (theatre_ != nullptr) {
        theatre_->DeleteMarker(markerId_);
    }
    // Forgets the id, so that the window no longer refers to the deleted marker.
    markerId_ = -1;
    ReleaseFocus();
}

void MarkerEditorWindow::ApplyAndRelease() {
    // Must come before ReleaseFocus, which changes the chooser's selection that ApplyMarker reads.
    ApplyMarker();
    ReleaseFocus();
}

void MarkerEditorWindow::Send() {
    if (theatre_ != nullptr) {
        // An empty or unusable number is passed on as -1.
        theatre_->SendMarkerToPlayer(markerId_, PlayerNumber(player_->GetAnsiText()));
    }
}

void MarkerEditorWindow::OnButtonClicked(Button* button) {
    using Handler = void (MarkerEditorWindow::*)();
    const std::pair<Button*, Handler> routes[] = {
        {apply_.get(), &MarkerEditorWindow::ApplyAndRelease},
        {close_.get(), &MarkerEditorWindow::ReleaseFocus},
        {delete_.get(), &MarkerEditorWindow::Delete},
        {send_.get(), &MarkerEditorWindow::Send},
    };
    for (const auto& [control, handler] : routes) {
        if (button == control) {
            (this->*handler)();
            return;
        }
    }
    // Handled apart from the table because it calls a function given by the owner, which may be
    // empty.
    if (button == finder_.get() && togglePlayerFinder_) {
        togglePlayerFinder_();
    }
}

void MarkerEditorWindow::OnWindowActivated(Window*) {
    // Raises the chooser's panel along with the window, so that it does not stay behind.
    chooser_->RaisePanel();
}

void MarkerEditorWindow::OnWindowCloseRequested(Window*) {
    ReleaseFocus();
}

void MarkerEditorWindow::OnEnter(TextField* field) {
    // Enter in the marker text applies the changes and gives up the focus but, unlike the Apply
    // button, leaves the window open.
    if (field != text_.get()) {
        return;
    }
    ApplyMarker();
    if (ComponentManager* manager = GetComponentManager()) {
        manager->SetFocus(nullptr);
    }
}

}  // namespace client
