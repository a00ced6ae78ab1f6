// The run state without a server: entering, loading and cadence, the record
// table and the small handlers beside it.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "client/ingame/InGameWindowList.h"
#include "client/orders/PieManager.h"
#include "client/orders/PiePanels.h"
#include "client/shell/FrontEnd.h"
#include "client/shell/FrontEndLogCodes.h"
#include "client/shell/FrontEndStates.h"
#include "client/shell/GameSession.h"
#include "client/shell/InternalRecords.h"
#include "client/shell/PlayerLists.h"
#include "client/shell/RunState.h"
#include "client/shell/SessionPie.h"
#include "client/shell/SessionServices.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/StatusPage.h"
#include "client/shell/TheatreWorld.h"
#include "client/shell/tests/RunTestSupport.h"
#include "client/shell/views/DetailView.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/ConfirmDialog.h"
#include "client/ui/SimpleTextEditDialogs.h"
#include "client/ui/UiTexts.h"
#include "client/windows/markers/InGameMarkerEditor.h"
#include "client/windows/markers/InGameMarkerTypes.h"
#include "client/windows/markers/MarkerEditorWindow.h"
#include "client/windows/markers/MarkerTypesWindow.h"
#include "client/windows/status/InGameObjectFinder.h"
#include "client/windows/status/InGamePlayerFinder.h"
#include "client/windows/status/InGameToolbar.h"
#include "client/windows/status/ObjectFinderWindow.h"
#include "client/windows/status/OnlineStatusSelector.h"
#include "client/windows/status/PlayerFinderWindow.h"
#include "client/windows/status/ToolbarWindow.h"
#include "client/world/ClientDatabase.h"
#include "client/world/ClientTheatre.h"
#include "client/world/WorldLogCodes.h"
#include "core/SettingsStore.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "platform/base/PathResolver.h"
#include "tests/support/TempDir.h"

