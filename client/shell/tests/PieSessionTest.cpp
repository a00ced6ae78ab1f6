// The session's side of the pie menu: replies routed to it, Escape offered
// to it first, view changes closing it, clicks and camera requests selecting.
#include "client/orders/PieManager.h"
#include "client/shell/FrontEnd.h"
#include "client/shell/GameSession.h"
#include "client/shell/RunValues.h"
#include "client/shell/SessionPie.h"
#include "client/shell/SessionServices.h"
#include "client/shell/SessionStatusActions.h"
#include "client/shell/tests/ChatRunFixture.h"
#include "client/shell/tests/RunTestSupport.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/MouseState.h"
#include "client/ui/SimpleTextEditDialogs.h"
#include "client/ui/TextField.h"
#include "client/ui/WidgetContainer.h"
#include "client/windows/chat/ChatWindow.h"
#include "client/world/ClientTheatre.h"

namespace {

using client::AgentId;
using client::PieManager;
using runtest::RecordWriter;

class PieSessionTest : public runtest::EnteredRunFixture {
protected:
    void SetUp() override {
        EnteredRunFixture::SetUp();
        Session().AttachPieMenu(7);
        ASSERT_NE(Session().Theatre()->CreateLocalAgent(1, 0, ship, 7, client::TheatrePosition{5, 6, 7, 3, 2},
                                                        {0, 0, 0, 1}, 0),
                  nullptr);
    }
    PieManager& Pie() { return *Session().Services().pieMenu; }
    // An order on its way, waiting for its reply.
    void SendAnOrder() {
        Pie().SelectObject(ship, PieManager::kReplace);
        const client::PieEntry stop{640, 1, 15, 0};
        Pie().LoadEntries(std::span<const client::PieEntry>(&stop, 1));
        Pie().ExecuteOrder(0, -1, {0, -1});
        ASSERT_TRUE(Pie().ObjectOrderPending());
    }

    const AgentId ship{4, 10};
};

TEST_F(PieSessionTest, OrderRepliesSetTheStatusLineAndClearTheirWait) {
    SendAnOrder();
    EXPECT_EQ(TakeSentTypes(), std::vector<std::uint16_t>{0x3040});
    EXPECT_TRUE(Dispatch(RecordWriter(0x3042, 24).I32(8, 4).I32(12, 10).I32(16, 15).I32(20, 1).Record()));
    EXPECT_FALSE(Pie().ObjectOrderPending());
    EXPECT_TRUE(Pie().StatusIsError());
    EXPECT_EQ(Pie().StatusText(), client::GameSession::ErrorText(1));
    SendAnOrder();
    EXPECT_TRUE(Dispatch(RecordWriter(0x3041, 20).I32(8, 4).I32(12, 10).I32(16, 15).Record()));
    EXPECT_FALSE(Pie().ObjectOrderPending());
    EXPECT_EQ(Pie().StatusText(), "Order accepted.");

    // A refusal too short for its error code is dropped and logged; the wait stays.
    SendAnOrder();
    log.Take();
    EXPECT_TRUE(Dispatch(RecordWriter(0x3042, 20).I32(8, 4).I32(12, 10).I32(16, 15).Record()));
    EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogBadRunRecord});
    EXPECT_TRUE(Pie().ObjectOrderPending());
}

TEST_F(PieSessionTest, IslandRepliesReachTheMenu) {
    AddIsland(5, 3, 2);
    Pie().OpenIslandMenu(5);
    EXPECT_TRUE(Dispatch(RecordWriter(0x3081, 16, 1).I32(8, 5).I32(12, 2).Record()));
    EXPECT_EQ(Pie().StatusText(), client::GameSession::ErrorText(2));
    EXPECT_TRUE(Pie().StatusIsError());
    EXPECT_TRUE(Dispatch(RecordWriter(0x3082, 12, 1).I32(8, 5).Record()));
    EXPECT_EQ(Pie().StatusText(), "OK");
    EXPECT_FALSE(Pie().StatusIsError());
    EXPECT_TRUE(Dispatch(RecordWriter(0x3069, 16).I32(8, 5).I32(12, 2).Record()));
    EXPECT_TRUE(Pie().StatusIsError());
    // A new home island, known or not, is an accepted island order.
    for (const std::int32_t island : {5, 44}) {
        EXPECT_TRUE(Dispatch(RecordWriter(0x306A, 12).I32(8, island).Record()));
        EXPECT_EQ(Pie().StatusText(), "OK");
        EXPECT_FALSE(Pie().StatusIsError());
        Pie().OnIslandOrderReply(false, "refused");
    }
}

