// The status record, server values, web visibility, attempts and effect
// events as the run state's dispatcher hands them to the session.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "client/shell/GameSession.h"
#include "client/shell/RunState.h"
#include "client/shell/ScoreBlock.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/ShellSeams.h"
#include "client/shell/TheatreWorld.h"
#include "client/shell/tests/FrontEndTestSupport.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/UiTexts.h"
#include "client/world/ClientTheatre.h"
#include "core/TextEdit.h"

namespace {

using client::GameMessage;
using client::kStateRun;

// A record of `size` bytes written field by field at their offsets.
class Bytes {
public:
    // Every record opens with type, length and parameter, in 2, 2 and 4 bytes. The vector starts
    // zeroed, so fields not written read as 0. The size must be at least 8, or these writes pass
    // the end.
    Bytes(std::uint16_t type, std::size_t size, std::uint32_t parameter = 0) : bytes_(size) {
        Put(0, type, 2);
        Put(2, static_cast<std::uint16_t>(size), 2);
        Put(4, parameter, 4);
    }
    Bytes& U8(std::size_t at, std::uint8_t v) { return Put(at, v, 1); }
    Bytes& I16(std::size_t at, std::int16_t v) { return Put(at, static_cast<std::uint16_t>(v), 2); }
    Bytes& I32(std::size_t at, std::int32_t v) { return Put(at, static_cast<std::uint32_t>(v), 4); }
    Bytes& F32(std::size_t at, float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return Put(at, bits, 4);
    }
    GameMessage Record() const { return GameMessage::CopyOf(bytes_); }

private:
    // Writes the low byte first: 0x3028 with width 2 is stored as 28 30. There is no bounds check,
    // so at plus width must not exceed the size given to the constructor.
    Bytes& Put(std::size_t at, std::uint64_t v, int width) {
        for (int i = 0; i < width; ++i) {
            bytes_[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
        }
        return *this;
    }
    std::vector<std::uint8_t> bytes_;
};

struct Counts {
    std::uint8_t friendsOnline = 0, friendsTotal = 0, alliesOnline = 0, alliesTotal = 0, watchedOnline = 0,
                 watchedTotal = 0;
};

struct StatusFields {
    std::int32_t value = -1;
    std::int32_t players = 0;
    std::int16_t waiting = 0;
    std::int16_t minutes = 0;
    std::int32_t reason = 0;
    Counts counts;
    std::int32_t scored = 1;  // block value at 28
    std::uint8_t blocked = 0;
    std::int32_t rank = 0;
};

// The score block starts at 44 and its last byte written here is at 44 + 52 = 96, so 97 is the
// smallest size that holds it.
GameMessage StatusRecord(const StatusFields& f, std::size_t size = 97) {
    Bytes b(0x3028, size, static_cast<std::uint32_t>(f.value));
    b.I32(8, f.players).I16(12, f.waiting).I16(16, 11).I16(18, f.minutes).I32(20, f.reason);
    b.U8(24, f.counts.friendsOnline).U8(25, f.counts.friendsTotal);
    // The allies' total comes before their online count, the reverse of the friends at 24 and 25
    // and the watched at 42 and 43.
    b.U8(26, f.counts.alliesTotal).U8(27, f.counts.alliesOnline);
    b.I32(28, 0x10).I32(32, 0x20).I32(36, 0x40).I16(40, 30);
    b.U8(42, f.counts.watchedOnline).U8(43, f.counts.watchedTotal);
    if (size >= 97) {
        b.I32(44 + 28, f.scored).I32(44 + 40, f.rank).U8(44 + 52, f.blocked);
    }
    return b.Record();
}

// What a and b carry depends on the kind: for kind 0 the impact's size and type, for kind 5 the
// pair of numbers the target object was created with.
GameMessage Effect(std::int32_t kind, std::int32_t square, float a, float b, float x = 10.0f, float y = 20.0f,
                   float z = 30.0f) {
    return Bytes(0x3090, 36)
        .I32(8, kind)
        .F32(12, x)
        .F32(16, y)
        .F32(20, z)
        .I32(24, square)
        .F32(28, a)
        .F32(32, b)
        .Record();
}

std::string Starred(std::int32_t id, std::initializer_list<std::int32_t> values) {
    std::string text = client::UiText(id);
    for (const std::int32_t v : values) {
        core::ReplaceStarLong(text, v);
    }
    return text;
}

class RecordingParticles final : public client::ParticleSeam {
public:
    struct Made {
        std::int32_t id;
        std::int32_t flag;
        platform::D3DXVECTOR3 at;
        bool aimed = false;
        platform::D3DXVECTOR3 to;
    };
    bool Create(std::int32_t systemId, std::int32_t flag, std::int32_t& instance) override {
        // The instance is the index the new entry is about to get. SetPosition and SetDestination
        // use it unchecked, so a number from before a test clears made must not be used after it.
        instance = static_cast<std::int32_t>(made.size());
        made.push_back({systemId, flag, {}, false, {}});
        return true;
    }
    void SetPosition(std::int32_t instance, const platform::D3DXVECTOR3& position) override {
        made[static_cast<std::size_t>(instance)].at = position;
    }
    void SetDestination(std::int32_t instance, const platform::D3DXVECTOR3& point) override {
        made[static_cast<std::size_t>(instance)].aimed = true;
        made[static_cast<std::size_t>(instance)].to = point;
    }
    std::vector<std::int32_t> Ids() const {
        std::vector<std::int32_t> ids;
        for (const Made& m : made) {
            ids.push_back(m.id);
        }
        return ids;
    }
    std::vector<Made> made;
};

class SessionStatusTest : public testing::Test, public frontendtest::FrontEndFixture {
protected:
    void SetUp() override {
        MakeFrontEndApplication();
        // The link works on the fixture's own sent and sendWorks, so a test can make sends fail
        // later by changing sendWorks.
        Session().Services().serverLink = std::make_unique<shelltest::RecordingServerLink>(sent, sendWorks);
        auto recorder = std::make_unique<RecordingParticles>();
        particles = recorder.get();
        Session().Services().particles = std::move(recorder);
        ASSERT_TRUE(MakeSmallWorld());
        Session().RequestState(kStateRun);
        Session().FrameStep();
        display->EndScene();
        // Entering the run state can print, send and play sounds; clearing here lets the tests
        // count from nothing.
        watch.console.clear();
        sent.clear();
        audio->played.clear();
        audio->placed.clear();
    }
    // The application has to go first: its server link still refers to sent and sendWorks, which
    // are destroyed before the base class that holds the application.
    void TearDown() override { application.reset(); }

