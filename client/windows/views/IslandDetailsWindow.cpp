/*
 * Shows what is known of one island: a turning model, owner, notes, surveyed amounts, two ratings,
 * and buttons for chat, sending the survey, travel and markers. The constructor builds the parts
 * once and leaves the window hidden; FillForIsland then refreshes them from the theatre and shows
 * it. The island is held as an index, -1 after closing, and is looked up again by the code that
 * needs its data. Typed notes are written back on Enter, on closing and when a reload moves to
 * another island, in each case to the island the index names at that moment.
 */
#include "client/windows/views/IslandDetailsWindow.h"

#include <algorithm>

#include "client/display/DisplaySystem.h"
#include "client/ingame/InGameHost.h"
#include "client/orders/PieManager.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/Image.h"
#include "client/ui/MeshView.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/TextField.h"
#include "client/ui/UiTexts.h"
#include "client/windows/views/IslandPopupWindow.h"
#include "client/windows/views/IslandViewTexts.h"
#include "client/world/ClientDatabase.h"
#include "client/world/ClientTheatre.h"
#include "client/world/Island.h"
#include "core/LeadingInt32.h"
#include "core/SettingsStore.h"
#include "core/TextEdit.h"
#include "platform/gfx/Math.h"

namespace client {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlue = 0xFF00C6FFu;
constexpr std::uint32_t kRed = 0xFFFF0000u;

constexpr std::int32_t kTextUnknown = 218;
constexpr std::int32_t kTextNone = 1210;
constexpr std::int32_t kTextGoTo = 1317;
constexpr std::int32_t kTextTons = 1412;
constexpr std::int32_t kTextNature = 1610;
constexpr std::int32_t kTextTitle = 1612;
constexpr std::int32_t kTextRatingA = 1613;
constexpr std::int32_t kTextRatingB = 1614;
constexpr std::int32_t kTextGoToLabel = 1615;
constexpr std::int32_t kTextMarkerLabel = 1616;
constexpr std::int32_t kTextAddMarker = 1617;
constexpr std::int32_t kTextLastOwner = 1618;
constexpr std::int32_t kTextNotSurveyed = 1619;
constexpr std::int32_t kTextSquareUnknown = 1700;
constexpr std::int32_t kTextSendTo = 1701;
constexpr std::int32_t kTextMarked = 1702;
constexpr std::int32_t kTextOwner = 1703;
constexpr std::int32_t kTextAlly = 1704;
constexpr std::int32_t kTextOther = 1705;
constexpr std::int32_t kTextYou = 1706;
constexpr std::int32_t kTextGoToTip = 1707;
constexpr std::int32_t kTextHomeTip = 1708;
constexpr std::int32_t kTextSquareTip = 1709;
constexpr std::int32_t kTextWoodUnknown = 1710;
constexpr std::int32_t kTextMossUnknown = 1711;
constexpr std::int32_t kTextHome = 1722;
constexpr std::int32_t kTextSendLabel = 1845;
constexpr std::int32_t kTextSend = 1846;
constexpr std::int32_t kTextSurvey = 1852;
constexpr std::int32_t kTextName = 1853;

// Offsets from the left edge for labels and from the right edge for far-anchored values and
// buttons.
constexpr std::int32_t kLeft = 8;
constexpr std::int32_t kRight = 10;
constexpr std::int32_t kRowHeight = 15;
constexpr std::int32_t kCaptionHeight = 12;
constexpr std::int32_t kModelSize = 140;
constexpr std::int32_t kFinderSize = 13;
// Resource row i starts at 156 + 15 * i, so row 5 starts at 231 and ends at 246, where the first
// rating line begins.
constexpr std::int32_t kResourceTop = 156;
// Radians per second: a full turn takes about 21 seconds.
constexpr float kSpinRate = 0.3f;

// The rating words from the highest score down: (more than, text).
constexpr std::pair<std::int32_t, std::int32_t> kRatingWords[] = {
    {25, 1712}, {14, 1713}, {7, 1714}, {3, 1715}, {1, 1716}};
// The last row of the table above covers scores 2 and 3, so exactly 1 needs its own word and
// anything lower takes the one after it.
constexpr std::int32_t kTextRatingOne = 1717;
constexpr std::int32_t kTextRatingNone = 1718;

// Amount thresholds (strictly above) and their points.
constexpr std::pair<float, std::int32_t> kPoints[] = {{1000.0f, 5}, {500.0f, 3}, {320.0f, 2}, {200.0f, 1}};

// Relations of ClientTheatre::OwnerRelation.
enum Relation : std::int32_t { kAlly = 0, kSelf = 1, kOther = 2, kNature = 3, kUnclaimed = 4 };

void Colours(Button& button, std::uint32_t normal, std::uint32_t pressed, std::uint32_t hover) {
    button.SetCaptionColour(normal);
    button.SetPressedCaptionColour(pressed);
    button.SetHoverCaptionColour(hover);
}

// The width is measured after the caption is set, so the button is always as wide as its current
// text.
void Caption(Button& button, const std::string& text) {
    button.SetCaption(text);
    button.SetSize(button.GetCaptionWidth(), kCaptionHeight);
}

// Measures after setting the text, so that a far-anchored value ends at the right margin whatever
// its length. Changing a text without this would leave the old width.
void Fit(AnsiText& text, const std::string& value) {
    text.SetText(value);
    text.SetSize(text.GetTextWidth(), kRowHeight);
}

// At most the field's length: notes come from other players too.
std::string BoundedNotes(std::string_view notes) {
    // Starting at 0, substr cannot throw, and it returns shorter notes whole.
    return std::string(notes.substr(0, IslandDetailsWindow::kNotesLength));
}

}  // namespace

