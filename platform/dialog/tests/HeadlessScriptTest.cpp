// Modal and modeless runs, boxes, timers and posted messages under the
// headless backend's script.
#include "platform/dialog/HeadlessDialogSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/base/Clock.h"
#include "platform/base/QuitSignal.h"
#include "platform/dialog/tests/DialogFixtures.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using testing::LogOnDescription;
using testing::OkCancelDescription;
using testing::TestController;

// Plays modal and modeless dialogs without a display, with queued steps and answers in place of a
// user. Steps and answers are queued before the run that takes them, while modeless dialogs move
// on when the test pumps the system. The callbacks set on the controller act as the program's
// side, and the tests then compare what the controller and the system have recorded. A reported
// failure fails the test unless expectFailures is set, and the system's own list of failures can
// be checked either way.
class HeadlessScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        system.SetFailureHandler([this](const std::string& message) {
            if (!expectFailures) {
                ADD_FAILURE() << message;
            }
        });
    }

    HeadlessDialogSystem system;
    TestController controller;
    // Read when a failure is reported, not when the handler is installed, so a test may set it
    // halfway, just before the part that is meant to fail.
    bool expectFailures = false;
};

TEST_F(HeadlessScriptTest, ModalRunTakesScriptedInputAndReturnsTheResult) {
    std::string customer;
    controller.onCommand = [&](Dialog& d, std::int32_t id, std::uint32_t) {
        // The click on 1009 comes through here too and is passed over; 1024 alone reads the field
        // and ends the run.
        if (id == 1024) {
            customer = d.Text(1109);
            d.End(IDOK);
        }
    };
    system.QueueType(1109, "4711").QueueClick(1009).QueueClick(1024);

    EXPECT_EQ(system.RunModal(LogOnDescription(), controller), IDOK);
    EXPECT_EQ(customer, "4711");
    EXPECT_EQ(system.PendingSteps(), 0u);

    // Just the five lifecycle kinds are kept, so that events from the scripted input do not
    // disturb the comparison of their order.
    std::vector<HeadlessEventKind> lifecycle;
    for (const HeadlessEvent& event : system.Events()) {
        if (event.kind == HeadlessEventKind::DialogCreated || event.kind == HeadlessEventKind::DialogShown ||
            event.kind == HeadlessEventKind::DialogHidden || event.kind == HeadlessEventKind::DialogEnded ||
            event.kind == HeadlessEventKind::DialogDestroyed) {
            lifecycle.push_back(event.kind);
            EXPECT_EQ(event.templateId, 101);
            EXPECT_EQ(event.caption, "Kesk Launcher");
        }
    }
    const std::vector<HeadlessEventKind> expected = {
        HeadlessEventKind::DialogCreated, HeadlessEventKind::DialogShown, HeadlessEventKind::DialogHidden,
        HeadlessEventKind::DialogEnded, HeadlessEventKind::DialogDestroyed};
    EXPECT_EQ(lifecycle, expected);
}

TEST_F(HeadlessScriptTest, ADialogEndedInInitIsNeverShown) {
    // No step is queued: if the dialog went on to its loop, it would be reported as waiting for
    // input and the test would fail.
    controller.onInit = [](Dialog& d) { d.End(5); };
    EXPECT_EQ(system.RunModal(LogOnDescription(), controller), 5);
    EXPECT_TRUE(system.EventsOf(HeadlessEventKind::DialogShown).empty());
}