namespace {

using client::GameMessage;
using client::kStateQuit;
using client::kStateRun;
using client::kViewDetail;
using client::kViewEmpire;
using client::kViewHunting;
using client::kViewPassing;
using client::kViewPlayerChoice;
using client::kViewPriming;
using client::kViewStatus;
using client::WorldLoading;
using runtest::RecordWriter;

// Tests of the run state driven by hand: a test sets what entering will read, calls MakeWorld and
// then EnterRun, and afterwards feeds records with Dispatch or runs frames. Values that entering
// takes into account, such as the session switch or the server number, have to be in place before
// EnterRun.
class RunStateTest : public runtest::RunFixture {
protected:
    // StateHandlers returns the handlers through their common type. The cast is unchecked, so it
    // holds only while the object registered for kStateRun really is a RunState.
    client::RunState& Run() { return static_cast<client::RunState&>(*Session().StateHandlers(kStateRun)); }
    client::SessionViews& Views() { return Session().Views(); }
    client::ConnectionValues& Connection() { return Front().Connection(); }
};

// Writes in a folder fail while this lives: its mode is read-only and files
// cannot grow past a few bytes.
class ReadOnlyFolder {
public:
    // Two barriers are raised because either may be powerless alone: the folder's mode stops an
    // ordinary user from creating files, and the size limit stops longer writes by a user whom
    // modes do not bind.
    explicit ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
        // This replaces the whole mode. Read and execute stay, so files inside can still be found
        // and opened for reading, but nothing can be created, renamed or removed there.
        std::filesystem::permissions(folder_,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        ::getrlimit(RLIMIT_FSIZE, &limit_);
        // The limits are copied and only the soft one is lowered in the copy. The hard limit stays
        // as it was, so the destructor may raise the soft one again without privileges, and limit_
        // keeps the values to go back to.
        rlimit small = limit_;
        // A write that would reach past byte 16 of a file now fails. The limit belongs to the
        // process and not to the folder, so other files written while the guard lives meet it too.
        small.rlim_cur = 16;
        ::setrlimit(RLIMIT_FSIZE, &small);
        // Going past the limit raises SIGXFSZ, whose default action ends the process. With the
        // signal ignored the write simply returns an error, which is what the code under test has
        // to cope with.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    // The limit is lifted before the signal's old action returns. The other way round, a write
    // between the two steps could still hit the limit and end the process.
    ~ReadOnlyFolder() {
        ::setrlimit(RLIMIT_FSIZE, &limit_);
        std::signal(SIGXFSZ, previous_);
        // The owner needs write permission back, or the folder's contents could not be replaced or
        // deleted afterwards.
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
    }
    // Two copies would both undo the same changes, and the first to go would lift the barriers
    // while the other still stood.
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    std::filesystem::path folder_;
    rlimit limit_{};
    // Holds whatever action signal() reported as installed before, so a handler set up elsewhere
    // in the process comes back.
    void (*previous_)(int) = SIG_DFL;
};

// A chat line as the server sends it: flags at 8, sender at 12, references at 20 and 24, value at 28.
GameMessage Chat(std::uint32_t flags, std::int32_t sender, const std::string& name, const std::string& text) {
    // The fixed size of 336 leaves 48 bytes for the name (32 to 80) and 256 for the text (80 to
    // 336), the terminators included. The references and the value are not written here, so a test
    // that needs them has to build its own record.
    return RecordWriter(0x3000, 336)
        .I32(8, static_cast<std::int32_t>(flags))
        .I32(12, sender)
        .Text(32, name)
        .Text(80, text)
        .Record();
}

TEST(RunValuesTest, ChatStripGrowsWithTheScreen) {
    // The cases sit on both sides of each step. The first step includes its limit, so 700 lines
    // still give 119 and 701 give 159, while the later ones begin at their limit: 1023 gives 159
    // and 1024 gives 179, 1199 gives 179 and 1200 gives 219.
    const struct {
        std::int32_t screen;
        std::int32_t strip;
    } cases[] = {{600, 119},  {700, 119},  {701, 159},  {768, 159},
                 {1023, 159}, {1024, 179}, {1199, 179}, {1200, 219}};
    for (const auto& c : cases) {
        EXPECT_EQ(client::ChatStripHeight(c.screen), c.strip) << c.screen;
    }
}

TEST(RunValuesTest, IntervalsCountWholeSecondsAndNeedAStamp) {
    // Time is counted in ticks, 50 to the second, and the whole seconds must exceed the interval.
    // 3049 ticks are 60 whole seconds, not more than 60, so the interval has not passed; 3050
    // ticks are 61 and it has. A stamp of 0 is a real stamp, unlike no stamp at all, and a stamp
    // later than now never counts as passed, even for an interval of 0.
    const struct {
        std::uint64_t now;
        std::optional<std::uint64_t> stamp;
        std::int64_t seconds;
        bool passed;
    } cases[] = {
        {100 + 3049, 100, 60, false}, {100 + 3050, 100, 60, true},     {90049, 0, 1800, false},
        {90050, 0, 1800, true},       {5000, std::nullopt, 60, false}, {50, 100, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(client::WholeSecondsPassed(c.now, c.stamp, c.seconds), c.passed)
            << c.now << " " << c.seconds;
    }
}

// One loading is walked through its events by hand: Step takes the tick and the number of objects
// present, and reports an event once its condition holds. The ticks used again run at 50 to the
// second.
TEST(RunValuesTest, WorldLoadsAtNearlyAllObjectsOrAfterTwentyQuietSeconds) {
    WorldLoading loading;
    loading.expected = 1000;
    loading.Reset(0);
    EXPECT_EQ(loading.Step(1, 992), WorldLoading::Event::None);  // 99.2 %
    // 993 of 1000 is 99.3 %, which is enough although seven objects are still missing. The
    // percentage then jumps to 100, so a progress display does not stop just short of its end.
    EXPECT_EQ(loading.Step(2, 993), WorldLoading::Event::Loaded);
    EXPECT_EQ(loading.percent, 100.0f);
    // Settling is counted from the load at tick 2. Tick 451 is 449 ticks later, 8 whole seconds,
    // and gives nothing; tick 452 is 450 later, 9 whole seconds, and settles.
    EXPECT_EQ(loading.Step(2 + 8 * 50 + 49, 993), WorldLoading::Event::None);
    EXPECT_EQ(loading.Step(2 + 9 * 50, 993), WorldLoading::Event::Settled);
    // The late event is tried 61 whole seconds after the settled one, and it also leaves the late
    // flag set for those who ask afterwards.
    EXPECT_EQ(loading.Step(2 + 9 * 50 + 61 * 50, 993), WorldLoading::Event::Late);
    EXPECT_TRUE(loading.late);

    // A world that stops receiving objects must not hold the player for ever. The count of 200 is
    // first seen at tick 10 and does not change again.
    WorldLoading stalled;
    stalled.expected = 1000;
    stalled.Reset(0);
    EXPECT_EQ(stalled.Step(10, 200), WorldLoading::Event::None);
    // The quiet time runs from the last change of the count and not from Reset. Tick 1059 is 1049
    // ticks after the change, 20 whole seconds, so nothing happens yet; counted from 0 it would be
    // 21 and the world would already be loaded. One tick later it loads at only 20 %.
    EXPECT_EQ(stalled.Step(10 + 21 * 50 - 1, 200), WorldLoading::Event::None);
    EXPECT_EQ(stalled.Step(10 + 21 * 50, 200), WorldLoading::Event::Loaded);

    WorldLoading unknown;  // no expected count: loaded at once
    unknown.Reset(0);
    EXPECT_EQ(unknown.Step(1, 0), WorldLoading::Event::Loaded);
}

TEST(RunValuesTest, EmoteTakesTheTextAfterItsFirstWord) {
    // The command word is cut off together with the blank after it. When nothing is left, with or
    // without a trailing blank, a stock phrase takes the place of the text.
    EXPECT_EQ(client::FormatEmote("Ada", "/me waves hello"), "Ada waves hello");
    EXPECT_EQ(client::FormatEmote("Ada", "/me"), "Ada waits patiently...");
    EXPECT_EQ(client::FormatEmote("Ada", "/me "), "Ada waits patiently...");
}

// Both widths give the same line character for character, cut at the same place.
TEST(RunValuesTest, ChatLinesAndNoticesHaveOneFormInBothWidths) {
    // Longer than both limits, so the chat line is cut at 511 characters and the notice at 255.
    // The cut applies to the finished line: "Ada (123456): " takes 14 characters, which leaves 497
    // of the text.
    const std::string longText(600, 'w');
    const struct {
        std::string name;
        std::int32_t sender;
        std::string text;
        bool emote;
        std::string line;
    } cases[] = {
        {"Server", 0, "Maintenance", false, "Server: Maintenance"},
        {"Server", -1, "/me waves", true, "Server: /me waves"},  // a server line is never an emote
        {"Ada", 7, "hello", false, "Ada (7): hello"},
        {"Ada", 7, "/me waves", true, "Ada waves"},
        {"Ada", 7, "/me", true, "Ada waits patiently..."},
        {"Ada", 123456, longText, false, ("Ada (123456): " + longText).substr(0, 511)},
        {"Ada", 7, "/me " + longText, true, ("Ada " + longText).substr(0, 511)},
    };
    // Widening character by character is only right because the texts here are plain ASCII, where
    // one char is one UTF-16 unit.
    const auto wide = [](const std::string& text) { return std::u16string(text.begin(), text.end()); };
    for (const auto& c : cases) {
        EXPECT_EQ(client::ChatLine<char>(c.name, c.sender, c.text, c.emote), c.line) << c.line;
        EXPECT_EQ(client::ChatLine<char16_t>(wide(c.name), c.sender, wide(c.text), c.emote), wide(c.line))
            << c.line;
    }
    const std::string notice = "Late chat from Ada: " + longText;
    // The lead-in counts toward the limit. "Late chat from Ada: " is 20 characters long, so 235 of
    // the text remain. The first argument stays a narrow string in the wide form as well.
    EXPECT_EQ(client::ChatNotice<char>("Late chat from ", "Ada", longText), notice.substr(0, 255));
    EXPECT_EQ(client::ChatNotice<char16_t>("Late chat from ", u"Ada", wide(longText)),
              wide(notice.substr(0, 255)));
    EXPECT_EQ(client::ChatNotice<char>("", "Ada", "hi"), "Ada: hi");
}

// MakeWorld is left out on purpose. The missing world is noticed before the requests of a normal
// entry go out, so the server hears nothing from a session that is about to quit.
TEST_F(RunStateTest, EnteringWithoutAWorldGoesToQuit) {
    EnterRun();
    EXPECT_EQ(Session().RequestedState(), kStateQuit);
    EXPECT_TRUE(sent.empty());
}

// The order of the console lines is part of what is checked, so the first three are compared by
// position. The number before the colon is the kind under which a line was printed.
TEST_F(RunStateTest, EnteringPrintsAsksAndStampsInOrder) {
    MakeWorld();
    Connection().serverNumber = 12;
    EnterRun();
    EXPECT_EQ(Session().CurrentState(), kStateRun);
    EXPECT_EQ(Views().Current(), kViewStatus);
    ASSERT_GE(watch.console.size(), 3u);
    EXPECT_EQ(watch.console[0], "0:Server version 0.0; client version 4.818.");
    EXPECT_EQ(watch.console[1], "2:" + client::UiText(1750));
    EXPECT_EQ(watch.console[2], "2:" + client::UiText(1779));  // no speech voice here
    EXPECT_FALSE(Run().Values().voiceOutput);
    // The status and waiting-count requests, then the four lists.
    ASSERT_EQ(sent.size(), 6u);
    // TakeSentTypes empties the list of sent records as it returns their types. Sizes and fields
    // of a record must therefore be looked at before this call.
    EXPECT_EQ(TakeSentTypes().front(), 0x3029);
    // An interval without a stamp never passes, as WholeSecondsPassed shows. If entering did not
    // set these two, neither the periodic requests nor the autosave would ever come due.
    EXPECT_TRUE(Run().Values().periodicStamp.has_value());
    EXPECT_TRUE(Run().Values().autosaveStamp.has_value());
}

TEST_F(RunStateTest, EnteringReportsTheHomeIslandAndForgetsTheDetailHelpOfAFirstSession) {
    MakeWorld();
    AddIsland(5, 3, 2);
    // The home has to be known before EnterRun, because entering itself turns it into the single
    // event that is checked below.
    Views().Home().island = 5;
    ASSERT_NE(core::TheSettings(), nullptr);
    core::TheSettings()->WriteString("gsRunState", "0");
    EnterRun();
    client::ClientTheatre& world = *Session().Theatre();
    ASSERT_EQ(world.EventCount(), 1);
    EXPECT_EQ(world.EventAt(0)->type, 0);
    EXPECT_EQ(world.EventAt(0)->subject, 5);
    // Not the empire's first session: the detail view opens no help page.
    EXPECT_FALSE(Views().Find<client::DetailView>()->HelpPending());
}

// Sounds belong to a square of the map, and the listener's square decides which are heard. Each
// case runs one frame and reads where that frame put the listener.
TEST_F(RunStateTest, SquareSoundsAreHeardOnlyInTheSquareOnScreen) {
    platform::RecordingAudioDevice device;
    client::ThreeDSoundManager sounds(device, 4, 8);
    // The seam gets a bare pointer to a local object. It must be set before the run state is
    // entered and taken back before the object goes out of scope.
    audio->threeD = &sounds;
    MakeWorld();
    EnterRun();
    Views().SetDetailSquare(Session().Theatre()->SquareIndex(3, 2));
    // The detail and hunting views place the listener at the square on screen, 3 and 2, and a view
    // without such a square gives -1 and -1. The first session's window silences the detail view
    // but not the hunting view. With 3D sound switched off, the frame does not touch the listener
    // at all.
    const struct {
        client::ViewType view;
        bool firstSessionWindow;
        bool enabled;
        std::int32_t x, y;
    } cases[] = {
        {kViewDetail, false, true, 3, 2},   {kViewHunting, false, true, 3, 2},
        {kViewStatus, false, true, -1, -1}, {kViewDetail, true, true, -1, -1},
        {kViewHunting, true, true, 3, 2},   {kViewDetail, false, false, 9, 9},
    };
    for (const auto& c : cases) {
        // A position that no frame would choose. If it is still there after the frame, the
        // listener was left alone, which is how the last case tells "not touched" from "no
        // square".
        sounds.SetListenerSquare(9, 9);
        Views().SetCurrent(c.view);
        Views().SetChangePending(true);  // the passing views ask for nothing here
        if (c.firstSessionWindow) {
            ASSERT_TRUE(Views().OpenFirstSessionWindow());
        } else {
            Views().CloseFirstSessionWindow();
        }
        audio->threeDEnabled = c.enabled;
        Session().FrameStep();
        display->EndScene();
        EXPECT_EQ(sounds.ListenerSquareX(), c.x) << c.view << c.firstSessionWindow << c.enabled;
        EXPECT_EQ(sounds.ListenerSquareY(), c.y) << c.view;
    }
    // The sound manager is destroyed at the end of this test, earlier than the fixture, so the
    // pointer must not stay behind for the session's shutdown to use.
    audio->threeD = nullptr;
}

// A voice that can be created without the platform's speech and keeps what it is told to say, with
// the rate. Create succeeds, so the run state takes the path with a voice instead of printing that
// there is none.
class RecordingSpeech final : public client::SpeechSeam {
public:
    bool Create() override { return true; }
    void Release() override {}
    bool Speak(std::int32_t rate, std::string_view text) override {
        // The view may point at a buffer that is gone after the call, so the text is copied.
        spoken.emplace_back(rate, std::string(text));
        return true;
    }
    std::vector<std::pair<std::int32_t, std::string>> spoken;
};

TEST_F(RunStateTest, AVoiceWelcomesThePlayerWithTheCountOfOthersOnline) {
    // The reference is taken before ownership moves into the services. It stays valid as long as
    // the services keep this voice, and the test never replaces it.
    auto speech = std::make_unique<RecordingSpeech>();
    RecordingSpeech& voice = *speech;
    Session().Services().speech = std::move(speech);
    MakeWorld();
    Connection().serverNumber = 12;
    Front().Negotiated().gameNumber = 41;
    // One is the case where the grammar matters: the sentence must say "is 1 other person". The
    // figures have to be set before EnterRun, since the welcome is spoken while entering.
    Session().Status().onlinePlayers = 1;
    Front().Negotiated().setup.sessionNumber = 6;
    EnterRun();
    ASSERT_EQ(voice.spoken.size(), 1u);
    EXPECT_EQ(voice.spoken[0].first, 4);
    EXPECT_EQ(voice.spoken[0].second,
              "Welcome to session 6 in server 12, game number 41. There is 1 other person online right now.");
    EXPECT_NE(std::find(watch.console.begin(), watch.console.end(), "0:" + client::UiText(1777)),
              watch.console.end());
}

TEST_F(RunStateTest, EnteringAsksForTheListsAfterThePeriodicRequests) {
    MakeWorld();
    EnterRun();
    ASSERT_EQ(sent.size(), 6u);
    std::vector<std::int32_t> kinds;
    // The first two records are the status and waiting-count requests, so the lists begin at index
    // 2. The four list requests share one type and differ only in the kind at offset 8, which is
    // why the kinds are collected separately.
    for (std::size_t i = 2; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].size(), 12u);
        kinds.push_back(Int(sent[i], 8));
    }
    EXPECT_EQ(TakeSentTypes(), (std::vector<std::uint16_t>{0x3029, 0x300B, 0x30A0, 0x30A0, 0x30A0, 0x30A0}));
    EXPECT_EQ(kinds, (std::vector<std::int32_t>{6, 7, 8, 12}));
}

TEST_F(RunStateTest, ASessionSwitchStartsOnThePrimingScreenAndAsksForTheChoiceOnceLoaded) {
    MakeWorld();
    // The flag is read on entering. It picks the priming screen as first view in place of the
    // status page, and the toolbar stays hidden there.
    Front().Negotiated().sessionSwitch = true;
    EnterRun();
    EXPECT_EQ(Views().Current(), kViewPriming);
    client::ToolbarWindow* toolbar = Session().Windows().Find<client::InGameToolbar>()->Window();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_FALSE(toolbar->IsVisible());
    // No expected count: loaded on the entering frame's tick, which asks for view 8 once.
    Session().FrameStep();
    display->EndScene();
    // Six requests from entering and one view request from the frame. The view wanted is at offset
    // 8, and the square after it is -1 because this view has none.
    ASSERT_EQ(sent.size(), 7u);
    EXPECT_EQ(Int(sent.back(), 8), kViewPlayerChoice);
    EXPECT_EQ(Int(sent.back(), 12), -1);
    EXPECT_EQ(TakeSentTypes().back(), 0x3020);
    EXPECT_TRUE(Views().ChangePending());
    // The view is still the priming one and the world is still loaded, so the condition for asking
    // holds in this frame too. Only the pending change keeps the request from going out a second
    // time.
    Session().FrameStep();
    display->EndScene();
    EXPECT_TRUE(sent.empty());
}

TEST_F(RunStateTest, RecordsOfEveryRowAreSizeCheckedBeforeTheirHandler) {
    MakeWorld();
    EnterRun();
    // The run state's own rows, the world's and those awaiting their service, once each.
    const client::RunRouteTable routes = client::MakeRunRoutes(client::WorldRecordRows());
    // A repeated type would leave two rows competing for one record, and the size checked might
    // then not be the size the handler counts on.
    EXPECT_EQ(routes.Repeats(), 0u);
    for (const auto& route : routes.Rows()) {
        const std::uint16_t min = route.size.length;
        const bool exact = route.size.kind == client::SizeRule::Kind::Exactly;
        struct Probe {
            std::size_t size;
            bool bad;
        };
        // The smallest size must pass under both kinds of rule, and one byte more must fail only
        // under an exact one. For an exact 336, 335 and 337 are bad and 336 is good; if 336 were a
        // minimum, 337 would pass as well.
        std::vector<Probe> probes = {{min, false}, {static_cast<std::size_t>(min) + 1, exact}};
        // Eight bytes is the record's own header. A shorter record could not be told apart by
        // type, so rows that ask for no more than the header are not tried below it.
        if (min > 8) {
            probes.push_back({static_cast<std::size_t>(min) - 1, true});
        }
        for (const Probe& probe : probes) {
            // Entries from the previous probe are thrown away, so what is found after Dispatch
            // belongs to this record.
            log.Take();
            const GameMessage record = RecordWriter(route.type, probe.size).Record();
            Dispatch(record);
            const std::vector<std::uint32_t> codes = log.TakeCodes();
            // Only the code for a wrong size is counted. The probes carry no sensible field
            // values, so a handler may well log a complaint of its own about a record whose size
            // is right.
            const bool loggedBad = std::count(codes.begin(), codes.end(), client::kLogBadRunRecord) != 0;
            EXPECT_EQ(loggedBad, probe.bad) << std::hex << route.type << std::dec << " of " << probe.size;
            Session().RequestState(kStateRun);  // a lost connection asked for quit: stay
            // A handler may have asked for or changed a view. Clearing the flag lets every probe
            // start from the same state.
            Views().SetChangePending(false);
        }
    }
}

// A hunting mode that notes what it is offered and takes the types it is given.
class OfferedHunting final : public client::HuntingSeam {
public:
    explicit OfferedHunting(std::vector<std::uint16_t> takes) : takes_(std::move(takes)) {}
    bool Exists() const override { return true; }
    bool PointerCaptured() const override { return false; }
    bool TextEntryTakesCharacters() const override { return false; }
    bool OnMouseMove(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { return false; }
    bool OnInputEvent(std::int32_t, std::int32_t, bool, bool, bool) override { return false; }
    // The answer decides what happens next: true means the record is used up, false passes it on
    // to the run state's own table. The offer is noted before the answer, so refused types show up
    // too.
    bool OnServerMessage(std::uint16_t type, std::span<const std::uint8_t> record) override {
        offered.emplace_back(type, record.size());
        return std::find(takes_.begin(), takes_.end(), type) != takes_.end();
    }
    std::vector<std::pair<std::uint16_t, std::size_t>> offered;

private:
    std::vector<std::uint16_t> takes_;
};

TEST_F(RunStateTest, TheHuntingModeIsOfferedOnlyRecordsThatPassTheirSizeRule) {
    MakeWorld();
    EnterRun();
    // 0x3000 and 0x30A2 also have a handler of the run state, so taking them shows that the
    // hunting mode comes first. The mode is put in place after entering, which keeps the records
    // of the entry out of it.
    auto owned = std::make_unique<OfferedHunting>(std::vector<std::uint16_t>{0x3000, 0x30A2, 0x30B1});
    OfferedHunting& hunting = *owned;
    Session().Services().hunting = std::move(owned);
    watch.console.clear();
    // Being offered and being handled are separate things. A record of the wrong size counts as
    // handled, since its row has dealt with it by logging, but the hunting mode never sees it. A
    // type without a row, 0x30F0, has no size rule to fail: it is offered, and when the mode does
    // not want it Dispatch returns false.
    const struct {
        GameMessage record;
        bool offered;
        bool handled;
        bool console;  // the run state's own handler printed
    } cases[] = {
        {Chat(0, 0, "Server", "short"), true, true, false},
        {RecordWriter(0x3000, 335).Record(), false, true, false},  // logged as too short
        {RecordWriter(0x3000, 337).Record(), false, true, false},
        {RecordWriter(0x30A2, 15).Record(), false, true, false},
        {RecordWriter(0x30A2, 16).Record(), true, true, false},
        {RecordWriter(0x30B1, 16).Record(), true, true, false},  // its own record, a header-only row
        {RecordWriter(0x30A1, 8).Record(), true, true, true},    // not taken: the table's handler
        {RecordWriter(0x30F0, 20).Record(), true, false, false},
    };
    for (const auto& c : cases) {
        hunting.offered.clear();
        watch.console.clear();
        EXPECT_EQ(Dispatch(c.record), c.handled)
            << std::hex << c.record.type() << " of " << std::dec << c.record.size();
        // At most one offer for one record: after the mode has declined, the table's handler must
        // not lead to a second one.
        EXPECT_EQ(hunting.offered.size(), c.offered ? 1u : 0u) << std::hex << c.record.type();
        if (!hunting.offered.empty()) {
            EXPECT_EQ(hunting.offered[0], std::make_pair(c.record.type(), std::size_t{c.record.size()}));
        }
        // An empty console for 0x3000 proves that the chat handler did not run after the hunting
        // mode took the record.
        EXPECT_EQ(!watch.console.empty(), c.console) << std::hex << c.record.type();
    }
}

TEST_F(RunStateTest, AWorldRecordItsDecoderRefusesIsLoggedUnderTheWorldRowsCode) {
    MakeWorld();
    EnterRun();
    log.Take();
    // A steering order whose direction is not a number.
    const GameMessage steer = RecordWriter(0x3057, 29, 40).I32(8, 1).I32(12, 1).I32(16, 0x7FC00000).Record();
    EXPECT_TRUE(Dispatch(steer));
    // The entry carries the record's type beside the code, because one code serves many world
    // records and would not say by itself which of them was refused.
    EXPECT_EQ(log.Take(),
              (std::vector<testsupport::LogCapture::Entry>{{client::kLogWorldAgentRecord, 0x3057}}));
    EXPECT_EQ(Session().Status().onlinePlayers, 40);  // the count the order carries is still taken
    // Whole, it is applied without a word.
    EXPECT_TRUE(Dispatch(RecordWriter(0x3057, 29, 41).I32(8, 1).I32(12, 1).Record()));
    EXPECT_TRUE(log.TakeCodes().empty());
    EXPECT_EQ(Session().Status().onlinePlayers, 41);
}

TEST_F(RunStateTest, TheQuitStatesTableShowsLateChatAndCountsTheRest) {
    MakeWorld();
    EnterRun();
    Session().RequestState(kStateQuit);
    // RequestState only notes the wish; the change takes place in the next frame. Until then
    // records would still go through the run state's table.
    Session().FrameStep();
    display->EndScene();
    ASSERT_EQ(Session().CurrentState(), kStateQuit);
    // Taking the codes empties the log, so each call reports only what came since the last one.
    // The other codes are dropped with it.
    const auto BadQuitRecords = [this] {
        const std::vector<std::uint32_t> codes = log.TakeCodes();
        return std::count(codes.begin(), codes.end(), client::kLogBadQuitRecord);
    };
    const std::vector<client::RouteRule> rules = client::frontend::QuitRouteRules();
    ASSERT_EQ(rules.size(), 2u);
    for (const client::RouteRule& rule : rules) {
        ASSERT_EQ(rule.size.kind, client::SizeRule::Kind::Exactly);
        // Both quit rows are exact, so the right size is tried between a byte too few and a byte
        // too many. For 0x3000 that is 335, 336 and 337.
        for (const std::size_t size : {std::size_t{rule.size.length} - 1, std::size_t{rule.size.length},
                                       std::size_t{rule.size.length} + 1}) {
            log.Take();
            const bool exact = size == rule.size.length;
            // The size goes into the name, so a notice left by an earlier round cannot pass for
            // this round's.
            const std::string name = "Late" + std::to_string(size);
            RecordWriter writer(rule.type, size);
            if (rule.type == 0x3000) {
                writer.Text(32, name).Text(80, "bye");
            } else {
                // The wide chat has its name at 40 and its text at 136, in UTF-16, but must end in
                // the very same notice as the narrow one.
                writer.Wide(40, std::u16string(name.begin(), name.end())).Wide(136, u"bye");
            }
            EXPECT_TRUE(Dispatch(writer.Record()));
            EXPECT_EQ(HasNotice("Late chat from " + name + ": bye"), exact)
                << std::hex << rule.type << " " << size;
            // (The closing connection may log on its own thread meanwhile.)
            EXPECT_EQ(BadQuitRecords(), exact ? 0 : 1) << std::hex << rule.type << " " << std::dec << size;
        }
    }
    // A chat text without its end is refused whole; anything else is only counted.
    log.Take();
    // The fill covers the text field from 80 to the end of the record, so no terminator is found.
    // The size itself is right, which shows that the quit state checks the content as well.
    EXPECT_TRUE(Dispatch(RecordWriter(0x3000, 336).Text(32, "Cut").Fill(80, 256, 'x').Record()));
    EXPECT_FALSE(HasNotice("Late chat from Cut"));
    EXPECT_EQ(BadQuitRecords(), 1);
    // An ordinary world record still under way when the player quits is normal. It counts as
    // handled and is not logged as bad.
    EXPECT_TRUE(Dispatch(RecordWriter(0x3050, 46).Record()));
    EXPECT_EQ(BadQuitRecords(), 0);
}

TEST_F(RunStateTest, TypesOutsideTheTableAreNotHandled) {
    MakeWorld();
    EnterRun();
    // Three of these, 0x3020, 0x30A0 and 0x3029, are requests that the client itself sends, as the
    // tests above show. They have no meaning coming back and must not reach a handler.
    for (const std::uint16_t type : {0x3020, 0x30A0, 0x30B1, 0x30F0, 0x3029, 0x2000}) {
        EXPECT_FALSE(Dispatch(RecordWriter(type, 16).Record())) << std::hex << type;
    }
}

TEST_F(RunStateTest, ChatLinesTakeTheirFormsAndFlagBitZeroAlsoPostsANotice) {
    MakeWorld();
    EnterRun();
    watch.console.clear();
    // The console line starts with the flags as its kind. For a player's emote bit 0 is set as
    // well: 0x10000 is 65536 and prints as 65537. A server line with the same bit is no emote and
    // keeps 65536.
    const struct {
        std::uint32_t flags;
        std::int32_t sender;
        std::string text;
        std::string line;
    } cases[] = {
        {0, 0, "Maintenance at noon", "0:Server: Maintenance at noon"},
        {4, 7, "hello all", "4:Ada (7): hello all"},
        {0x10000, 7, "/me waves", "65537:Ada waves"},  // the emote bit; bit 0 is added to the kind
        {0x10000, 7, "/me", "65537:Ada waits patiently..."},
        {16, 7, "/me waves", "16:Ada (7): /me waves"},  // bit 4 is no emote
        {0x10000, 0, "/me waves", "65536:Server: /me waves"},
        {1, 0, "Restart soon", "1:Server: Restart soon"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Dispatch(Chat(c.flags, c.sender, c.sender == 0 ? "Server" : "Ada", c.text)));
        ASSERT_FALSE(watch.console.empty());
        EXPECT_EQ(watch.console.back(), c.line);
    }
    // Only the line with bit 0 set in the server's own flags was sent this way among the server's,
    // so "Restart soon" is posted and "Maintenance at noon", with flags 0, is not.
    EXPECT_TRUE(HasNotice("Server: Restart soon"));
    EXPECT_FALSE(HasNotice("Maintenance"));
    // A chat line also teaches the world its sender's name. Nothing else in this test has named
    // player 7.
    char name[64] = {};
    ASSERT_TRUE(Session().Theatre()->GetPlayerName(7, name, sizeof name));
    EXPECT_STREQ(name, "Ada");
}

TEST_F(RunStateTest, AChatTextWithoutItsTerminatorIsDropped) {
    MakeWorld();
    EnterRun();
    watch.console.clear();
    log.Take();
    // The name is well formed and the size is right, so the record gets as far as its handler. It
    // is dropped there with the code for a bad field, not the one for a bad record, and nothing of
    // it is shown.
    const GameMessage unterminated =
        RecordWriter(0x3000, 336).I32(12, 7).Text(32, "Ada").Fill(80, 256, 'x').Record();
    EXPECT_TRUE(Dispatch(unterminated));
    EXPECT_TRUE(watch.console.empty());
    EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogBadRunField});
}

