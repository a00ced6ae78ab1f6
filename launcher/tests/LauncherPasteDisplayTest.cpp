// The built KeskLauncher on an X server of the test's own, logged on against
// the account-service peer, with texts the player selected and copied in its
// fields: another program that asks for one of its selections and is gone
// before the answer ends nothing, and the next program that asks gets the
// text, at the games dialog and while the launcher waits for the update
// client or the game (the stand-in client, held until the test lets it end).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "launcher/tests/BuiltLauncher.h"
#include "launcher/tests/LauncherFixture.h"
#include "platform/dialog/PropertySheet.h"
#include "platform/process/PosixProcessLauncher.h"
#include "tests/peers/account_service/AccountServicePeer.h"
#include "tests/peers/update_server/UpdateServerPeer.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/display/PrivateXServer.h"

// Xlib last: its macros (None, True, Bool) would reach the headers above.
// clang-format off
#include <X11/keysym.h>
#include "tests/support/display/XTestInput.h"
#include "tests/support/display/ClipboardPeers.h"
// clang-format on

namespace launcher::flowtest {
namespace {

using namespace std::chrono_literals;
using testsupport::ClipboardReader;
using testsupport::TopLevel;

constexpr auto kGuard = 30s;
// While the launcher waits, a paste is answered within this or not at all.
constexpr auto kAnswerBound = 1s;

constexpr const char* kCid = "4711";
constexpr const char* kPlayerPassword = "pw42";
constexpr const char* kEmpire = "Tidewater";
// The account page's fields hold one word each, which a double-click selects.
constexpr const char* kName = "Adelheid";
constexpr const char* kNickname = "harbour";
// Typed into the log-on dialog's customer-number field and copied before the number.
constexpr const char* kTypedFirst = "copied";

// Where the player clicks, a few pixels into the controls' rectangles as the
// dialogs lay them out, from their windows' corners (no window manager: a
// window's place is its client area's).
struct Spot {
    int x;
    int y;
};
constexpr Spot kLogOnCid{160 + 15, 228 + 12};
// On a page of the games dialog, below the sheet's tabs.
constexpr Spot kPage{platform::kSheetMargin, platform::kSheetMargin + platform::kSheetTabsHeight};
constexpr Spot kAccountName{204 + 15, 118 + 11};
constexpr Spot kAccountNickname{204 + 15, 262 + 11};
constexpr Spot kPlay{280 + 55, 348 + 14};

// What the player selected and what they copied, as another program reads them.
struct Copied {
    std::string primary;
    std::string clipboard;
};

// Holds the update client in its wait: the update server answers its fetch
// only once the test lets it.
class FetchHold {
public:
    void Arrived() {
        std::unique_lock lock(mutex_);
        fetching_ = true;
        changed_.notify_all();
        changed_.wait_for(lock, kGuard, [this] { return released_; });
    }
    bool Fetching() {
        std::lock_guard lock(mutex_);
        return fetching_;
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool fetching_ = false;
    bool released_ = false;
};

class LauncherPasteDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(xServer_.Name().empty()) << "no X server of the test's own";
        x_ = testsupport::XConnection(XOpenDisplay(xServer_.Name().c_str()), &XCloseDisplay);
        ASSERT_NE(x_, nullptr);
        ASSERT_TRUE(testsupport::HasXTest(x_.get()));
        ASSERT_TRUE(account_.Start());
        peers::AccountPlayer player;
        player.cid = kCid;
        player.password = kPlayerPassword;
        player.name = kName;
        player.nickname = kNickname;
        player.empirename = kEmpire;
        player.pids = {{"1", "89"}};
        account_.AddPlayer(player);
        peers::AccountGame game;
        game.gid = "1";
        game.serverId = "2";
        game.starts = game.ends = "05.03.2004";
        game.duration = "90";
        game.pointsAwarded = "100,80,60,40,20,10,5,3,2,1";
        game.difficulty = "Division 1";
        account_.AddGame(game);
        ASSERT_NO_FATAL_FAILURE(Prepare());
    }

    void TearDown() override {
        hold_.Release();
        testsupport::WriteFile(release_, "");
        if (launcher_ && launcher_->IsRunning()) {
            (void)launcher_->Kill();
            (void)launcher_->Wait(platform::kInfinite);
        }
    }

    // An installation as Setup leaves it, with the stand-in game and private
    // user folders; the account service is the peer.
    void Prepare() {
        ASSERT_NO_FATAL_FAILURE(PrepareInstallation(dir_.path(), account_.BaseAddress()));
        fs::create_symlink(HM_UPDATE_CLIENT, install_ / "Launcher" / "KeskUpdateClient");
        fs::create_symlink(HM_STUB_CLIENT, install_ / "MirelClient");
        fs::create_directories(install_ / "LDB");
    }