// The three pointers are borrowed, and the code checks theatre_ and host_ for null before it uses
// them.
IslandDetailsWindow::IslandDetailsWindow(ClientTheatre* theatre, InGameHost* host, MeshViewHost* view)
    : InfoWindow(UiTextW(kTextTitle)), theatre_(theatre), host_(host), view_(view) {
    Build();
}

// The desktop may still point at one of the two text fields as its focus, so that is cleared
// before the fields are destroyed.
IslandDetailsWindow::~IslandDetailsWindow() {
    if (ComponentManager* desktop = GetComponentManager()) {
        Widget* focus = desktop->GetFocus();
        if (focus == notes_.get() || focus == playerNumber_.get()) {
            desktop->SetFocus(nullptr);
        }
    }
}

// Stores raw pointers only. The caller keeps ownership and must hold the part for as long as the
// window uses it.
void IslandDetailsWindow::Adopt(Widget* part) {
    AddChild(part);
    parts_.push_back(part);
}

// For captions that stay fixed after Build. Moving the unique_ptr into labels_ does not move the
// label itself, so the pointer given to Adopt stays valid.
void IslandDetailsWindow::Label(std::int32_t text, std::int32_t y) {
    auto label = std::make_unique<AnsiText>();
    label->SetOffset(kLeft, y);
    label->SetColour(kBlue);
    Fit(*label, UiText(text));
    Adopt(label.get());
    labels_.push_back(std::move(label));
}

// Returns an empty text that is already registered as a child, so the caller must store the
// result. Its size is set when it is first filled.
std::unique_ptr<AnsiText> IslandDetailsWindow::Value(std::int32_t y) {
    auto value = std::make_unique<AnsiText>();
    value->SetHorizontalAnchor(kAnchorFar);
    value->SetOffset(kRight, y);
    value->SetColour(kBlue);
    Adopt(value.get());
    return value;
}

// The window listens to the button, and OnButtonClicked tells the buttons apart by comparing
// pointers.
std::unique_ptr<Button> IslandDetailsWindow::CaptionButton(std::int32_t y) {
    auto button = std::make_unique<Button>();
    button->SetHorizontalAnchor(kAnchorFar);
    button->SetOffset(kRight, y);
    button->AddListener(this);
    Adopt(button.get());
    return button;
}