// The narrow form carries its date in separate fields and the wide form carries a moment in
// seconds. Both are printed as dates, so the time zone is fixed first; otherwise the expected text
// would depend on the machine.
TEST_F(RunStateTest, StoredMessagesShowTheirNumberDateAndSender) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    MakeWorld();
    EnterRun();
    Session().Lists().Pending().nextMessagePending = true;
    watch.console.clear();
    // From offset 16 on come the year counted from 1900, month, day, hour, minute and second, then
    // the sender's number. 126 gives 2026 and month 3 gives March, so months count from 1. The
    // last argument of the writer, 2, is the number of messages still waiting.
    const GameMessage narrow = RecordWriter(0x302A, 348, 2)
                                   .I32(8, 0)
                                   .I32(12, 17)
                                   .I32(16, 126)
                                   .I32(20, 3)
                                   .I32(24, 14)
                                   .I32(28, 10)
                                   .I32(32, 20)
                                   .I32(36, 30)
                                   .I32(40, 9)
                                   .Text(44, "Ada")
                                   .Text(92, "See you")
                                   .Record();
    EXPECT_TRUE(Dispatch(narrow));
    EXPECT_EQ(Session().Status().waitingMessages, 2);
    EXPECT_FALSE(Session().Lists().Pending().nextMessagePending);
    // The two texts are UTF-16 written byte by byte. Their lengths must be given, because a string
    // built from the literal alone would stop at the first zero byte. The moment of 0 at offset 16
    // prints as the start of 1970, and this form has no sender number to show.
    const GameMessage wide = RecordWriter(0x302D, 632, 1)
                                 .I32(8, 2)
                                 .I32(12, 18)
                                 .I32(16, 0)
                                 .I32(20, 0)
                                 .Text(24, std::string("B\0o\0", 4))
                                 .Text(120, std::string("H\0i\0", 4))
                                 .Record();
    EXPECT_TRUE(Dispatch(wide));
    EXPECT_EQ(Session().Status().waitingMessages, 1);
    // The field at offset 8 becomes the kind in front of each line, 0 and then 2. The weekday is
    // not in the narrow record and has to be worked out from the date.
    EXPECT_EQ(watch.console,
              (std::vector<std::string>{"0:Message 17, Sat Mar 14 10:20:30 2026, Ada (9): See you",
                                        "2:Message 18, Thu Jan  1 00:00:00 1970, Bo: Hi"}));
    char name[64] = {};
    ASSERT_TRUE(Session().Theatre()->GetPlayerName(9, name, sizeof name));
    EXPECT_STREQ(name, "Ada");
    log.Take();
    // The record brings a waiting count of 2, yet the status keeps its 1: a stored message that is
    // refused changes nothing. This differs from the world's records, whose online count is taken
    // even when the rest is refused.
    EXPECT_TRUE(Dispatch(RecordWriter(0x302A, 348, 2).I32(20, 13).Record()));  // month 13
    EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogBadRunField});
    EXPECT_EQ(Session().Status().waitingMessages, 1);
}