    // The update server; with a file to fetch, its fetch waits for hold_.
    void StartUpdateServer(bool fileToFetch) {
        fs::create_directories(served_);
        if (fileToFetch) {
            testsupport::WriteFile(served_ / "Assets" / "Maps" / "a.map", "a new map");
        }
        peers::UpdateServerConfig config;
        config.root = served_;
        config.onFetch = [this](const std::string&) { hold_.Arrived(); };
        update_ = std::make_unique<peers::UpdateServerPeer>(config);
        ASSERT_TRUE(update_->Start());
    }

    void StartLauncher() {
        platform::SpawnRequest request;
        request.program = HM_KESK_LAUNCHER;
        request.workingFolder = (install_ / "Launcher").string();
        request.environment = LauncherEnvironment(dir_.path(), xServer_.Name());
        request.environment.insert(request.environment.end(),
                                   {{"HOLLOWMERE_UPDATE_PORT", std::to_string(update_->port())},
                                    // The stand-in game runs until the test lets it end.
                                    {"STUB_CLIENT_HOLD", release_.string()}});
        platform::SpawnResult started = platform::SystemProcessLauncher().Spawn(request);
        ASSERT_TRUE(started && started.process) << started.error.message();
        launcher_ = std::move(started.process);
    }

    bool LauncherRuns() { return launcher_->IsRunning(); }
    // The launcher's state: "runs", or its exit code once it ended.
    std::string State() {
        return LauncherRuns() ? "runs" : "ended with exit " + std::to_string(launcher_->exitCode());
    }
    // Its state once it ended, or after the guard.
    std::string StateOnceEnded() {
        (void)testsupport::WaitUntil([&] { return !LauncherRuns(); }, kGuard);
        return State();
    }

    // The mapped window whose title begins with `title`, once there is one.
    std::optional<TopLevel> AwaitWindow(const std::string& title) {
        std::optional<TopLevel> found;
        (void)testsupport::WaitUntil(
            [&] {
                found = testsupport::FindTopLevel(x_.get(), [&title](const TopLevel& window) {
                    return !window.overrideRedirect && window.width > 1 && window.title.rfind(title, 0) == 0;
                });
                return found.has_value() || !LauncherRuns();
            },
            kGuard);
        return found;
    }
    std::optional<TopLevel> AwaitLogOn() { return AwaitWindow("Kesk Launcher - "); }
    std::optional<TopLevel> AwaitGames() { return AwaitWindow(std::string(kProduct) + " - " + kEmpire); }

    // Keys go to the window under the pointer: there is no window manager.
    void PointInto(const TopLevel& window, Spot spot) {
        XTestFakeMotionEvent(x_.get(), -1, window.x + spot.x, window.y + spot.y, CurrentTime);
        XSync(x_.get(), False);
    }
    void Type(const std::string& text) {
        for (const char c : text) {
            testsupport::PressKey(x_.get(), static_cast<KeySym>(c));
        }
    }
    void DoubleClick(const TopLevel& window, Spot spot) {
        testsupport::ClickAt(x_.get(), window.x + spot.x, window.y + spot.y);
        testsupport::ClickAt(x_.get(), window.x + spot.x, window.y + spot.y);
    }

    // Another program's read of `selection`: the text, or nothing when refused
    // or not answered within `bound`.
    std::optional<std::string> Read(const char* selection, std::chrono::milliseconds bound = 10s) {
        ClipboardReader reader(xServer_.Name(), selection);
        return reader.Read("UTF8_STRING", bound);
    }
    // Whether another program reads `text` from `selection` (the launcher
    // takes it once it has handled the player's input). Each read waits for
    // its answer: a read given up would leave its request to be answered
    // later, to the window of the next reader, which has the same id.
    bool Reads(const char* selection, const std::string& text) {
        return testsupport::WaitUntil([&] { return Read(selection) == text; }, kGuard);
    }

    // The log-on: the player types a word into the customer-number field,
    // selects it and copies it, types the number over it, double-clicks the
    // number, and logs on with the password.
    void CopyAndLogOn(const TopLevel& logOn, Copied& copied) {
        PointInto(logOn, kLogOnCid);
        Type(kTypedFirst);
        testsupport::PressChord(x_.get(), {XK_Control_L, XK_a});
        testsupport::PressChord(x_.get(), {XK_Control_L, XK_c});
        Type(kCid);
        DoubleClick(logOn, kLogOnCid);
        copied = {kCid, kTypedFirst};
        ASSERT_TRUE(Reads("CLIPBOARD", copied.clipboard)) << "the copy in the log-on dialog";
        ASSERT_TRUE(Reads("PRIMARY", copied.primary)) << "the double-click in the log-on dialog";
        LogOnWithTheNumberTyped();
    }
    void LogOn(const TopLevel& logOn) {
        PointInto(logOn, kLogOnCid);
        Type(kCid);
        LogOnWithTheNumberTyped();
    }
    void LogOnWithTheNumberTyped() {
        testsupport::PressKey(x_.get(), XK_Tab);
        Type(kPlayerPassword);
        testsupport::PressKey(x_.get(), XK_Return);
    }