// Runs once, from the constructor. Vertical positions are fixed pixels, so adding a row means
// moving those below it and the height set at the end.
void IslandDetailsWindow::Build() {
    AddListener(this);
    model_ = std::make_unique<MeshView>(view_);
    model_->SetSize(kModelSize, kModelSize);
    model_->SetHorizontalAnchor(kAnchorCentre);
    // The model hangs from the bottom edge, unlike the rows, which are placed from the top.
    model_->SetVerticalAnchor(kAnchorFar);
    model_->SetOffset(0, 10);
    Adopt(model_.get());

    Label(kTextName, 36);
    name_ = Value(36);
    // Not made with Label, because FillForIsland changes this text depending on whether the square
    // is known.
    ownerLabel_ = std::make_unique<AnsiText>();
    ownerLabel_->SetOffset(kLeft, 51);
    ownerLabel_->SetColour(kBlue);
    Fit(*ownerLabel_, UiText(kTextOwner));
    Adopt(ownerLabel_.get());
    ownerButton_ = CaptionButton(51);
    Colours(*ownerButton_, kGreen, kBlue, kWhite);
    relation_ = Value(66);

    notes_ = OvlUIFactory::MakeChatTextField();
    notes_->SetSize(242, 45);
    notes_->SetHorizontalAnchor(kAnchorFar);
    notes_->SetOffset(kRight, 81);
    notes_->SetMaxLength(kNotesLength);
    notes_->AddListener(this);
    Adopt(notes_.get());

    Label(kTextSendLabel, 126);
    finderButton_ = std::make_unique<Button>();
    {
        const SkinTexture ui(kTitleUiTexture);
        // If the texture fails to load, the button simply has no pictures; its size and listener
        // are set regardless.
        if (ui.Loaded()) {
            finderButton_->SetNormalImage(MakePicture(ui.Handle(), 0, 155, kFinderSize, kFinderSize, kWhite));
            finderButton_->SetPressedImage(
                MakePicture(ui.Handle(), 28, 155, kFinderSize, kFinderSize, kWhite));
            finderButton_->SetHoverImage(MakePicture(ui.Handle(), 14, 155, kFinderSize, kFinderSize, kWhite));
        }
    }
    finderButton_->SetSize(kFinderSize, kFinderSize);
    finderButton_->SetHorizontalAnchor(kAnchorFar);
    finderButton_->SetOffset(kRight, 126);
    finderButton_->AddListener(this);
    Adopt(finderButton_.get());
    sendButton_ = OvlUIFactory::MakeWideSmallButton();
    sendButton_->SetCaption(UiText(kTextSend));
    sendButton_->SetHorizontalAnchor(kAnchorFar);
    // This row is laid out from right to left: the send button starts at 10 + 13 + 4 = 27 from the
    // right edge, past the finder button.
    sendButton_->SetOffset(kRight + kFinderSize + 4, 127);
    sendButton_->AddListener(this);
    Adopt(sendButton_.get());
    playerNumber_ = OvlUIFactory::MakeChatTextField();
    playerNumber_->SetNumeric(true);
    // Five digits at most, so the largest number is 99999.
    playerNumber_->SetMaxLength(5);
    playerNumber_->SetSize(36, 15);
    playerNumber_->SetHorizontalAnchor(kAnchorFar);
    // Uses the send button's real offset and width, so that button must be placed first. If it
    // were 50 wide, the field would sit at 27 + 50 + 4 = 81.
    playerNumber_->SetOffset(sendButton_->GetOffsetX() + sendButton_->GetWidth() + 4, 126);
    playerNumber_->AddListener(this);
    Adopt(playerNumber_.get());

    Label(kTextSurvey, 141);
    surveyAge_ = Value(141);
    {
        const SkinTexture skin(IslandPopupWindow::kTexture);
        for (std::int32_t i = 0; i < kResources; ++i) {
            const std::size_t n = static_cast<std::size_t>(i);
            const std::int32_t y = kResourceTop + kRowHeight * i;
            icons_[n] = std::make_unique<Image>();
            if (skin.Loaded()) {
                // Icons are 20 pixels apart in the texture, so resource 3 is read from x 62.
                icons_[n]->SetSource(skin.Handle(), 2 + 20 * i, 146, kWhite);
            }
            icons_[n]->SetSize(16, 15);
            icons_[n]->SetOffset(kLeft, y - 1);
            icons_[n]->SetToolTipText(PieManager::ResourceName(i));
            Adopt(icons_[n].get());
            names_[n] = std::make_unique<AnsiText>();
            names_[n]->SetOffset(16 + 10, y);
            names_[n]->SetColour(PieManager::ResourceColour(i));
            Fit(*names_[n], PieManager::ResourceName(i));
            Adopt(names_[n].get());
            amounts_[n] = Value(y);
            // A placeholder that gives the value a size until FillResources replaces it.
            Fit(*amounts_[n], "XXX.XX tons");
        }
    }
    Label(kTextRatingA, 246);
    ratingA_ = Value(246);
    Label(kTextRatingB, 261);
    ratingB_ = Value(261);
    Label(kTextGoToLabel, 276);
    goToButton_ = CaptionButton(276);
    Label(kTextMarkerLabel, 291);
    markerButton_ = CaptionButton(291);

    SetSize(kWidth, 291 + 14);
    SetOffset(kDefaultX, kDefaultY);
    SetVisible(false);
    // Set last, since FillForIsland refuses to work until every part exists.
    built_ = true;
}