    bool Dispatch(const GameMessage& record) { return Session().DispatchMessage(record); }
    std::vector<std::string> TakeConsole() {
        std::vector<std::string> lines = std::move(watch.console);
        watch.console.clear();
        return lines;
    }

    std::vector<std::vector<std::uint8_t>> sent;
    bool sendWorks = true;
    RecordingParticles* particles = nullptr;
    testsupport::LogCapture log;
};

TEST_F(SessionStatusTest, TheFirstRecordAnnouncesEachCountAndALaterEqualOneNothing) {
    StatusFields f;
    f.players = 40;
    // Friends 2 of 5 and allies 1 of 3 give a line each, while watched 0 of 0 gives none. The
    // allies' pair also shows up in standings[1].
    f.counts = {2, 5, 1, 3, 0, 0};
    ASSERT_TRUE(Dispatch(StatusRecord(f)));
    EXPECT_EQ(TakeConsole(),
              (std::vector<std::string>{"0:" + Starred(1765, {2, 5}), "0:" + Starred(1764, {1, 3})}));
    EXPECT_EQ(Session().Status().onlinePlayers, 40);
    EXPECT_EQ(Session().Status().standings[1].position, 1);
    EXPECT_EQ(Session().Status().standings[1].fieldSize, 3);
    EXPECT_EQ(Session().Status().notificationMasks, (std::array<std::int32_t, 3>{0x10, 0x20, 0x40}));
    EXPECT_TRUE(Session().Status().setupReceived);  // the settings window can show them now
    EXPECT_EQ(Session().Status().sessionValue2, 30);
    EXPECT_TRUE(Session().Status().scoreBlockReceived);
    Dispatch(StatusRecord(f));
    EXPECT_TRUE(TakeConsole().empty());
}

TEST_F(SessionStatusTest, ChangesOfACountNameTheAmount) {
    // The text depends on the direction and on one or several: 5 to 3 uses 1916 with 2, 4 to 3
    // uses 1917 with 1, 3 to 5 uses 1918 with 2, and 3 to 4 uses 1919 with 1.
    const struct {
        std::uint8_t from;
        std::uint8_t to;
        std::int32_t text;
        std::int32_t amount;
    } cases[] = {{5, 3, 1916, 2}, {3, 4, 1919, 1}, {4, 3, 1917, 1}, {3, 5, 1918, 2}};
    StatusFields f;
    f.counts.watchedTotal = 9;
    f.counts.watchedOnline = 5;
    Dispatch(StatusRecord(f));
    TakeConsole();
    for (const auto& c : cases) {
        // The first record only brings the count to the case's starting value; its lines are
        // thrown away so that just the second change is compared.
        f.counts.watchedOnline = c.from;
        Dispatch(StatusRecord(f));
        TakeConsole();
        f.counts.watchedOnline = c.to;
        Dispatch(StatusRecord(f));
        EXPECT_EQ(TakeConsole(), std::vector<std::string>{"0:" + Starred(c.text, {c.amount})}) << int(c.from);
    }
}

TEST_F(SessionStatusTest, ShutdownWarningsCountTheirMinutes) {
    // The reason decides whether there is a warning: with 0 there is none, although a minute is
    // given. Minutes and downtime each choose their own singular or plural, and a downtime of 0
    // drops the bracketed part.
    const struct {
        std::int16_t minutes;
        std::int32_t reason;
        std::int32_t downtime;
        std::string tail;  // empty: no warning
    } cases[] = {
        {1, 0, 5, ""},
        {1, 100, 1,
         " minute because: " + std::string(client::GameSession::ErrorText(100)) +
             " (estimated downtime 1 minute)"},
        {3, 100, 3,
         " minutes because: " + std::string(client::GameSession::ErrorText(100)) +
             " (estimated downtime 3 minutes)"},
        {3, 100, 0, " minutes because: " + std::string(client::GameSession::ErrorText(100))},
    };
    for (const auto& c : cases) {
        StatusFields f;
        f.minutes = c.minutes;
        f.reason = c.reason;
        f.value = c.downtime;
        audio->played.clear();
        Dispatch(StatusRecord(f));
        const std::vector<std::string> lines = TakeConsole();
        if (c.tail.empty()) {
            EXPECT_TRUE(lines.empty());
            EXPECT_EQ(Session().Status().serverValues[0],
                      c.downtime);  // no shutdown: the value is the server's
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "2:WARNING: Server shutting down in about " + std::to_string(c.minutes) + c.tail);
        ASSERT_EQ(audio->played.size(), 1u);
        EXPECT_EQ(audio->played[0].id, 1);
        // During a shutdown the parameter ends up in downtime, and serverValues[0] is -1 instead
        // of holding a number that is not the server's value.
        EXPECT_EQ(Session().Status().serverValues[0], -1);
        EXPECT_EQ(Session().Status().downtime, c.downtime);
    }
}

TEST_F(SessionStatusTest, OnlyARisingWaitingCountPrintsTheMessagesLine) {
    StatusFields f;
    f.waiting = 3;
    Dispatch(StatusRecord(f));
    EXPECT_EQ(TakeConsole(),
              std::vector<std::string>{"0:You have messages waiting. Go to the STATUS page to read them."});
    f.waiting = 2;
    Dispatch(StatusRecord(f));
    EXPECT_TRUE(TakeConsole().empty());
    EXPECT_EQ(Session().Status().waitingMessages, 2);
}

TEST_F(SessionStatusTest, TheScoreBlockSetsTheNoScoreAndBlockFlags) {
    StatusFields f;
    f.scored = 0;
    Dispatch(StatusRecord(f));
    EXPECT_TRUE(Session().Status().noScore);
    EXPECT_FALSE(Session().Status().blocked);
    f.scored = 5;
    f.blocked = 1;
    Dispatch(StatusRecord(f));
    EXPECT_FALSE(Session().Status().noScore);
    EXPECT_TRUE(Session().Status().blocked);
    EXPECT_EQ(Session().Scores().Bytes()[52], 1);
}

TEST_F(SessionStatusTest, AShortStatusRecordChangesNothing) {
    StatusFields f;
    f.players = 99;
    f.waiting = 4;
    log.Take();
    // One byte short. Players and waiting lie well inside the 96 bytes and still are not taken
    // over, so a record of the wrong length is refused as a whole.
    Dispatch(StatusRecord(f, 96));
    EXPECT_EQ(Session().Status().onlinePlayers, 0);
    EXPECT_EQ(Session().Status().waitingMessages, 0);
    EXPECT_FALSE(Session().Status().scoreBlockReceived);
    EXPECT_TRUE(TakeConsole().empty());
    EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogBadRunRecord});
}

