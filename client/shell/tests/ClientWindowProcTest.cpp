// The main window's procedure: messages, the key table and the commands.
#include <gtest/gtest.h>

#include "client/shell/ClientWindowProc.h"
#include "client/shell/tests/ShellTestSupport.h"

namespace {

using namespace platform;
using client::ClientWindowProc;

// Drives the main window's procedure with single messages and checks what comes back and what it
// asks for. SetUp fills a context with the application, the shared mouse state and callbacks that
// only record, so no quit is posted and no page opened. Send hands over one message, returns the
// result and passes the `defaulted` flag along, which a test reads before its next Send.
class ClientWindowProcTest : public testing::Test, public shelltest::ShellFixture {
protected:
    void SetUp() override {
        MakeApplication();
        context.application = application.get();
        context.mouse = client::TheMouseState();
        context.postQuit = [this](std::int32_t code) { quits.push_back(code); };
        context.launchWebPage = [this](const std::string& shortcut) { pages.push_back(shortcut); };
        context.openAbout = [this] { ++abouts; };
        context.toggleWindowStyle = [this] {
            ++toggles;
            return true;
        };
    }
    std::int64_t Send(std::uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return ClientWindowProc(context, WindowMessage{message, wParam, lParam}, defaulted);
    }

    client::MainWindowContext context;
    bool defaulted = false;
    std::vector<std::int32_t> quits;
    std::vector<std::string> pages;
    int abouts = 0;
    int toggles = 0;
};

TEST_F(ClientWindowProcTest, MinimisingStopsFramesAndLosingTheActivationReleasesButtons) {
    Send(WM_SIZE, SIZE_MINIMIZED);
    EXPECT_FALSE(client::ProcessValues().visible);
    EXPECT_TRUE(defaulted);
    Send(WM_SIZE, SIZE_RESTORED);
    EXPECT_TRUE(client::ProcessValues().visible);

    for (const std::uint32_t down : {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN}) {
        EXPECT_EQ(Send(down), 0);
    }
    // The fourth button is set on the shared state directly, the other three through their
    // messages; the check below shows that a press did arrive, so the release is not tested on
    // buttons that were never down.
    client::TheMouseState()->SetButton(client::MouseState::Button::Fourth, true);
    EXPECT_TRUE(client::TheMouseState()->IsMiddleDown());
    Send(WM_ACTIVATE, WA_INACTIVE);
    const client::MouseState& mouse = *client::TheMouseState();
    EXPECT_FALSE(mouse.IsLeftDown() || mouse.IsRightDown() || mouse.IsMiddleDown() || mouse.IsFourthDown());

    // One notch is 120 units of wheel travel, so 360 makes 3.
    Send(WM_MOUSEWHEEL, MakeWheelWParam(360, 0));
    EXPECT_EQ(mouse.GetWheelNotches(), 3);
}

TEST_F(ClientWindowProcTest, CharactersBelowSevenAreSwallowed) {
    std::vector<std::int32_t> events;
    class Events final : public client::SessionState {
    public:
        explicit Events(std::vector<std::int32_t>& events) : SessionState("e"), events_(events) {}
        bool UIEvent(client::GameSession&, std::int32_t code, std::int32_t) override {
            events_.push_back(code);
            return true;
        }

    private:
        std::vector<std::int32_t>& events_;
    };
    Session().ReplaceState(client::kStateLogos, std::make_unique<Events>(events));
    application->Render();
    // 6 and 7 stand on either side of the limit: 6 never reaches the state, 7 and the letter do,
    // in the order sent.
    for (const WPARAM code : {WPARAM{6}, WPARAM{7}, WPARAM{'a'}}) {
        Send(WM_CHAR, code);
    }
    EXPECT_EQ(events, (std::vector<std::int32_t>{7, 'a'}));
}

TEST_F(ClientWindowProcTest, FullScreenSwallowsTheWindowCommands) {
    // Both modes run on one context, so the flag has to be read at each message. Full screen
    // answers 1 and withholds the default handling; a window answers 0 and asks for it.
    for (const bool fullScreen : {true, false}) {
        context.fullScreen = fullScreen;
        for (const WPARAM command : {WPARAM{SC_SCREENSAVE}, WPARAM{SC_MONITORPOWER}, WPARAM{SC_MOVE}}) {
            const std::int64_t result = Send(WM_SYSCOMMAND, command);
            EXPECT_EQ(result, fullScreen ? 1 : 0);
            EXPECT_EQ(defaulted, !fullScreen);
        }
        EXPECT_EQ(Send(WM_NCHITTEST), fullScreen ? HTCLIENT : 0);
    }
    // The loop ends with `fullScreen` false, so this is the Alt key in a window: it is swallowed
    // there, and the default handling never sees it.
    EXPECT_EQ(Send(WM_SYSKEYDOWN, VK_MENU), 0);
    EXPECT_FALSE(defaulted);
}

TEST_F(ClientWindowProcTest, CommandsAndTheKeyTable) {
    struct Case {
        std::int32_t key;
        bool control;
        bool alt;
        // Empty when the key with these modifiers has no entry, as for V without Ctrl.
        std::optional<std::uint16_t> command;
    };
    for (const Case c :
         {Case{'V', true, false, 40005}, Case{VK_F5, false, false, 40018}, Case{VK_F9, true, false, 40027},
          Case{VK_F12, false, false, 40040}, Case{VK_F10, true, false, 40035}, Case{'2', true, false, 40033},
          Case{'6', true, false, 40034}, Case{VK_RETURN, false, true, 40042},
          Case{'V', false, false, std::nullopt}, Case{'Q', true, false, std::nullopt}}) {
        EXPECT_EQ(client::AcceleratorCommand(c.key, c.control, c.alt), c.command) << c.key;
    }
    EXPECT_EQ(Send(WM_COMMAND, 40034), 0);  // Ctrl+6 does nothing
    // This command and the next account for the one about box and the one style toggle counted
    // below.
    EXPECT_EQ(Send(WM_COMMAND, 40002), 0);
    EXPECT_EQ(Send(WM_COMMAND, 40042), 0);
    for (const WPARAM link : {WPARAM{40008}, WPARAM{40009}, WPARAM{40010}, WPARAM{40043}}) {
        EXPECT_EQ(Send(WM_COMMAND, link), 0);
    }
    EXPECT_EQ(abouts, 1);
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(pages, (std::vector<std::string>{
                         "Help\\Internet\\homepage.url", "Help\\Internet\\downloads.url",
                         "Help\\Internet\\community.url", "Help\\Internet\\knowledgebase.url"}));
    EXPECT_EQ(Send(WM_COMMAND, 40018), 0);  // F5: a session command outside the run state
    EXPECT_TRUE(watch.console.empty());     // its refusal is a console line, dropped outside the run state
    // Leaving is a two-step affair: the command answers 1 and only asks the application to quit.
    // The quit code 0 is posted once, at WM_DESTROY.
    EXPECT_EQ(Send(WM_COMMAND, 40001), 1);
    EXPECT_TRUE(application->QuitRequested());
    Send(WM_DESTROY);
    EXPECT_EQ(quits, std::vector<std::int32_t>{0});
}

}  // namespace