// Raises the window only when it goes from hidden to shown, so refilling an open window does not
// pull it in front of others.
void IslandDetailsWindow::Show(bool shown) {
    const bool wasHidden = !IsVisible();
    SetVisible(shown);
    if (shown && wasHidden) {
        if (ComponentManager* desktop = GetComponentManager()) {
            desktop->QueueBringToFront(this);
        }
    }
}

void IslandDetailsWindow::Draw(ClipRect clip) {
    InfoWindow::Draw(clip);
    if (model_->IsVisible()) {
        const platform::D3DXVECTOR3 axis{0.0f, 0.0f, 1.0f};
        platform::D3DXQUATERNION turn;
        // The angle comes from elapsed time, not from counted frames, so the speed does not depend
        // on the frame rate: after 10 seconds it is 3 radians. It is set after the window has
        // drawn and so takes effect at the next draw.
        platform::D3DXQuaternionRotationAxis(&turn, &axis,
                                             kSpinRate * static_cast<float>(spinClock_.Seconds()));
        model_->SetOrientation(turn);
    }
}

// Thresholds run from high to low and the first match wins, so their order matters. They are
// strict: 1000 gives 3 points, 1000.5 gives 5, and 200 gives none.
std::int32_t IslandDetailsWindow::ResourcePoints(float amount) {
    for (const auto& [above, points] : kPoints) {
        if (amount > above) {
            return points;
        }
    }
    return 0;
}

// Starts from the words for low scores and lets the table override them. A score of 8 passes 25
// and 14 and stops at 7, giving text 1714; a score of 3 is not above 3 and gets 1716.
std::string IslandDetailsWindow::RatingText(std::int32_t score) {
    std::int32_t word = score == 1 ? kTextRatingOne : kTextRatingNone;
    for (const auto& [above, text] : kRatingWords) {
        if (score > above) {
            word = text;
            break;
        }
    }
    return std::to_string(score) + ": " + UiText(word);
}

// Returns false and changes nothing when the island does not exist. With reloadNotes false the
// notes field is left alone, so a refresh does not wipe what is being typed; pass true when the
// index changes, because CommitNotes writes the field to whichever island is current.
bool IslandDetailsWindow::FillForIsland(std::int32_t index, bool reloadNotes) {
    Island* island = theatre_ != nullptr ? theatre_->GetIsland(index) : nullptr;
    if (island == nullptr || !built_) {
        return false;
    }
    // What was typed for the island shown before is kept, not replaced.
    if (reloadNotes && island_ != index) {
        // Must run before island_ changes, or the old island's notes would be saved to the new
        // one.
        CommitNotes();
    }
    island_ = index;
    model_->SetMesh(DisplaySystem::MeshIdForObjectType(island->IslandType()));
    model_->SetPose(2);
    model_->SetVisible(true);
    // Started once and left running, so the model's turn carries on from one island to the next.
    if (!spinClock_.IsRunning()) {
        spinClock_.Start();
    }
    Fit(*name_, IslandTitle(*island));
    const bool squareKnown = theatre_->SquareFlag(island->SquareX(), island->SquareY()) != 0;
    Fit(*ownerLabel_, UiText(squareKnown ? kTextOwner : kTextLastOwner));
    FillOwner(island->Owner(), squareKnown);
    if (reloadNotes) {
        notes_->SetText(BoundedNotes(island->Notes()));
    }
    // A survey time of 0 or less means there has been no survey, and so no age to show.
    Fit(*surveyAge_, island->SurveyTime() > 0 ? SurveyAgeText(SecondsSince(island->SurveyTime())) : "?");
    FillResources(*island);
    FillGoTo(*island, squareKnown);
    // Reads island_, not a parameter, so the new index must already be stored.
    SetMarkerButton();
    Show(true);
    return true;
}

void IslandDetailsWindow::FillOwner(std::int32_t owner, bool) {
    const std::int32_t relation = theatre_->OwnerRelation(owner);
    std::int32_t relationText = kTextNone;
    switch (relation) {
        // The player's own islands cannot be clicked, since a click opens a chat with the owner.
        case kSelf:
            Caption(*ownerButton_, UiText(kTextYou));
            ownerButton_->SetEnabled(false);
            break;
        case kAlly:
        case kOther: {
            char name[48];
            Caption(*ownerButton_, theatre_->GetPlayerDisplayName(owner, name, sizeof name));
            ownerButton_->SetEnabled(true);
            relationText = relation == kAlly ? kTextAlly : kTextOther;
            break;
        }
        // Covers nature, unclaimed and any other relation: there is no player to chat with, so the
        // button is disabled.
        default:
            Caption(*ownerButton_, UiText(kTextNature));
            ownerButton_->SetEnabled(false);
            break;
    }
    // Replaces only the normal colour; the pressed and hover colours from Build remain.
    ownerButton_->SetCaptionColour(theatre_->OwnerColour(owner));
    relation_->SetText(UiText(relationText));
    relation_->SetSize(relation_->GetTextWidth(), kCaptionHeight);
}

