// The window list walks its windows in the orders of the registration rows,
// whatever order the rows are written in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/ingame/InGameWindowList.h"
#include "client/ingame/tests/FakeInGameHost.h"

namespace {

using client::InGameWindow;
using client::InGameWindowList;
using client::InGameWindowRow;
using client::ViewType;
using client::ViewWindows;

using NoHost = ingametest::FakeInGameHost;

// Notes every call as "what:name"; answers the pointer and F1 as told.
class RecordingWindow final : public InGameWindow {
public:
    // The log is held by reference, so all windows of a test write into one list, and the order of
    // calls across windows can be compared.
    RecordingWindow(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}

    void Create(client::InGameHost&) override { Note("create"); }
    void Save() override { Note("save"); }
    void Destroy() override { Note("destroy"); }
    void Drop() override { Note("drop"); }
    void Raise() override { Note("raise"); }
    void ShowInGameUI(bool shown) override { Note(shown ? "show" : "hide"); }
    void OnViewChanged(ViewType, ViewWindows) override { Note("view"); }
    bool HoldsPointer() const override {
        Note("pointer");
        return holdsPointer;
    }
    void Step() override { Note("step"); }
    std::optional<std::int32_t> ContextHelpPage() const override {
        Note("help");
        return helpPage;
    }
    void OnViewDrawn() override { Note("drawn"); }
    bool OnOrderReply(bool, std::string_view, client::AgentId) override {
        Note("reply");
        return takesReplies;
    }

    bool holdsPointer = false;
    bool takesReplies = false;
    std::optional<std::int32_t> helpPage;

private:
    // Const and yet appending: the const covers the reference, not the vector behind it.
    // HoldsPointer and ContextHelpPage are const and need this to be noted too.
    void Note(const char* what) const { log_.push_back(std::string(what) + ":" + name_); }

    std::string name_;
    std::vector<std::string>& log_;
};

class InGameWindowListTest : public testing::Test {
protected:
    // Three windows whose ranks put them in a different order for every walk.
    InGameWindowRow Row(const std::string& name, std::int32_t create, std::int32_t pointer,
                        std::int32_t raise, std::int32_t save, std::int32_t help = 0,
                        std::int32_t refresh = 0) {
        // The values follow the order of InGameWindowRow's fields, not the order of this helper's
        // use: name, factory, then the ranks for create, pointer, raise, save, help and refresh.
        return {name,
                [this, name] {
                    // The name is captured by value because the factory runs later, when the list
                    // is built, and the string passed to Row may be gone by then.
                    auto window = std::make_unique<RecordingWindow>(name, log);
                    // The raw pointer is noted before ownership passes to the list. Indexes follow
                    // the order in which the factories run, which is the order of the rows, not of
                    // the create ranks.
                    windows.push_back(window.get());
                    return window;
                },
                create,
                pointer,
                raise,
                save,
                help,
                refresh};
    }
    // Empties the log as it hands it out, so each expectation sees only the calls made since the
    // last Take.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    // Not owned: the pointers are good only while the test's list lives.
    std::vector<RecordingWindow*> windows;
    NoHost host;
};

TEST_F(InGameWindowListTest, EachWalkFollowsItsRanksAndNotTheOrderOfTheRows) {
    const InGameWindowRow rows[] = {
        Row("a", 30, 20, 0, 10),
        Row("b", 10, 30, 50, 30),
        Row("c", 20, 10, 40, 20),
    };
    InGameWindowList list(rows);
    ASSERT_EQ(list.Size(), 3u);

    // Creating makes two walks: all creates by create rank (b 10, c 20, a 30), then all raises by
    // raise rank (a 0, c 40, b 50).
    list.Create(host);
    EXPECT_EQ(Take(), (std::vector<std::string>{"create:b", "create:c", "create:a", "raise:a", "raise:c",
                                                "raise:b"}));
    // Nobody holds the pointer, so the walk asks all three by pointer rank: c 10, a 20, b 30.
    EXPECT_FALSE(list.PointerOverWindow());
    EXPECT_EQ(Take(), (std::vector<std::string>{"pointer:c", "pointer:a", "pointer:b"}));
    // Stepping has no rank of its own and goes by the create ranks, as do the view change and the
    // show or hide below.
    list.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"step:b", "step:c", "step:a"}));
    list.OnViewChanged(client::kViewDetail, ViewWindows::Show);
    list.ShowInGameUI(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"view:b", "view:c", "view:a", "hide:b", "hide:c", "hide:a"}));
    // Each window is saved and destroyed before the next one is saved.
    list.Save();
    EXPECT_EQ(Take(), (std::vector<std::string>{"save:a", "destroy:a", "save:c", "destroy:c", "save:b",
                                                "destroy:b"}));
    // A session ending inside the game drops the last made first.
    list.Drop();
    // The create order b, c, a walked backwards.
    EXPECT_EQ(Take(), (std::vector<std::string>{"drop:a", "drop:c", "drop:b"}));
}