// The Eighth House window is offered a reply first in view 6 and keeps the
// replies of its own orders (EighthHouseSessionTest); one it has not asked
// for is the menu's, in view 6 as elsewhere.
TEST_F(PieSessionTest, AReplyTheEighthHouseDidNotAskForIsTheMenus) {
    SendAnOrder();
    Session().Views().SetCurrent(client::kViewEighthHouse);
    EXPECT_TRUE(Dispatch(RecordWriter(0x3041, 20).I32(8, 4).I32(12, 10).Record()));
    EXPECT_FALSE(Pie().ObjectOrderPending());
    SendAnOrder();
    Session().Views().SetCurrent(client::kViewDetail);
    EXPECT_TRUE(Dispatch(RecordWriter(0x3042, 24).I32(8, 4).I32(12, 10).I32(20, 1).Record()));
    EXPECT_FALSE(Pie().ObjectOrderPending());
    EXPECT_TRUE(Pie().StatusIsError());
}

TEST_F(PieSessionTest, EscapeGoesToTheMenuFirstAndViewChangesCloseIt) {
    client::SessionViews& views = Session().Views();
    views.SetCurrent(client::kViewDetail);
    Pie().SelectObject(ship, PieManager::kReplace);
    ASSERT_TRUE(Pie().IsOpen());
    EXPECT_TRUE(views.UIEvent(27, 0));
    EXPECT_FALSE(Pie().IsOpen());
    EXPECT_FALSE(Session().Theatre()->FindAgent(ship)->IsSelected());
    EXPECT_FALSE(views.UIEvent(27, 0));  // closed: the menu lets it pass

    // Asking for another view from the detail view closes it.
    Pie().SelectObject(ship, PieManager::kReplace);
    EXPECT_TRUE(views.RequestViewChange(client::kViewEmpire, 0));
    EXPECT_FALSE(Pie().IsOpen());
    // So does a granted view other than the detail view.
    views.SetChangePending(false);
    Pie().SelectObject(ship, PieManager::kReplace);
    views.OnViewChanged(client::kViewDetail, 23);
    EXPECT_TRUE(Pie().IsOpen());
    views.OnViewChanged(client::kViewStatus, 0);
    EXPECT_FALSE(Pie().IsOpen());
}

TEST_F(PieSessionTest, ADetailViewClickAndAGoToWithSelectionSelect) {
    client::SessionViews& views = Session().Views();
    views.SetCurrent(client::kViewDetail);
    views.SetDetailSquare(Session().Theatre()->SquareIndex(3, 2));
    views.Pointer().hoveredObject = ship;
    EXPECT_TRUE(views.Input(0));
    EXPECT_TRUE(Session().Theatre()->FindAgent(ship)->IsSelected());
    EXPECT_EQ(Pie().MenuKind(), 1);
    ASSERT_FALSE(audio->played.empty());
    EXPECT_EQ(audio->played.back().id, 2);

    Pie().Close();
    EXPECT_TRUE(views.GoToObject(ship, false));
    EXPECT_FALSE(Session().Theatre()->FindAgent(ship)->IsSelected());
    EXPECT_TRUE(views.GoToObject(ship, true));
    EXPECT_TRUE(Session().Theatre()->FindAgent(ship)->IsSelected());
}

// The view options mark the camera mode that follows this object, and the
// orbit row the object or island the camera orbits; never another's.
TEST_F(PieSessionTest, TheViewOptionsAskTheCameraWhatItFollowsAndOrbits) {
    client::PieHost& host = Session().PieLink();
    const AgentId other{5, 11};
    std::int32_t mode = -1;
    EXPECT_FALSE(host.CameraFollows(ship, mode));
    EXPECT_FALSE(host.CameraOrbits(ship, -1));

    host.TrackAgent(2, ship, 0);
    ASSERT_TRUE(host.CameraFollows(ship, mode));
    EXPECT_EQ(mode, 2);
    EXPECT_FALSE(host.CameraFollows(other, mode));

    host.CameraFollowAgent(ship);
    EXPECT_TRUE(host.CameraOrbits(ship, -1));
    EXPECT_FALSE(host.CameraOrbits(other, -1));
    EXPECT_FALSE(host.CameraOrbits(AgentId{}, -1)) << "no island orbited";

    host.StopCameraFollow();
    EXPECT_FALSE(host.CameraFollows(ship, mode));
    EXPECT_FALSE(host.CameraOrbits(ship, -1));
}

