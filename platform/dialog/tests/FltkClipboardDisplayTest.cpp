// The desktop's clipboard through the FLTK backend, on an X server of the
// test's own, with other programs on it (tests/support's clipboard peers):
// a copy of ours and a copy in an FLTK field are one board, which other
// programs read in every form they ask for, with LF line ends; a paste takes
// another program's text, and gives nothing soon when its owner never
// answers; a request whose asking window went ends nothing, and between
// loops no request holds back another; at the end our text goes to the
// clipboard manager; without a display, and after the display is lost, the
// board is the in-memory one.
#include "platform/dialog/FltkDialogSystem.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog/DialogBackend.h"
#include "platform/dialog/FltkClipboard.h"
#include "platform/dialog/FltkMultiLineEdit.h"
#include "platform/window/Clipboard.h"
#include "platform/window/DisplayLoss.h"
#include "tests/support/display/PrivateXServer.h"

// Last: FLTK and the peers bring in Xlib, whose macros would break the headers above.
// clang-format off
#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include "tests/support/display/ClipboardPeers.h"
#ifdef None
#undef None
#endif
// clang-format on

namespace platform {
namespace {

using namespace std::chrono_literals;
using testsupport::ClipboardManager;
using testsupport::ClipboardOwner;
using testsupport::ClipboardReader;

// FLTK's record of a text it owns PRIMARY with (a field's selected text), as a field's selection sets it.
void SelectInAField(const std::string& utf8) {
    Fl::copy(utf8.data(), static_cast<int>(utf8.size()), 0);
}

// What another program gets while this one goes on with FLTK's loop, as every loop of ours does.
template <typename Work>
auto WhileFltkRuns(Work work) {
    auto result = std::async(std::launch::async, work);
    while (result.wait_for(0ms) != std::future_status::ready) {
        Fl::wait(0.01);
    }
    return result.get();
}

class FltkClipboardDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(fl_display, nullptr)
            << "FLTK's display is open already: this test needs a process of its own";
        ASSERT_FALSE(server_.Name().empty()) << "no X server of the test's own";
        ::setenv("DISPLAY", server_.Name().c_str(), 1);
        ::unsetenv(kHeadlessEnvironment);
        system_ = FltkDialogSystem::Open();
        ASSERT_NE(system_, nullptr);
        ASSERT_NE(dynamic_cast<FltkClipboard*>(&clipboard()), nullptr)
            << "the system's board is not installed";
    }

    // Nothing may answer a paste in vain: FLTK's queue is emptied first.
    static void Settle() {
        XSync(fl_display, False);
        Fl::check();
    }

    testsupport::PrivateXServer server_;
    std::unique_ptr<FltkDialogSystem> system_;
};

TEST_F(FltkClipboardDisplayTest, OtherProgramsReadOurCopyInEveryTextFormTheyAskFor) {
    ASSERT_TRUE(clipboard().SetText("caf\xE9 \x80 20\xB0"));  // Windows-1252: e acute, euro, degree
    ClipboardReader reader(server_.Name());
    ASSERT_TRUE(reader.Connected());
    const struct {
        const char* target;
        std::string bytes;
    } forms[] = {
        {"UTF8_STRING", "caf\xC3\xA9 \xE2\x82\xAC 20\xC2\xB0"},
        {"TEXT", "caf\xC3\xA9 \xE2\x82\xAC 20\xC2\xB0"},
        {"text/plain;charset=utf-8", "caf\xC3\xA9 \xE2\x82\xAC 20\xC2\xB0"},
        // ISO 8859-1 has no euro.
        {"STRING", "caf\xE9 ? 20\xB0"},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.target);
        EXPECT_EQ(WhileFltkRuns([&] { return reader.Read(form.target); }),
                  std::optional<std::string>(form.bytes));
    }
    const std::vector<std::string> targets = WhileFltkRuns([&] { return reader.Targets(); });
    for (const char* offered : {"TARGETS", "UTF8_STRING", "STRING", "TEXT"}) {
        EXPECT_NE(std::find(targets.begin(), targets.end(), offered), targets.end()) << offered;
    }
    // MULTIPLE, as a clipboard manager asks: each target answered in one request, the one we
    // do not give refused.
    const std::vector<std::optional<std::string>> parts = WhileFltkRuns([&] {
        return reader.ReadMultiple({"UTF8_STRING", "image/png", "STRING"});
    });
    EXPECT_EQ(parts, (std::vector<std::optional<std::string>>{"caf\xC3\xA9 \xE2\x82\xAC 20\xC2\xB0",
                                                              std::nullopt, "caf\xE9 ? 20\xB0"}));
    // A kind of data we do not hold is refused, not answered with the text.
    EXPECT_EQ(WhileFltkRuns([&] { return reader.Read("image/png", 5s); }), std::nullopt);
}

