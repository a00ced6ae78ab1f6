/*
 * Runs an information window with four collapsible panels: status cells, differences from kept
 * baselines, selection groups and camera bookmarks. SetFigures stores the player's figures, and
 * Update, called with the state of the world, turns these and the census into texts. Relayout
 * places the rows from the panels' open flags and hides the row buttons, which Update then shows
 * where they have something to act on. Settings are read in two stages: LoadSettings takes all but
 * the members of the groups, and Update fetches those once the world is loaded.
 */
#include "client/windows/views/CombatManager.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "client/ingame/InGameHost.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/Image.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/TextField.h"
#include "client/ui/UiTexts.h"
#include "client/ui/WindowPlacement.h"
#include "client/windows/views/CombatParts.h"
#include "core/SettingsStore.h"
#include "core/TextEdit.h"

namespace client {
namespace {

constexpr std::uint32_t kCyan = 0xFF00C6FFu;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kOrange = 0xFFFFA800u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
// Right edge of the count texts. They are anchored at the left, so their x is worked out from this
// and their width whenever the text changes.
constexpr std::int32_t kCountEnd = 130;
constexpr std::int32_t kNameWidth = 66;
constexpr std::int32_t kNameLength = 31;
constexpr std::int32_t kNoName = 579;
constexpr std::int32_t kEmptyGroup = 578;
constexpr std::int32_t kRecallFirstGroup = 25;
// A stored text of 255 characters and its terminator.
constexpr std::uint32_t kStoredTextBuffer = 256;
constexpr std::int32_t kSplit = 146;
constexpr std::int32_t kRow = 15;
constexpr std::int32_t kStatusTop = 51;
// Below the score delta window's first place (y 210, 184 high), so the two never open on one spot.
constexpr std::int32_t kDefaultY = 210 + 184 + 4;
constexpr std::int32_t kNoCountText = 1210;
// Text buttons stand clear of the window's right border.
constexpr std::int32_t kTextButtonRight = 6;
// The value text's distance from the right and the least distance of a row's CLR button.
constexpr std::int32_t kValueRight = 8;
constexpr std::int32_t kClearRight = 44;
constexpr std::string_view kWaiting = "Waiting...";

// The value names carry no player prefix, unlike those of the bookmarks, baselines and groups, so
// the open panels are shared by the players of one settings store.
struct PanelSpec {
    std::int32_t title;
    const char* value;
    std::int32_t byDefault;
};
// By panel: groups, bookmarks, status, delta.
constexpr PanelSpec kPanelSpecs[CombatManager::kPanels] = {
    {564, "CombatManagerGroupsPanel", 0},
    {565, "CombatManagerBookMarksPanel", 0},
    {562, "CombatManagerStatusPanel", 1},
    {563, "CombatManagerDeltaPanel", 0},
};
// At the right edge until the player moves it.
constexpr WindowPlacement kPlacement{.x = "CombatManagerWindowXPos",
                                     .y = "CombatManagerWindowYPos",
                                     .visible = "CombatManagerWindowVisible",
                                     .defaultX = DefaultPlace::FarEdge(),
                                     .defaultY = DefaultPlace::At(kDefaultY)};

// Census counters of the status cells: first, last, middle (two counters summed when the second is set).
struct CellCounters {
    // Indices into the census; -1 stands for no counter.
    std::int32_t first[2], last[2], middle[2];
};
// Cell 1 sums pairs: with 3 in counter 7 and 2 in counter 8, its first value is 5, while cell 0
// shows the 3 alone. Cell 3 has no middle counter, so that value is 0.
constexpr CellCounters kCellCounters[CombatManager::kCells] = {
    {{7, -1}, {1, -1}, {4, -1}},
    {{7, 8}, {1, 2}, {4, 5}},
    {{6, -1}, {0, -1}, {3, -1}},
    {{11, -1}, {12, -1}, {-1, -1}},
};

std::int32_t Count(const std::array<std::int32_t, 13>& census, const std::int32_t (&counters)[2]) {
    // Two 32-bit counters can exceed their own range when added, so the sum is made in 64 bits and
    // held to the limits afterwards.
    std::int64_t sum = 0;
    for (const std::int32_t counter : counters) {
        if (counter >= 0) {
            sum += census[static_cast<std::size_t>(counter)];
        }
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::unique_ptr<AnsiText> Label(const std::string& text, std::int32_t x, std::int32_t y) {
    auto label = std::make_unique<AnsiText>();
    label->SetText(text);
    label->SetColour(kCyan);
    label->SetOffset(x, y);
    // The size comes from the text, so the text has to be set first.
    label->SetSize(label->GetTextWidth(), 12);
    return label;
}

}  // namespace

CombatManager::CombatManager(const core::SettingsStore* settings, std::int32_t customer, std::int32_t player,
                             std::int32_t server)
    : InfoWindow(UiTextW(561)),
      settings_(settings),
      prefix_(CombatPlayerPrefix(customer, player, server)),
      statusTitle_(Label(UiText(566), 8, kStatusTop)),
      middleBox_(OvlUIFactory::MakeChatCheckBox()) {
    for (std::int32_t panel = 0; panel < kPanels; ++panel) {
        auto& header = headers_[static_cast<std::size_t>(panel)];
        header = std::make_unique<CombatPanelHeader>(UiText(kPanelSpecs[panel].title));
        AddChild(header.get());
    }
    // The status header keeps this place for good; Relayout moves the other three, which lie below
    // the status panel.
    headers_[kStatusPanel]->SetOffset(0, 36);
    AddChild(statusTitle_.get());
    middleBox_->SetHorizontalAnchor(kAnchorFar);
    middleBox_->SetOffset(5, kStatusTop);
    middleBox_->SetToolTipTextW(UiTextW(880));
    AddChild(middleBox_.get());
    std::int32_t widest = 0;
    for (std::int32_t i = 0; i < kCells; ++i) {
        auto& cell = cells_[static_cast<std::size_t>(i)];
        cell = std::make_unique<CombatStatusCell>(UiText(567 + i));
        cell->SetOffset(8, 66 + kRow * i);
        // The column can be set after the last label is measured, hence the second loop over the
        // cells further down.
        widest = std::max(widest, cell->GetLabelWidth());
        AddChild(cell.get());
    }
    cells_[3]->SetBarColours(0xFF0040F0u, 0xFF000000u, 0xFFD0FF00u);
    // Stays this way: Update passes the state of the middle box to cells 0 to 2 and leaves this
    // one out.
    cells_[3]->SetIncludeMiddle(false);
    for (auto& cell : cells_) {
        cell->SetLabelColumn(widest + 4);
    }
    for (std::int32_t r = 0; r < kDeltaRows; ++r) {
        DeltaRow& row = deltas_[static_cast<std::size_t>(r)];
        row.label = Label(UiText(571 + r), 8, 0);
        AddChild(row.label.get());
        row.value = Label("0", kValueRight, 0);
        row.value->SetHorizontalAnchor(kAnchorFar);
        AddChild(row.value.get());
        // Each row gets a button, but Relayout shows it for the first four, the rows that have a
        // baseline to clear.
        row.clear = MakeClearButton("CLR ", 881);
        row.clear->AddListener(this);
        AddChild(row.clear.get());
    }
    // Width of three buttons in a row with their gaps. Captions of 60 in all give 60 + 12 + 5 =
    // 77; the buttons themselves reach 6 + 60 + 8 = 74 from the right, which leaves 3 before the
    // name field.
    const auto joinedWidth = [](std::int32_t a, std::int32_t b, std::int32_t c) {
        AnsiText measure;
        measure.SetText(UiText(a) + UiText(b) + UiText(c));
        return measure.GetTextWidth() + 12 + (kTextButtonRight - 1);
    };
    // Groups use captions 1205 to 1207 and bookmarks 1207 to 1209. Taking the wider set puts the
    // name fields of both panels in one column.
    nameColumn_ = std::max(joinedWidth(1205, 1206, 1207), joinedWidth(1207, 1208, 1209));
    {
        // CLR stands left of the widest value the row shows before figures come.
        AnsiText measure;
        measure.SetText(kWaiting);
        clearRight_ = std::max(kClearRight, kValueRight + measure.GetTextWidth() + 4);
    }
    // The name field's width of 66 plus 2; Relayout takes this as the least width of the right
    // half.
    buttonColumn_ = nameColumn_ + 68;
    for (std::int32_t g = 0; g < kGroups; ++g) {
        GroupRow& row = groups_[static_cast<std::size_t>(g)];
        std::string label = UiText(577);
        // The two numbers go in one after the other, so the order counts: group 0 gets 1 and then
        // 5.
        core::ReplaceStarLong(label, g + 1);
        core::ReplaceStarLong(label, g + 5);
        row.label = Label(label, 8, 0);
        AddChild(row.label.get());
        row.count = Label("-", kCountEnd, 0);
        row.count->SetColour(kGreen);
        row.count->SetOffset(kCountEnd - row.count->GetWidth(), 0);
        AddChild(row.count.get());
        row.name = MakeNameField();
        AddChild(row.name.get());
        // MakeTextButton moves this on by each button's width plus 4. The buttons therefore run
        // from right to left, with button 0 at the border.
        std::int32_t offset = kTextButtonRight;
        for (std::int32_t b = 0; b < 3; ++b) {
            row.buttons[static_cast<std::size_t>(b)] = MakeTextButton(1205 + b, offset);
        }
    }
    for (std::int32_t m = 0; m < kBookmarks; ++m) {
        BookmarkRow& row = marks_[static_cast<std::size_t>(m)];
        std::string label = UiText(580);
        core::ReplaceStarLong(label, m + 1);
        row.label = Label(label, 8, 0);
        AddChild(row.label.get());
        row.name = MakeNameField();
        AddChild(row.name.get());
        std::int32_t offset = kTextButtonRight;
        for (std::int32_t b = 0; b < 3; ++b) {
            // These captions start at 1207, so a bookmark's first button reads the same as a
            // group's third; both take the view to a place.
            row.buttons[static_cast<std::size_t>(b)] = MakeTextButton(1207 + b, offset);
        }
    }
    AddListener(this);
    // Comes last, because it touches the widgets of all panels.
    Relayout();
}

// The caller adds the field to the window, whereas MakeTextButton adds its button itself.
std::unique_ptr<TextField> CombatManager::MakeNameField() {
    std::unique_ptr<TextField> field = OvlUIFactory::MakeChatTextField();
    field->SetHorizontalAnchor(kAnchorFar);
    field->SetSize(kNameWidth, 14);
    field->SetMaxLength(kNameLength);
    field->SetAnsiOnly(true);
    // The placeholder for a row without a name. It is ordinary text in the field and is saved like
    // a name the player typed.
    field->SetText(UiText(kNoName));
    field->AddListener(this);
    return field;
}

std::unique_ptr<Button> CombatManager::MakeTextButton(std::int32_t caption, std::int32_t& offset) {
    auto button = std::make_unique<Button>();
    button->SetCaption(UiText(caption));
    button->SetCaptionColour(kGreen);
    button->SetPressedCaptionColour(kCyan);
    button->SetHoverCaptionColour(kWhite);
    // The width depends on the caption, so it can be read from here on.
    const std::int32_t width = button->GetCaptionWidth();
    button->SetSize(width, 12);
    button->SetHorizontalAnchor(kAnchorFar);
    button->SetOffset(offset, 0);
    button->AddListener(this);
    AddChild(button.get());
    // Hands the next free distance from the right border back to the caller.
    offset += width + 4;
    return button;
}

CombatManager::~CombatManager() = default;

// Walks down the window with one y value: each header takes a row, and an open panel adds its own
// rows. Closed panels are hidden and take no space, so the order of the blocks here is the order
// on the screen.
void CombatManager::Relayout() {
    std::int32_t y = kStatusTop;
    const bool status = shown_[kStatusPanel];
    statusTitle_->SetVisible(status);
    middleBox_->SetVisible(status);
    for (std::int32_t i = 0; i < kCells; ++i) {
        CombatStatusCell& cell = *cells_[static_cast<std::size_t>(i)];
        cell.SetVisible(status);
        cell.SetOffset(cell.GetOffsetX(), 66 + kRow * i);
    }
    if (status) {
        // Just below the four cells, 66 + 4 * 15. With the status panel closed, y stays at 51 and
        // the delta header moves up to there.
        y = 126;
    }
    headers_[kDeltaPanel]->SetOffset(0, y);
    y += kRow;
    const bool delta = shown_[kDeltaPanel];
    for (std::int32_t r = 0; r < kDeltaRows; ++r) {
        DeltaRow& row = deltas_[static_cast<std::size_t>(r)];
        row.label->SetVisible(delta);
        row.value->SetVisible(delta);
        // Rows 4 and 5 show census counts, not differences, so there is nothing to clear.
        row.clear->SetVisible(delta && r < 4);
        if (delta) {
            row.label->SetOffset(8, y);
            row.value->SetOffset(kValueRight, y);
            row.clear->SetOffset(clearRight_, y + 1);
            y += kRow;
        }
    }
    headers_[kGroupsPanel]->SetOffset(0, y);
    y += kRow;
    const bool groups = shown_[kGroupsPanel];
    for (GroupRow& row : groups_) {
        row.label->SetVisible(groups);
        row.count->SetVisible(groups);
        row.name->SetVisible(groups);
        // Shown by the update, once the counts are known.
        for (auto& button : row.buttons) {
            button->SetVisible(false);
        }
        if (groups) {
            row.label->SetOffset(8, y);
            row.count->SetOffset(row.count->GetOffsetX(), y);
            row.name->SetOffset(nameColumn_, y);
            for (auto& button : row.buttons) {
                // The x from MakeTextButton is kept; the layout changes the height alone.
                button->SetOffset(button->GetOffsetX(), y);
            }
            y += kRow;
        }
    }
    headers_[kBookmarksPanel]->SetOffset(0, y);
    y += kRow;
    const bool bookmarks = shown_[kBookmarksPanel];
    for (BookmarkRow& row : marks_) {
        row.label->SetVisible(bookmarks);
        row.name->SetVisible(bookmarks);
        for (auto& button : row.buttons) {
            // Hidden here as in the groups above; UpdateBookmarks decides which of the three fit
            // the bookmark's state.
            button->SetVisible(false);
        }
        if (bookmarks) {
            row.label->SetOffset(8, y);
            row.name->SetOffset(nameColumn_, y);
            for (auto& button : row.buttons) {
                button->SetOffset(button->GetOffsetX(), y);
            }
            y += kRow;
        }
    }
    SetFrameSplit(kSplit);
    // Calls the base class directly, passing over the override below, and reads the resulting
    // width back. The right half is at least as wide as the left: a button column of 180 gives
    // 326, one of 100 gives 292.
    Window::SetSize(kSplit + std::max(kSplit, buttonColumn_), y + 14);
    width_ = GetWidth();
    for (auto& header : headers_) {
        header->SetSize(width_, kRow);
    }
    for (auto& cell : cells_) {
        // Leaves 8 free on both sides, matching the cells' x of 8.
        cell->SetSize(width_ - 8 - 8, kRow);
    }
}

void CombatManager::SetSize(std::int32_t width, std::int32_t height) {
    // Records the width; the headers and cells are given theirs in Relayout.
    width_ = width;
    Window::SetSize(width, height);
}

void CombatManager::LoadSettings(bool newGame) {
    if (settings_ != nullptr) {
        for (std::int32_t panel = 0; panel < kPanels; ++panel) {
            shown_[static_cast<std::size_t>(panel)] =
                settings_->ReadLong(kPanelSpecs[panel].value, 0, 1, kPanelSpecs[panel].byDefault) != 0;
        }
        // The panels decide the window's height, so the layout is brought up to date before a
        // stored or default place is applied.
        Relayout();
        // Stands in for the screen size while the window belongs to no desktop.
        std::int32_t width = 1024;
        std::int32_t height = 768;
        if (const ComponentManager* desktop = GetComponentManager()) {
            width = desktop->GetWidth();
            height = desktop->GetHeight();
        }
        // The stored placement also decides whether the window is shown. Without settings the
        // visibility is left as it was.
        SetVisible(LoadPlacement(*this, kPlacement, width, height, settings_));
    } else {
        for (std::int32_t panel = 0; panel < kPanels; ++panel) {
            shown_[static_cast<std::size_t>(panel)] = kPanelSpecs[panel].byDefault != 0;
        }
        Relayout();
    }
    BringToFront();
    if (newGame) {
        // Groups kept for an earlier game name objects of another world.
        groupsLoaded_ = true;
        // The first figures to arrive become the baselines, so the differences of a new game start
        // at zero. The return below also leaves out the stored bookmarks, baselines and names.
        baselineFromNextFigures_ = true;
        return;
    }
    if (settings_ == nullptr) {
        return;
    }
    constexpr std::int32_t kTop = std::numeric_limits<std::int32_t>::max();
    // One buffer serves the reads below, so each text is used before the next read replaces it.
    char text[kStoredTextBuffer];
    const auto readName = [&](std::string_view kind, std::int32_t index, TextField& field) {
        if (settings_->ReadStringBuf(CombatValueName(prefix_, kind, index), text, sizeof text)) {
            // The stored text may be longer than a name; the first 31 characters are used. If
            // nothing is stored, the field keeps its placeholder.
            field.SetText(std::string_view(text).substr(0, kNameLength));
        }
    };
    for (std::int32_t m = 0; m < kBookmarks; ++m) {
        CameraBookmark& bookmark = bookmarks_[static_cast<std::size_t>(m)];
        // Exactly 1 enables the bookmark; a missing value counts as 0.
        bookmark.enabled = settings_->ReadLong(CombatValueName(prefix_, "BM_EN", m), 0, kTop, 0) == 1;
        readName("BM_NM", m, *marks_[static_cast<std::size_t>(m)].name);
        // A position left in the settings by a cleared bookmark is not read, since the flag is
        // tested first.
        if (bookmark.enabled &&
            settings_->ReadStringBuf(CombatValueName(prefix_, "BM_PO", m), text, sizeof text)) {
            ParseBookmarkPosition(text, bookmark);
        }
    }
    for (std::int32_t r = 0; r < kDeltaRows; ++r) {
        saved_[static_cast<std::size_t>(r)] =
            std::clamp(settings_->ReadLong(CombatValueName(prefix_, "SVAL", r), 0, kTop, 0), 0, kTop);
    }
    for (std::int32_t g = 0; g < kGroups; ++g) {
        // The group names are read here, though the members have to wait for the world.
        readName("FG_NM", g, *groups_[static_cast<std::size_t>(g)].name);
    }
}

void CombatManager::LoadSelectionGroups() {
    SelectionSet* selection = session_ != nullptr ? session_->Selection() : nullptr;
    if (selection == nullptr || settings_ == nullptr) {
        return;
    }
    // Every group from one read of the settings key.
    const core::SettingsStore::Scope scope(settings_);
    char text[kStoredTextBuffer];
    for (std::int32_t g = 0; g < kGroups; ++g) {
        PieSelectionList* group = selection->Group(g);
        // Prune gives the number of members left. A group that already has some was filled before
        // the world finished loading, and the stored one must not replace it.
        if (group == nullptr || selection->Prune(*group) > 0 ||
            !settings_->ReadStringBuf(CombatValueName(prefix_, "SLGRP", g), text, sizeof text)) {
            continue;
        }
        if (ParseSelectionGroup(text, *group)) {
            // The members just read get the same pass that UpdateGroups makes before it shows a
            // count.
            selection->Prune(*group);
        }
    }
}

// Writes into the caller's batch, so the groups are committed together with the other settings.
void CombatManager::SaveSelectionGroups(core::SettingsBatch& batch) const {
    SelectionSet* selection = session_ != nullptr ? session_->Selection() : nullptr;
    if (selection == nullptr) {
        return;
    }
    for (std::int32_t g = 0; g < kGroups; ++g) {
        // An unset group is not written: what an earlier session stored stays.
        if (const PieSelectionList* group = selection->Group(g); group != nullptr && group->isSet) {
            batch.WriteString(CombatValueName(prefix_, "SLGRP", g), FormatSelectionGroup(*group));
        }
    }
}

void CombatManager::SaveSettings() {
    if (settings_ == nullptr) {
        return;
    }
    // The values below are gathered here and handed over by the Commit at the end.
    core::SettingsBatch batch(*settings_);
    SavePlacement(*this, kPlacement, batch);
    for (std::int32_t panel = 0; panel < kPanels; ++panel) {
        batch.WriteLong(kPanelSpecs[panel].value, shown_[static_cast<std::size_t>(panel)] ? 1 : 0);
    }
    for (std::int32_t m = 0; m < kBookmarks; ++m) {
        const CameraBookmark& bookmark = bookmarks_[static_cast<std::size_t>(m)];
        batch.WriteLong(CombatValueName(prefix_, "BM_EN", m), bookmark.enabled ? 1 : 0);
        batch.WriteString(CombatValueName(prefix_, "BM_NM", m),
                          marks_[static_cast<std::size_t>(m)].name->GetAnsiText());
        // A cleared bookmark writes its flag and name; its old position stays in the store, where
        // LoadSettings passes over it.
        if (bookmark.enabled) {
            // A position too long to be read back is not stored.
            if (const std::string position = FormatBookmarkPosition(bookmark);
                position.size() < kStoredTextBuffer) {
                batch.WriteString(CombatValueName(prefix_, "BM_PO", m), position);
            }
        }
    }
    for (std::int32_t r = 0; r < kDeltaRows; ++r) {
        batch.WriteLong(CombatValueName(prefix_, "SVAL", r), saved_[static_cast<std::size_t>(r)]);
    }
    for (std::int32_t g = 0; g < kGroups; ++g) {
        batch.WriteString(CombatValueName(prefix_, "FG_NM", g),
                          groups_[static_cast<std::size_t>(g)].name->GetAnsiText());
    }
    // Until the stored groups have been fetched, those in memory do not represent them, so writing
    // could replace good values with an unfinished state.
    if (groupsLoaded_) {
        SaveSelectionGroups(batch);
    }
    (void)batch.Commit();
}

void CombatManager::SetFigures(std::span<const std::uint8_t> block) {
    figures_ = PlayerFigures::Read(block);
    figuresKnown_ = true;
    // If the first figure of a new game is 500, it is kept as the baseline and the row shows 0; a
    // later 650 shows 150.
    if (baselineFromNextFigures_) {
        for (std::int32_t r = 0; r < 4; ++r) {
            saved_[static_cast<std::size_t>(r)] = Figure(r);
        }
        baselineFromNextFigures_ = false;
    }
}

std::int32_t CombatManager::Figure(std::int32_t row) const {
    switch (row) {
        case 0:
            return figures_.bg;
        case 1:
            return figures_.kg;
        case 2:
            return figures_.br;
        case 3:
            return figures_.kr;
        // Rows 4 and up have no player figure; Update fills rows 4 and 5 from the census.
        default:
            return 0;
    }
}

void CombatManager::SetText(AnsiText& text, const std::string& value) {
    text.SetText(value);
    // Right-anchored values and the right-aligned counts are placed by their width, so the size
    // has to follow each new text.
    text.SetSize(text.GetTextWidth(), 12);
}

void CombatManager::Update(const CombatWorldView& world) {
    // Stands before the visibility test, so a hidden window fetches its groups as well and
    // SaveSettings can write them.
    if (world.loaded && !groupsLoaded_) {
        LoadSelectionGroups();
        groupsLoaded_ = true;
    }
    if (!IsVisible()) {
        return;
    }
    UpdateGroups(world);
    // An unchecked box means that the middle value is included.
    const bool middle = middleBox_->IsChecked() == 0;
    for (std::int32_t i = 0; i < 3; ++i) {
        cells_[static_cast<std::size_t>(i)]->SetIncludeMiddle(middle);
    }
    // Three cases: with the detail view and a census the numbers are renewed; with the view but no
    // census the last ones stay; without the view the two count rows change to a fixed text and
    // the cells keep their values but turn inactive below.
    if (world.detailView && world.census != nullptr) {
        const auto& census = *world.census;
        for (std::int32_t i = 0; i < kCells; ++i) {
            const CellCounters& c = kCellCounters[i];
            cells_[static_cast<std::size_t>(i)]->SetValues(Count(census, c.first), Count(census, c.last),
                                                           Count(census, c.middle), world.now);
        }
        SetText(*deltas_[4].value, std::to_string(census[9]));
        SetText(*deltas_[5].value, std::to_string(census[10]));
    } else if (!world.detailView) {
        SetText(*deltas_[4].value, UiText(kNoCountText));
        SetText(*deltas_[5].value, UiText(kNoCountText));
    }
    for (std::int32_t r = 0; r < 4; ++r) {
        // In 64 bits: a baseline far from the figure still gives its true difference.
        SetText(*deltas_[static_cast<std::size_t>(r)].value,
                figuresKnown_ ? std::to_string(std::int64_t{Figure(r)} - saved_[static_cast<std::size_t>(r)])
                              : std::string(kWaiting));
    }
    for (auto& cell : cells_) {
        cell->SetActive(world.detailView);
    }
    UpdateBookmarks(world);
    // The clicks of all four headers are taken before anything moves, so several flips in one
    // update cost one layout.
    bool flipped = false;
    for (const Panel panel : {kBookmarksPanel, kGroupsPanel, kStatusPanel, kDeltaPanel}) {
        if (headers_[panel]->TakeClicked()) {
            shown_[panel] = !shown_[panel];
            flipped = true;
        }
    }
    if (flipped) {
        // This hides the buttons of groups and bookmarks again; they come back with the next
        // Update, as this one has already passed those panels.
        Relayout();
        if (const ComponentManager* desktop = GetComponentManager();
            desktop != nullptr && GetOffsetY() + GetHeight() > desktop->GetHeight()) {
            // Opening a panel may push the lower edge off the screen. On a desktop 768 high, a
            // window at y 600 that grew to 300 moves up to 468; one taller than the desktop stops
            // at 0.
            SetOffset(GetOffsetX(), std::max(0, desktop->GetHeight() - GetHeight()));
        }
    }
}

void CombatManager::UpdateGroups(const CombatWorldView& world) {
    SelectionSet* selection = session_ != nullptr ? session_->Selection() : nullptr;
    char loading[48];
    // The limits keep a stray percentage from filling the small buffer; 42.4 gives "(... 42%)".
    std::snprintf(loading, sizeof loading, "(... %.0f%%)",
                  static_cast<double>(std::clamp(world.loadPercent, 0.0f, 100.0f)));
    for (std::int32_t g = 0; g < kGroups; ++g) {
        GroupRow& row = groups_[static_cast<std::size_t>(g)];
        bool members = false;
        if (world.loaded) {
            PieSelectionList* group = selection != nullptr ? selection->Group(g) : nullptr;
            // Prune both tidies the list and gives the count, so the number shown is that of the
            // members left. No session or selection counts as an empty group.
            const std::int32_t count = group != nullptr ? selection->Prune(*group) : 0;
            members = count > 0;
            SetText(*row.count, members ? std::to_string(count) : UiText(kEmptyGroup));
            row.count->SetColour(members ? kGreen : kRed);
        } else {
            SetText(*row.count, loading);
            row.count->SetColour(kOrange);
        }
        // Keeps the right edge at 130: a text 20 wide starts at x 110. The y set by Relayout
        // stays.
        row.count->SetOffset(kCountEnd - row.count->GetWidth(), row.count->GetOffsetY());
        // With the panel closed the buttons must stay hidden, as Relayout left them. While the
        // world is loading, members is false and hides them too.
        if (shown_[kGroupsPanel]) {
            for (auto& button : row.buttons) {
                button->SetVisible(members);
            }
        }
    }
}

void CombatManager::UpdateBookmarks(const CombatWorldView& world) {
    if (!shown_[kBookmarksPanel]) {
        return;
    }
    for (std::int32_t m = 0; m < kBookmarks; ++m) {
        const CameraBookmark& bookmark = bookmarks_[static_cast<std::size_t>(m)];
        BookmarkRow& row = marks_[static_cast<std::size_t>(m)];
        // Storing a place needs the camera of the detail view, so this button follows the view and
        // not the bookmark.
        row.buttons[2]->SetVisible(world.detailView);
        // Going to a bookmark and clearing it make sense for an enabled one alone.
        row.buttons[0]->SetVisible(bookmark.enabled);
        row.buttons[1]->SetVisible(bookmark.enabled);
        if (bookmark.enabled) {
            const bool requested =
                session_ != nullptr &&
                session_->SquareRequested(bookmark.position.squareX, bookmark.position.squareY);
            // Green when the session reports the bookmark's square as requested, red when it does
            // not or there is no session.
            row.buttons[0]->SetCaptionColour(requested ? kGreen : kRed);
        }
    }
}

void CombatManager::BringToFront() {
    if (WidgetContainer* parent = GetParent()) {
        parent->BringToFront(this);
    }
}

void CombatManager::OnButtonClicked(Button* button) {
    // Handled ahead of the session test, because clearing a difference needs figures but no
    // session. Without known figures the click is ignored, as the baseline would be taken from
    // values that did not come from the player.
    for (std::int32_t r = 0; r < 4; ++r) {
        if (button == deltas_[static_cast<std::size_t>(r)].clear.get() && figuresKnown_) {
            saved_[static_cast<std::size_t>(r)] = Figure(r);
        }
    }
    if (session_ == nullptr) {
        return;
    }
    for (std::int32_t g = 0; g < kGroups; ++g) {
        const GroupRow& row = groups_[static_cast<std::size_t>(g)];
        if (button == row.buttons[0].get()) {
            // The recall commands are numbered in sequence, so group 0 sends 25 and group 2 sends
            // 27.
            session_->SelectionGroupCommand(kRecallFirstGroup + g);
        } else if (button == row.buttons[1].get()) {
            ClearGroup(g);
        } else if (button == row.buttons[2].get()) {
            // Filled by GroupFirst and used when that succeeds; an empty group leaves the camera
            // where it is.
            AgentId first;
            if (SelectionSet* selection = session_->Selection();
                selection != nullptr && selection->GroupFirst(g, first)) {
                session_->Core().GoToObject(first, false);
            }
        }
    }
    for (std::int32_t m = 0; m < kBookmarks; ++m) {
        CameraBookmark& bookmark = bookmarks_[static_cast<std::size_t>(m)];
        const BookmarkRow& row = marks_[static_cast<std::size_t>(m)];
        if (button == row.buttons[0].get()) {
            session_->CameraToPoint(bookmark.position,
                                    Vector3(bookmark.lookX, bookmark.lookY, bookmark.lookZ));
        } else if (button == row.buttons[1].get()) {
            // The position stays in memory, but the flag keeps it from being used, shown or saved.
            bookmark.enabled = false;
            row.name->SetText(UiText(kNoName));
        } else if (button == row.buttons[2].get()) {
            // Collected in local values first, so a failed query leaves the existing bookmark
            // untouched.
            TheatrePosition position;
            Vector3 look;
            if (session_->DetailViewCameraPoint(position, look)) {
                bookmark.position = position;
                bookmark.lookX = look.x;
                bookmark.lookY = look.y;
                bookmark.lookZ = look.z;
                bookmark.enabled = true;
            }
        }
    }
}

// Requires a session, which OnButtonClicked has tested. The name goes back to its placeholder even
// when there is no selection to clear.
void CombatManager::ClearGroup(std::int32_t group) {
    if (SelectionSet* selection = session_->Selection()) {
        if (PieSelectionList* list = selection->Group(group)) {
            SelectionSet::ClearList(*list);
        }
    }
    groups_[static_cast<std::size_t>(group)].name->SetText(UiText(kNoName));
}

// A true result implies that the window has a desktop, which OnWindowCloseRequested relies on when
// it uses the pointer without a test.
bool CombatManager::FocusInNameField() const {
    const ComponentManager* desktop = GetComponentManager();
    const Widget* focus = desktop != nullptr ? desktop->GetFocus() : nullptr;
    if (focus == nullptr) {
        return false;
    }
    return std::any_of(groups_.begin(), groups_.end(),
                       [focus](const GroupRow& row) { return row.name.get() == focus; }) ||
           std::any_of(marks_.begin(), marks_.end(),
                       [focus](const BookmarkRow& row) { return row.name.get() == focus; });
}

void CombatManager::OnEnter(TextField*) {
    if (ComponentManager* desktop = GetComponentManager()) {
        // Enter ends the editing of a name by taking the focus away; the text is read from the
        // field when the settings are saved.
        desktop->SetFocus(nullptr);
    }
}

void CombatManager::OnWindowActivated(Window*) {
    if (ComponentManager* desktop = GetComponentManager()) {
        // Left to the desktop's queue, in contrast to BringToFront, which asks the parent
        // directly.
        desktop->QueueBringToFront(this);
    }
}

void CombatManager::OnWindowCloseRequested(Window*) {
    SetVisible(false);
    // Gives up a focus still held by one of the name fields, so that typing does not go on into a
    // window that is no longer seen.
    if (FocusInNameField()) {
        GetComponentManager()->SetFocus(nullptr);
    }
}

}  // namespace client