// What the pointer was over lasts one frame: an island crossed on the way to
// an object does not take the object's click.
TEST_F(PieSessionTest, AClickOpensTheMenuOfWhatThePointerIsOverNotOfAnIslandItCrossed) {
    AddIsland(5, 3, 2);
    client::SessionViews& views = Session().Views();
    views.SetCurrent(client::kViewDetail);
    views.SetDetailSquare(Session().Theatre()->SquareIndex(3, 2));
    client::PointerResults& pointer = views.Pointer();
    pointer.hoveredIsland = 5;
    pointer.hoveredObject = ship;
    pointer.hoverObject = true;
    pointer.hoveredMarker = 2;
    pointer.hoveredEvent = 1;
    pointer.statusHitCode = 4;
    Session().FrameStep();
    display->EndScene();
    EXPECT_EQ(pointer.hoveredIsland, -1);
    EXPECT_TRUE(pointer.hoveredObject.IsNone());
    EXPECT_FALSE(pointer.hoverObject);
    EXPECT_EQ(pointer.hoveredMarker, -1);
    EXPECT_EQ(pointer.hoveredEvent, -1);
    EXPECT_EQ(pointer.statusHitCode, -1);

    pointer.hoveredObject = ship;  // the view's pick of this frame
    EXPECT_TRUE(views.Input(0));
    EXPECT_EQ(Pie().MenuKind(), 1);
    EXPECT_EQ(Pie().IslandIndex(), -1);
    EXPECT_TRUE(Session().Theatre()->FindAgent(ship)->IsSelected());
}

TEST_F(PieSessionTest, TheMenuReadsTheSpeedFactorOfTheSetUp) {
    struct Case {
        std::int32_t gameSpeed;
        std::int32_t factor;
    };
    const Case cases[] = {{0, 1}, {1, 2}, {2, 4}, {3, 8}, {4, 1}, {-1, 1}};
    for (const Case& c : cases) {
        Session().Services().frontEnd->Negotiated().gameSpeed = c.gameSpeed;
        EXPECT_EQ(client::GameSession::SpeedFactor(c.gameSpeed), c.factor) << c.gameSpeed;
        EXPECT_EQ(Session().PieLink().GetSpeedFactor(), c.factor) << c.gameSpeed;
    }
}

// A transfer panel in the root as the menu's own is, whose background takes
// no press: what the player clicks there reaches the session's input pass.
class RootTransferPanel final : public client::WidgetContainer, public client::PieTransferPanel {
public:
    void ShowFor(std::uint32_t, std::int32_t x, std::int32_t y) override {
        SetOffset(x, y);
        SetVisible(true);
    }
    void Hide() override {
        SetVisible(false);
        ForgetPointer();
    }
    bool IsShown() const override { return IsVisible(); }
    bool IsPointerOver(std::int32_t x, std::int32_t y) const override {
        return IsVisible() && IntersectsRect(x, y, x, y);
    }
    float Amount() const override { return 5.0f; }
    std::int32_t FirstChosenResource() const override { return 0; }
    std::uint32_t ChosenResources() const override { return 1; }
    void Step() override { ++steps; }

    std::int32_t steps = 0;
};

// The detail view with the ship's transfer entry chosen and its panel shown,
// driven through the application's input passes.
class PiePanelInputTest : public runtest::EnteredRunFixture {
protected:
    void SetUp() override {
        EnteredRunFixture::SetUp();
        auto made = std::make_unique<RootTransferPanel>();
        panel = made.get();
        panel->SetSize(248, 144);
        panel->SetVisible(false);
        client::GetComponentManager()->AddChild(panel);
        Session().Services().pieMenu = std::make_unique<PieManager>(nullptr, std::move(made));
        Session().AttachPieMenu(7);
        application->SetInGame(true);
        ASSERT_NE(Session().Theatre()->CreateLocalAgent(1, 0, ship, 7, client::TheatrePosition{5, 6, 7, 3, 2},
                                                        {0, 0, 0, 1}, 0),
                  nullptr);
        client::SessionViews& views = Session().Views();
        views.SetCurrent(client::kViewDetail);
        views.SetDetailSquare(Session().Theatre()->SquareIndex(3, 2));
        ASSERT_TRUE(Pie().SelectObject(ship, PieManager::kReplace));
        const client::PieEntry transfer{657, 1, 56, 0, 0x10};
        ASSERT_TRUE(Pie().LoadEntries(std::span<const client::PieEntry>(&transfer, 1)));
        Pie().Drawn().hitCode = 0;
        ASSERT_TRUE(Pie().HandleInput(0, -1, {0, -1}));
        ASSERT_TRUE(panel->IsShown());
        // The pointer rests on the world, away from the menu and the panel.
        Pass(600, 500);
        Step();
        audio->played.clear();
    }
    void TearDown() override {
        client::GetComponentManager()->RemoveChild(panel);
        EnteredRunFixture::TearDown();
    }
    PieManager& Pie() { return *Session().Services().pieMenu; }
    // One input pass with the pointer at (x, y).
    void Pass(std::int32_t x, std::int32_t y) {
        window.MovePointer(x, y);
        application->UpdateInput();
    }
    void SetLeft(bool down) { client::TheMouseState()->SetButton(client::MouseState::Button::Left, down); }