TEST_F(HeadlessScriptTest, NestedDialogsAndBoxesTakeTheScriptInTurn) {
    TestController settings;
    settings.onCommand = [](Dialog& d, std::int32_t id, std::uint32_t) { d.End(id); };
    std::int32_t nested = 0;
    std::int32_t answer = 0;
    controller.onCommand = [&](Dialog& d, std::int32_t id, std::uint32_t) {
        if (id == 1024) {
            // Runs a second modal loop inside the outer dialog's command handler. The outer click
            // has been taken by then, so the steps that remain go to the nested dialog until it
            // ends.
            nested = d.System().RunModal(OkCancelDescription(), settings, &d);
            answer = d.MessageBox("Log on again?", "Kesk Launcher", MessageBoxButtons::RetryCancel,
                                  MessageBoxIcon::Warning);
            d.End(0);
        }
    };
    // The click opens the nested dialog, where control 1 is a button and refuses the text. The
    // script carries on after that failure, and Escape arrives as IDCANCEL, which the settings
    // handler passes to End.
    system.QueueClick(1024).QueueType(1, "not an edit").QueueEscape();
    // The answer names a piece of the expected text and a piece of the expected caption: "again"
    // is in "Log on again?" and "Kesk" in "Kesk Launcher".
    system.AnswerBox(IDRETRY, "again", "Kesk");
    expectFailures = true;  // typing into a button is refused

    EXPECT_EQ(system.RunModal(LogOnDescription(), controller), 0);
    EXPECT_EQ(nested, IDCANCEL);
    EXPECT_EQ(answer, IDRETRY);
    ASSERT_EQ(system.Failures().size(), 1u);
    EXPECT_NE(system.Failures()[0].find("control of the wrong kind"), std::string::npos);

    const auto boxes = system.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Kesk Launcher");
    EXPECT_EQ(boxes[0].text, "Log on again?");
    EXPECT_EQ(boxes[0].buttons, MessageBoxButtons::RetryCancel);
    EXPECT_EQ(boxes[0].icon, MessageBoxIcon::Warning);
    // The box carries the template id of the dialog that opened it, the outer 101, not that of the
    // nested one.
    EXPECT_EQ(boxes[0].templateId, 101);
}

TEST_F(HeadlessScriptTest, AModalDialogLeftWithoutInputIsClosedRatherThanHanging) {
    controller.onCommand = [](Dialog& d, std::int32_t id, std::uint32_t) {
        if (id == IDCANCEL) {
            d.End(9);
        }
    };
    // With nothing queued, the run reports a failure and then cancels through the controller. The
    // result is therefore the handler's 9 and not IDCANCEL.
    expectFailures = true;
    EXPECT_EQ(system.RunModal(LogOnDescription(), controller), 9);
    ASSERT_EQ(system.Failures().size(), 1u);
    EXPECT_NE(system.Failures()[0].find("waits for input"), std::string::npos);

    // Unattended, the same is no failure; a dialog that refuses to close still ends.
    HeadlessDialogSystem::Options options;
    // Without strict the message goes to stderr and is not kept as a failure, so the test captures
    // stderr to see it.
    options.strict = false;
    HeadlessDialogSystem unattended(options);
    TestController stubborn;
    // Returning true takes the close as handled without ending the dialog. The system asks once,
    // as the count of closes shows, and then ends the run itself with IDCANCEL.
    stubborn.onClose = [](Dialog&) { return true; };
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(unattended.RunModal(LogOnDescription(), stubborn), IDCANCEL);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("closing it"), std::string::npos);
    EXPECT_TRUE(unattended.Failures().empty());
    EXPECT_EQ(stubborn.closes, 1);
}

