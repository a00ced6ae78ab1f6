// The notepad's stored state: loading with its ranges and defaults, the
// height cut, the placeholder and an empty text kept as empty.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/ui/ScrollView.h"
#include "client/ui/TextField.h"
#include "client/windows/chat/NotepadWindow.h"
#include "client/windows/chat/tests/ChatTestSupport.h"
#include "core/SettingNames.h"

namespace client {
namespace {

namespace setting = core::setting;

// Tests open and close the notepad through this fixture. The unique_ptr owns the window and the
// manager is given only a raw pointer, so the window has to leave the manager before it is
// destroyed.
class NotepadWindowTest : public chattest::ChatUiTest {
protected:
    ~NotepadWindowTest() override { Close(); }

    // Closes a notepad still open first, which saves it, so the new one loads that state. The size
    // and hidden flag set before LoadState are the ones the first-use test expects back. The
    // returned reference dies with the next Open or Close.
    NotepadWindow& Open() {
        Close();
        notepad = std::make_unique<NotepadWindow>("Notepad");
        notepad->SetSize(300, 200);
        notepad->SetVisible(false);
        manager->AddChild(notepad.get());
        notepad->LoadState();
        return *notepad;
    }
    void Close() {
        if (notepad) {
            notepad->SaveState();
            manager->RemoveChild(notepad.get());
            notepad.reset();
        }
    }
    std::string StoredText() const {
        char buffer[4096] = {};
        return settings_.ReadStringBuf(setting::kNotepadContent, buffer, sizeof buffer) ? buffer : "<none>";
    }

    std::unique_ptr<NotepadWindow> notepad;
};

TEST_F(NotepadWindowTest, FirstUseIsHiddenAtTheDefaultsWithThePlaceholder) {
    NotepadWindow& pad = Open();
    EXPECT_EQ(pad.GetWidth(), 300);
    EXPECT_EQ(pad.GetHeight(), 200);
    EXPECT_EQ(pad.GetOffsetX(), 0);
    EXPECT_EQ(pad.GetOffsetY(), 0);
    EXPECT_FALSE(pad.IsVisible());
    EXPECT_EQ(pad.Text().GetAnsiText(), NotepadWindow::kPlaceholder);
    EXPECT_EQ(NotepadWindow::kPlaceholder.size(), 90u);
    EXPECT_EQ(pad.TextView().GetWidth(), 300 - 25);
    EXPECT_EQ(pad.TextView().GetHeight(), 160);
}

TEST_F(NotepadWindowTest, StoredValuesAreClampedToTheDesktop) {
    struct Case {
        std::int32_t width, height, x, y;
        std::int32_t expectWidth, expectHeight, expectX, expectY;
    };
    // Row one grows 100 by 50 to 250 by 100 and pulls x back from 2000 to 774, flush with the
    // right edge. In row three a width of 2000 is cut to the desktop's 1024, which leaves 0 as the
    // sole x. Row four is in range and comes back unchanged.
    const Case cases[] = {
        {100, 50, 2000, 0, 250, 100, 1024 - 250, 0},
        // 600 high on a 768 desktop: a 440 window whose y range still uses 600.
        {300, 600, 0, 500, 300, 440, 0, 168},
        {2000, 200, 900, 10, 1024, 200, 0, 10},
        {400, 300, 500, 400, 400, 300, 500, 400},
    };
    for (const Case& c : cases) {
        settings_.WriteLong(setting::kNotepadWindowWidth, c.width);
        settings_.WriteLong(setting::kNotepadWindowHeight, c.height);
        settings_.WriteLong(setting::kNotepadWindowXPos, c.x);
        settings_.WriteLong(setting::kNotepadWindowYPos, c.y);
        NotepadWindow& pad = Open();
        EXPECT_EQ(pad.GetWidth(), c.expectWidth) << c.width;
        EXPECT_EQ(pad.GetHeight(), c.expectHeight) << c.height;
        EXPECT_EQ(pad.GetOffsetX(), c.expectX) << c.x;
        EXPECT_EQ(pad.GetOffsetY(), c.expectY) << c.y;
        notepad->SetSize(c.expectWidth, c.expectHeight);
        manager->RemoveChild(notepad.get());
        notepad.reset();  // unsaved: the next case reads its own values
    }
}

TEST_F(NotepadWindowTest, NotesAndVisibilitySurviveAndAnEmptyTextStaysEmpty) {
    NotepadWindow& pad = Open();
    pad.SetVisible(true);
    pad.Text().SetText("line one\nline two");
    Close();
    EXPECT_EQ(StoredText(), "line one\nline two");
    EXPECT_EQ(settings_.ReadLong(setting::kNotepadWindowVisible, 0, 1, -1), 1);
    NotepadWindow& again = Open();
    EXPECT_TRUE(again.IsVisible());
    EXPECT_EQ(again.Text().GetAnsiText(), "line one\nline two");
    again.Text().SetText("");
    Close();
    EXPECT_EQ(StoredText(), "");
    // The read now succeeds with an empty string, so the placeholder of a first use must not come
    // back.
    EXPECT_TRUE(Open().Text().GetText().empty());
}

TEST_F(NotepadWindowTest, ATooLongStoredTextLeavesThePlaceholder) {
    // With its terminator this text needs 4097 bytes, one more than a 4096-byte buffer holds.
    settings_.WriteString(setting::kNotepadContent, std::string(4096, 'n'));
    EXPECT_EQ(Open().Text().GetAnsiText(), NotepadWindow::kPlaceholder);
    manager->RemoveChild(notepad.get());
    notepad.reset();  // nothing stored is lost
    EXPECT_EQ(StoredText(), "<none>");
}

TEST_F(NotepadWindowTest, ClosingHidesItAndDropsTheFocus) {
    NotepadWindow& pad = Open();
    pad.SetVisible(true);
    manager->SetFocus(&pad.Text());
    pad.OnWindowCloseRequested(&pad);
    EXPECT_FALSE(pad.IsVisible());
    EXPECT_EQ(manager->GetFocus(), nullptr);
}

TEST_F(NotepadWindowTest, CharactersAboveTheAnsiRangeAreRefused) {
    NotepadWindow& pad = Open();
    // Emptied so that the result holds typed characters alone; the refused one leaves no
    // substitute behind.
    pad.Text().SetText("");
    manager->SetFocus(&pad.Text());
    manager->KeyChar(u'a');
    manager->KeyChar(u'\u4e2d');
    EXPECT_EQ(pad.Text().GetText(), u"a");
}

}  // namespace
}  // namespace client
