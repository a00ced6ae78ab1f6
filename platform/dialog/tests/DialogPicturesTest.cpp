// Pictures, canvases, edit limits, the folder browser and answering boxes by
// a function, seen through the headless backend.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "platform/dialog/Dialog.h"
#include "platform/dialog/HeadlessDialogSystem.h"
#include "platform/dialog/tests/DialogFixtures.h"

namespace platform {
namespace {

using testing::TestController;

// Has one control of each kind the tests below need. The static text and the edit also serve as
// wrong targets for pictures, and the picture control as a wrong target for drawings.
DialogDescription WizardLikeDescription() {
    using K = ControlKind;
    using S = ControlStyle;
    DialogDescription d;
    d.templateId = 101;
    d.caption = "Setup";
    d.width = 300;
    d.height = 200;
    d.controls = {
        {1100, K::Canvas, {0, 0, 120, 150}, "", S::None},
        {1101, K::Picture, {130, 10, 60, 40}, "", S::None},
        {1028, K::Button, {200, 10, 80, 50}, "", S::None},
        {1015, K::Edit, {130, 70, 150, 20}, "", S::None},
        {1005, K::StaticText, {130, 100, 150, 20}, "text", S::None},
        {1000, K::DefaultButton, {200, 160, 80, 24}, "Next", S::None},
    };
    return d;
}

// Fills three bytes per pixel, so the byte count matches the size: 60 x 40 gives 7200 bytes. Tests
// spoil the result on purpose to get a picture that must be refused.
Picture Solid(std::int32_t width, std::int32_t height) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.assign(static_cast<std::size_t>(width * height * 3), 0x80);
    return picture;
}

// Starts each test with a shown dialog and an empty list of failures. The handler collects failure
// messages, so a test can count the ones it provokes.
class DialogPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        system.SetFailureHandler([this](const std::string& message) { failures.push_back(message); });
        dialog = system.Create(WizardLikeDescription(), controller);
        ASSERT_NE(dialog, nullptr);
        dialog->ShowDialog(true);
    }

    // The system and the controller are declared before the dialog, so they are destroyed after
    // it.
    HeadlessDialogSystem system;
    TestController controller;
    std::unique_ptr<Dialog> dialog;
    std::vector<std::string> failures;
};

TEST_F(DialogPicturesTest, PicturesGoOnPictureControlsAndButtonsOnlyAndMustCheckOut) {
    EXPECT_TRUE(dialog->SetPicture(1101, Solid(60, 40)));
    EXPECT_TRUE(dialog->SetPicture(1028, Solid(60, 40)));
    EXPECT_FALSE(dialog->SetPicture(1005, Solid(60, 40))) << "a static text";
    EXPECT_FALSE(dialog->SetPicture(1015, Solid(60, 40))) << "an edit";

    // A 4 x 4 picture needs 48 bytes; with 47 the size and the data disagree.
    Picture shortBytes = Solid(4, 4);
    shortBytes.rgb.pop_back();
    EXPECT_FALSE(dialog->SetPicture(1101, shortBytes));
    EXPECT_FALSE(dialog->SetPicture(1101, Solid(kMaxPictureExtent + 1, 1)));
    EXPECT_FALSE(dialog->SetPicture(1101, Picture{-1, 2, {}}));
    ASSERT_NE(dialog->PictureOf(1101), nullptr);
    EXPECT_EQ(dialog->PictureOf(1101)->width, 60) << "a refused picture keeps the old one";

    EXPECT_TRUE(dialog->SetPicture(1101, Picture{}));
    EXPECT_EQ(dialog->PictureOf(1101), nullptr) << "an empty picture removes it";

    // Three calls succeeded: two pictures set and one removed. The refused ones leave no event. An
    // event carries the width in value and the height in maximum, and the removal shows as width
    // 0.
    const auto events = system.EventsOf(HeadlessEventKind::PictureSet);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].control, 1101);
    EXPECT_EQ(events[0].value, 60);
    EXPECT_EQ(events[0].maximum, 40);
    EXPECT_EQ(events[2].value, 0);
}

