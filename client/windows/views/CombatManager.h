#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "client/ui/InfoWindow.h"
#include "client/ui/UiListeners.h"
#include "client/windows/views/CombatRecords.h"
#include "client/windows/views/PlayerFigures.h"

namespace core {
class SettingsBatch;
class SettingsStore;
}  // namespace core

namespace client {

class AnsiText;
class Button;
class CheckBox;
class CombatPanelHeader;
class CombatStatusCell;
class InGameHost;
class SelectionSet;
class TextField;

// What the combat manager reads of the world on each update.
struct CombatWorldView {
    bool detailView = false;
    // The detail view square's counts; null without a world.
    const std::array<std::int32_t, 13>* census = nullptr;
    std::int64_t now = 0;  // wall-clock seconds
    // The session's first world data: complete, else how much of it arrived (0 to 100).
    bool loaded = false;
    float loadPercent = 0.0f;
};

// What the combat manager asks of the session for its groups and bookmarks,
// beyond the core face it reaches through Core().
class CombatSession {
public:
    virtual ~CombatSession() = default;
    virtual InGameHost& Core() = 0;
    // The pie menu's selection groups; null without a pie menu.
    virtual SelectionSet* Selection() = 0;
    // A selection-group command of the pie menu (25 + group: recall) in the current view.
    virtual bool SelectionGroupCommand(std::int32_t command) = 0;
    // The detail view's camera; false outside it.
    virtual bool DetailViewCameraPoint(TheatrePosition& position, Vector3& lookAt) = 0;
    virtual bool CameraToPoint(const TheatrePosition& position, const Vector3& lookAt) = 0;
    // The world asked for the square's contents (its objects are kept up to date).
    virtual bool SquareRequested(std::int32_t squareX, std::int32_t squareY) const = 0;
    // The world's first data: true once it is complete, else how much arrived (0 to 100).
    virtual bool WorldLoaded(float& percent) const = 0;
};

// The fight window: panels that open and close under their headers. The
// status panel compares the detail view square's counts; the delta panel
// shows four of the player's figures against baselines the CLR buttons set.
// The groups panel counts the pie menu's eight selection groups; the bookmarks
// panel keeps four camera places of the detail view.
class CombatManager final : public InfoWindow,
                            public ButtonListener,
                            public TextFieldListener,
                            public WindowListener {
public:
    enum Panel : std::int32_t { kGroupsPanel = 0, kBookmarksPanel = 1, kStatusPanel = 2, kDeltaPanel = 3 };
    static constexpr std::int32_t kPanels = 4;
    static constexpr std::int32_t kCells = 4;
    static constexpr std::int32_t kDeltaRows = 6;
    static constexpr std::int32_t kGroups = 8;
    static constexpr std::int32_t kBookmarks = 4;

    // Values through `settings`; null keeps nothing.
    CombatManager(const core::SettingsStore* settings, std::int32_t customer, std::int32_t player,
                  std::int32_t server);
    ~CombatManager() override;

    // The session the groups and bookmarks go through; null: they do nothing.
    void SetSession(CombatSession* session) { session_ = session; }

    // A new game reads nothing per player: the next figures become the baselines.
    void LoadSettings(bool newGame);
    void SaveSettings();
    void SetFigures(std::span<const std::uint8_t> block);
    void Update(const CombatWorldView& world);
    void Relayout();

    bool PanelShown(Panel panel) const { return shown_[panel]; }
    CombatPanelHeader& Header(Panel panel) const { return *headers_[panel]; }
    CombatStatusCell& Cell(std::int32_t cell) const { return *cells_.at(static_cast<std::size_t>(cell)); }
    CheckBox& MiddleBox() const { return *middleBox_; }
    const AnsiText& DeltaValue(std::int32_t row) const {
        return *deltas_.at(static_cast<std::size_t>(row)).value;
    }
    Button& DeltaClear(std::int32_t row) const { return *deltas_.at(static_cast<std::size_t>(row)).clear; }
    std::int32_t SavedValue(std::int32_t row) const { return saved_.at(static_cast<std::size_t>(row)); }
    // The figure a delta row compares (rows 0-3), from the last score block.
    std::int32_t Figure(std::int32_t row) const;
    const AnsiText& GroupCount(std::int32_t group) const { return *Group(group).count; }
    TextField& GroupName(std::int32_t group) const { return *Group(group).name; }
    // Button 0 select, 1 clear, 2 go to.
    Button& GroupButton(std::int32_t group, std::int32_t button) const {
        return *Group(group).buttons.at(static_cast<std::size_t>(button));
    }
    bool GroupsLoaded() const { return groupsLoaded_; }
    const CameraBookmark& Bookmark(std::int32_t mark) const {
        return bookmarks_.at(static_cast<std::size_t>(mark));
    }
    TextField& BookmarkName(std::int32_t mark) const { return *Mark(mark).name; }
    // Button 0 go to, 1 clear, 2 store.
    Button& BookmarkButton(std::int32_t mark, std::int32_t button) const {
        return *Mark(mark).buttons.at(static_cast<std::size_t>(button));
    }
    const std::string& PlayerPrefix() const { return prefix_; }
    void BringToFront();
    using InfoWindow::BringToFront;

    void SetSize(std::int32_t width, std::int32_t height) override;
    void OnButtonClicked(Button* button) override;
    void OnEnter(TextField* field) override;
    void OnWindowActivated(Window* window) override;
    void OnWindowCloseRequested(Window* window) override;

private:
    struct DeltaRow {
        std::unique_ptr<AnsiText> label;
        std::unique_ptr<AnsiText> value;
        std::unique_ptr<Button> clear;
    };
    struct GroupRow {
        std::unique_ptr<AnsiText> label;
        std::unique_ptr<AnsiText> count;
        std::unique_ptr<TextField> name;
        std::array<std::unique_ptr<Button>, 3> buttons;  // select, clear, go to
    };
    struct BookmarkRow {
        std::unique_ptr<AnsiText> label;
        std::unique_ptr<TextField> name;
        std::array<std::unique_ptr<Button>, 3> buttons;  // go to, clear, store
    };

    const GroupRow& Group(std::int32_t group) const { return groups_.at(static_cast<std::size_t>(group)); }
    const BookmarkRow& Mark(std::int32_t mark) const { return marks_.at(static_cast<std::size_t>(mark)); }
    std::unique_ptr<TextField> MakeNameField();
    // A caption-only button standing right to left from `offset`, which grows past it.
    std::unique_ptr<Button> MakeTextButton(std::int32_t caption, std::int32_t& offset);
    void UpdateGroups(const CombatWorldView& world);
    void UpdateBookmarks(const CombatWorldView& world);
    void LoadSelectionGroups();
    void SaveSelectionGroups(core::SettingsBatch& batch) const;
    void ClearGroup(std::int32_t group);
    bool FocusInNameField() const;

    void SetText(AnsiText& text, const std::string& value);

    const core::SettingsStore* settings_;
    CombatSession* session_ = nullptr;
    bool groupsLoaded_ = false;
    bool baselineFromNextFigures_ = false;
    std::string prefix_;
    // The least width of the window's right part: the name fields and their buttons.
    std::int32_t buttonColumn_ = 0;
    std::int32_t nameColumn_ = 0;
    std::int32_t clearRight_ = 0;
    std::int32_t width_ = 292;
    std::array<std::unique_ptr<CombatPanelHeader>, kPanels> headers_;
    std::array<bool, kPanels> shown_{true, true, true, true};
    std::unique_ptr<AnsiText> statusTitle_;
    std::unique_ptr<CheckBox> middleBox_;
    std::array<std::unique_ptr<CombatStatusCell>, kCells> cells_;
    std::array<DeltaRow, kDeltaRows> deltas_;
    std::array<std::int32_t, kDeltaRows> saved_{};
    std::array<GroupRow, kGroups> groups_;
    std::array<BookmarkRow, kBookmarks> marks_;
    std::array<CameraBookmark, kBookmarks> bookmarks_;
    PlayerFigures figures_;
    bool figuresKnown_ = false;
};

}  // namespace client