TEST_F(FltkClipboardDisplayTest, OurBoardAndFltksFieldsAreOneClipboard) {
    Fl_Window window(300, 60);
    Fl_Input field(10, 10, 280, 30);
    window.end();
    window.show();
    Settle();

    // The field's Ctrl+C: the board reads it, and so do other programs.
    field.value("from the field \xC3\xBC");  // UTF-8, as FLTK keeps it
    field.position(0, field.size());
    ASSERT_NE(field.copy(1), 0);
    EXPECT_EQ(clipboard().GetTextW(), std::optional<std::u16string>(u"from the field \u00FC"));
    ClipboardReader reader(server_.Name());
    EXPECT_EQ(WhileFltkRuns([&] { return reader.Read(); }),
              std::optional<std::string>("from the field \xC3\xBC"));

    // Our copy: the field's Ctrl+V pastes it.
    ASSERT_TRUE(clipboard().SetTextW(u"from the game \u0416"));
    field.value("");
    Fl::paste(field, 1);
    EXPECT_STREQ(field.value(), "from the game \xD0\x96");
}

TEST_F(FltkClipboardDisplayTest, APasteTakesAnotherProgramsTextAndNothingFromAnOwnerThatNeverAnswers) {
    {
        ClipboardOwner other(server_.Name(),
                             "Gr\xC3\xBC\xC3\x9F"
                             "e \xE2\x82\xAC");
        ASSERT_TRUE(other.Owns());
        Settle();
        EXPECT_EQ(clipboard().GetTextW(), std::optional<std::u16string>(u"Gr\u00FC\u00DFe \u20AC"));
        EXPECT_EQ(clipboard().GetText(), std::optional<std::string>("Gr\xFC\xDF"
                                                                    "e \x80"));
    }
    // The owner went: no program owns the clipboard.
    Settle();
    EXPECT_EQ(clipboard().GetTextW(), std::nullopt);

    ClipboardOwner silent(server_.Name(), "never given", ClipboardOwner::Manner::NeverAnswers);
    ASSERT_TRUE(silent.Owns());
    Settle();
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(clipboard().GetTextW(), std::nullopt);
    // A hang, not a speed: the paste gives up on its own, well within this.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 5s);
    // The next paste from a program that answers is not confused by the one that never came.
    ClipboardOwner next(server_.Name(), "after the silence");
    ASSERT_TRUE(next.Owns());
    EXPECT_EQ(clipboard().GetText(), std::optional<std::string>("after the silence"));
}

// Requests from a program that is gone before the answer, for each selection we own a text
// of, end nothing: the program goes on and answers the next request. An X error that no trap
// catches is logged, and the program goes on.
TEST_F(FltkClipboardDisplayTest, AnAskingWindowThatWentBeforeTheAnswerEndsNothing) {
    ASSERT_TRUE(clipboard().SetText("copied"));
    SelectInAField("selected");
    testing::internal::CaptureStderr();
    const struct {
        const char* selection;
        const char* text;
    } selections[] = {{"PRIMARY", "selected"}, {"CLIPBOARD", "copied"}};
    for (const auto& selection : selections) {
        SCOPED_TRACE(selection.selection);
        ASSERT_TRUE(testsupport::AskAndVanish(server_.Name(), selection.selection));
        Settle();
        ClipboardReader reader(server_.Name(), selection.selection);
        EXPECT_EQ(WhileFltkRuns([&] { return reader.Read(); }), std::optional<std::string>(selection.text));
    }
    // An error of our own doing, untrapped: a window that never was.
    XChangeProperty(fl_display, 0x1fffff, XA_PRIMARY, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>("x"), 1);
    XSync(fl_display, False);
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("X error BadWindow"), std::string::npos) << logged;
    EXPECT_NE(logged.find("going on"), std::string::npos) << logged;
}