TEST_F(RunStateTest, ViewChangesArePendingUntilGrantedOrRefused) {
    MakeWorld();
    EnterRun();
    sent.clear();
    Views().SetCurrent(kViewPassing);  // a passing view asks for the status page
    // Two frames run with the same passing view, but only the first sends a request. The pending
    // flag holds the second back until the server answers.
    Session().FrameStep();
    display->EndScene();
    Session().FrameStep();
    display->EndScene();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Int(sent[0], 8), kViewStatus);
    EXPECT_TRUE(Views().ChangePending());

    // A grant carries the view at 8 and the square at 12. It ends the waiting and switches at
    // once, without another frame.
    EXPECT_TRUE(Dispatch(RecordWriter(0x3021, 16).I32(8, kViewDetail).I32(12, 23).Record()));
    EXPECT_FALSE(Views().ChangePending());
    EXPECT_EQ(Views().Current(), kViewDetail);
    EXPECT_EQ(Views().DetailSquare(), 23);

    log.Take();
    // A grant is checked before it is used: neither a view that cannot be shown nor a square
    // outside the map may move the player. The view and square from the good grant stay in force.
    EXPECT_TRUE(Dispatch(RecordWriter(0x3021, 16).I32(8, 11).Record()));
    EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogBadView});
    EXPECT_TRUE(
        Dispatch(RecordWriter(0x3021, 16).I32(8, kViewDetail).I32(12, 100).Record()));  // no such square
    EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogBadView});
    EXPECT_EQ(Views().DetailSquare(), 23);

    // The camera was moved along with the grant, so it looks at the same square as the detail
    // view.
    EXPECT_EQ(Session().Services().camera->CurrentSquare(), 23);
    for (const client::ViewType view : {kViewEmpire, kViewDetail}) {
        Views().SetChangePending(true);
        watch.console.clear();
        // The refused view is at 8 and the reason at 16. The player stays where he is, and he may
        // ask again because the flag is cleared.
        EXPECT_TRUE(Dispatch(RecordWriter(0x3022, 20).I32(8, view).I32(16, 1).Record()));
        EXPECT_FALSE(Views().ChangePending());
        ASSERT_EQ(watch.console.size(), 1u);
        // A search from position 0 that must be found at 0 means that the line begins with this
        // text. The reason that follows it is left open here.
        EXPECT_EQ(watch.console[0].rfind("2:Your view change was refused because '", 0), 0u);
    }
}

