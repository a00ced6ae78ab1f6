/*
 * Runs two pages of the sheet with one class, the kind choosing the template and the account's
 * list behind it. A row of the list view has the same index as its record in that list, so
 * whatever reorders or replaces the records must be followed by Refresh. Refresh fills the rows
 * and selects one; the list's notification then brings ShowDetails, which fills the lower part and
 * notes the gid for the next Refresh. The buttons act on SelectedGame, and joining or leaving
 * fetches the account again before the pages are refilled.
 */
#include "launcher/GamePage.h"

#include "launcher/ClientStart.h"
#include "launcher/EmpireSheet.h"
#include "launcher/LauncherApp.h"
#include "platform/dialog/Dialog.h"

namespace launcher {
namespace {

using platform::ControlKind;
using platform::ControlStyle;

namespace id {
constexpr std::int32_t kGames = 1094;
constexpr std::int32_t kGroup = 1095;
constexpr std::int32_t kPointsLabel = 1096;
constexpr std::int32_t kPoints = 1089;
constexpr std::int32_t kDescription = 1097;
constexpr std::int32_t kMakeDefault = 1098;
constexpr std::int32_t kPlay = 1099;
constexpr std::int32_t kJoin = 1035;
constexpr std::int32_t kLeave = 1046;
}  // namespace id

namespace text_id {
// The first of a run of captions, one for each points place. The column captions begin at 807, so
// the run has room for ten, 797 to 806.
constexpr std::int32_t kFirstPointsCaption = 797;
// The caption of column c is 807 + c, up to 813 for kJoined, so the texts must keep the order of
// the column constants.
constexpr std::int32_t kFirstColumnCaption = 807;
constexpr std::int32_t kSelectedGame = 814;
constexpr std::int32_t kGame = 815;
constexpr std::int32_t kDefaultGame = 816;
constexpr std::int32_t kChangeFailed = 699;
constexpr std::int32_t kLeaveQuestion = 700;
}  // namespace text_id

// Indexed by the column constants. The sum is 505, which fits the list's width of 520.
constexpr std::array<std::int32_t, column::kCount> kColumnWidths = {80, 65, 70, 80, 70, 80, 60};
constexpr std::int32_t kPointsWidth = 47;

// Both tables give the list, group box, points and description the same ids, so the code that
// fills them need not look at the kind. Only the buttons in the last two rows differ in id.
constexpr ControlRow kMyGamesRows[] = {
    {id::kGames, ControlKind::ListView, {10, 10, 520, 190}, ControlStyle::None, 0, 644},
    {id::kGroup, ControlKind::GroupBox, {10, 206, 520, 132}, ControlStyle::None, 640, 0},
    {id::kPointsLabel, ControlKind::StaticText, {20, 226, 500, 18}, ControlStyle::Centre, 641, 0},
    {id::kPoints, ControlKind::ListView, {25, 246, 490, 50}, ControlStyle::None, 0, 645},
    {id::kDescription, ControlKind::StaticText, {20, 298, 500, 36}, ControlStyle::Centre, 0, 0},
    {id::kMakeDefault, ControlKind::Button, {150, 348, 110, 28}, ControlStyle::None, 642, 646},
    {id::kPlay, ControlKind::Button, {280, 348, 110, 28}, ControlStyle::None, 643, 647},
};
constexpr ControlRow kJoinGamesRows[] = {
    {id::kGames, ControlKind::ListView, {10, 10, 520, 190}, ControlStyle::None, 0, 694},
    {id::kGroup, ControlKind::GroupBox, {10, 206, 520, 132}, ControlStyle::None, 690, 0},
    {id::kPointsLabel, ControlKind::StaticText, {20, 226, 500, 18}, ControlStyle::Centre, 691, 0},
    {id::kPoints, ControlKind::ListView, {25, 246, 490, 50}, ControlStyle::None, 0, 695},
    {id::kDescription, ControlKind::StaticText, {20, 298, 500, 36}, ControlStyle::Centre, 0, 0},
    {id::kJoin, ControlKind::Button, {150, 348, 110, 28}, ControlStyle::None, 692, 696},
    {id::kLeave, ControlKind::Button, {280, 348, 110, 28}, ControlStyle::None, 693, 697},
};
constexpr DialogTemplate kMyGamesTemplate{EmpireSheet::kMyGamesTemplate, 0, 540, 390, kMyGamesRows};
constexpr DialogTemplate kJoinGamesTemplate{EmpireSheet::kJoinGamesTemplate, 0, 540, 390, kJoinGamesRows};

}  // namespace

GamePage::GamePage(LauncherApp& app, EmpireSheet& sheet, Kind kind)
    : LauncherDialog(app, kind == Kind::MyGames ? kMyGamesTemplate : kJoinGamesTemplate),
      sheet_(sheet),
      kind_(kind) {
    ascending_.fill(true);
}

platform::DialogDescription GamePage::Description() const {
    platform::DialogDescription description = Describe(layout_);
    description.style = platform::DialogStyle::None;  // the sheet places its pages
    return description;
}

// A reference to the account's own list, not a copy: sorting through it reorders the records for
// other users of that list too.
std::vector<GameRecord>& GamePage::Games() {
    return kind_ == Kind::MyGames ? app_.account().joinedGames() : app_.account().visibleGames();
}

void GamePage::OnInit(platform::Dialog& dialog) {
    // Set first, because Refresh at the end of this method does nothing while dialog_ is null.
    dialog_ = &dialog;
    ApplyTemplateTexts(dialog);
    RegisterHelp(dialog);
    sheet_.LocaliseChildWindows(dialog);

    dialog.SetListImages(id::kGames, app_.gameKindImages());
    for (int c = 0; c < column::kCount; ++c) {
        dialog.AddListColumn(
            id::kGames, {Text(text_id::kFirstColumnCaption + c), kColumnWidths[static_cast<std::size_t>(c)],
                         platform::TextAlign::Left});
    }
    for (int c = 0; c < static_cast<int>(GameRecord::kPointsPlaces); ++c) {
        dialog.AddListColumn(
            id::kPoints, {Text(text_id::kFirstPointsCaption + c), kPointsWidth, platform::TextAlign::Left});
    }
    // The points list has a single row, made here with empty cells. Refresh and ShowDetails only
    // rewrite the cells of row 0, so it must exist before either runs.
    platform::ListItem points;
    points.cells.resize(GameRecord::kPointsPlaces);
    dialog.AddListItem(id::kPoints, std::move(points));

    ascending_.fill(true);
    selectedGid_.clear();
    app_.SortGames(Games(), true, column::kStarts);
    // The list is now ascending by start, so the first click on that column turns it round to
    // descending.
    ascending_[column::kStarts] = false;
    Refresh();
}

void GamePage::Refresh() {
    if (dialog_ == nullptr) {
        return;
    }
    platform::Dialog& dialog = *dialog_;
    dialog.DeleteAllListItems(id::kGames);
    const DifficultyTexts& kinds = app_.Difficulties();
    // The row to select again, -1 while none is found. Rows are matched by gid since a sort or
    // fetch can move the game; should two rows share the gid, the later wins.
    std::int32_t noted = -1;
    const std::vector<GameRecord>& games = Games();
    for (std::size_t row = 0; row < games.size(); ++row) {
        const GameRecord& game = games[row];
        platform::ListItem item;
        item.cells = {game.difficulty,
                      game.gid,
                      game.serverId,
                      game.starts,
                      game.duration,
                      game.ends,
                      Text(game.isJoined ? text::kJoined : text::kNotJoined)};
        item.image = GameKindIcon(game.difficulty, kinds);
        if (const std::optional<RowColour> colour = GameRowColour(game)) {
            item.background = platform::Colour{colour->red, colour->green, colour->blue};
            item.text = platform::Colour{0, 0, 0};
        }
        dialog.AddListItem(id::kGames, std::move(item));
        if (game.gid == selectedGid_) {
            noted = static_cast<std::int32_t>(row);
        }
    }
    // The details are emptied first, so an empty list leaves no old game's data on show.
    dialog.SetText(id::kGroup, Text(text_id::kSelectedGame));
    for (int c = 0; c < static_cast<int>(GameRecord::kPointsPlaces); ++c) {
        dialog.SetListItemText(id::kPoints, 0, c, {});
    }
    dialog.SetText(id::kDescription, {});
    if (noted < 0 && !games.empty()) {
        noted = 0;
    }
    if (noted >= 0) {
        // The details are not filled here: this counts on the selection being reported as
        // LVN_ITEMCHANGED, for which OnNotify calls ShowDetails.
        dialog.SelectListItem(id::kGames, noted);
        dialog.SetFocus(id::kGames);
    }
}

void GamePage::ShowDetails(platform::Dialog& dialog, const GameRecord& game) {
    std::string group = Text(text_id::kGame) + game.gid;
    if (game.isDefault) {
        group += Text(text_id::kDefaultGame);
    }
    dialog.SetText(id::kGroup, group);
    for (int c = 0; c < static_cast<int>(GameRecord::kPointsPlaces); ++c) {
        dialog.SetListItemText(id::kPoints, 0, c, game.pointsAwarded[static_cast<std::size_t>(c)]);
    }
    dialog.SetText(id::kDescription, game.description);
    // Outlives the rows, so Refresh can find the game again after they are deleted.
    selectedGid_ = game.gid;
}

bool GamePage::OnNotify(platform::Dialog& dialog, const platform::DialogNotification& notification) {
    // Tested before the control id, as it concerns the page and not the game list. With dialog_
    // cleared, Refresh does nothing and SelectedGame returns null, so neither touches the dialog
    // after the reset.
    if (notification.code == platform::PSN_RESET) {
        sheet_.PageReset(dialog);
        dialog_ = nullptr;
        return true;
    }
    if (notification.controlId != id::kGames) {
        return false;
    }
    if (notification.code == platform::LVN_COLUMNCLICK) {
        const int c = notification.subItem;
        if (c < 0 || c >= column::kCount) {
            return true;
        }
        app_.SortGames(Games(), ascending_[static_cast<std::size_t>(c)], c);
        // Sorted first, then flipped: after OnInit a column other than kStarts sorts ascending on
        // its first click and descending on its second. The other columns keep their own
        // direction.
        ascending_[static_cast<std::size_t>(c)] = !ascending_[static_cast<std::size_t>(c)];
        Refresh();
        return true;
    }
    // A change of selection can report the row that loses it as well; only a row whose new state
    // is selected fills the details.
    if (notification.code == platform::LVN_ITEMCHANGED &&
        (notification.newState & platform::LVIS_SELECTED) != 0) {
        const std::vector<GameRecord>& games = Games();
        if (notification.item >= 0 && static_cast<std::size_t>(notification.item) < games.size()) {
            ShowDetails(dialog, games[static_cast<std::size_t>(notification.item)]);
        }
        return true;
    }
    return false;
}

// The pointer leads into the account's list and names this game only until that list is sorted or
// replaced. It is null when the page is gone, nothing is selected or the row lies beyond the list.
const GameRecord* GamePage::SelectedGame() {
    const std::int32_t row = dialog_ == nullptr ? -1 : dialog_->ListSelection(id::kGames);
    const std::vector<GameRecord>& games = Games();
    if (row < 0 || static_cast<std::size_t>(row) >= games.size()) {
        return nullptr;
    }
    return &games[static_cast<std::size_t>(row)];
}

bool GamePage::OnDialogCommand(platform::Dialog& dialog, std::int32_t controlId, std::uint32_t) {
    switch (controlId) {
        case id::kMakeDefault:
            MakeDefault();
            return true;
        case id::kPlay:
            Play(dialog);
            return true;
        case id::kJoin:
            JoinGame(dialog);
            return true;
        case id::kLeave:
            LeaveGame(dialog);
            return true;
        default:
            return false;
    }
}

void GamePage::MakeDefault() {
    const GameRecord* game = SelectedGame();
    if (game == nullptr) {
        return;
    }
    app_.settings().SetLauncherDefaultGameID(static_cast<std::int32_t>(DecimalValue(game->gid)));
    GameRecord defaultGame;
    app_.MarkDefaultGame(defaultGame);
    Refresh();
}

void GamePage::Play(platform::Dialog& dialog) {
    platform::Dialog& owner = dialog.Owner() != nullptr ? *dialog.Owner() : dialog;
    ClientStart start(app_);
    // Without a joined game there is nothing to choose, and the client starts without logon. With
    // joined games but none selected, nothing starts.
    if (app_.account().joinedGames().empty()) {
        start.StartClientWithoutLogon(owner);
        return;
    }
    if (const GameRecord* game = SelectedGame()) {
        const GameRecord chosen = *game;  // the lists may change while the game runs
        start.StartGameClient(owner, chosen);
    }
}

void GamePage::RefreshAfterChange() {
    sheet_.RefreshMyGamesList();
    sheet_.RefreshJoinGamesList();
    sheet_.FillAccountPage();
}

void GamePage::JoinGame(platform::Dialog& dialog) {
    const GameRecord* game = SelectedGame();
    if (game == nullptr) {
        return;
    }
    PlayerRecord& account = app_.account().current();
    // The service call gets the game through the account record, so the gid must be in it first.
    // Nothing below uses game, which points into a list the fetch may replace.
    account.gid = game->gid;
    // Both off while the service is asked, so a second join or leave cannot be started from these
    // buttons meanwhile.
    dialog.Enable(id::kJoin, false);
    dialog.Enable(id::kLeave, false);
    std::string message;
    bool defaultFound = false;
    GameRecord defaultGame;
    // The fetch runs only if the join succeeded. A failure of either leaves done false, and
    // message is shown behind the common text.
    const bool done = app_.web().WebJoinGame(account, message) &&
                      app_.FetchAccountAndGames(app_.account().current(), defaultFound, defaultGame, message);
    if (!done) {
        app_.Box(&dialog, Text(text_id::kChangeFailed) + message, platform::MessageBoxIcon::Warning);
    }
    // Reached after success and failure alike, so a failed join does not leave the buttons off.
    dialog.Enable(id::kJoin, true);
    dialog.Enable(id::kLeave, true);
    if (done) {
        RefreshAfterChange();
    }
}

void GamePage::LeaveGame(platform::Dialog& dialog) {
    const GameRecord* game = SelectedGame();
    if (game == nullptr) {
        return;
    }
    // Asked before the account record is touched: an answer other than Yes leaves it as it was.
    if (app_.Box(&dialog, Text(text_id::kLeaveQuestion), platform::MessageBoxIcon::Question,
                 platform::MessageBoxButtons::YesNo) != platform::IDYES) {
        return;
    }
    PlayerRecord& account = app_.account().current();
    account.gid = game->gid;
    std::string message;
    bool defaultFound = false;
    GameRecord defaultGame;
    const bool done = app_.web().WebLeaveGame(account, message) &&
                      app_.FetchAccountAndGames(app_.account().current(), defaultFound, defaultGame, message);
    // After a failure the pages are not refilled; that happens only when both calls succeeded.
    if (!done) {
        app_.Box(&dialog, Text(text_id::kChangeFailed) + message, platform::MessageBoxIcon::Warning);
        return;
    }
    RefreshAfterChange();
}

}  // namespace launcher