TEST_F(SessionStatusTest, TheTwentiethFailedAttemptEndsTheAttempts) {
    EXPECT_TRUE(client::SendOneTimeRequest(Session()));
    EXPECT_FALSE(client::SendOneTimeRequest(Session()));  // one at a time
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<std::uint8_t>{0x13, 0x30, 8, 0, 0, 0, 0, 0}));
    // No request is sent between these results, so the count follows the results received and not
    // the requests made.
    for (int i = 1; i <= 19; ++i) {
        Dispatch(Bytes(0x3014, 12).I32(8, 150).Record());
        EXPECT_EQ(Session().Status().attemptResult, 150);
    }
    EXPECT_EQ(Session().Status().attemptCount, 19);
    EXPECT_FALSE(Session().Status().attemptsExhausted);
    Dispatch(Bytes(0x3014, 12).I32(8, 150).Record());
    // The twentieth failure brings the count to 20, and the server's 150 is replaced by 201.
    EXPECT_EQ(Session().Status().attemptResult, 201);
    EXPECT_TRUE(Session().Status().attemptsExhausted);
    EXPECT_FALSE(Session().Status().attemptPending);

    sent.clear();
    // Being exhausted does not make this function refuse, unlike a pending attempt.
    EXPECT_TRUE(client::SendOneTimeRequest(Session()));
    EXPECT_EQ(sent[0][4], 20);  // the count goes as the parameter
    Session().Status().noScore = true;
    // A result of 3 counts as success: it resets the count and the exhausted flag, and also clears
    // noScore, set by hand just above to show that.
    Dispatch(Bytes(0x3014, 12).I32(8, 3).Record());
    EXPECT_EQ(Session().Status().attemptCount, 0);
    EXPECT_FALSE(Session().Status().attemptsExhausted);
    EXPECT_FALSE(Session().Status().noScore);
    EXPECT_EQ(Session().Status().attemptResult, 3);
}