TEST_F(HeadlessScriptTest, BoxesWithoutAScriptedAnswerGetTheirSafeAnswer) {
    struct Case {
        MessageBoxButtons buttons;
        std::int32_t answer;
    };
    // Where there is a choice, the answer is the one that declines or gives up: No, Cancel or
    // Abort, never Yes or Retry. A box with a single button can only give IDOK.
    const Case cases[] = {
        {MessageBoxButtons::Ok, IDOK},
        {MessageBoxButtons::OkCancel, IDCANCEL},
        {MessageBoxButtons::YesNo, IDNO},
        {MessageBoxButtons::RetryCancel, IDCANCEL},
        {MessageBoxButtons::AbortRetryIgnore, IDABORT},
    };
    HeadlessDialogSystem::Options options;
    options.strict = false;
    options.echoMessageBoxes = true;
    HeadlessDialogSystem unattended(options);
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        // The text holds its last letter as the single byte E9, which has to come out as the two
        // bytes C3 A9.
        EXPECT_EQ(
            unattended.MessageBox(nullptr, "Caf\xE9", "Kesk Update Client", c.buttons, MessageBoxIcon::Error),
            c.answer);
        const std::string echoed = ::testing::internal::GetCapturedStderr();
        // The terminal gets UTF-8.
        EXPECT_NE(echoed.find("[Kesk Update Client] Caf\xC3\xA9 (error, "), std::string::npos) << echoed;
        EXPECT_NE(echoed.find("-> " + std::string(ResultName(c.answer))), std::string::npos) << echoed;
    }
    EXPECT_TRUE(unattended.Failures().empty());
    EXPECT_EQ(unattended.MessageBoxes().size(), std::size(cases));
}

// As the real backend's: a quit signal ends the modal loop (the dialog is
// cancelled) and a scripted wait inside it, and nothing more is asked after it.
TEST_F(HeadlessScriptTest, AQuitSignalEndsTheModalLoopAndAsksNothingMore) {
    // The signal is set through free functions and not on one system, so it would outlast this
    // test. A destructor clears it even when the test is left early.
    struct Cleared {
        ~Cleared() { ClearQuitSignal(); }
    } cleared;
    // The first step raises the signal, the wait behind it is given up, and the click on 1024 is
    // never delivered.
    system.QueueCall([](Dialog&) { RequestQuitFromSignal(); });
    // Never met: without the signal the wait fails when its time is up.
    system.QueueWaitUntil([](Dialog&) { return false; }, 5s);
    system.QueueClick(1024);
    EXPECT_EQ(system.RunModal(LogOnDescription(), controller), IDCANCEL);
    // The cancelling does not appear as a command either, unlike in a run left without input,
    // whose handler is sent IDCANCEL.
    EXPECT_TRUE(controller.commands.empty()) << "the script went on after the signal";

    // Both answers would fit, but after the signal the box gives IDNO and the menu 0, and the two
    // answers stay in their queues.
    system.AnswerBox(IDYES);
    system.AnswerMenu(5);
    EXPECT_EQ(system.MessageBox(nullptr, "Wait for another 30 seconds?", "Setup", MessageBoxButtons::YesNo,
                                MessageBoxIcon::Warning),
              IDNO);
    EXPECT_EQ(system.PopupMenu(nullptr, {{5, "Quit"}}, 0, 0), 0);
    EXPECT_EQ(system.PendingAnswers(), 1u);
    EXPECT_EQ(system.PendingMenuAnswers(), 1u);
}

TEST_F(HeadlessScriptTest, WrongOrMissingScriptedAnswersAreFailures) {
    expectFailures = true;
    // "language" does not occur in the box's text, so IDYES is not given although the box has a
    // Yes button; it falls back to IDNO.
    system.AnswerBox(IDYES, "language");
    EXPECT_EQ(system.MessageBox(nullptr, "Unable to read the build version file", "Kesk Launcher",
                                MessageBoxButtons::YesNo, MessageBoxIcon::Error),
              IDNO);
    // Retry is not among the buttons of a Yes/No box. The answer is used up all the same: the next
    // box finds none and is reported as unexpected.
    system.AnswerBox(IDRETRY);
    EXPECT_EQ(
        system.MessageBox(nullptr, "text", "caption", MessageBoxButtons::YesNo, MessageBoxIcon::Question),
        IDNO);
    EXPECT_EQ(system.MessageBox(nullptr, "surprise", "caption", MessageBoxButtons::Ok, MessageBoxIcon::None),
              IDOK);
    ASSERT_EQ(system.Failures().size(), 3u);
    EXPECT_NE(system.Failures()[0].find("build version"), std::string::npos);
    EXPECT_NE(system.Failures()[1].find("not a button"), std::string::npos);
    EXPECT_NE(system.Failures()[2].find("unexpected message box 'caption': surprise"), std::string::npos);
}