    // A tab's edges are shorter runs of one colour than this.
    static constexpr int kTabEdges = 8;
    // The row looked at, from the strip's top: a tab not chosen begins 3 below it.
    static constexpr int kTabRow = 5;
    // A stretch of the games dialog's tab strip, from its left end.
    struct Span {
        int start;
        int end;
        int Middle() const { return (start + end) / 2; }
        bool Holds(int x) const { return x >= start && x < end; }
    };
    // The tabs not chosen, left to right, as the screen shows them. The tabs
    // are as wide as their titles in the dialogs' font, so the player finds
    // them by looking: those not chosen are filled darker than the strip
    // around them, and their titles start lower than the row looked at.
    std::vector<Span> TabsNotChosen(const TopLevel& games) {
        using testsupport::xcbreply::Take;
        const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
            xcb_connect(xServer_.Name().c_str(), nullptr), &xcb_disconnect);
        xcb_connection_t* const c = connection.get();
        std::vector<Span> tabs;
        if (xcb_connection_has_error(c) != 0) {
            return tabs;
        }
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const int width = games.width - 2 * platform::kSheetMargin;
        const auto image =
            Take(c,
                 xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root,
                               static_cast<std::int16_t>(games.x + platform::kSheetMargin),
                               static_cast<std::int16_t>(games.y + platform::kSheetMargin + kTabRow),
                               static_cast<std::uint16_t>(width), 1, ~0u),
                 &xcb_get_image_reply);
        if (image == nullptr || xcb_get_image_data_length(image.get()) < width * 4) {
            return tabs;
        }
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image.get()));
        const std::uint32_t strip = pixels[width - 1];  // right of the last tab
        for (int start = 0; start < width;) {
            int end = start;
            while (end < width && pixels[end] == pixels[start]) {
                ++end;
            }
            if (pixels[start] != strip && end - start >= kTabEdges) {
                tabs.push_back({start, end});
            }
            start = end;
        }
        return tabs;
    }
    // Whether the tab over `tab` is the chosen one: its page is up.
    bool Chosen(const TopLevel& games, const Span& tab) {
        const std::vector<Span> others = TabsNotChosen(games);
        return !others.empty() && std::none_of(others.begin(), others.end(),
                                               [&](const Span& other) { return other.Holds(tab.Middle()); });
    }
    // Clicks the tab and waits until its page is up.
    void ChooseTab(const TopLevel& games, const Span& tab) {
        testsupport::ClickAt(x_.get(), games.x + platform::kSheetMargin + tab.Middle(),
                             games.y + platform::kSheetMargin + platform::kSheetTabsHeight / 2);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return Chosen(games, tab) || !LauncherRuns(); }, kGuard) &&
                    LauncherRuns())
            << "the tab was not chosen: the launcher " << State();
    }

    // At the games dialog (its first page up): the player opens the account
    // page, double-clicks the name and copies it, double-clicks the nickname,
    // and goes back to the first page.
    void CopyOnTheAccountPage(const TopLevel& games, Copied& copied) {
        std::vector<Span> others;
        // The first tab chosen, two others: the strip is drawn.
        ASSERT_TRUE(testsupport::WaitUntil(
                        [&] {
                            others = TabsNotChosen(games);
                            return (others.size() == 2 && others.front().start > kTabEdges) ||
                                   !LauncherRuns();
                        },
                        kGuard) &&
                    LauncherRuns())
            << "no tabs on the games dialog: the launcher " << State();
        const Span first{0, others.front().start};
        const Span account = others.back();
        ASSERT_NO_FATAL_FAILURE(ChooseTab(games, account));
        DoubleClick(games, {kPage.x + kAccountName.x, kPage.y + kAccountName.y});
        testsupport::PressChord(x_.get(), {XK_Control_L, XK_c});
        DoubleClick(games, {kPage.x + kAccountNickname.x, kPage.y + kAccountNickname.y});
        copied = {kNickname, kName};
        ASSERT_TRUE(Reads("CLIPBOARD", copied.clipboard)) << "the copy on the account page";
        ASSERT_TRUE(Reads("PRIMARY", copied.primary)) << "the double-click on the account page";
        ASSERT_NO_FATAL_FAILURE(ChooseTab(games, first));
    }

    // While the launcher waits for a program: a request for PRIMARY from a
    // window that is gone at once, one from a plain reader, then several for
    // CLIPBOARD, each answered in its turn.
    void ExpectAnsweredWhileWaiting(const Copied& copied) {
        ASSERT_TRUE(testsupport::AskAndVanish(xServer_.Name(), "PRIMARY"));
        EXPECT_EQ(Read("PRIMARY", kAnswerBound), copied.primary);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Read("CLIPBOARD", kAnswerBound), copied.clipboard) << "CLIPBOARD request " << i + 1;
        }
        EXPECT_TRUE(LauncherRuns()) << "the launcher ended while it waited: " << State();
    }

    testsupport::PrivateXServer xServer_;
    testsupport::XConnection x_{nullptr, &XCloseDisplay};
    testsupport::TempDir dir_;
    fs::path install_ = dir_ / "Orvandel Game";
    fs::path served_ = dir_ / "served";
    fs::path release_ = dir_ / "release game";
    peers::AccountServicePeer account_;
    FetchHold hold_;
    std::unique_ptr<peers::UpdateServerPeer> update_;
    std::unique_ptr<platform::Process> launcher_;
};

