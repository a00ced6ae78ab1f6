/*
 * Runs an overlay of a top bar and a side bar, with pictures cut from four textures, and owns
 * three figure windows. Clicks leave by three routes: some toggle a window at once, some raise a
 * flag that Take reads and clears, and the rest call StatusActions, which may be null. SetMode
 * chooses the visible tab and side panel and has to be called repeatedly, since it also ends the
 * flashing and passes on the filter flags. LoadPositions and SavePositions keep window places and
 * filter states in the settings store.
 */
#include "client/windows/status/StatusDisplay.h"

#include <algorithm>

#include "client/ingame/InGameHost.h"
#include "client/ingame/StatusActions.h"
#include "client/ui/CheckBox.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/Image.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/TriStateCheckBox.h"
#include "client/ui/UiTexts.h"
#include "client/ui/WindowPlacement.h"
#include "client/windows/status/EmpireWindow.h"
#include "client/windows/status/ScoresWindow.h"
#include "client/windows/status/SessionWindow.h"
#include "core/SettingNames.h"
#include "core/SettingsStore.h"

namespace client {
namespace {

constexpr const char* kChatTexture = "assets\\textures\\chatwindow.png";
constexpr const char* kScannerTexture = "assets\\textures\\scanner.png";
constexpr const char* kUiPictures = "assets\\textures\\UI.png";
constexpr const char* kOnlineStatusPictures = "assets\\textures\\OnlineStatus.png";
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kGrey = 0xFFD0D0D0u;
constexpr std::int32_t kSideBarWidth = 25;
constexpr std::int32_t kSideBarHeight = 193;
// 193 - 55 = 138, so the exchangeable panels end just above the settings button, which sits at y
// 140 in the side bar.
constexpr std::int32_t kPanelHeight = kSideBarHeight - 55;
constexpr std::int32_t kIconWidth = 20;
constexpr std::int32_t kIconHeight = 18;
constexpr std::int32_t kTabWidth = 96;

// The top left corner of a picture inside its texture and the colour it is drawn with. The same
// corner with kGrey and kWhite gives a dimmed and a bright version of one icon.
struct Look {
    std::int32_t x;
    std::int32_t y;
    std::uint32_t colour;
};
struct Looks {
    Look normal;
    Look pressed;
    Look hover;
};

std::unique_ptr<Image> Picture(const SkinTexture& skin, Look look, std::int32_t width, std::int32_t height) {
    return MakePicture(skin.Handle(), look.x, look.y, width, height, look.colour);
}

// A 20 x 18 button of three pictures at (x, y).
template <typename Kind = Button>
std::unique_ptr<Kind> IconButton(const SkinTexture& skin, const Looks& looks, std::int32_t x,
                                 std::int32_t y) {
    auto button = std::make_unique<Kind>();
    button->SetNormalImage(Picture(skin, looks.normal, kIconWidth, kIconHeight));
    button->SetPressedImage(Picture(skin, looks.pressed, kIconWidth, kIconHeight));
    button->SetHoverImage(Picture(skin, looks.hover, kIconWidth, kIconHeight));
    button->SetSize(kIconWidth, kIconHeight);
    button->SetOffset(x, y);
    return button;
}

// The 64 x 13 text buttons of the top bar.
std::unique_ptr<Button> TextButton(const SkinTexture& ui, std::int32_t x, std::int32_t caption,
                                   std::int32_t toolTip) {
    auto button = std::make_unique<Button>();
    button->SetNormalImage(Picture(ui, {68, 212, kWhite}, 64, 13));
    button->SetPressedImage(Picture(ui, {0, 228, kWhite}, 64, 13));
    button->SetHoverImage(Picture(ui, {0, 212, kWhite}, 64, 13));
    button->SetSize(64, 13);
    button->SetOffset(x, 2);
    button->SetCaptionPlacement(0, 0, kAnchorCentre, kAnchorNear);
    button->SetCaptionColour(0xFFFFFFFFu);
    button->SetPressedCaptionColour(0xFF00C6FFu);
    button->SetHoverCaptionColour(0xFF094A87u);
    button->SetCaption(UiText(caption));
    button->SetToolTipText(UiText(toolTip));
    return button;
}

// Builds a tab of the top bar. Background and icon are separate pictures, so the two tabs share
// their backgrounds and differ only in iconRow, the icon's y in the scanner texture.
std::unique_ptr<StatusTabButton> Tab(const SkinTexture& chat, const SkinTexture& scanner,
                                     std::int32_t iconRow, std::int32_t caption, std::int32_t toolTip) {
    auto tab = std::make_unique<StatusTabButton>();
    // Takes the picture over, anchors it to the far side of the tab and hands it back, so each
    // call can sit inside a setter.
    auto place = [](std::unique_ptr<Image> picture, std::int32_t x, std::int32_t y) {
        picture->SetHorizontalAnchor(kAnchorFar);
        picture->SetOffset(x, y);
        return picture;
    };
    tab->SetNormalImage(place(Picture(chat, {159, 137, kWhite}, 94, 25), 1, 1));
    tab->SetPressedImage(place(Picture(chat, {159, 191, kWhite}, 94, 25), 1, 1));
    tab->SetHoverImage(place(Picture(chat, {159, 164, kWhite}, 94, 25), 1, 1));
    tab->SetNormalIcon(place(Picture(scanner, {1, iconRow, kGrey}, kIconWidth, kIconHeight), 5, 4));
    tab->SetPressedIcon(place(Picture(scanner, {21, iconRow, kWhite}, kIconWidth, kIconHeight), 5, 4));
    tab->SetHoverIcon(place(Picture(scanner, {1, iconRow, kWhite}, kIconWidth, kIconHeight), 5, 4));
    tab->SetCaption(UiText(caption));
    tab->SetCaptionPlacement(29, 4, kAnchorFar, kAnchorNear);
    tab->SetCaptionColour(kWhite);
    tab->SetPressedCaptionColour(kWhite);
    tab->SetHoverCaptionColour(kWhite);
    tab->SetToolTipText(UiText(toolTip));
    tab->SetSize(kTabWidth, StatusDisplay::kTopBarHeight);
    tab->SetHorizontalAnchor(kAnchorFar);
    // Both tabs get this same place. They start hidden, and no layout in SetMode shows the two
    // together.
    tab->SetOffset(1, 1);
    tab->SetVisible(false);
    return tab;
}

// Builds an on/off box whose pictures lie in one texture row, unchecked at x 1 and checked at x
// 21. Unchecked is the "on" state, so the picture at x 1 is the one for "on".
std::unique_ptr<CheckBox> ToolBox(const SkinTexture& online, std::int32_t row, std::int32_t y) {
    auto box = std::make_unique<CheckBox>();
    box->SetUncheckedImage(Picture(online, {1, row, kGrey}, kIconWidth, kIconHeight));
    box->SetCheckedImage(Picture(online, {21, row, kGrey}, kIconWidth, kIconHeight));
    box->SetUncheckedHoverImage(Picture(online, {1, row, kWhite}, kIconWidth, kIconHeight));
    box->SetCheckedHoverImage(Picture(online, {21, row, kWhite}, kIconWidth, kIconHeight));
    box->SetSize(kIconWidth, kIconHeight);
    box->SetOffset(2, y);
    return box;
}

std::unique_ptr<Image> Background(const SkinTexture& skin, Look look, std::int32_t x, std::int32_t width,
                                  std::int32_t height, std::u16string_view name) {
    std::unique_ptr<Image> picture = Picture(skin, look, width, height);
    picture->SetOffset(x, 0);
    picture->SetName(name);
    return picture;
}

std::unique_ptr<WidgetContainer> Panel(std::int32_t x, std::int32_t y, std::int32_t width,
                                       std::int32_t height, std::int32_t horizontalAnchor) {
    auto panel = std::make_unique<WidgetContainer>();
    panel->SetSize(width, height);
    panel->SetHorizontalAnchor(horizontalAnchor);
    panel->SetOffset(x, y);
    return panel;
}

// May be null. SavePositions then does nothing, and LoadPositions falls back to filter flags of 0.
const core::SettingsStore* Settings() {
    return core::TheSettings();
}

}  // namespace

// Cuts the lower left corner out of the tab's clickable area: relative to the tab, (10, 20) is
// refused, while (30, 20) and (10, 18) still count.
bool StatusTabButton::HitTest(std::int32_t x, std::int32_t y) {
    return Button::HitTest(x, y) && (x - GetAbsoluteX() >= 30 || y - GetAbsoluteY() <= 18);
}

// Builds the widgets from the bars inward and the figure windows last. The overlay owns them
// through its members, while the containers are given plain pointers. A null actions is allowed;
// the buttons that need it then do nothing.
StatusDisplay::StatusDisplay(StatusActions* actions) : actions_(actions) {
    topBar_ = Panel(0, 0, kWidth, kTopBarHeight, kAnchorFar);
    sideBar_ = Panel(0, kTopBarHeight, kSideBarWidth, kSideBarHeight, kAnchorFar);
    AddChild(topBar_.get());
    AddChild(sideBar_.get());
    // The pictures keep their own uses of the textures; these end with the constructor.
    const SkinTexture chat(kChatTexture);
    const SkinTexture scanner(kScannerTexture);
    const SkinTexture ui(kUiPictures);
    const SkinTexture online(kOnlineStatusPictures);

    // The top pieces meet edge to edge: 27 + 119 = 146, 146 + 80 = 226, and the last takes the
    // rest of kWidth. Both middle pieces start at the same texture corner, so the second repeats
    // part of the first.
    backgroundLeft_ = Background(chat, {0, 105, kWhite}, 0, 27, 29, u"StatusDisplay::m_pBackgroundLeft");
    backgroundTop1_ = Background(chat, {27, 105, kWhite}, 27, 119, 17, u"StatusDisplay::m_pBackgroundTop1");
    backgroundTop2_ = Background(chat, {27, 105, kWhite}, 146, 80, 17, u"StatusDisplay::m_pBackgroundTop2");
    backgroundRight_ =
        Background(chat, {146, 105, kWhite}, 226, kWidth - 226, 29, u"StatusDisplay::m_pBackgroundRight");
    filterBackground_ = Background(scanner, {231, 29, kWhite}, 0, kSideBarWidth, kSideBarHeight,
                                   u"StatusDisplay::m_pFilterBackground");
    for (Image* picture :
         {backgroundLeft_.get(), backgroundTop1_.get(), backgroundTop2_.get(), backgroundRight_.get()}) {
        topBar_->AddChild(picture);
    }
    sideBar_->AddChild(filterBackground_.get());

    // Without a manager the overlay is still built, but no hot keys are registered.
    ComponentManager* manager = GetComponentManager();
    scoresButton_ = TextButton(ui, 25, 286, 286);
    sessionButton_ = TextButton(ui, 94, 288, 288);
    finderButton_ = TextButton(ui, 163, 1720, 1723);
    viewButton_ = IconButton(scanner, {{1, 172, kGrey}, {21, 172, kWhite}, {1, 172, kWhite}}, 5, 8);
    viewButton_->SetToolTipText(UiText(856));
    mapTab_ = Tab(chat, scanner, 152, 290, 857);
    returnTab_ = Tab(chat, scanner, 192, 1297, 858);
    // The casts give the list a single element type; a mix of Button and StatusTabButton pointers
    // could not be deduced.
    for (Button* button :
         {static_cast<Button*>(scoresButton_.get()), sessionButton_.get(), finderButton_.get(),
          viewButton_.get(), static_cast<Button*>(mapTab_.get()), static_cast<Button*>(returnTab_.get())}) {
        button->AddListener(this);
        topBar_->AddChild(button);
        // The letters given out here and for the home button must match the table in BindHotKeys,
        // which is what the destructor uses to take them back.
        if (manager != nullptr && button == viewButton_.get()) {
            manager->RegisterHotKey('a', button);
        }
        if (manager != nullptr && button == mapTab_.get()) {
            manager->RegisterHotKey('e', button);
        }
    }

    settingsButton_ = IconButton(online, {{41, 161, kGrey}, {61, 161, kWhite}, {41, 161, kWhite}}, 2, 140);
    settingsButton_->SetToolTipText(UiText(859));
    homeButton_ = IconButton(scanner, {{1, 132, kGrey}, {21, 132, kWhite}, {1, 132, kWhite}}, 2, 165);
    homeButton_->SetToolTipText(UiText(860));
    for (Button* button : {settingsButton_.get(), homeButton_.get()}) {
        button->AddListener(this);
        sideBar_->AddChild(button);
    }
    if (manager != nullptr) {
        manager->RegisterHotKey('h', homeButton_.get());
    }

    // The filter panel and the tools panel below cover the same area of the side bar; SetMode
    // never shows both.
    filterPanel_ = Panel(0, 0, kSideBarWidth, kPanelHeight, kAnchorNear);
    sideBar_->AddChild(filterPanel_.get());
    for (std::size_t i = 0; i < filterBoxes_.size(); ++i) {
        // Everything about a box follows from its index: box 2 takes its pictures from texture row
        // 32 + 40 = 72, sits at y 15 + 50 = 65 and shows tool tip 863. The boxes get no listener;
        // SetMode reads their states instead.
        const std::int32_t y = 32 + 20 * static_cast<std::int32_t>(i);
        auto box = std::make_unique<TriStateCheckBox>();
        box->SetImage0(Picture(scanner, {1, y, kGrey}, kIconWidth, kIconHeight));
        box->SetImage1(Picture(scanner, {21, y, kGrey}, kIconWidth, kIconHeight));
        box->SetImage2(Picture(scanner, {1, y, kWhite}, kIconWidth, kIconHeight));
        box->SetImage3(Picture(scanner, {21, y, kWhite}, kIconWidth, kIconHeight));
        box->SetImage4(Picture(scanner, {1, y, 0xFF80808Cu}, kIconWidth, kIconHeight));
        box->SetImage5(Picture(scanner, {1, y, 0xFFA0B4BEu}, kIconWidth, kIconHeight));
        box->SetSize(kIconWidth, kIconHeight);
        box->SetOffset(2, 15 + 25 * static_cast<std::int32_t>(i));
        box->SetToolTipText(UiText(861 + static_cast<std::int32_t>(i)));
        filterPanel_->AddChild(box.get());
        filterBoxes_[i] = std::move(box);
    }

    toolsPanel_ = Panel(0, 0, kSideBarWidth, kPanelHeight, kAnchorNear);
    sideBar_->AddChild(toolsPanel_.get());
    // Positions in this panel are counted from its own top, in steps of 25: 15, 40, 65, 90 and
    // 115. The last box ends at 133, inside the panel's 138.
    focusButton_ = IconButton(ui, {{215, 18, kGrey}, {235, 18, kGrey}, {235, 18, kWhite}}, 2, 15);
    focusButton_->SetToolTipText(UiText(866));
    statusFilterBox_ = ToolBox(online, 161, 40);
    statusFilterBox_->SetToolTipText(UiText(867));
    pickFilterBox_ = ToolBox(online, 201, 65);
    pickFilterBox_->SetToolTipText(UiText(868));
    markerTypesButton_ = IconButton(online, {{1, 181, kGrey}, {21, 181, kGrey}, {1, 181, kWhite}}, 2, 90);
    markerTypesButton_->SetToolTipText(UiText(869));
    mapFlagBox_ = ToolBox(online, 221, 115);
    mapFlagBox_->SetToolTipText(UiText(870));
    toolsPanel_->AddChild(focusButton_.get());
    toolsPanel_->AddChild(statusFilterBox_.get());
    toolsPanel_->AddChild(pickFilterBox_.get());
    toolsPanel_->AddChild(markerTypesButton_.get());
    toolsPanel_->AddChild(mapFlagBox_.get());
    focusButton_->AddListener(this);
    markerTypesButton_->AddListener(this);
    for (CheckBox* box : {statusFilterBox_.get(), pickFilterBox_.get(), mapFlagBox_.get()}) {
        box->AddListener(this);
    }
    BuildFigureWindows();
}

// Creates the three figure windows hidden. They become children of the manager, not of the
// overlay, so hiding the overlay does not by itself hide them.
void StatusDisplay::BuildFigureWindows() {
    scoresWindow_ = std::make_unique<ScoresWindow>(*this);
    // The left part is as wide as the labels need but at least 125, and the right part is always
    // 125. A required width of 140 gives a window of 265, and 125 or less gives 250.
    const std::int32_t split = std::max(scoresWindow_->GetRequiredWidth(), 125);
    scoresWindow_->SetFrameSplit(split);
    scoresWindow_->SetSize(split + 125, 109);
    empireWindow_ = std::make_unique<EmpireWindow>(*this);
    empireWindow_->SetSize(250, 139);
    sessionWindow_ = std::make_unique<SessionWindow>(*this);
    sessionWindow_->SetSize(250, 169);
    ComponentManager* manager = GetComponentManager();
    for (Window* window :
         {static_cast<Window*>(scoresWindow_.get()), static_cast<Window*>(empireWindow_.get()),
          static_cast<Window*>(sessionWindow_.get())}) {
        window->SetVisible(false);
        // Makes the overlay receive the activation and close requests handled at the end of the
        // class.
        window->AddListener(this);
        if (manager != nullptr) {
            manager->AddChild(window);
        }
    }
}

StatusDisplay::~StatusDisplay() {
    // The hot keys go first, while the buttons they point to still exist.
    BindHotKeys(false);
    // The figure windows tell this overlay when the pointer leaves them: they go first.
    sessionWindow_.reset();
    empireWindow_.reset();
    scoresWindow_.reset();
}

// Registers or releases the three letters together, so that the manager's table never keeps only
// some of them. Does nothing without a manager.
void StatusDisplay::BindHotKeys(bool bind) {
    ComponentManager* manager = GetComponentManager();
    if (manager == nullptr) {
        return;
    }
    const std::pair<char, Widget*> keys[] = {
        {'a', viewButton_.get()}, {'e', mapTab_.get()}, {'h', homeButton_.get()}};
    for (const auto& [letter, widget] : keys) {
        if (bind) {
            manager->RegisterHotKey(letter, widget);
        } else {
            manager->UnregisterHotKey(letter, widget);
        }
    }
}

// The keys follow visibility: while the overlay is hidden its letters are released and cannot
// trigger its buttons.
void StatusDisplay::SetShown(bool shown) {
    shown_ = shown;
    SetVisible(shown);
    BindHotKeys(shown);
}

bool StatusDisplay::HoldsPointer() const {
    // Tested before visibility, so a help page under the pointer counts even while the overlay
    // itself is hidden.
    if (hoveredHelpPage_ != 0) {
        return true;
    }
    // Only the bars are the overlay's; the rest of its rectangle lets the world through.
    const Widget* hovered = GetHoveredChild();
    return IsVisible() && hovered != nullptr && (hovered == topBar_.get() || hovered == sideBar_.get());
}

// Applies the layout of a mode and then does the regular upkeep of flashing, home button and
// filter flags. The upkeep runs on every call, even when the layout is left alone.
void StatusDisplay::SetMode(std::int32_t mode, bool interfaceHidden) {
    struct ModeLayout {
        bool mapTab, returnTab, filterPanel, toolsPanel;
    };
    // Indexed by mode: 0 shows the map tab with the filters, 1 the return tab with the tools, 2
    // and 3 only the tab, and 4 and 5 neither tab nor panel.
    static constexpr ModeLayout kModes[] = {
        {true, false, true, false},  {false, true, false, true},   {true, false, false, false},
        {false, true, false, false}, {false, false, false, false}, {false, false, false, false},
    };
    // With the interface hidden, or a mode outside the table, the last layout stays as it was.
    if (!interfaceHidden && mode >= 0 && mode < static_cast<std::int32_t>(std::size(kModes))) {
        const ModeLayout& layout = kModes[mode];
        mapTab_->SetVisible(layout.mapTab);
        returnTab_->SetVisible(layout.returnTab);
        filterPanel_->SetVisible(layout.filterPanel);
        toolsPanel_->SetVisible(layout.toolsPanel);
    }
    // Flashing ends once the tab is hidden or kFlashSeconds have passed. The time is checked only
    // here, so without further calls the tab would go on flashing.
    if (!mapTab_->IsVisible() || flashStopwatch_.Seconds() > kFlashSeconds) {
        SetMapTabFlashing(false);
    }
    // The null test must come first, as the home island is asked through actions_. An island of -1
    // means there is no home to go to, and the button disappears.
    homeButton_->SetVisible(actions_ != nullptr && actions_->Core().HomeIsland() != -1);
    if (actions_ != nullptr) {
        // Sent on each call, whether or not a box has changed, because nothing reports a change of
        // the filter boxes.
        actions_->SetContextFlags(GetContextFlags());
    }
}

void StatusDisplay::SetMapTabFlashing(bool flashing) {
    mapTabFlashing_ = flashing;
    mapTab_->SetFlashing(flashing);
}

void StatusDisplay::UpdateScores(bool scoresValid, const ScoreFigures& figures, std::string_view aboveName,
                                 std::string_view belowName) {
    // Hidden windows are not updated, so a reopened one shows its old figures until the next
    // update arrives. The empire and session windows work the same way.
    if (scoresWindow_->IsVisible()) {
        scoresWindow_->Render(scoresValid, figures, aboveName, belowName);
    }
}

void StatusDisplay::UpdateEmpire(const EmpireCounts& counts) {
    if (empireWindow_->IsVisible()) {
        empireWindow_->Render(counts);
    }
}

std::int32_t StatusDisplay::UpdateSession(const SessionFigures& figures) {
    // A click stored in the session window stays there while the window is hidden and is returned
    // by the first render after it is shown again.
    return sessionWindow_->IsVisible() ? sessionWindow_->Render(figures) : SessionWindow::kNoAction;
}

// Returns whether the button was clicked since the last call and clears the flag, so a click is
// handled once; several clicks in between count as one. The index follows the flagged list in
// OnButtonClicked.
bool StatusDisplay::Take(std::size_t flag) {
    const bool set = clickFlags_[flag];
    clickFlags_[flag] = false;
    return set;
}

void StatusDisplay::ShowEmpireWindow() {
    // A window that is already open is left where it is in the stack and not raised.
    if (!empireWindow_->IsVisible()) {
        Open(*empireWindow_);
    }
}

void StatusDisplay::Open(Widget& window) {
    window.SetVisible(true);
    // The three windows' places overlap (each lies 34 pixels below the last): one
    // opened behind another would show only its title bar.
    if (ComponentManager* manager = GetComponentManager()) {
        manager->QueueBringToFront(&window);
    }
}

// Moves the windows to the right edge without changing whether they are visible. On a screen 1024
// wide, a window of 250 lands at x 774. The heights repeat the defaults of the placements used by
// LoadPositions, so change both together.
void StatusDisplay::ResetPositions() {
    ComponentManager* manager = GetComponentManager();
    const std::int32_t width = manager != nullptr ? manager->GetWidth() : 0;
    const std::pair<Widget*, std::int32_t> places[] = {
        {scoresWindow_.get(), 210}, {empireWindow_.get(), 244}, {sessionWindow_.get(), 278}};
    for (const auto& [window, y] : places) {
        window->SetOffset(width - window->GetWidth(), y);
    }
}

void StatusDisplay::SetFilterButton(bool on) {
    // The values look reversed because unchecked stands for "on".
    statusFilterBox_->SetChecked(on ? 0 : 1);
}

void StatusDisplay::FlashMessagesButton() {
    // A request that comes while the tab is hidden is dropped, not kept for later. A repeated
    // request restarts the clock, so the tab flashes for the full time after the latest one.
    if (mapTab_->IsVisible()) {
        SetMapTabFlashing(true);
        flashStopwatch_.Restart();
    }
}

// Packs the filter boxes into one number, two bits to a box: bit i for state 1 and bit i +
// kFilterBoxes for state 2. A box in state 0 sets neither. Box 0 in state 1 and box 1 in state 2
// give 1 + (1 << (1 + kFilterBoxes)).
std::int32_t StatusDisplay::GetContextFlags() const {
    std::int32_t flags = 0;
    for (std::size_t i = 0; i < filterBoxes_.size(); ++i) {
        const std::int32_t state = filterBoxes_[i]->GetState();
        if (state == 1) {
            flags |= 1 << i;
        } else if (state == 2) {
            flags |= 1 << (i + kFilterBoxes);
        }
    }
    return flags;
}

// The reverse of GetContextFlags. It sets every box, so a missing bit pair puts its box back to
// state 0. If both bits of a box are set, state 1 wins.
void StatusDisplay::SetContextFlags(std::int32_t flags) {
    for (std::size_t i = 0; i < filterBoxes_.size(); ++i) {
        const bool first = (flags & (1 << i)) != 0;
        const bool second = (flags & (1 << (i + kFilterBoxes))) != 0;
        filterBoxes_[i]->SetState(first ? 1 : second ? 2 : 0);
    }
}

namespace {

// The figure windows open at the right edge, one below the other.
constexpr WindowPlacement kScoresPlace{.x = core::setting::kScoresWindowXPos,
                                       .y = core::setting::kScoresWindowYPos,
                                       .visible = core::setting::kScoresWindowVisible,
                                       .defaultX = DefaultPlace::FarEdge(),
                                       .defaultY = DefaultPlace::At(210)};
constexpr WindowPlacement kEmpirePlace{.x = core::setting::kEmpireWindowXPos,
                                       .y = core::setting::kEmpireWindowYPos,
                                       .visible = core::setting::kEmpireWindowVisible,
                                       .defaultX = DefaultPlace::FarEdge(),
                                       .defaultY = DefaultPlace::At(244)};
constexpr WindowPlacement kSessionPlace{.x = core::setting::kSessionWindowXPos,
                                        .y = core::setting::kSessionWindowYPos,
                                        .visible = core::setting::kSessionWindowVisible,
                                        .defaultX = DefaultPlace::FarEdge(),
                                        .defaultY = DefaultPlace::At(278)};

}  // namespace

void StatusDisplay::LoadPositions() {
    ComponentManager* manager = GetComponentManager();
    const core::SettingsStore* settings = Settings();
    const std::int32_t screenWidth = manager != nullptr ? manager->GetWidth() : 0;
    const std::int32_t screenHeight = manager != nullptr ? manager->GetHeight() : 0;
    const std::pair<Widget*, const WindowPlacement*> windows[] = {{scoresWindow_.get(), &kScoresPlace},
                                                                  {empireWindow_.get(), &kEmpirePlace},
                                                                  {sessionWindow_.get(), &kSessionPlace}};
    // Each window is brought to the front in turn, so the session window, last in the list, ends
    // up above the other two where they overlap.
    for (const auto& [window, placement] : windows) {
        window->SetVisible(LoadPlacement(*window, *placement, screenWidth, screenHeight, settings));
        if (manager != nullptr) {
            manager->BringToFront(window);
        }
    }
    // 1023 covers the ten lowest bits. Each filter box uses two, so this bound has to grow if
    // boxes are added.
    SetContextFlags(settings != nullptr ? settings->ReadLong(core::setting::kSessionCTXFlags, 0, 1023, 0)
                                        : 0);
}

// Saves place and visibility of the three windows and the filter states under the same names that
// LoadPositions reads.
void StatusDisplay::SavePositions() const {
    const core::SettingsStore* settings = Settings();
    if (settings == nullptr) {
        return;
    }
    const std::pair<const Widget*, const WindowPlacement*> windows[] = {
        {empireWindow_.get(), &kEmpirePlace},
        {scoresWindow_.get(), &kScoresPlace},
        {sessionWindow_.get(), &kSessionPlace}};
    core::SettingsBatch batch(*settings);
    for (const auto& [window, placement] : windows) {
        SavePlacement(*window, *placement, batch);
    }
    batch.WriteLong(core::setting::kSessionCTXFlags, GetContextFlags());
}

void StatusDisplay::ToggleVisible(Widget& window) {
    if (window.IsVisible()) {
        window.SetVisible(false);
    } else {
        // Shown through Open, so that the window also comes to the front.
        Open(window);
    }
}

// Tries the routes in a fixed order: windows toggled here, then flags for Take, then calls on
// actions_. The null test stands after the first two, so those buttons work without a
// StatusActions.
void StatusDisplay::OnButtonClicked(Button* button) {
    if (button == scoresButton_.get()) {
        ToggleVisible(*scoresWindow_);
        return;
    }
    if (button == sessionButton_.get()) {
        ToggleVisible(*sessionWindow_);
        return;
    }
    // The position in this list is the index into clickFlags_, so reordering it changes which
    // button Take reports.
    const Button* flagged[] = {viewButton_.get(), mapTab_.get(), returnTab_.get(), homeButton_.get()};
    for (std::size_t i = 0; i < std::size(flagged); ++i) {
        if (button == flagged[i]) {
            clickFlags_[i] = true;
            return;
        }
    }
    if (actions_ == nullptr) {
        return;
    }
    using Call = void (StatusActions::*)();
    // Pairs each remaining button with the member function it calls; a new button of this kind
    // needs only an entry here and a listener.
    const std::pair<const Button*, Call> calls[] = {
        {finderButton_.get(), &StatusActions::ToggleObjectFinder},
        {settingsButton_.get(), &StatusActions::ShowSettingsWindow},
        {focusButton_.get(), &StatusActions::FocusMapOnHome},
        {markerTypesButton_.get(), &StatusActions::ShowMarkerTypesWindow},
    };
    for (const auto& [source, call] : calls) {
        if (button == source) {
            (actions_->*call)();
            return;
        }
    }
}

void StatusDisplay::OnWindowActivated(Window* window) {
    if (ComponentManager* manager = GetComponentManager()) {
        manager->QueueBringToFront(window);
    }
}

void StatusDisplay::OnWindowCloseRequested(Window* window) {
    if (window != nullptr) {
        // Closing only hides the window. The overlay still owns it, and it keeps its place for the
        // next opening.
        window->SetVisible(false);
    }
}

// Unchecked means on.
void StatusDisplay::OnUnchecked(CheckBox* box) {
    // Without actions the box still changes its picture, but nothing else follows.
    if (actions_ == nullptr) {
        return;
    }
    if (box == statusFilterBox_.get()) {
        actions_->EnableStatusFilter();
    } else if (box == pickFilterBox_.get()) {
        actions_->SetPickFilterFlag(true);
    } else if (box == mapFlagBox_.get()) {
        actions_->SetStatusMapFlag(true);
    }
}

// Switches off what OnUnchecked switches on, so a box added to one needs its counterpart in the
// other.
void StatusDisplay::OnChecked(CheckBox* box) {
    if (actions_ == nullptr) {
        return;
    }
    if (box == statusFilterBox_.get()) {
        actions_->DisableStatusFilter();
    } else if (box == pickFilterBox_.get()) {
        actions_->SetPickFilterFlag(false);
    } else if (box == mapFlagBox_.get()) {
        actions_->SetStatusMapFlag(false);
    }
}

}  // namespace client