TEST_F(InGameWindowListTest, ThePointerStopsAtTheFirstWindowThatHoldsIt) {
    const InGameWindowRow rows[] = {Row("a", 10, 30, 0, 10), Row("b", 20, 20, 0, 20),
                                    Row("c", 30, 10, 0, 30)};
    InGameWindowList list(rows);
    // b has pointer rank 20, between c at 10 and a at 30, so c is asked first and a must not be
    // asked at all.
    windows[1]->holdsPointer = true;
    EXPECT_TRUE(list.PointerOverWindow());
    EXPECT_EQ(Take(), (std::vector<std::string>{"pointer:c", "pointer:b"}));

    windows[1]->holdsPointer = false;
    EXPECT_FALSE(list.PointerOverWindow());
}

// F1 and the frame's refresh each follow their own ranks: reordering one leaves the other be.
TEST_F(InGameWindowListTest, HelpAndTheFramesRefreshEachFollowTheirOwnRanks) {
    // Create order a, b, c; pointer order c, b, a; help order b, a, c; refresh order c, a, b.
    const InGameWindowRow rows[] = {Row("a", 10, 30, 0, 10, 20, 20), Row("b", 20, 20, 0, 20, 10, 30),
                                    Row("c", 30, 10, 0, 30, 30, 10)};
    InGameWindowList list(rows);
    struct Case {
        const char* what;
        // Pages for windows a, b and c by index; the walk asks them as b, a, c.
        std::optional<std::int32_t> pages[3];
        std::optional<std::int32_t> page;
        std::vector<std::string> asked;
    };
    // In the first case all three have a page, and b's 5 wins because its help rank 10 is the
    // lowest. In the second a and b have none, so the walk reaches c and its 9. The empty braces
    // of the last case leave all three pages unset.
    const Case cases[] = {
        {"the lowest help rank that answers", {3, 5, 9}, 5, {"help:b"}},
        {"a rank passed over when it has no page",
         {std::nullopt, std::nullopt, 9},
         9,
         {"help:b", "help:a", "help:c"}},
        {"none at all", {}, std::nullopt, {"help:b", "help:a", "help:c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t i = 0; i < 3; ++i) {
            // Every window is set again in each round, so no page is left over from the case
            // before.
            windows[i]->helpPage = c.pages[i];
        }
        // c also has the lowest pointer rank, 10, so a help walk that went by the pointer's order
        // would ask it first and fail the expected order.
        windows[2]->holdsPointer = true;  // holding the pointer decides nothing here
        EXPECT_EQ(list.ContextHelpPage(), c.page);
        EXPECT_EQ(Take(), c.asked);
    }
    // Refresh ranks c 10, a 20, b 30: neither the create, the pointer nor the help order.
    list.BroadcastViewDrawn();
    EXPECT_EQ(Take(), (std::vector<std::string>{"drawn:c", "drawn:a", "drawn:b"}));
}

TEST_F(InGameWindowListTest, AnEventWithAnAnswerStopsAtTheWindowThatTakesIt) {
    const InGameWindowRow rows[] = {Row("a", 20, 10, 0, 10), Row("b", 10, 20, 0, 20),
                                    Row("c", 30, 30, 0, 30)};
    InGameWindowList list(rows);
    // Replies go by create rank (b 10, a 20, c 30). With no taker every window is asked and the
    // answer is false.
    EXPECT_FALSE(list.BroadcastOrderReply(true, "", client::AgentId{}));
    EXPECT_EQ(Take(), (std::vector<std::string>{"reply:b", "reply:a", "reply:c"}));
    // windows[0] is a, the first row, though b is created before it. Once a takes the reply, c is
    // no longer asked.
    windows[0]->takesReplies = true;
    EXPECT_TRUE(list.BroadcastOrderReply(false, "refused", client::AgentId{}));
    EXPECT_EQ(Take(), (std::vector<std::string>{"reply:b", "reply:a"}));
    // Nobody frames the status page here: it is not drawn.
    client::StatusPagePanels page;
    EXPECT_FALSE(list.BroadcastStatusPage(page));
}

TEST_F(InGameWindowListTest, EqualRanksKeepTheRowsOrderAndAWindowNotMadeIsLeftOut) {
    InGameWindowRow absent = Row("absent", 1, 1, 1, 1);
    // Replacing the factory means this row adds nothing to `windows`, so windows[0] is still a.
    // Its rank 1 would put it first in every walk, where a null window would be met at once.
    absent.make = [] { return std::unique_ptr<InGameWindow>(); };
    const InGameWindowRow rows[] = {Row("a", 10, 10, 10, 10), absent, Row("b", 10, 10, 10, 10)};
    InGameWindowList list(rows);
    list.Create(host);
    list.Save();
    EXPECT_EQ(Take(), (std::vector<std::string>{"create:a", "create:b", "raise:a", "raise:b", "save:a",
                                                "destroy:a", "save:b", "destroy:b"}));
    // Two windows have the type asked for; the first one is returned.
    EXPECT_EQ(list.Find<RecordingWindow>(), windows[0]);
}

}  // namespace