    const AgentId ship{4, 10};
    RootTransferPanel* panel = nullptr;
};

// Whatever came before the press, a click on the panel is the panel's: the
// menu hears no click, keeps its entry and the panel stays.
TEST_F(PiePanelInputTest, AClickOnTheTransferPanelNeverReachesTheMenuUnderIt) {
    const std::int32_t x = client::PieManager::kPanelX + 100;
    const std::int32_t y = 60;
    const struct {
        const char* name;
        bool reshownUnderPointer;  // hidden and shown again where the pointer rests, between two passes
        bool covered;              // a widget of the root lies above it, taking no press: no enter comes
    } cases[] = {{"moved onto it with the press in the same pass", false, false},
                 {"shown again under the resting pointer", true, false},
                 {"moved onto it under a widget laid above it", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client::WidgetContainer cover;
        if (c.covered) {
            cover.SetSize(1024, 768);
            client::GetComponentManager()->AddChild(&cover);
        }
        if (c.reshownUnderPointer) {
            Pass(x, y);
            Step();
            panel->Hide();
            panel->ShowFor(1, client::PieManager::kPanelX, 0);
            Pass(x, y);
            Step();
        } else {
            Pass(600, 500);
            Step();
        }
        SetLeft(true);
        Pass(x, y);
        EXPECT_TRUE(Session().PointerOverWindow());
        Step();
        SetLeft(false);
        Pass(x, y);
        Step();
        EXPECT_TRUE(audio->played.empty()) << "the menu took the click";
        EXPECT_TRUE(Pie().IsOpen());
        EXPECT_EQ(Pie().ActiveEntry(), 0);
        EXPECT_TRUE(panel->IsShown());
        audio->played.clear();
        client::GetComponentManager()->RemoveChild(&cover);
    }
}

// The panels fade on the session's frames, not when they are drawn.
TEST_F(PiePanelInputTest, EveryFrameOfTheSessionStepsTheSidePanelsOnce) {
    const std::int32_t before = panel->steps;
    Step();
    Step();
    EXPECT_EQ(panel->steps, before + 2);
    Session().FrameStep();
    EXPECT_EQ(panel->steps, before + 3);
}

// The rename dialog is the menu's too: the world neither hovers nor clicks
// under it, and gets the pointer back once it leaves the dialog.
TEST_F(PiePanelInputTest, ThePointerOverTheRenameDialogIsNotTheWorlds) {
    panel->Hide();
    Pie().Drawn().hitCode = PieManager::kHitRename;
    ASSERT_TRUE(Pie().HandleInput(0, -1, {0, -1}));
    const client::SimpleTextEditDialogs* dialog = Pie().RenameDialog();
    ASSERT_TRUE(dialog->IsVisible());
    ASSERT_GT(dialog->GetWidth(), 4);
    ASSERT_GT(dialog->GetHeight(), 4);
    Pass(dialog->GetOffsetX() + 2, dialog->GetOffsetY() + 2);
    Step();
    EXPECT_TRUE(Session().PointerOverWindow());
    Pass(600, 500);
    Step();
    EXPECT_FALSE(Session().PointerOverWindow());
}

// The menu's contact and marker entries through the session's own host and
// its real chat window, on a ship of player 12.
class PieSessionHostTest : public chattest::ChatRunFixture {
protected:
    void SetUp() override {
        ChatRunFixture::SetUp();
        Session().AttachPieMenu(kOwnPlayer);
        ASSERT_NE(Session().Theatre()->CreateLocalAgent(1, 0, foreign, 12, at, {0, 0, 0, 1}, 0), nullptr);
    }
    // The ship's menu with one entry of the kind, chosen.
    void Choose(std::int32_t kind) {
        PieManager& pie = *Session().Services().pieMenu;
        ASSERT_TRUE(pie.SelectObject(foreign, PieManager::kReplace));
        const client::PieEntry entry{640, kind, 0, 0};
        ASSERT_TRUE(pie.LoadEntries(std::span<const client::PieEntry>(&entry, 1)));
        ASSERT_TRUE(pie.ExecuteOrder(0, -1, {0, -1}));
    }

    const AgentId foreign{4, 10};
    const client::TheatrePosition at{5, 6, 7, 3, 2};
};

TEST_F(PieSessionHostTest, ContactOwnerAimsTheChatAtTheOwner) {
    client::ChatWindow& chat = *Chat().Window();
    chat.MessageField().SetText("half a line");
    Choose(client::pie_kind::kContactOwner);
    EXPECT_EQ(chat.TargetField().GetText(), u"12");
    EXPECT_EQ(chat.MessageField().GetText(), u"");
    EXPECT_EQ(client::GetComponentManager()->GetFocus(), &chat.MessageField());
}

TEST_F(PieSessionHostTest, DropMarkerShowsItOnTheStatusMap) {
    ASSERT_FALSE(Session().StatusSwitches().Switches().statusFilter);
    Choose(client::pie_kind::kDropMarker);
    EXPECT_EQ(Session().Services().pieMenu->StatusText(), "Marker dropped");
    EXPECT_NE(Session().Theatre()->MarkerAt(at), -1);
    EXPECT_TRUE(Session().StatusSwitches().Switches().statusFilter);
}

// A construction panel that counts how many of its kind are alive.
class CountedConstructionPanel final : public client::PieConstructionPanel {
public:
    explicit CountedConstructionPanel(std::int32_t& alive) : alive_(alive) { ++alive_; }
    ~CountedConstructionPanel() override { --alive_; }
    void Attach(const client::PiePanelContext& context) override { boundToWorld = context.world != nullptr; }
    void ShowFor(AgentId, std::int32_t, std::int32_t, std::int32_t) override { shown_ = true; }
    void Hide() override { shown_ = false; }
    bool IsShown() const override { return shown_; }
    bool IsPointerOver(std::int32_t, std::int32_t) const override { return shown_; }
    void OnOrderReply(bool) override {}

    bool boundToWorld = false;

private:
    std::int32_t& alive_;
    bool shown_ = false;
};

// The menu is built with its panels, as the program builds it.
class PiePanelsSessionTest : public runtest::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        auto panel = std::make_unique<CountedConstructionPanel>(alive);
        made = panel.get();
        Session().Services().pieMenu = std::make_unique<PieManager>(std::move(panel));
    }
    void Enter() {
        MakeWorld();
        Session().AttachPieMenu(7);
        EnterRun();
    }
    void GoTo(std::int32_t state) {
        Session().RequestState(state);
        Session().FrameStep();
        display->EndScene();
    }
    PieManager& Pie() { return *Session().Services().pieMenu; }

    std::int32_t alive = 0;
    CountedConstructionPanel* made = nullptr;
};