TEST_F(RunStateTest, AViewChangeThatCannotBeSentSaysSoAndStaysUnpending) {
    MakeWorld();
    EnterRun();
    // Were the flag set although nothing went out, no answer would ever clear it and the client
    // could not ask for a view again.
    sendWorks = false;
    watch.console.clear();
    Views().SetCurrent(kViewPassing);
    Session().FrameStep();
    display->EndScene();
    EXPECT_FALSE(Views().ChangePending());
    EXPECT_EQ(watch.console, std::vector<std::string>{"2:Request could not be sent to the server!"});
}

TEST_F(RunStateTest, KickoutFromTheDetailSquareAsksForTheEmpireView) {
    MakeWorld();
    EnterRun();
    Views().SetCurrent(kViewDetail);
    Views().SetDetailSquare(23);
    // The message is printed in both cases, but only losing the square on screen calls for another
    // view. The matching square has to come last, because the request is read from the sent list
    // after the loop.
    const struct {
        std::int32_t square;
        std::size_t requests;
    } cases[] = {{24, 0}, {23, 1}};
    for (const auto& c : cases) {
        sent.clear();
        watch.console.clear();
        EXPECT_TRUE(Dispatch(RecordWriter(0x3066, 16).I32(8, c.square).I32(12, 1).Record()));
        EXPECT_EQ(sent.size(), c.requests);
        ASSERT_EQ(watch.console.size(), 1u);
        EXPECT_EQ(watch.console[0].rfind("2:You were removed from detail view because '", 0), 0u);
    }
    EXPECT_EQ(Int(sent[0], 8), kViewEmpire);
}

TEST_F(RunStateTest, WorldRecordsNeedAReadyWorldAndAHandler) {
    MakeWorld();
    EnterRun();
    log.Take();
    // A row can exist without a handler. The type is then known and counts as handled, but the log
    // says that nobody served it.
    EXPECT_TRUE(Dispatch(RecordWriter(0x3079, 16).Record()));  // no handler in place yet
    EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogWorldRecordUnserved});
    EXPECT_TRUE(Dispatch(RecordWriter(0x3050, 45).Record()));  // shorter than an object record
    EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogBadRunRecord});
    // A count the record must not overwrite. 0x3056 brings 40 and it stays 3; 0x3055 brings 40 and
    // it is taken. Which records carry a count therefore depends on their type.
    Session().Status().onlinePlayers = 3;
    EXPECT_TRUE(Dispatch(RecordWriter(0x3056, 20, 40).Record()));
    EXPECT_EQ(Session().Status().onlinePlayers, 3);
    EXPECT_TRUE(Dispatch(RecordWriter(0x3055, 44, 40).Record()));
    EXPECT_EQ(Session().Status().onlinePlayers, 40);

    // The handler below captures nothing, so it can reach the list only because the list is
    // static. A static also survives a repeated run of the test in one process, hence the
    // clearing.
    static std::vector<std::size_t> seen;
    seen.clear();
    // The real rows are copied and just one handler is exchanged, so the size rules stay those of
    // the game.
    std::vector<client::WorldRecordRow> rows(client::WorldRecordRows().begin(),
                                             client::WorldRecordRows().end());
    for (client::WorldRecordRow& row : rows) {
        if (row.type == 0x3051) {
            row.handler = [](client::ClientTheatre&, std::span<const std::uint8_t> record) {
                seen.push_back(record.size());
                return client::WorldRecordResult::Applied;
            };
        }
    }
    Session().Services().worldRows = rows;
    log.Take();
    EXPECT_TRUE(Dispatch(RecordWriter(0x3051, 20).Record()));
    EXPECT_EQ(seen, std::vector<std::size_t>{20});
    EXPECT_TRUE(log.TakeCodes().empty());

    // Without a world an object record is dropped and logged, while a theatre row is dropped
    // without a word. Both still count as handled, so they are not taken for unknown types.
    Session().SetWorld(nullptr);
    log.Take();
    EXPECT_TRUE(Dispatch(RecordWriter(0x3050, 46).Record()));
    EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogWorldNotReady});
    EXPECT_TRUE(Dispatch(RecordWriter(0x30E0, 110).Record()));  // theatre rows drop silently
    EXPECT_TRUE(log.TakeCodes().empty());
}

TEST_F(RunStateTest, RefusalsAndTheNextMessageAnswerPrintTheirReason) {
    MakeWorld();
    EnterRun();
    // Both flags are set beforehand, so the checks after the loop show that the answers cleared
    // them.
    Session().Lists().Pending().nextMessagePending = true;
    Session().Lists().Pending().listRequestPending = true;
    // The place of the reason differs from record to record, at 8 in the short ones and at 16 in
    // the longer ones. The 4 given to the first is the number of waiting messages, which is taken
    // even though the message itself is unavailable.
    const struct {
        GameMessage record;
        std::string start;
    } cases[] = {
        {RecordWriter(0x302C, 12, 4).I32(8, 1).Record(), "2:Your next message is unavailable because '"},
        {RecordWriter(0x3026, 12).I32(8, 1).Record(),
         "2:Auto-notification settings change refused because '"},
        {RecordWriter(0x3027, 8).Record(), "0:Auto-notification settings change accepted by the server."},
        {RecordWriter(0x3032, 20).I32(16, 1).Record(), "2:Your privacy change was refused because '"},
        {RecordWriter(0x3077, 20).I32(16, 1).Record(), "2:Your name change was refused because '"},
        {RecordWriter(0x30A1, 8).Record(), "2:Your request for on-line players was refused"},
    };
    for (const auto& c : cases) {
        watch.console.clear();
        EXPECT_TRUE(Dispatch(c.record));
        ASSERT_EQ(watch.console.size(), 1u);
        EXPECT_EQ(watch.console[0].rfind(c.start, 0), 0u) << watch.console[0];
    }
    EXPECT_EQ(Session().Status().waitingMessages, 4);
    EXPECT_FALSE(Session().Lists().Pending().nextMessagePending);
    EXPECT_FALSE(Session().Lists().Pending().listRequestPending);
}

TEST_F(RunStateTest, AnUnknownHomeIslandClearsTheHome) {
    MakeWorld();
    EnterRun();
    Views().Home().island = 5;
    // The world here has no island 40. The old home is not kept in that case: island and square
    // both go to -1, so they never point at different places.
    EXPECT_TRUE(Dispatch(RecordWriter(0x306A, 12).I32(8, 40).Record()));
    EXPECT_EQ(Views().Home().island, -1);
    EXPECT_EQ(Views().Home().squareIndex, -1);
}