TEST_F(DialogPicturesTest, CanvasesKeepWhatTheyDrawAndEveryRepaintIsRecorded) {
    // The length 11 covers "Step", the NUL and "hidden"; without it the string would stop at the
    // NUL before reaching the dialog, and the cut would go untested.
    const Drawing drawing = {DrawOp::Text(30, 20, std::string("Step\0hidden", 11)),
                             DrawOp::Triangle({8, 20}, {8, 32}, {20, 26})};
    EXPECT_TRUE(dialog->SetDrawing(1100, drawing));
    // The same drawing again still counts as a repaint, hence two events below.
    EXPECT_TRUE(dialog->SetDrawing(1100, drawing));
    ASSERT_NE(dialog->DrawingOf(1100), nullptr);
    ASSERT_EQ(dialog->DrawingOf(1100)->size(), 2u);
    EXPECT_EQ((*dialog->DrawingOf(1100))[0].text, "Step") << "texts end at a NUL";
    EXPECT_EQ((*dialog->DrawingOf(1100))[1], drawing[1]);
    EXPECT_EQ(system.EventsOf(HeadlessEventKind::DrawingSet).size(), 2u);

    EXPECT_FALSE(dialog->SetDrawing(1101, drawing)) << "not a canvas";
    EXPECT_EQ(dialog->DrawingOf(1101), nullptr);
    // One operation over the bound refuses the whole drawing, and the two operations set before
    // stay.
    EXPECT_FALSE(dialog->SetDrawing(1100, Drawing(kMaxDrawOps + 1)));
    EXPECT_EQ(dialog->DrawingOf(1100)->size(), 2u);
}

// With a limit of 5, typing "/home/player" leaves "/home", while SetText stores all 12 characters.
// The refused calls, on a static text and with a limit of 0, leave no event, so just one is
// recorded.
TEST_F(DialogPicturesTest, TypingStopsAtTheEditLimitButTheProgramMaySetMore) {
    EXPECT_FALSE(dialog->SetTextLimit(1005, 5)) << "not an edit";
    EXPECT_FALSE(dialog->SetTextLimit(1015, 0));
    ASSERT_TRUE(dialog->SetTextLimit(1015, 5));
    EXPECT_EQ(system.Type(*dialog, 1015, "/home/player"), InputResult::Done);
    EXPECT_EQ(dialog->Text(1015), "/home");
    dialog->SetText(1015, "/home/player");
    EXPECT_EQ(dialog->Text(1015), "/home/player");
    ASSERT_EQ(system.EventsOf(HeadlessEventKind::TextLimitSet).size(), 1u);
    EXPECT_EQ(system.EventsOf(HeadlessEventKind::TextLimitSet)[0].value, 5);
}

TEST_F(DialogPicturesTest, TheFolderBrowserTakesScriptedAnswersInOrder) {
    // The second argument is matched against the browser's title, and "Select" is enough for
    // "Select a folder". A nullopt answer plays the user cancelling, which is no failure.
    system.AnswerFolderBrowse("/home/player/Games", "Select").AnswerFolderBrowse(std::nullopt);
    EXPECT_EQ(system.BrowseForFolder(dialog.get(), "Select a folder", "/home"), "/home/player/Games");
    EXPECT_EQ(system.BrowseForFolder(dialog.get(), "Select a folder", "/home"), std::nullopt);
    EXPECT_TRUE(failures.empty());

    const auto events = system.EventsOf(HeadlessEventKind::FolderBrowse);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].caption, "Select a folder");
    EXPECT_EQ(events[0].text, "/home/player/Games");
    // The value tells a chosen folder, 1, from a cancelled browser, 0.
    EXPECT_EQ(events[0].value, 1);
    EXPECT_EQ(events[1].value, 0);
}