TEST_F(HeadlessScriptTest, TimersFollowTheInstalledClock) {
    ManualClock manual;
    // Installed before the timers are set, so that their due times are counted on the manual
    // clock. Being declared after it, this is destroyed first and does not outlive the clock it
    // refers to.
    ScopedClock scoped(manual);
    auto dialog = system.Create(LogOnDescription(), controller);
    dialog->SetTimer(7, 100);
    dialog->SetTimer(8, 1);  // raised to the minimum period
    EXPECT_EQ(dialog->TimerPeriod(8), kMinTimerPeriodMs);
    // Timer 8 stops itself from within its own tick, so it appears once in the list however far
    // the clock moves on.
    controller.onTimer = [](Dialog& d, std::uint32_t id) {
        if (id == 8) {
            d.KillTimer(8);
        }
    };

    // At 99 ms timer 8 is long due and timer 7 is one short of its 100; the next millisecond
    // brings timer 7.
    manual.AdvanceMs(99);
    system.Pump(0ms);
    EXPECT_EQ(controller.timers, std::vector<std::uint32_t>{8});
    manual.AdvanceMs(1);
    system.Pump(0ms);
    EXPECT_EQ(controller.timers, (std::vector<std::uint32_t>{8, 7}));
    // Missed periods come as one tick, as WM_TIMER does.
    manual.AdvanceMs(350);
    system.Pump(0ms);
    EXPECT_EQ(controller.timers, (std::vector<std::uint32_t>{8, 7, 7}));
    // The late tick came at 450 ms and the next period runs from there, to 550. At 549 nothing is
    // due, whereas a fixed grid of 100 ms would have ticked at 500.
    manual.AdvanceMs(99);
    system.Pump(0ms);
    EXPECT_EQ(controller.timers.size(), 3u);

    EXPECT_TRUE(dialog->KillTimer(7));
    // A second kill finds no timer and says so.
    EXPECT_FALSE(dialog->KillTimer(7));
    manual.AdvanceMs(1000);
    system.Pump(0ms);
    EXPECT_EQ(controller.timers.size(), 3u);
}

TEST_F(HeadlessScriptTest, TimersWorkAcrossTheMillisecondWrap) {
    ManualClock manual;
    // This is 16 ms before the 32-bit counter wraps, so a timer of 100 ms falls due at 84. After
    // 10 ms the clock reads 0xFFFFFFFA, which a plain comparison with 84 would take for overdue.
    // After 50 ms it reads 34, still early, and after 100 ms exactly 84.
    manual.SetMilliTime(0xFFFFFFF0u);
    ScopedClock scoped(manual);
    auto dialog = system.Create(LogOnDescription(), controller);
    dialog->SetTimer(1, 100);  // due after the wrap
    manual.AdvanceMs(10);      // still before it
    system.FireDueTimers();
    manual.AdvanceMs(40);
    system.FireDueTimers();
    EXPECT_TRUE(controller.timers.empty());
    manual.AdvanceMs(50);
    system.FireDueTimers();
    EXPECT_EQ(controller.timers.size(), 1u);
}

TEST_F(HeadlessScriptTest, PostsFromAWorkerArriveInOrderWithTheirTexts) {
    auto dialog = system.Create(LogOnDescription(), controller);
    constexpr int kCount = 500;
    // The poster is copied into the thread, which then never touches the dialog itself. The result
    // of PostText is not looked at, so a refused post would show as a count that never reaches
    // kCount.
    std::thread worker([poster = dialog->Poster()] {
        for (int i = 0; i < kCount; ++i) {
            poster.PostText(0x8001, static_cast<std::uint64_t>(i), "file " + std::to_string(i));
        }
    });
    EXPECT_TRUE(system.PumpUntil([&] { return controller.posted.size() == kCount; }, 10s));
    // Joined before the first ASSERT: a fatal assertion returns from the test, and destroying a
    // thread that is still joinable ends the program.
    worker.join();
    ASSERT_EQ(controller.posted.size(), static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(controller.posted[i].wParam, static_cast<std::uint64_t>(i));
        EXPECT_EQ(controller.posted[i].text, "file " + std::to_string(i));
    }
}