TEST_F(RunStateTest, ALostConnectionPostsTheReasonAndQuits) {
    MakeWorld();
    EnterRun();
    // This record is nothing but a header, and the reason travels in the header's value.
    EXPECT_TRUE(Dispatch(RecordWriter(client::SessionTerminatedMsg::kType, 8,
                                      static_cast<std::uint32_t>(client::reason::kConnectionLost))
                             .Record()));
    // Quit is only requested at this point. The state changes with the next frame, as in an
    // ordinary disconnect.
    EXPECT_EQ(Session().RequestedState(), kStateQuit);
    EXPECT_TRUE(HasNotice("Connection to server lost. The reason was: '"));
}

// --- The in-game windows

class InGameWindowsTest : public runtest::EnteredRunFixture {
protected:
    client::ToolbarWindow* Toolbar() { return Session().Windows().Find<client::InGameToolbar>()->Window(); }
    client::MarkerEditorWindow* Editor() {
        return Session().Windows().Find<client::InGameMarkerEditor>()->Window();
    }
    client::MarkerTypesWindow* Types() {
        return Session().Windows().Find<client::InGameMarkerTypes>()->Window();
    }
    client::ComponentManager& Root() { return *client::GetComponentManager(); }
    client::SessionViews& Views() { return Session().Views(); }
    // One frame as the program runs it. State changes asked for beforehand and answers given in a
    // dialog take effect here.
    void Frame() {
        Session().FrameStep();
        display->EndScene();
    }
    // Gives the position among the root's children, or -1 when the widget is not there. Windows
    // are added in the order they are made, so comparing positions compares that order.
    std::int32_t IndexInRoot(const client::Widget* widget) {
        const auto& children = Root().GetChildren();
        const auto found = std::find(children.begin(), children.end(), widget);
        return found == children.end() ? -1 : static_cast<std::int32_t>(found - children.begin());
    }
    client::RunState& Run() { return static_cast<client::RunState&>(*Session().StateHandlers(kStateRun)); }
};

TEST_F(InGameWindowsTest, EnteringPutsTheToolbarBottomRightAndTheMarkerWindowsHiddenInTheRoot) {
    client::ToolbarWindow* toolbar = Toolbar();
    ASSERT_NE(toolbar, nullptr);
    ASSERT_NE(Editor(), nullptr);
    ASSERT_NE(Types(), nullptr);
    EXPECT_FALSE(Title().IsVisible());
    // Created in this order, each in the root.
    const std::int32_t toolbarAt = IndexInRoot(toolbar);
    const std::int32_t editorAt = IndexInRoot(Editor());
    const std::int32_t typesAt = IndexInRoot(Types());
    EXPECT_GE(toolbarAt, 0);
    EXPECT_GT(editorAt, toolbarAt);
    EXPECT_GT(typesAt, editorAt);

    // 768 lines give a strip of 159; the chat window leaves 94 of the 1024.
    Root().Layout(0, 0, 1024, 768);
    EXPECT_TRUE(toolbar->IsVisible());
    EXPECT_EQ(toolbar->GetWidth(), 94);
    EXPECT_EQ(toolbar->GetHeight(), 159);
    EXPECT_EQ(toolbar->GetAbsoluteX(), 1024 - 94);
    EXPECT_EQ(toolbar->GetAbsoluteY(), 768 - 159);

    const client::MarkerEditorWindow& editor = *Editor();
    EXPECT_FALSE(editor.IsVisible());
    EXPECT_EQ(editor.GetWidth(), 260);
    EXPECT_EQ(editor.GetHeight(), 169);
    // The editor is 260 wide, so on 1024 its left edge is at 764. A stored position would take
    // precedence, as the test of leaving shows from the other side.
    EXPECT_EQ(editor.GetOffsetX(), 1024 - 260);  // nothing stored: the right edge
    EXPECT_EQ(editor.GetOffsetY(), 278);
    const client::MarkerTypesWindow& types = *Types();
    EXPECT_FALSE(types.IsVisible());
    EXPECT_EQ(types.GetHeight(), 139);
    // Centred with whole-number division: 768 less 139 is 629, and half of it gives 314.
    EXPECT_EQ(types.GetOffsetX(), (1024 - types.GetWidth()) / 2);
    EXPECT_EQ(types.GetOffsetY(), (768 - 139) / 2);

    Session().ShowMarkerTypesWindow();
    EXPECT_TRUE(types.IsVisible());
    // The 'd' key asks the toolbar's disconnect question.
    EXPECT_TRUE(Root().KeyChar(u'd'));
    EXPECT_EQ(toolbar->GetPendingQuestion(), 1);
    EXPECT_TRUE(toolbar->GetDialog()->IsVisible());
    // The toolbar's Help opens the help window's toolbar page.
    toolbar->OnButtonClicked(&toolbar->GetHelpButton());
    EXPECT_EQ(helpPages, std::vector<std::int32_t>{-15});
}

TEST_F(InGameWindowsTest, LeavingRemovesEveryWindowAndKeepsTheEditorsPlace) {
    // Taken before leaving, to be compared with what is left.
    const std::size_t before = Root().GetChildren().size();
    Editor()->SetOffset(300, 200);
    // The box means "switched off", so checking it has to store a 0 under a name that says
    // "enable".
    Toolbar()->GetBubbleBox()->SetChecked(1);  // bubble help switched off
    Session().RequestState(client::kStateQuit);
    Frame();
    EXPECT_EQ(Toolbar(), nullptr);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Types(), nullptr);
    // The three windows and the toolbar's question left the root.
    EXPECT_LE(Root().GetChildren().size() + 4, before);
    // The default of -1 lies outside the range, so a value that was never stored cannot pass for a
    // stored one.
    EXPECT_EQ(core::TheSettings()->ReadLong("MarkerWindowXPos", 0, 5000, -1), 300);
    EXPECT_EQ(core::TheSettings()->ReadLong("MarkerWindowYPos", 0, 5000, -1), 200);
    EXPECT_EQ(core::TheSettings()->ReadLong("mc5BubbleHelpEnable", 0, 1, -1), 0);
    // With the toolbar gone there is no dialog to show, and the session must answer false without
    // following the window it once had.
    EXPECT_FALSE(Session().AskDisconnect());  // nobody left to ask
    EXPECT_FALSE(Session().PointerOverWindow());
}

// The registered ranks: the help windows' tutorial is made after every other
// window and the help windows are raised last; leaving, the marker editor
// (which keeps its place) is saved and gone before the tutorial, and the
// toolbar and marker types (which keep nothing) after it. The player finder
// is made before the object finder, both before the marker editor.
TEST_F(InGameWindowsTest, TheHelpWindowsComeAfterTheOthersAndTheirRanksDecideWhenTheyGo) {
    // The snapshots hold bare addresses taken as the help windows entered and left. Some of those
    // widgets are gone by now, so both helpers compare the addresses and never look behind them.
    const auto holds = [](const std::vector<const client::Widget*>& root, const client::Widget* widget) {
        return std::find(root.begin(), root.end(), widget) != root.end();
    };
    const auto at = [](const std::vector<const client::Widget*>& root, const client::Widget* widget) {
        return std::find(root.begin(), root.end(), widget) - root.begin();
    };
    // Making and raising are separate steps: the windows are made in turn, and raising afterwards
    // puts the help above them.
    EXPECT_EQ(helpCalls.calls, (std::vector<std::string>{"enter", "raise"}));
    EXPECT_TRUE(holds(helpCalls.rootAtEnter, Toolbar()));
    EXPECT_TRUE(holds(helpCalls.rootAtEnter, Editor()));
    EXPECT_TRUE(holds(helpCalls.rootAtEnter, Types()));
    const client::Widget* playerFinder = Session().Windows().Find<client::InGamePlayerFinder>()->Window();
    const client::Widget* objectFinder = Session().Windows().Find<client::InGameObjectFinder>()->Window();
    ASSERT_TRUE(holds(helpCalls.rootAtEnter, playerFinder));
    ASSERT_TRUE(holds(helpCalls.rootAtEnter, objectFinder));
    EXPECT_LT(at(helpCalls.rootAtEnter, playerFinder), at(helpCalls.rootAtEnter, objectFinder));
    EXPECT_LT(at(helpCalls.rootAtEnter, objectFinder), at(helpCalls.rootAtEnter, Editor()));
    // Fetched now because the accessors return null once the run state has been left.
    const client::Widget* toolbar = Toolbar();
    const client::Widget* editor = Editor();
    const client::Widget* types = Types();
    Session().RequestState(client::kStateQuit);
    Frame();
    EXPECT_EQ(helpCalls.calls, (std::vector<std::string>{"enter", "raise", "leave"}));
    EXPECT_FALSE(holds(helpCalls.rootAtLeave, editor));
    EXPECT_FALSE(holds(helpCalls.rootAtLeave, playerFinder));
    EXPECT_FALSE(holds(helpCalls.rootAtLeave, objectFinder));
    EXPECT_TRUE(holds(helpCalls.rootAtLeave, toolbar));
    EXPECT_TRUE(holds(helpCalls.rootAtLeave, types));
}