// The panels are the menu's from its building on: each game binds them to
// its world and leaves them closed; none is made again.
TEST_F(PiePanelsSessionTest, ThePanelsAreMadeOnceAndServeEveryGame) {
    for (const char* game : {"first game", "second game"}) {
        SCOPED_TRACE(game);
        Enter();
        EXPECT_EQ(alive, 1);
        EXPECT_EQ(&Pie().ConstructionPanel(), made);
        EXPECT_TRUE(made->boundToWorld);
        made->ShowFor(AgentId{4, 10}, 0, PieManager::kPanelX, 0);
        GoTo(client::kStateQuit);
        EXPECT_FALSE(made->IsShown());
        GoTo(client::kStateLogon);
        EXPECT_EQ(alive, 1);
        EXPECT_EQ(&Pie().ConstructionPanel(), made);
        EXPECT_FALSE(made->boundToWorld);
    }
}

// Asked through the session's window list: a shown panel under the pointer
// keeps the world from it; "/toggleui" leaves the panels as they are.
TEST_F(PiePanelsSessionTest, AShownPanelHoldsThePointerWhateverTheInterface) {
    Enter();
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(Session().PointerOverWindow());
    made->ShowFor(AgentId{4, 10}, 0, PieManager::kPanelX, 0);
    for (const bool shown : {false, true}) {
        Session().ShowInGameUI(shown);
        EXPECT_TRUE(made->IsShown());
        EXPECT_TRUE(Session().PointerOverWindow());
    }
    made->Hide();
    EXPECT_FALSE(Session().PointerOverWindow());
}

}  // namespace