TEST_F(HeadlessScriptTest, PostingIsBoundedAndFailsOnceTheDialogIsGone) {
    auto dialog = system.Create(LogOnDescription(), controller);
    const DialogPoster poster = dialog->Poster();
    for (std::size_t i = 0; i < kMaxPostedMessages; ++i) {
        ASSERT_TRUE(poster.Post(0x8002, 0, static_cast<std::int64_t>(i)));
    }
    // The queue is full, so one more is refused. Once WaitForPosted has delivered the waiting
    // messages there is room again.
    EXPECT_FALSE(poster.Post(0x8002));
    EXPECT_EQ(system.WaitForPosted(*dialog, 1s), kMaxPostedMessages);
    EXPECT_TRUE(poster.Post(0x8002));

    // The poster outlives its dialog and then returns false, as does one that never belonged to a
    // dialog.
    dialog.reset();
    EXPECT_FALSE(poster.Post(0x8002));
    EXPECT_FALSE(DialogPoster().Post(1));
}

TEST_F(HeadlessScriptTest, AHandlerThatPostsAgainDoesNotHoldTheLoop) {
    auto dialog = system.Create(LogOnDescription(), controller);
    controller.onPosted = [](Dialog& d, const PostedMessage& m) { d.Post(m.message); };
    dialog->Post(0x400);
    // A pump delivers what was waiting when it began and leaves what a handler posts meanwhile for
    // the next one. Were it to run until the queue was empty, this handler would keep it there for
    // ever.
    system.Pump(0ms);
    EXPECT_EQ(controller.posted.size(), 1u);
    system.Pump(0ms);
    EXPECT_EQ(controller.posted.size(), 2u);
}

TEST_F(HeadlessScriptTest, PumpPerformsQueuedStepsAndStopsOnceQuitIsPosted) {
    auto dialog = system.Create(OkCancelDescription(), controller);
    controller.onCommand = [](Dialog& d, std::int32_t id, std::uint32_t) { d.System().PostQuit(id); };
    system.QueueClick(IDCANCEL);
    // No dialog is shown yet: the step waits for one.
    EXPECT_TRUE(system.Pump(0ms));
    EXPECT_EQ(system.PendingSteps(), 1u);
    EXPECT_TRUE(controller.commands.empty());

    dialog->ShowDialog(true);
    // Now that a dialog is shown, the waiting click is taken, its handler posts the quit, and the
    // same pump already returns false. The quit stays posted, so later pumps return false as well.
    EXPECT_FALSE(system.Pump(0ms));
    EXPECT_TRUE(system.QuitPosted());
    EXPECT_EQ(system.QuitCode(), IDCANCEL);
    EXPECT_FALSE(system.Pump(0ms));
}