// The registry's ranks give the game's orders: the windows made one after
// the other, the help and tip windows raised, the world's scanner made; and,
// leaving, the welcome, the pie menu and the island windows closed before the
// windows are saved, the windows that keep something saved in the game's
// order, those that keep nothing destroyed, the scanner last.
TEST_F(InGameWindowsTest, TheRegistryMakesAndSavesTheWindowsInTheGamesOrder) {
    using Walk = client::InGameWindowList::Walk;
    // clang-format off
    const std::vector<std::string> made{
        // Made with the pie menu and with the world, before the game.
        "pie panels", "island pop-ups",
        // The game's windows in its order (the tutorial with the help).
        "toolbar", "chat", "status bar", "eighth house", "status display", "player finder", "object finder",
        "marker editor", "score deltas", "settings", "combat manager", "marker types", "class list", "notepad",
        "helper", "help windows",
        // After them the world's scanner, then the views' welcome.
        "scanner", "first session"};
    const std::vector<std::string> saved{
        // Closed by the run state before it saves the windows.
        "first session", "pie panels", "island pop-ups",
        // Saved in the game's order (the tutorial with the help).
        "class list", "player finder", "marker editor", "object finder", "score deltas", "settings",
        "status bar", "combat manager", "notepad", "helper", "status display", "help windows",
        // Destroyed unsaved, then the world's scanner.
        "toolbar", "chat", "eighth house", "marker types", "scanner"};
    // clang-format on
    EXPECT_EQ(Session().Windows().Names(Walk::Create), made);
    EXPECT_EQ(Session().Windows().Names(Walk::Save), saved);
}

// After a view's frame the status display takes its layout first, then the
// combat manager steps, then the Eighth House, then the object finder's
// pending names; the other windows do nothing then.
TEST_F(InGameWindowsTest, TheFramesRefreshLaysOutTheStatusDisplayBeforeTheWindowsThatStep) {
    const std::vector<std::string> order = Session().Windows().Names(client::InGameWindowList::Walk::Refresh);
    // Stops the test before the range of four below could run past the end. Names after the fourth
    // are not compared, as their order has no effect.
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(
        std::vector<std::string>(order.begin(), order.begin() + 4),
        (std::vector<std::string>{"status display", "combat manager", "eighth house", "object finder"}));
}

TEST_F(InGameWindowsTest, TheToolbarsConfirmedAnswersEndTheProgramOrTheSession) {
    // Exit first: it leaves the state as it is.
    for (const bool exit : {true, false}) {
        SCOPED_TRACE(exit ? "exit" : "disconnect");
        client::ToolbarWindow* toolbar = Toolbar();
        ASSERT_NE(toolbar, nullptr);
        ASSERT_TRUE(exit ? Session().AskExit() : Session().AskDisconnect());
        ASSERT_TRUE(toolbar->GetDialog()->IsVisible());
        // The exit round leaves this true for the second round, so the frame without an answer is
        // checked for leaving the value unchanged, not for false.
        const bool quitBefore = application->QuitRequested();
        Frame();  // asked, not yet answered
        EXPECT_EQ(Session().CurrentState(), kStateRun);
        EXPECT_EQ(application->QuitRequested(), quitBefore);
        // The answer is only noted by the click and acted upon in the frame after it.
        toolbar->OnButtonClicked(toolbar->GetDialog()->GetYesButton());
        Frame();
        // Leaving the program does not ask for another state; only the disconnect requests quit.
        EXPECT_EQ(Session().RequestedState(), exit ? kStateRun : kStateQuit);
        if (exit) {
            EXPECT_TRUE(application->QuitRequested());
        }
    }
}

TEST_F(InGameWindowsTest, AClickOnTheToolbarStaysOffTheStatusPageUnderIt) {
    client::ToolbarWindow& toolbar = *Toolbar();
    Root().Layout(0, 0, 1024, 768);
    // Ten pixels in from the corner is well inside a toolbar of 94 by 159. After this layout the
    // corner is at 930 and 609.
    const std::int32_t x = toolbar.GetAbsoluteX() + 10;
    const std::int32_t y = toolbar.GetAbsoluteY() + 10;
    // The status page's waiting-message field under the pointer.
    Views().Pointer().statusHitCode = client::kHitMessages;
    Root().UpdateInput(x, y, false, false, false, 0);
    EXPECT_TRUE(Session().PointerOverWindow());
    EXPECT_FALSE(Session().DispatchInput(0));
    EXPECT_TRUE(sent.empty());

    // The hit code is still the same and only the pointer has moved off the toolbar. So it was the
    // window above, and not a missing hit, that held the click back.
    Root().UpdateInput(10, 10, false, false, false, 0);
    EXPECT_FALSE(Session().PointerOverWindow());
    Session().DispatchInput(0);
    EXPECT_EQ(TakeSentTypes(), std::vector<std::uint16_t>{0x302B});  // the next stored message
}

TEST_F(InGameWindowsTest, TheWebStatusRecordSetsTheToolbarsOnlineStatus) {
    // The value packs two things: the status in the low bits, here 2, and the web-visible bit, 4.
    // The selector must show 2 and not 6.
    EXPECT_TRUE(Dispatch(RecordWriter(0x3031, 12).I32(8, 2 | 4).Record()));
    EXPECT_EQ(Toolbar()->GetSelector().GetSelected(), 2);
    // Choosing a status sends it with the web-visible bit kept.
    ASSERT_TRUE(Session().SetOnlineStatus(1));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(TakeSentTypes(), std::vector<std::uint16_t>{0x3030});
    // 4 is no status, and its bit already means web-visible. It is refused before anything is
    // sent.
    EXPECT_FALSE(Session().SetOnlineStatus(4));
    EXPECT_TRUE(sent.empty());
}

TEST_F(InGameWindowsTest, SavingWritesAChangedClientDatabaseAndReportsAFailedWrite) {
    client::ClientDatabase& database = *Session().Theatre()->Database();
    std::filesystem::create_directories(folder().path() / "LDB");
    const std::filesystem::path file = platform::PathResolver::Resolve(database.Path(), folder().str());
    // Saving has two halves: this call starts it, and FinishLocalDatabaseSave waits for the
    // result. The console and the file may only be looked at after the second.
    EXPECT_TRUE(Run().SaveLocalDatabases(nullptr));
    EXPECT_TRUE(Session().Theatre()->FinishLocalDatabaseSave());
    EXPECT_EQ(watch.console.size(), 1u);  // nothing changed: only the island database's line
    watch.console.clear();

    client::TheatrePosition at;
    at.squareX = 2;
    at.squareY = 3;
    // The marker is what makes the database count as changed; without a change the save skips
    // writing it.
    ASSERT_TRUE(database.AddMarker(&at, 0, "first", 0));
    EXPECT_TRUE(Run().SaveLocalDatabases("Autosave"));
    EXPECT_TRUE(Session().Theatre()->FinishLocalDatabaseSave());
    // The island database's line comes first, so the markers' line is at index 1. The label given
    // to the save leads the text.
    ASSERT_EQ(watch.console.size(), 2u);
    EXPECT_EQ(watch.console[1], "0:Autosave: Unsaved markers and/or player information saved OK");
    // Cleared only because the write succeeded. The next save would have nothing to do.
    EXPECT_FALSE(database.Changed());
    const std::string saved = testsupport::ReadFile(file);
    EXPECT_NE(saved.find("first"), std::string::npos);
    watch.console.clear();

    ASSERT_TRUE(database.AddMarker(&at, 0, "second", 0));
    {
        // A read-only folder, and a file-size limit for a root user, whom modes do not stop.
        ReadOnlyFolder guard(file.parent_path());
        // Starting succeeds even though the write cannot: the failure is first reported by the
        // finishing call. That call has to stay inside the block, or the guard would be gone
        // before the write was over.
        EXPECT_TRUE(Run().SaveLocalDatabases("Note"));
        EXPECT_FALSE(Session().Theatre()->FinishLocalDatabaseSave());
    }
    ASSERT_EQ(watch.console.size(), 2u);
    EXPECT_EQ(watch.console[1],
              "2:WARNING: I tried to save your unsaved markers, and it failed. File might be read only, or "
              "disk full?");
    // Both halves matter to the player. The change is still marked, so a later save tries again,
    // and the old file is byte for byte what it was, so a failed save does not cost the markers
    // saved before.
    EXPECT_TRUE(database.Changed());
    EXPECT_EQ(testsupport::ReadFile(file), saved);
}

// --- Leaving the game

// Each part that leaving the game reaches notes itself in one list; a note made
// while the welcome is still open, or once the player's options are saved,
// says so.
class LeaveOrderTest : public runtest::RunFixture {
protected:
    class Help final : public client::NoHelp {
    public:
        explicit Help(LeaveOrderTest& test) : test_(test) {}
        void HideBubble() override { test_.Note("bubble hidden"); }
        void LeaveRun() override { test_.Note("tutorial gone"); }

    private:
        LeaveOrderTest& test_;
    };
    // The menu hides its panels as it closes.
    class Panel final : public client::PieConstructionPanel {
    public:
        // Hide may be called on a panel that is not open, so only the change from shown to hidden
        // is noted. A test must call ShowFor first to see the menu close.
        explicit Panel(LeaveOrderTest& test) : test_(test) {}
        void ShowFor(client::AgentId, std::int32_t, std::int32_t, std::int32_t) override { shown_ = true; }
        void Hide() override {
            if (shown_) {
                test_.Note("pie menu closed");
            }
            shown_ = false;
        }
        bool IsShown() const override { return shown_; }
        bool IsPointerOver(std::int32_t, std::int32_t) const override { return false; }
        void OnOrderReply(bool) override {}