TEST_F(LauncherPasteDisplayTest, AtTheGamesDialogAnAskerThatIsGoneEndsNothingAndTheNextGetsTheText) {
    ASSERT_NO_FATAL_FAILURE(StartUpdateServer(false));
    ASSERT_NO_FATAL_FAILURE(StartLauncher());
    const std::optional<TopLevel> logOn = AwaitLogOn();
    ASSERT_TRUE(logOn) << "the log-on dialog never showed";
    LogOn(*logOn);
    const std::optional<TopLevel> games = AwaitGames();
    ASSERT_TRUE(games) << "the games dialog never showed";
    Copied copied;
    ASSERT_NO_FATAL_FAILURE(CopyOnTheAccountPage(*games, copied));

    const struct {
        const char* selection;
        std::string text;
    } cases[] = {{"PRIMARY", copied.primary}, {"CLIPBOARD", copied.clipboard}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection);
        ASSERT_TRUE(testsupport::AskAndVanish(xServer_.Name(), c.selection));
        EXPECT_EQ(Read(c.selection), c.text);
        ASSERT_TRUE(LauncherRuns()) << "the launcher " << State();
    }

    // Closed, the games dialog goes back to the log-on dialog, whose Exit ends the launcher.
    PointInto(*games, kPage);
    testsupport::PressKey(x_.get(), XK_Escape);
    const std::optional<TopLevel> again = AwaitLogOn();
    ASSERT_TRUE(again) << "the log-on dialog did not come back: the launcher " << State();
    PointInto(*again, kLogOnCid);
    testsupport::PressKey(x_.get(), XK_Escape);
    EXPECT_EQ(StateOnceEnded(), "ended with exit 0");
}

TEST_F(LauncherPasteDisplayTest, WhileItWaitsForTheUpdateClientOrTheGameEveryRequestIsAnsweredInItsTurn) {
    ASSERT_NO_FATAL_FAILURE(StartUpdateServer(true));
    ASSERT_NO_FATAL_FAILURE(StartLauncher());
    const std::optional<TopLevel> logOn = AwaitLogOn();
    ASSERT_TRUE(logOn) << "the log-on dialog never showed";
    Copied inLogOn;
    ASSERT_NO_FATAL_FAILURE(CopyAndLogOn(*logOn, inLogOn));
    {
        SCOPED_TRACE("the update client");
        ASSERT_TRUE(testsupport::WaitUntil([&] { return hold_.Fetching() || !LauncherRuns(); }, kGuard))
            << "the update client never fetched";
        ExpectAnsweredWhileWaiting(inLogOn);
        hold_.Release();
    }
    std::optional<TopLevel> games = AwaitGames();
    ASSERT_TRUE(games) << "the games dialog did not show after the update: the launcher " << State();
    Copied onAccountPage;
    ASSERT_NO_FATAL_FAILURE(CopyOnTheAccountPage(*games, onAccountPage));
    testsupport::ClickAt(x_.get(), games->x + kPage.x + kPlay.x, games->y + kPage.y + kPlay.y);
    {
        SCOPED_TRACE("the game");
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] { return fs::exists(install_ / "stub_client.holding") || !LauncherRuns(); }, kGuard))
            << "the game never started";
        ExpectAnsweredWhileWaiting(onAccountPage);
        testsupport::WriteFile(release_, "");
    }
    games = AwaitGames();
    ASSERT_TRUE(games) << "the games dialog did not come back after the game: the launcher " << State();
    PointInto(*games, kPage);
    testsupport::PressKey(x_.get(), XK_Escape);
    const std::optional<TopLevel> again = AwaitLogOn();
    ASSERT_TRUE(again) << "the games dialog took no input: the launcher " << State();
    PointInto(*again, kLogOnCid);
    testsupport::PressKey(x_.get(), XK_Escape);
    EXPECT_EQ(StateOnceEnded(), "ended with exit 0");
}

}  // namespace
}  // namespace launcher::flowtest