// The update client's shape: a hidden modeless dialog, a worker that posts
// texts and progress, a loop that pumps until the worker is done.
TEST_F(HeadlessScriptTest, AWorkerDrivesAModelessStatusDialog) {
    DialogDescription description;
    description.templateId = 1;
    description.width = 280;
    description.height = 160;
    description.style = DialogStyle::Centre;
    description.controls = {
        {1021, ControlKind::StaticText, {10, 10, 260, 14}, "", ControlStyle::Centre},
        {1014, ControlKind::ProgressBar, {10, 40, 260, 14}, "", ControlStyle::None},
    };
    // The worker and this handler agree on the parameters: wParam names the control, and the new
    // value is the text for 0x8001 or lParam for 0x8002.
    controller.onPosted = [](Dialog& d, const PostedMessage& m) {
        if (m.message == 0x8001) {
            d.SetText(static_cast<std::int32_t>(m.wParam), m.text);
        } else if (m.message == 0x8002) {
            d.SetProgressPosition(static_cast<std::int32_t>(m.wParam), static_cast<std::int32_t>(m.lParam));
        }
    };
    auto dialog = system.Create(description, controller);
    dialog->SetCaption("Kesk Update Client");
    dialog->SetProgressRange(1014, 0, 1000);

    std::atomic<int> phase{1};
    std::thread worker([&phase, poster = dialog->Poster()] {
        for (int file = 1; file <= 4; ++file) {
            poster.PostText(0x8001, 1021, "file" + std::to_string(file) + ".dat");
            // The fourth file gives 4 * 250 = 1000, the top of the range set above.
            poster.Post(0x8002, 1014, file * 250);
        }
        poster.PostText(0x8001, 1021, "Moving...");
        // Set after the last post, so whoever reads 3 knows that all the messages have been
        // posted, though not that they have been delivered.
        phase = 3;
    });
    dialog->ShowDialog(true);
    while (system.Pump(5ms) && phase != 3) {
    }
    worker.join();
    // The loop may see phase 3 when the last posts came after its final pump. With the worker
    // joined, one more pump delivers what is left before the checks.
    system.Pump(0ms);

    EXPECT_EQ(dialog->Text(1021), "Moving...");
    EXPECT_EQ(dialog->Progress(1014)->position, 1000);
    const std::vector<std::string> texts = {"file1.dat", "file2.dat", "file3.dat", "file4.dat", "Moving..."};
    EXPECT_EQ(system.TextsSet(1021), texts);
    // Centred on a screen 1024 wide: (1024 - 280) / 2 = 372.
    EXPECT_EQ(dialog->Bounds().x, (1024 - 280) / 2);
}

TEST_F(HeadlessScriptTest, AScriptedWaitHoldsUntilPostedMessagesMeetTheCondition) {
    controller.onPosted = [](Dialog& d, const PostedMessage& m) {
        d.SetProgressPosition(1014, static_cast<std::int32_t>(m.lParam));
    };
    controller.onCommand = [](Dialog& d, std::int32_t id, std::uint32_t) { d.End(id); };
    std::thread worker;
    // RunModal does not return until the dialog ends, so the worker has to be started from inside
    // the run. Its thread object lives in the test, which joins it afterwards.
    controller.onInit = [&worker](Dialog& d) {
        worker = std::thread([poster = d.Poster()] {
            for (int p = 10; p <= 100; p += 10) {
                std::this_thread::sleep_for(1ms);
                poster.Post(0x8002, 0, p);
            }
        });
    };
    // The wait holds back the click, which would otherwise end the dialog before the posts
    // arrived. Position 100 comes with the tenth and last post, so all ten have been delivered by
    // then.
    system.QueueWaitUntil([](Dialog& d) { return d.Progress(1014)->position == 100; }).QueueClick(2);
    EXPECT_EQ(system.RunModal(LogOnDescription(), controller), 2);
    worker.join();
    EXPECT_EQ(controller.posted.size(), 10u);

    // A wait that can never be met times out as a failure.
    expectFailures = true;
    TestController other;
    other.onCommand = [](Dialog& d, std::int32_t id, std::uint32_t) { d.End(id); };
    // The time-out is recorded as a failure but does not end the run: the click behind it is still
    // performed and gives the result 1.
    system.QueueWaitUntil([](Dialog&) { return false; }, 20ms).QueueClick(1);
    EXPECT_EQ(system.RunModal(OkCancelDescription(), other), 1);
    ASSERT_EQ(system.Failures().size(), 1u);
    EXPECT_NE(system.Failures()[0].find("timed out"), std::string::npos);
}

}  // namespace
}  // namespace platform