    private:
        LeaveOrderTest& test_;
        bool shown_ = false;
    };
    class Hunting final : public client::HuntingSeam {
    public:
        explicit Hunting(LeaveOrderTest& test) : test_(test) {}
        // There is no hunting going on, yet End is expected in the list: leaving ends the mode
        // without asking whether it exists.
        bool Exists() const override { return false; }
        bool PointerCaptured() const override { return false; }
        bool TextEntryTakesCharacters() const override { return false; }
        bool OnMouseMove(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { return false; }
        bool OnInputEvent(std::int32_t, std::int32_t, bool, bool, bool) override { return false; }
        void End() override { test_.Note("hunting mode ended"); }

    private:
        LeaveOrderTest& test_;
    };
    class IslandWindows final : public client::MapObjectsSeam {
    public:
        explicit IslandWindows(LeaveOrderTest& test) : test_(test) {}
        bool CreatePopupController() override { return true; }
        void Tick() override {}
        void SaveAndClose() override {}
        void CloseIslandPanels() override { test_.Note("island windows closed"); }
        void RefreshIsland(std::int32_t) override {}

    private:
        LeaveOrderTest& test_;
    };
    class Chat final : public client::ChatWindowSeam {
    public:
        explicit Chat(LeaveOrderTest& test) : test_(test) {}
        bool Exists() const override { return true; }
        void FocusInput() override {}
        void SetInputText(std::string_view) override {}
        void DeleteConferences() override { test_.Note("conferences deleted"); }

    private:
        LeaveOrderTest& test_;
    };
    class ExternalApps final : public client::ExternalAppSeam {
    public:
        explicit ExternalApps(LeaveOrderTest& test) : test_(test) {}
        bool Start() override { return true; }
        void Stop() override {}
        bool ForwardChatToExternal(std::string_view, std::int32_t, std::uint32_t, const client::AgentId*,
                                   std::int32_t, std::int32_t) override {
            return true;
        }
        // The fields are spelled out in the step, so one comparison checks the order and the
        // content of the message together.
        void BroadcastToExternalApps(const client::ExternalEventInfo& record) override {
            test_.Note("external windows told kind " + std::to_string(record.kind) + " flags " +
                       std::to_string(record.flags) + " value " + std::to_string(record.subject) +
                       " player " + std::to_string(record.player));
        }
        std::vector<std::string> List() const override { return {}; }
        std::int32_t UnregisterAll() override { return 0; }
        bool UnregisterIndex(std::int32_t) override { return false; }
        std::optional<std::string> GetName(std::int32_t) const override { return std::nullopt; }

    private:
        LeaveOrderTest& test_;
    };

    // The services have to be in place before MakeWorld and EnterRun, as the world asks the
    // factory for its island windows and entering already tells some of them. The pie menu is
    // attached once the world exists.
    void SetUp() override {
        RunFixture::SetUp();
        client::SessionServices& services = Session().Services();
        services.help = std::make_unique<Help>(*this);
        auto panel = std::make_unique<Panel>(*this);
        // The menu takes ownership of the panel below, so the bare pointer is kept for the test
        // and is good only as long as the menu lives.
        panel_ = panel.get();
        services.pieMenu = std::make_unique<client::PieManager>(std::move(panel));
        services.hunting = std::make_unique<Hunting>(*this);
        services.chat = std::make_unique<Chat>(*this);
        services.externalApps = std::make_unique<ExternalApps>(*this);
        services.makeMapObjects = [this](client::ClientTheatre&, client::InGameHost&) {
            return std::make_unique<IslandWindows>(*this);
        };
        Connection().ownPlayer = 7;
        MakeWorld();
        Session().AttachPieMenu(7);
        // This makes entering open the welcome window, which the test of leaving then expects to
        // be closed first.
        Front().Negotiated().firstSession = true;
        EnterRun();
    }
    void Note(const std::string& step) {
        if (!application) {
            return;  // the session is going: nothing is left to note
        }
        char runState[core::SettingsStore::kReadStringSize] = "";
        // The stored "2" is taken as the sign that the options were saved. A test that relies on
        // it first writes another value, so the mark can only come from the leaving itself.
        const bool optionsSaved =
            core::TheSettings()->ReadString("gsRunState", runState) && std::string(runState) == "2";
        // The marks record the state at the moment of the call, which shows the order of things
        // that make no call of their own: the welcome's closing and the saving of the options.
        steps.push_back(step + (Session().Views().FirstSessionWindow() ? " [welcome]" : "") +
                        (optionsSaved ? " [options]" : ""));
    }
    client::ConnectionValues& Connection() { return Front().Connection(); }
    client::PieManager& Pie() { return *Session().Services().pieMenu; }

    std::vector<std::string> steps;
    Panel* panel_ = nullptr;
};

// The welcome goes first and brings back the interface as it was; the pie
// menu closes with its dialogs before any other part is told (a rename left
// open no longer stays over the quit and log-on screens); the windows are
// saved after the player's options, then the conferences go and the
// external windows learn that the game ended.
TEST_F(LeaveOrderTest, LeavingTheGameTellsEachPartInTheGamesOrder) {
    ASSERT_TRUE(Session().Views().FirstSessionWindow());
    // Overwrites the stored value, so that "[options]" appears only once leaving has saved them
    // again.
    core::TheSettings()->WriteString("gsRunState", "0");
    // The panel and the rename dialog are both open when the game is left, the state in which they
    // could stay behind on the next screen.
    panel_->ShowFor(client::AgentId{4, 10}, 0, client::PieManager::kPanelX, 0);
    client::SimpleTextEditDialogs& rename = *Pie().RenameDialog();
    rename.Show(true);
    ASSERT_TRUE(rename.IsVisible());
    // Entering has added steps of its own, which are not part of this list.
    steps.clear();
    Session().RequestState(kStateQuit);
    Session().FrameStep();
    display->EndScene();
    // No step bears the welcome's mark, so the window was closed before the first of them. The
    // options' mark begins with the tutorial, so they were saved after the island windows closed
    // and before the windows were. In the last line value 2 stands for leaving; entering sends the
    // same record with 1.
    EXPECT_EQ(steps, (std::vector<std::string>{
                         "bubble hidden",
                         "pie menu closed",
                         "hunting mode ended",
                         "island windows closed",
                         "tutorial gone [options]",
                         "conferences deleted [options]",
                         "external windows told kind 0 flags 16 value 2 player 7 [options]",
                     }));
    EXPECT_FALSE(rename.IsVisible());
    EXPECT_FALSE(Session().Views().FirstSessionWindow());
}

// Entering tells the external windows too, once.
TEST_F(LeaveOrderTest, EnteringTheGameTellsTheExternalWindows) {
    // Compared as a beginning only, because Note may add its marks after it. The steps are those
    // SetUp collected while entering.
    const std::string told = "external windows told kind 0 flags 16 value 1 player 7";
    EXPECT_EQ(std::count_if(steps.begin(), steps.end(),
                            [&](const std::string& step) { return step.rfind(told, 0) == 0; }),
              1);
}

// The pie menu outlives the session's link it was attached to: a program that
// ends inside the game lets the menu go of it before the link goes.
TEST_F(RunStateTest, TheSessionEndingInTheGameDetachesThePieMenu) {
    // Declared in the test so that it outlives the program. The panel writes to it for the last
    // time from its destructor, during the reset below.
    struct Seen {
        client::PieHost* host = nullptr;
        bool panelGone = false;
    } seen;
    class Panel final : public client::PieConstructionPanel {
    public:
        explicit Panel(Seen& seen) : seen_(seen) {}
        ~Panel() override { seen_.panelGone = true; }
        // Attaching and detaching arrive through the same call: a context without a host means
        // that the link is going. The last host seen therefore tells which came last.
        void Attach(const client::PiePanelContext& context) override { seen_.host = context.host; }
        void ShowFor(client::AgentId, std::int32_t, std::int32_t, std::int32_t) override {}
        void Hide() override {}
        bool IsShown() const override { return false; }
        bool IsPointerOver(std::int32_t, std::int32_t) const override { return false; }
        void OnOrderReply(bool) override {}

    private:
        Seen& seen_;
    };
    Session().Services().pieMenu = std::make_unique<client::PieManager>(std::make_unique<Panel>(seen));
    MakeWorld();
    Session().AttachPieMenu(7);
    EnterRun();
    // Without this check the final one would prove nothing, since the host also starts out as
    // null. The cast gives the address of the same base that the context hands over.
    ASSERT_EQ(seen.host, static_cast<client::PieHost*>(&Session().PieLink()));
    // Ends the program while the run state is still current, without the orderly way through quit.
    application.reset();
    // The panel is gone, so no later call can change what was seen. The null host must have been
    // set while the panel was still alive.
    ASSERT_TRUE(seen.panelGone);
    EXPECT_EQ(seen.host, nullptr);
}

}  // namespace