// An amount that is not known shows the unknown text and counts as 0 points.
void IslandDetailsWindow::FillResources(const Island& island) {
    std::array<std::int32_t, kResources> points{};
    for (std::int32_t i = 0; i < kResources; ++i) {
        float amount = 0.0f;
        if (island.GetResource(i, amount)) {
            std::string text = UiText(kTextTons);
            core::ReplaceStarFloat(text, amount, 2);
            Fit(*amounts_[static_cast<std::size_t>(i)], text);
            points[static_cast<std::size_t>(i)] = ResourcePoints(amount);
        } else {
            Fit(*amounts_[static_cast<std::size_t>(i)], UiText(kTextUnknown));
        }
    }
    // The amounts above are filled in even without a survey; only the ratings need one.
    if (island.SurveyTime() <= 0) {
        Fit(*ratingA_, UiText(kTextNotSurveyed));
        Fit(*ratingB_, UiText(kTextNotSurveyed));
        return;
    }
    // With points 5, 3, 0, 1, 2, 0 the first rating is 9 and the second is 3 + 1 + 4 + 0 = 8. The
    // first can reach 20 and the second 30, so only the second can earn the word for scores above
    // 25.
    const std::int32_t a = points[0] + points[1] + points[2] + points[3];
    const std::int32_t b = points[1] + points[3] + 2 * points[4] + 2 * points[5];
    float unused = 0.0f;
    std::string textA = RatingText(a);
    // Resource 0 counts only towards this rating. When its amount is unknown the score may be too
    // low, so a remark is added; resource 5 gets the same for the second rating.
    if (!island.GetResource(0, unused)) {
        textA += " " + UiText(kTextWoodUnknown);
    }
    std::string textB = RatingText(b);
    if (!island.GetResource(5, unused)) {
        textB += " " + UiText(kTextMossUnknown);
    }
    Fit(*ratingA_, textA);
    Fit(*ratingB_, textB);
}

// The flag is tested first, so a flagged island shows the home text in red even when its square is
// unknown. Only an unflagged island on a known square can be travelled to.
void IslandDetailsWindow::FillGoTo(const Island& island, bool squareKnown) {
    if (island.FlagByte() != 0) {
        Caption(*goToButton_, UiText(kTextHome));
        Colours(*goToButton_, kRed, kRed, kRed);
        goToButton_->SetEnabled(false);
        goToButton_->SetToolTipText(UiText(kTextHomeTip));
    } else if (squareKnown) {
        Caption(*goToButton_, UiText(kTextGoTo));
        Colours(*goToButton_, kGreen, kBlue, kWhite);
        goToButton_->SetEnabled(true);
        goToButton_->SetToolTipText(UiText(kTextGoToTip));
    } else {
        Caption(*goToButton_, UiText(kTextSquareUnknown));
        Colours(*goToButton_, kBlue, kBlue, kBlue);
        goToButton_->SetEnabled(false);
        goToButton_->SetToolTipText(UiText(kTextSquareTip));
    }
}

// Leaves the button as it was when the island or its position cannot be found. A result of -1 from
// MarkerAt means that the place is still free.
void IslandDetailsWindow::SetMarkerButton() {
    const Island* island = theatre_ != nullptr ? theatre_->GetIsland(island_) : nullptr;
    TheatrePosition at;
    if (island == nullptr || !island->GetTheatrePosition(&at)) {
        return;
    }
    if (theatre_->MarkerAt(at) == -1) {
        Caption(*markerButton_, UiText(kTextAddMarker));
        Colours(*markerButton_, kGreen, kBlue, kWhite);
        markerButton_->SetEnabled(true);
    } else {
        Caption(*markerButton_, UiText(kTextMarked));
        Colours(*markerButton_, kBlue, kBlue, kBlue);
        markerButton_->SetEnabled(false);
    }
}