// While no FLTK loop runs (the launcher waits for a program), each request is answered or
// refused in its turn: a request for PRIMARY holds back none for CLIPBOARD.
TEST_F(FltkClipboardDisplayTest, BetweenLoopsEveryRequestIsAnsweredInItsTurn) {
    ASSERT_TRUE(clipboard().SetText("copied"));
    SelectInAField("selected");
    Settle();
    const auto whileServed = [](auto work) {
        auto result = std::async(std::launch::async, work);
        while (result.wait_for(10ms) != std::future_status::ready) {
            clipboard().ServeRequests();
        }
        return result.get();
    };
    ClipboardReader primary(server_.Name(), "PRIMARY");
    ClipboardReader reader(server_.Name());
    ASSERT_TRUE(testsupport::AskAndVanish(server_.Name(), "PRIMARY"));
    EXPECT_EQ(whileServed([&] { return primary.Read("STRING", 5s); }),
              std::optional<std::string>("selected"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(whileServed([&] { return reader.Read("UTF8_STRING", 5s); }),
                  std::optional<std::string>("copied"));
    }
    // A form we do not give is refused at once, not left for a loop that does not run.
    EXPECT_EQ(whileServed([&] { return primary.Read("image/png", 5s); }), std::nullopt);
    EXPECT_EQ(whileServed([&] { return reader.Read("UTF8_STRING", 5s); }),
              std::optional<std::string>("copied"));
}

// The desktop's programs take LF line ends; a multi-line edit, whose text keeps CR LF, gets
// them back on a paste.
TEST_F(FltkClipboardDisplayTest, TheDesktopGetsLfLineEndsAndAMultiLineEditCrLf) {
    Fl_Window window(300, 100);
    FltkMultiLineEdit edit(10, 10, 280, 80, false, true, false);
    window.end();
    window.show();
    Settle();
    ClipboardReader reader(server_.Name());
    const struct {
        const char* name;
        bool (*set)();
    } copies[] = {
        {"narrow", [] { return clipboard().SetText("first\r\nsecond\r\n\r\nlast"); }},
        {"wide", [] { return clipboard().SetTextW(u"first\r\nsecond\r\n\r\nlast"); }},
    };
    for (const auto& copy : copies) {
        SCOPED_TRACE(copy.name);
        ASSERT_TRUE(copy.set());
        for (const char* target : {"UTF8_STRING", "STRING"}) {
            EXPECT_EQ(WhileFltkRuns([&] { return reader.Read(target); }),
                      std::optional<std::string>("first\nsecond\n\nlast"))
                << target;
        }
        edit.SetText("");
        Fl::paste(edit, 1);
        EXPECT_EQ(edit.Text(), "first\r\nsecond\r\n\r\nlast");
    }
}

TEST_F(FltkClipboardDisplayTest, AtTheEndOurTextGoesToTheClipboardManagerWhileWeOwnIt) {
    ClipboardManager manager(server_.Name());
    ASSERT_TRUE(manager.Running());
    ASSERT_TRUE(clipboard().SetText("kept after the end"));
    system_.reset();
    EXPECT_EQ(manager.Kept(), std::vector<std::string>{"kept after the end"});
    for (const char* offered : {"UTF8_STRING", "STRING"}) {
        const std::vector<std::string> targets = manager.OfferedTargets();
        EXPECT_NE(std::find(targets.begin(), targets.end(), offered), targets.end()) << offered;
    }
    ClipboardReader reader(server_.Name());
    EXPECT_EQ(reader.Read(), std::optional<std::string>("kept after the end"));
}

TEST_F(FltkClipboardDisplayTest, ATextAnotherProgramTookIsNotHandedOffAsOurs) {
    ClipboardManager manager(server_.Name());
    ASSERT_TRUE(clipboard().SetText("ours once"));
    ClipboardOwner other(server_.Name(), "theirs now");
    ASSERT_TRUE(other.Owns());
    system_.reset();
    EXPECT_TRUE(manager.Kept().empty());
}

// Without a display, or asked for the headless backend, the board is the in-memory one.
TEST(ClipboardChoiceDisplayTest, HeadlessProgramsKeepTheInMemoryBoard) {
    ::setenv(kHeadlessEnvironment, "1", 1);
    DialogSystemChoice choice = CreateDialogSystem();
    ::unsetenv(kHeadlessEnvironment);
    ASSERT_TRUE(choice.system->IsHeadless());
    EXPECT_EQ(dynamic_cast<FltkClipboard*>(&clipboard()), nullptr);
    ASSERT_TRUE(clipboard().SetText("kept in memory"));
    EXPECT_EQ(clipboard().GetText(), std::optional<std::string>("kept in memory"));
}

// The display goes while the program runs: what its handler stores may use the
// clipboard, which is the in-memory board then, and no call reaches for the display.
TEST(ClipboardChoiceDisplayTest, ALostDisplayLeavesTheInMemoryBoard) {
    testsupport::PrivateXServer server;
    ASSERT_FALSE(server.Name().empty());
    ::setenv("DISPLAY", server.Name().c_str(), 1);
    EXPECT_EXIT(
        {
            std::unique_ptr<FltkDialogSystem> system = FltkDialogSystem::Open();
            if (!system || dynamic_cast<FltkClipboard*>(&clipboard()) == nullptr ||
                !clipboard().SetText("before")) {
                std::_Exit(2);
            }
            SetDisplayLostHandler([] {
                const bool memory = dynamic_cast<FltkClipboard*>(&clipboard()) == nullptr;
                const bool works = clipboard().SetText("while storing") &&
                                   clipboard().GetText() == std::optional<std::string>("while storing");
                return memory && works ? 7 : 3;
            });
            ::close(ConnectionNumber(fl_display));
            XSync(fl_display, False);
            std::_Exit(4);
        },
        testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace platform
