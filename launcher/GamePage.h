#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "launcher/AccountRecords.h"
#include "launcher/GameList.h"
#include "launcher/LauncherDialog.h"
#include "platform/dialog/DialogDescription.h"

namespace launcher {

class EmpireSheet;

// The two game pages of the Empire sheet: "my games" (the joined games, with
// Make Default and Play) and "join/leave games" (the visible games, with Join
// and Leave). A list of games with kind icons, sortable by any column and
// coloured by state, and the selected game's details below it.
class GamePage final : public LauncherDialog {
public:
    enum class Kind { MyGames, JoinGames };

    GamePage(LauncherApp& app, EmpireSheet& sheet, Kind kind);

    platform::DialogDescription Description() const;
    // Refills the list view from the page's games; nothing before the page exists.
    void Refresh();

    void OnInit(platform::Dialog& dialog) override;
    bool OnNotify(platform::Dialog& dialog, const platform::DialogNotification& notification) override;

    // Sort direction of a column for its next click (true: ascending).
    bool Ascending(int column) const { return ascending_[static_cast<std::size_t>(column)]; }
    const std::string& selectedGid() const { return selectedGid_; }

private:
    bool OnDialogCommand(platform::Dialog& dialog, std::int32_t controlId, std::uint32_t code) override;

    std::vector<GameRecord>& Games();
    const GameRecord* SelectedGame();
    void ShowDetails(platform::Dialog& dialog, const GameRecord& game);
    void MakeDefault();
    void Play(platform::Dialog& dialog);
    void JoinGame(platform::Dialog& dialog);
    void LeaveGame(platform::Dialog& dialog);
    void RefreshAfterChange();

    EmpireSheet& sheet_;
    Kind kind_;
    platform::Dialog* dialog_ = nullptr;
    std::array<bool, column::kCount> ascending_{};
    std::string selectedGid_;
};

}  // namespace launcher