TEST_F(SessionStatusTest, AFailedAttemptSendStaysPossible) {
    // After a failed send the pending flag must stay clear, or later requests would be refused
    // while waiting for an answer that cannot come. No console line is printed either, unlike for
    // SendStatusFlags.
    sendWorks = false;
    EXPECT_FALSE(client::SendOneTimeRequest(Session()));
    EXPECT_FALSE(Session().Status().attemptPending);
    EXPECT_TRUE(TakeConsole().empty());
}

TEST_F(SessionStatusTest, StatusFlagsAndMasksGoOutInTheirLayouts) {
    EXPECT_TRUE(client::SendStatusFlags(Session(), true, false, true));
    EXPECT_TRUE(client::SendNotificationMasks(Session(), 1, 2, 3));
    ASSERT_EQ(sent.size(), 2u);
    // The flags are packed from the lowest bit up: true, false, true gives 1 + 4 = 5 at offset 8.
    EXPECT_EQ(sent[0], (std::vector<std::uint8_t>{0x30, 0x30, 16, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(sent[1].size(), 155u);
    EXPECT_EQ(sent[1][8], 3);
    EXPECT_EQ(sent[1][12], 1);
    EXPECT_EQ(sent[1][16], 2);
    EXPECT_EQ(sent[1][20], 3);
    sendWorks = false;
    EXPECT_FALSE(client::SendStatusFlags(Session(), false, false, false));
    EXPECT_EQ(TakeConsole(), std::vector<std::string>{"2:Request could not be sent to server"});
}

TEST_F(SessionStatusTest, WebVisibilityIsAnnouncedOnlyWhenItChanges) {
    // The 4 is the visibility bit; 2 and 1 are statusBit1 and statusBit0. Going from 6 to 5 swaps
    // the lower two but keeps the 4, so nothing is printed, and 0 then ends the visibility.
    Dispatch(Bytes(0x3031, 12).I32(8, 4 | 2).Record());
    EXPECT_EQ(TakeConsole(), std::vector<std::string>{"0:You are now visible on the web site"});
    EXPECT_TRUE(Session().Status().statusBitsKnown);
    EXPECT_TRUE(Session().Status().statusBit1);
    EXPECT_FALSE(Session().Status().statusBit0);
    Dispatch(Bytes(0x3031, 12).I32(8, 4 | 1).Record());
    EXPECT_TRUE(TakeConsole().empty());
    Dispatch(Bytes(0x3031, 12).I32(8, 0).Record());
    EXPECT_EQ(TakeConsole(), std::vector<std::string>{"0:You are now invisible to the web site"});
}

TEST_F(SessionStatusTest, ImpactsOnTheDetailSquareExplodeByTypeOrSize) {
    Session().Views().SetCurrent(client::kViewDetail);
    // Square 23 is column 3, row 2, that is 2 * 10 + 3, which the placed sound must report.
    Session().Views().SetDetailSquare(23);
    // With size 10 the type in b picks the systems: 5, 2 and 9 give three different sets. Size
    // picks the sound: 50 still plays 30, 51 plays 31 and 281 plays 34.
    const struct {
        float a;
        float b;
        std::int32_t sound;
        std::vector<std::int32_t> systems;
    } cases[] = {
        {10.0f, 5.0f, 30, {1022, 1024}},       {10.0f, 2.0f, 30, {1067, 1068, 1069}},
        {10.0f, 9.0f, 30, {1022, 1024, 1025}}, {50.0f, 0.0f, 30, {1022, 1024, 1025}},
        {51.0f, 0.0f, 31, {1024, 1027, 1028}}, {281.0f, -1.0f, 34, {1026, 1027, 1028}},
    };
    for (const auto& c : cases) {
        particles->made.clear();
        audio->placed.clear();
        ASSERT_TRUE(Dispatch(Effect(0, 23, c.a, c.b)));
        EXPECT_EQ(particles->Ids(), c.systems) << c.a << " " << c.b;
        ASSERT_EQ(audio->placed.size(), 1u);
        EXPECT_EQ(audio->placed[0].id, c.sound);
        EXPECT_EQ(audio->placed[0].squareX, 3);
        EXPECT_EQ(audio->placed[0].squareY, 2);
        EXPECT_EQ(particles->made[0].at.z, 30.0f);
    }
    EXPECT_NEAR(Session().Status().chatAlert, 1.2f, 1e-4f);
}

TEST_F(SessionStatusTest, AnImpactSeenFromTheEmpireViewPlaysTheSizeSoundAndTheMapMarker) {
    Session().Views().SetCurrent(client::kViewEmpire);
    // The values sit at the edges of the size classes: 50 is still in the smallest, 280 in the
    // middle one and 281 in the largest.
    const struct {
        float a;
        std::int32_t sound;
    } cases[] = {{50.0f, 21}, {280.0f, 22}, {281.0f, 23}};
    for (const auto& c : cases) {
        particles->made.clear();
        audio->played.clear();
        Dispatch(Effect(0, 23, c.a, 3.0f));
        ASSERT_EQ(audio->played.size(), 1u);
        EXPECT_EQ(audio->played[0].id, c.sound);
        EXPECT_TRUE(audio->placed.empty());
        ASSERT_EQ(particles->Ids(), std::vector<std::int32_t>{1041});
        EXPECT_EQ(particles->made[0].flag, 1);
    }
    // Far from the empire view nothing plays.
    Session().Views().SetCurrent(client::kViewStatus);
    particles->made.clear();
    audio->played.clear();
    Dispatch(Effect(0, 23, 10.0f, 0.0f));
    EXPECT_TRUE(particles->made.empty());
    EXPECT_TRUE(audio->played.empty());
}

TEST_F(SessionStatusTest, ABeamReachesAFoundObjectAndEveryViewReportsIt) {
    client::ClientTheatre* theatre = Session().Theatre();
    ASSERT_NE(theatre, nullptr);
    // The pair {4, 10} is what the effect's floats 4.0 and 10.0 name later, and the agent stands
    // in column 3, row 2, the effect's square 23.
    client::Agent* agent =
        theatre->CreateLocalAgent(1, 0, {4, 10}, 7, client::TheatrePosition{5, 6, 7, 3, 2}, {0, 0, 0, 1}, 0);
    ASSERT_NE(agent, nullptr);
    theatre->ClearEvents();
    Session().Views().SetCurrent(client::kViewDetail);
    Session().Views().SetDetailSquare(23);
    Dispatch(Effect(5, 23, 4.0f, 10.0f));
    ASSERT_EQ(particles->Ids(), std::vector<std::int32_t>{1054});
    // The beam starts 1.5 below the record's z of 30.
    EXPECT_EQ(particles->made[0].at.z, 28.5f);
    EXPECT_TRUE(particles->made[0].aimed);
    ASSERT_EQ(audio->placed.size(), 2u);
    EXPECT_EQ(audio->placed[0].id, 31);
    EXPECT_EQ(audio->placed[1].id, 36);
    ASSERT_EQ(theatre->EventCount(), 1);
    EXPECT_EQ(theatre->EventAt(0)->type, 1);

    Session().Views().SetCurrent(client::kViewStatus);
    particles->made.clear();
    audio->placed.clear();
    // Kind 8 from a view that shows nothing still reaches the theatre's events, and it merges with
    // the entry made by kind 5.
    Dispatch(Effect(8, 23, 4.0f, 10.0f));
    EXPECT_TRUE(particles->made.empty());
    EXPECT_TRUE(audio->placed.empty());
    // The same kind of event in the same square is one entry seen again.
    ASSERT_EQ(theatre->EventCount(), 1);
    EXPECT_EQ(theatre->EventAt(0)->repeats, 1);
}

TEST_F(SessionStatusTest, BadFloatsAndUnknownKindsPlayNothing) {
    Session().Views().SetCurrent(client::kViewDetail);
    Session().Views().SetDetailSquare(23);
    // 3e9 is beyond the 32-bit integer limit of 2147483647, and converting such a float, a NaN or
    // an infinity to a 32-bit integer is undefined in C++.
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         3e9f, -3e9f};
    for (const float value : bad) {
        log.Take();
        // One record has the bad value in a, the other in b, so both fields have to be checked;
        // each record logs one code.
        Dispatch(Effect(14, 23, value, 0.0f));
        Dispatch(Effect(0, 23, 1.0f, value));
        EXPECT_EQ(log.TakeCodes(),
                  (std::vector<std::uint32_t>{client::kLogBadRunField, client::kLogBadRunField}));
    }
    EXPECT_TRUE(particles->made.empty());
    Dispatch(Effect(77, 23, 1.0f, 1.0f));
    EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogUnknownEffect});
    // A square outside the grid is never on screen.
    Dispatch(Effect(4, 5000, 1.0f, 1.0f));
    EXPECT_TRUE(particles->made.empty());
}

TEST(MapPointTest, SquaresAndPositionsScaleOntoTheMap) {
    // m[0] and m[1] are the square steps, m[2] the offset taken off both axes, and m[3] to m[5]
    // the scales for x, y and z.
    std::array<float, 12> m{};
    m[0] = 13.0f;
    m[1] = 11.0f;
    m[2] = 65.0f;
    m[3] = 0.01f;
    m[4] = 0.02f;
    m[5] = 0.5f;
    // Square 3, 2 with position 100, 200, 4 gives x = 39 - 65 + 1 = -25, y = 43 + 4 = 47 and z =
    // -(4 * 0.5) = -2. In y only the square's part changes sign, not the position's.
    const platform::D3DXVECTOR3 p = client::MapPoint(m, 100.0f, 200.0f, 4.0f, 3, 2);
    EXPECT_FLOAT_EQ(p.x, 3 * 13.0f - 65.0f + 1.0f);
    EXPECT_FLOAT_EQ(p.y, -(2 * 11.0f - 65.0f) + 4.0f);
    EXPECT_FLOAT_EQ(p.z, -2.0f);
}

}  // namespace