// Needs a theatre, which OnButtonClicked has checked. The new marker takes the island's name.
void IslandDetailsWindow::AddMarker() {
    const Island* island = theatre_->GetIsland(island_);
    TheatrePosition at;
    if (island == nullptr || !island->GetTheatrePosition(&at)) {
        return;
    }
    // Relation to attitude: ally 3, self 4, other 2, unclaimed 1; nature has none.
    constexpr std::int32_t kAttitudes[] = {3, 4, 2, -1, 1};
    // The table is indexed by the Relation values, so the two must keep the same order. A relation
    // outside the range, or nature, gives -1 and leaves the marker type at 0.
    const std::int32_t relation = theatre_->OwnerRelation(island->Owner());
    const std::int32_t attitude = relation >= 0 && relation <= kUnclaimed ? kAttitudes[relation] : -1;
    std::int32_t type = 0;
    if (attitude != -1 && theatre_->Database() != nullptr) {
        type = theatre_->Database()->GetAttitudeMarkerType(attitude);
    }
    if (theatre_->AddMarker(&at, type, island->Name(), 0)) {
        // Refreshed only on success, which turns the button to its disabled, marked state.
        SetMarkerButton();
    }
}

// Saves the field as it stands, cut to the field's length; does nothing when island_ names no
// island.
void IslandDetailsWindow::CommitNotes() {
    Island* island = theatre_ != nullptr ? theatre_->GetIsland(island_) : nullptr;
    if (island != nullptr) {
        island->SetNotes(BoundedNotes(notes_->GetAnsiText()));
    }
}

// Clears the focus only if one of this window's two fields holds it, so typing elsewhere is not
// interrupted.
void IslandDetailsWindow::DropFieldFocus() {
    if (ComponentManager* desktop = GetComponentManager()) {
        Widget* focus = desktop->GetFocus();
        if (focus == notes_.get() || focus == playerNumber_.get()) {
            desktop->SetFocus(nullptr);
        }
    }
}

void IslandDetailsWindow::OnWindowActivated(Window*) {
    if (ComponentManager* desktop = GetComponentManager()) {
        desktop->QueueBringToFront(this);
    }
}

void IslandDetailsWindow::OnWindowCloseRequested(Window*) {
    // Saving must come before island_ is reset, or the typed notes would have no island to go to.
    CommitNotes();
    DropFieldFocus();
    Show(false);
    island_ = -1;
}

// Enter in the number field sends nothing: it only puts the player's name in the send button's
// tooltip, so the recipient can be checked before clicking. Text without a leading number is
// looked up as player -1.
void IslandDetailsWindow::OnEnter(TextField* field) {
    DropFieldFocus();
    if (field == notes_.get()) {
        CommitNotes();
        return;
    }
    if (field != playerNumber_.get() || theatre_ == nullptr) {
        return;
    }
    const std::int32_t player = core::LeadingInt32(playerNumber_->GetAnsiText()).value_or(-1);
    char name[48];
    sendButton_->SetToolTipText(UiText(kTextSendTo) + " " +
                                theatre_->GetPlayerDisplayName(player, name, sizeof name));
}

// The island may be null here. The owner button checks for that itself, AddMarker looks the island
// up again, and the send and go-to calls pass only the index.
void IslandDetailsWindow::OnButtonClicked(Button* button) {
    if (theatre_ == nullptr) {
        return;
    }
    const Island* island = theatre_->GetIsland(island_);
    if (button == ownerButton_.get()) {
        if (host_ != nullptr && island != nullptr) {
            host_->ActivateChat(island->Owner(), false);
        }
    } else if (button == finderButton_.get()) {
        if (host_ != nullptr) {
            host_->TogglePlayerFinder();
        }
    } else if (button == sendButton_.get()) {
        // Without a leading number in the field the click does nothing.
        if (const std::optional<std::int32_t> player = core::LeadingInt32(playerNumber_->GetAnsiText())) {
            (void)theatre_->SendIslandSurvey(island_, *player);
        }
    } else if (button == goToButton_.get()) {
        if (host_ != nullptr) {
            host_->GoToIsland(island_);
        }
    } else if (button == markerButton_.get()) {
        AddMarker();
    }
}

// The placement needs the desktop's size, so call this once the window is attached to one.
void IslandDetailsWindow::LoadPosition(const core::SettingsStore* store) {
    // Without a desktop it stays at the place it was made at.
    if (const ComponentManager* desktop = GetComponentManager()) {
        LoadPlacement(*this, kPlacement, desktop->GetWidth(), desktop->GetHeight(), store);
    }
}

}  // namespace client
