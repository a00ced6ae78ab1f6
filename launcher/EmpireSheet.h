#pragma once

#include <cstdint>
#include <memory>

namespace platform {
class Dialog;
}

namespace launcher {

class LauncherApp;
class AccountPage;
class GamePage;

// The Empire property sheet after a log-on: my games, join/leave games and
// the account details, until the player closes it.
void ShowEmpireSheet(LauncherApp& app);

// What the pages of the sheet share: the sheet window (known once the first
// page has initialised), the count of pages that did, and the pages
// themselves, so that joining or leaving a game refreshes the others.
class EmpireSheet {
public:
    static constexpr std::int32_t kMyGamesTemplate = 109;
    static constexpr std::int32_t kJoinGamesTemplate = 110;
    static constexpr std::int32_t kAccountTemplate = 111;

    explicit EmpireSheet(LauncherApp& app);
    ~EmpireSheet();
    EmpireSheet(const EmpireSheet&) = delete;
    EmpireSheet& operator=(const EmpireSheet&) = delete;

    // Runs the sheet until it closes.
    void Show();

    // Called by each page at its initialisation; prepares the sheet once.
    void LocaliseChildWindows(platform::Dialog& page);
    // A page leaves with the sheet: its help texts go, and the sheet's with the last page.
    void PageReset(platform::Dialog& page);

    void RefreshMyGamesList();
    void RefreshJoinGamesList();
    void FillAccountPage();

    platform::Dialog* sheet() const { return sheet_; }

private:
    class Frame;

    LauncherApp& app_;
    std::unique_ptr<GamePage> myGames_;
    std::unique_ptr<GamePage> joinGames_;
    std::unique_ptr<AccountPage> account_;
    std::unique_ptr<Frame> frame_;
    platform::Dialog* sheet_ = nullptr;
    std::int32_t pages_ = 0;
};

}  // namespace launcher