// The mismatched answer is used up by the first call, so the second finds none left. Both calls
// return nullopt, as a cancel does.
TEST_F(DialogPicturesTest, AnUnexpectedFolderBrowserIsAFailureAndCancels) {
    system.AnswerFolderBrowse("/elsewhere", "Pick the game");
    EXPECT_EQ(system.BrowseForFolder(dialog.get(), "Select a folder", ""), std::nullopt);
    EXPECT_EQ(system.BrowseForFolder(dialog.get(), "Select a folder", ""), std::nullopt);
    EXPECT_EQ(failures.size(), 2u) << "a title mismatch, then no answer at all";

    HeadlessDialogSystem::Options unattended;
    // Without strict, a browser nobody scripted still cancels but is not recorded as a failure.
    unattended.strict = false;
    HeadlessDialogSystem quiet(unattended);
    EXPECT_EQ(quiet.BrowseForFolder(nullptr, "Select a folder", ""), std::nullopt);
    EXPECT_TRUE(quiet.Failures().empty());
}

// Functions are used in the order they were queued, one for each box. The first reads the text and
// caption before it answers; the second gives a button its box does not have, which costs one
// failure and yields IDOK.
TEST_F(DialogPicturesTest, ABoxAnsweredByAFunctionSeesTheBoxAndMustAnswerWithItsButtons) {
    std::string seen;
    system.AnswerBoxBy([&seen](const std::string& text, const std::string& caption) {
        seen = caption + ": " + text;
        return IDRETRY;
    });
    system.AnswerBoxBy([](const std::string&, const std::string&) { return IDYES; });
    EXPECT_EQ(dialog->MessageBox("Disk full", "Error copying file", MessageBoxButtons::AbortRetryIgnore,
                                 MessageBoxIcon::Error),
              IDRETRY);
    EXPECT_EQ(seen, "Error copying file: Disk full");
    EXPECT_TRUE(failures.empty());

    EXPECT_EQ(dialog->MessageBox("Go on?", "Setup", MessageBoxButtons::Ok, MessageBoxIcon::None), IDOK)
        << "Yes is no button of an OK box: the safe answer";
    EXPECT_EQ(failures.size(), 1u);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Covers a dialog ended by the program and not by the script. The worker posts 7 as lParam after
// 30 ms, onPosted ends the dialog with it, and RunModal returns it. The second half shows a wait
// that runs out.
TEST(HeadlessWaitForEndTest, AScriptCanWaitForAProgramToEndItsDialogByItself) {
    HeadlessDialogSystem system;
    std::vector<std::string> failures;
    system.SetFailureHandler([&failures](const std::string& message) { failures.push_back(message); });
    testing::TestController worker;
    std::thread thread;
    worker.onInit = [&thread](Dialog& d) {
        // The thread holds its own poster and not the Dialog reference, so it does not depend on
        // the dialog's lifetime.
        thread = std::thread([poster = d.Poster()] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            poster.Post(0x8002, 0, 7);
        });
    };
    worker.onPosted = [](Dialog& d, const PostedMessage& m) { d.End(static_cast<std::int32_t>(m.lParam)); };
    system.QueueWaitForEnd();
    EXPECT_EQ(system.RunModal(testing::OkCancelDescription(), worker), 7);
    // A thread that is still joinable when destroyed ends the process, so it is joined here,
    // before the test goes on.
    thread.join();
    EXPECT_TRUE(failures.empty());

    testing::TestController idle;
    // Nothing ends this dialog within 20 ms, so the wait reports one failure and the script moves
    // on to the click, which closes the dialog with IDOK. Without the click nothing here would end
    // it.
    system.QueueWaitForEnd(std::chrono::milliseconds(20)).QueueClick(IDOK);
    idle.onCommand = [](Dialog& d, std::int32_t id, std::uint32_t) { d.End(id); };
    EXPECT_EQ(system.RunModal(testing::OkCancelDescription(), idle), IDOK);
    ASSERT_EQ(failures.size(), 1u) << "a dialog that never ends times the wait out";
}

}  // namespace
}  // namespace platform
