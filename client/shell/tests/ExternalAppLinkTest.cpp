#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/shell/ClientVersion.h"
#include "client/shell/ExternalAppLink.h"
#include "client/shell/ExternalAppMessages.h"
#include "client/shell/NoticeQueue.h"
#include "client/shell/PlayerOptions.h"
#include "client/shell/RunningCopy.h"
#include "client/shell/SessionServices.h"
#include "client/shell/tests/EndpointTestSupport.h"
#include "client/shell/tests/RunTestSupport.h"
#include "client/world/Agent.h"
#include "platform/base/ByteWriter.h"
#include "platform/ipc/BusConnection.h"

namespace {

using namespace std::chrono_literals;
using client::ExternalAppLink;
using platform::ipc::BusConnection;
using platform::ipc::BusRequest;

constexpr auto kPatience = 10s;  // for answers that come; never reached when things work

// A program of the user's on the bus, as an external application is: what the
// client delivers to it is kept, and each delivery is answered with `answer`.
class TestApp {
public:
    struct Block {
        std::uint64_t dwData;
        std::vector<std::uint8_t> data;
    };

    explicit TestApp(std::int32_t answer) : answer_(answer) {
        std::error_code error;
        connection = BusConnection::Connect(client::kClientEndpointName, 1s, error,
                                            [this](BusConnection&, const BusRequest& request) {
                                                std::lock_guard lock(mutex_);
                                                blocks_.push_back({request.lParam, request.data});
                                                return answer_;
                                            });
    }
    std::vector<Block> Blocks() const {
        std::lock_guard lock(mutex_);
        return blocks_;
    }
    // The texts of the console lines it was sent (flag bit 0, text at 8).
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const Block& block : Blocks()) {
            if (block.data.size() == client::ExternalInfoRecord::kLength && (block.data[0] & 1) != 0) {
                lines.emplace_back(reinterpret_cast<const char*>(block.data.data() + 8));
            }
        }
        return lines;
    }

    std::unique_ptr<BusConnection> connection;

private:
    std::int32_t answer_;
    mutable std::mutex mutex_;
    std::vector<Block> blocks_;
};

BusRequest Query(std::uint64_t code, std::string_view title = {}) {
    return {client::ExternalQueryMsg::kType, code, 0, std::vector<std::uint8_t>(title.begin(), title.end())};
}

BusRequest CopyData(const std::vector<std::uint8_t>& block) {
    return {client::kCopyDataMessage, 0, 0, block};
}

std::vector<std::uint8_t> Block(std::uint32_t code, std::int32_t a, std::int32_t b = 0) {
    platform::ByteWriter writer;
    writer.u32(code);
    writer.i32(a);
    if (code >= 256 && code <= 285) {
        writer.i32(b);
    }
    return writer.take();
}

std::vector<std::uint8_t> ChatText(std::uint32_t flags, const std::string& text, std::size_t length = 276) {
    platform::ByteWriter writer;
    writer.u32(768);
    writer.i32(1);
    writer.i32(10);
    writer.i32(5);
    writer.u32(flags);
    writer.fixedText(text, 256);
    std::vector<std::uint8_t> bytes = writer.take();
    bytes.resize(length);
    return bytes;
}

std::int32_t I32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::int32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// The session in its run state with the client's endpoint open and the link on it.
class ExternalLinkFixture : public runtest::EnteredRunFixture {
protected:
    void SetUp() override {
        EnteredRunFixture::SetUp();
        endpoint = endpointtest::OpenLinkedEndpoint(Session());
        ASSERT_TRUE(endpoint);
    }
    void TearDown() override {
        apps.clear();
        endpoint.reset();
        EnteredRunFixture::TearDown();
    }
    ExternalAppLink& Link() { return shelltest::WatchedLink(Session()); }
    TestApp& Connect(std::int32_t answer = 1) {
        apps.push_back(std::make_unique<TestApp>(answer));
        EXPECT_TRUE(apps.back()->connection);
        return *apps.back();
    }
    // Sends from the application's side while this thread, the client's main
    // thread, pumps the endpoint.
    std::int32_t Ask(TestApp& app, const BusRequest& request) {
        auto answer =
            std::async(std::launch::async, [&] { return app.connection->Send(request, kPatience); });
        while (answer.wait_for(1ms) != std::future_status::ready) {
            endpoint->Pump();
        }
        return answer.get().value_or(-100);
    }
    TestApp& Registered(const std::string& title, std::int32_t answer = 1) {
        Session().Options().externalAllowed = true;
        TestApp& app = Connect(answer);
        EXPECT_EQ(Ask(app, Query(ExternalAppLink::kRegister, title)), ExternalAppLink::kDone);
        return app;
    }
    // Pumps the endpoint and the applications that answer until `done` holds.
    template <typename Done>
    bool PumpUntil(Done done, std::vector<TestApp*> answering) {
        const auto end = std::chrono::steady_clock::now() + kPatience;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            for (TestApp* app : answering) {
                app->connection->Pump();
            }
            endpoint->Pump();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    bool ConsoleHas(const std::string& line) const {
        return std::find(watch.console.begin(), watch.console.end(), line) != watch.console.end();
    }

    std::unique_ptr<client::RunningCopyEndpoint> endpoint;
    std::vector<std::unique_ptr<TestApp>> apps;
};

TEST_F(ExternalLinkFixture, FiguresAreAnsweredAndUnknownCodesAreNot) {
    TestApp& app = Connect();
    EXPECT_EQ(Ask(app, Query(10)), client::kStateRun);
    EXPECT_EQ(Ask(app, Query(11)), client::kClientVersionMajor);
    EXPECT_EQ(Ask(app, Query(99)), ExternalAppLink::kUnknown);
    EXPECT_EQ(Ask(app, Query(1ULL << 40)), ExternalAppLink::kUnknown);
    EXPECT_EQ(Ask(app, Query(ExternalAppLink::kTest)), ExternalAppLink::kNotRegistered);
}

TEST_F(ExternalLinkFixture, RegistrationNeedsTheSwitchAndAUsableNameAndComesOnce) {
    TestApp& app = Connect();
    EXPECT_EQ(Ask(app, Query(ExternalAppLink::kRegister, "Monitor")), ExternalAppLink::kRefused);
    EXPECT_TRUE(
        ConsoleHas("2:An external application tried to connect to Ovl. This is disabled by default. Type "
                   "'/external on' to allow such applications to connect."));

    Session().ExecuteSlashCommand("/external on", 0);
    EXPECT_TRUE(ConsoleHas("0:External applications can now register with Ovl"));
    EXPECT_EQ(Ask(app, Query(ExternalAppLink::kRegister, "")), ExternalAppLink::kRefused);
    EXPECT_EQ(Ask(app, Query(ExternalAppLink::kRegister, std::string(256, 'n'))), ExternalAppLink::kRefused);
    EXPECT_EQ(Ask(app, Query(ExternalAppLink::kRegister, std::string("Monitor\0junk", 12))),
              ExternalAppLink::kDone);
    EXPECT_TRUE(
        ConsoleHas("2:Notice: The external application 'Monitor' registered to receive information from "
                   "Orvandel. There is now 1 registered application."));
    EXPECT_EQ(Ask(app, Query(ExternalAppLink::kRegister, "Monitor")), ExternalAppLink::kRefused);  // twice
    EXPECT_EQ(Ask(app, Query(ExternalAppLink::kTest)), ExternalAppLink::kRegistered);
    EXPECT_EQ(Link().Manager().Count(), 1);

    EXPECT_EQ(Ask(app, Query(ExternalAppLink::kUnregister)), ExternalAppLink::kDone);
    EXPECT_EQ(Ask(app, Query(ExternalAppLink::kUnregister)), ExternalAppLink::kRefused);
    EXPECT_EQ(Ask(app, Query(ExternalAppLink::kTest)), ExternalAppLink::kNotRegistered);
}

TEST_F(ExternalLinkFixture, TheTableHoldsTenApplications) {
    for (int i = 0; i < client::ExternalAppManager::kSlotCount; ++i) {
        Registered("App" + std::to_string(i));
    }
    TestApp& eleventh = Connect();
    EXPECT_EQ(Ask(eleventh, Query(ExternalAppLink::kRegister, "Late")), ExternalAppLink::kRefused);
}

TEST_F(ExternalLinkFixture, EveryRequestIsItsConnectionsWhateverWindowItNames) {
    TestApp& registered = Registered("Monitor");
    TestApp& other = Connect();
    const std::uint64_t registeredWindow = 1;  // whatever a request claims, it is not looked at
    for (std::uint32_t message : {client::ExternalIslandInfoMsg::kType, client::ExternalPlayerNameMsg::kType,
                                  client::kCopyDataMessage}) {
        BusRequest request{message, 0, registeredWindow, Block(6, 0)};
        EXPECT_EQ(Ask(other, request), ExternalAppLink::kNotListed) << message;
    }
    // Another's unregister naming the registered window removes nothing.
    BusRequest unregister = Query(ExternalAppLink::kUnregister);
    unregister.lParam = registeredWindow;
    EXPECT_EQ(Ask(other, unregister), ExternalAppLink::kRefused);
    EXPECT_EQ(Ask(registered, Query(ExternalAppLink::kTest)), ExternalAppLink::kRegistered);
}

TEST_F(ExternalLinkFixture, ConsoleLinesReachEachApplicationInTheOrderQueued) {
    TestApp& first = Registered("First");
    TestApp& second = Registered("Second");
    for (const char* line : {"one", "two", "three"}) {
        Session().PrintLine(line, 0);
    }
    const auto got = [&](TestApp& app) {
        std::vector<std::string> lines = app.Lines();
        return std::vector<std::string>(std::find(lines.begin(), lines.end(), "one"), lines.end());
    };
    ASSERT_TRUE(
        PumpUntil([&] { return got(first).size() == 3 && got(second).size() == 3; }, {&first, &second}));
    EXPECT_EQ(got(first), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(got(second), (std::vector<std::string>{"one", "two", "three"}));
    const TestApp::Block block = first.Blocks().back();
    EXPECT_EQ(block.dwData, 0U);
    EXPECT_EQ(I32(block.data, 0), 1);     // text only
    EXPECT_EQ(I32(block.data, 292), -1);  // value A
    EXPECT_EQ(I32(block.data, 296), -1);  // value B
    ASSERT_TRUE(PumpUntil([&] { return Link().Manager().Delivered() >= 6; }, {}));
}

// A line the player sends reaches the applications twice: a typed chat line
// as its echo and as typed, a private message as its echo and once more on
// its own.
TEST_F(ExternalLinkFixture, ASentLineArrivesTwice) {
    struct Expected {
        std::string text;
        std::int32_t flags;
        std::int32_t valueB;
    };
    const struct {
        const char* what;
        std::function<bool()> send;
        Expected first;
        Expected second;
    } cases[] = {
        // The echo names the conversation's player; the line as typed its destination.
        {"a typed chat line",
         [&] { return Session().SendChatInput(12, u"hello", 0); },
         {"(To: 12) hello", 0x11, 12},
         {"hello", 0x21, 12}},
        {"a private message",
         [&] { return Session().SendPrivateMessage(12, 0, "hello"); },
         {"(To: 12) hello", 0x11, 12},
         {"(To: 12) hello", 0x1, -1}},
    };
    TestApp& app = Registered("Monitor");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 25; ++i) {  // one send each half second
            Step();
        }
        const std::size_t before = app.Blocks().size();
        ASSERT_TRUE(c.send());
        const auto sent = [&] {
            std::vector<std::vector<std::uint8_t>> blocks;
            const std::vector<TestApp::Block> all = app.Blocks();
            for (std::size_t i = before; i < all.size(); ++i) {
                if (all[i].data.size() == client::ExternalInfoRecord::kLength) {
                    blocks.push_back(all[i].data);
                }
            }
            return blocks;
        };
        ASSERT_TRUE(PumpUntil([&] { return sent().size() == 2; }, {&app}));
        const std::vector<std::vector<std::uint8_t>> blocks = sent();
        for (std::size_t i = 0; i < 2; ++i) {
            const Expected& e = i == 0 ? c.first : c.second;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(blocks[i].data() + 8)), e.text) << i;
            EXPECT_EQ(I32(blocks[i], 0), e.flags) << i;
            EXPECT_EQ(I32(blocks[i], 4), 0) << i;     // a console or chat line
            EXPECT_EQ(I32(blocks[i], 292), -1) << i;  // value A
            EXPECT_EQ(I32(blocks[i], 296), e.valueB) << i;
        }
    }
}

TEST_F(ExternalLinkFixture, AnApplicationThatHangsIsStruckOffAfterSixTimeOutsAndStepsNeverWait) {
    Registered("Hung");  // never pumped again: it reads nothing and answers nothing
    for (int i = 0; i < client::ExternalAppManager::kMaxFailures; ++i) {
        Session().PrintLine("line " + std::to_string(i), 0);
    }
    endpoint->Pump();
    EXPECT_EQ(Link().Manager().Failures(0), 0);  // queued without waiting; nothing has timed out yet
    clock_.AdvanceMs(999);
    endpoint->Pump();
    EXPECT_EQ(Link().Manager().Failures(0), 0);
    clock_.AdvanceMs(1);
    endpoint->Pump();
    EXPECT_GE(Link().Manager().Failures(0), client::ExternalAppManager::kMaxFailures);
    EXPECT_EQ(Link().Manager().Count(), 1);  // struck off at the next queueing
    Session().PrintLine("after", 0);
    EXPECT_EQ(Link().Manager().Count(), 0);
    EXPECT_TRUE(ConsoleHas("2:External application 'Hung' is no longer listening."));
}

TEST_F(ExternalLinkFixture, AnApplicationThatAnswersZeroIsStruckOffAtTheNextQueueing) {
    TestApp& good = Registered("Good");
    TestApp& zero = Registered("Zero", 0);
    // Its own registration's notice went to it too, and it answers that with 0.
    ASSERT_TRUE(PumpUntil([&] { return Link().Manager().AnsweredZero(1); }, {&zero, &good}));
    EXPECT_EQ(Link().Manager().Count(), 2);  // kept until something is queued
    Session().PrintLine("again", 0);
    EXPECT_EQ(Link().Manager().Count(), 1);
    EXPECT_TRUE(
        ConsoleHas("2:External application 'Zero' is not responding promptly. I've struck it off the list "
                   "for you."));
    std::string name;
    EXPECT_FALSE(Link().Manager().GetName(1, name));
    EXPECT_TRUE(Link().Manager().GetName(0, name));
    EXPECT_EQ(name, "Good");
}

TEST_F(ExternalLinkFixture, RequestBlocksAreAnsweredToTheRequesterOnly) {
    AddIsland(3, 2, 2);
    client::Agent* foreign = Session().Theatre()->CreateLocalAgent(
        1, 0, {1, 10}, 9, client::TheatrePosition{0, 0, 0, 1, 1}, client::kIdentityQuaternion, 0);
    ASSERT_NE(foreign, nullptr);
    TestApp& app = Registered("Asker");
    TestApp& bystander = Registered("Bystander");
    const auto answers = [&] {
        std::vector<std::vector<std::uint8_t>> blocks;
        for (const TestApp::Block& block : app.Blocks()) {
            if (block.dwData == client::kAnswerDwData) {
                blocks.push_back(block.data);
            }
        }
        return blocks;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> block;
        std::int32_t result;
        std::size_t answerLength;  // 0: no answer
    };
    const Case cases[] = {
        {"island owner", Block(6, 3), ExternalAppLink::kDone, 48},
        {"unknown island resource", Block(0, 3), ExternalAppLink::kRefused, 0},
        {"no such island", Block(6, 40), ExternalAppLink::kRefused, 0},
        {"island code with an object's length", Block(256, 3, 0), ExternalAppLink::kRefused, 0},
        {"another's object's owner", Block(256, 1, 10), ExternalAppLink::kDone, 52},
        {"another's object's SVAR", Block(259, 1, 10), ExternalAppLink::kRefused, 0},
        {"a stale object", Block(256, 2, 10), ExternalAppLink::kRefused, 0},
        {"ally", Block(512, 9), ExternalAppLink::kDone, 28},
        {"code between the ranges", Block(9, 3), ExternalAppLink::kRefused, 0},
        {"chat text one byte short", ChatText(0, "hi", 275), ExternalAppLink::kRefused, 0},
        {"empty block", {}, ExternalAppLink::kRefused, 0},
    };
    for (const Case& c : cases) {
        const std::size_t before = answers().size();
        EXPECT_EQ(Ask(app, CopyData(c.block)), c.result) << c.what;
        ASSERT_TRUE(
            PumpUntil([&] { return answers().size() == before + (c.answerLength != 0 ? 1 : 0); }, {&app}))
            << c.what;
        if (c.answerLength != 0) {
            EXPECT_EQ(answers().back().size(), c.answerLength) << c.what;
            EXPECT_EQ(I32(answers().back(), 0), static_cast<std::int32_t>(c.answerLength)) << c.what;
        }
    }
    EXPECT_EQ(I32(answers()[0], 12), -1);  // the island's owner: nobody
    EXPECT_EQ(I32(answers()[0], 20), 3);
    EXPECT_EQ(I32(answers()[1], 12), 9);  // the object's owner
    for (const TestApp::Block& block : bystander.Blocks()) {
        EXPECT_NE(block.dwData, client::kAnswerDwData);
    }
}

TEST_F(ExternalLinkFixture, AnApplicationsChatTextGoesToTheConsole) {
    TestApp& app = Registered("Talker");
    watch.chatAbout.clear();
    EXPECT_EQ(Ask(app, CopyData(ChatText(0, "plain"))), ExternalAppLink::kDone);
    // The line keeps the block's sender object and value: in the chat window
    // and in the record every application gets back.
    EXPECT_EQ(watch.chatAbout, std::vector<std::string>{"1,10/5"});
    const auto echoed = [&] {
        for (const TestApp::Block& block : app.Blocks()) {
            if (block.data.size() == client::ExternalInfoRecord::kLength &&
                std::string(reinterpret_cast<const char*>(block.data.data() + 8)) == "plain") {
                return block.data;
            }
        }
        return std::vector<std::uint8_t>{};
    };
    ASSERT_TRUE(PumpUntil([&] { return !echoed().empty(); }, {&app}));
    EXPECT_EQ(I32(echoed(), 0), 1 | 2 | 4);  // text, object, value A
    EXPECT_EQ(I32(echoed(), 264), 1);        // the object's revision
    EXPECT_EQ(I32(echoed(), 268), 10);       // and slot
    EXPECT_EQ(I32(echoed(), 292), 5);        // value A
    EXPECT_EQ(Ask(app, CopyData(ChatText(1, "spoken"))), ExternalAppLink::kDone);
    EXPECT_EQ(Ask(app, CopyData(ChatText(2, "warned"))), ExternalAppLink::kDone);
    EXPECT_EQ(Ask(app, CopyData(ChatText(0, std::string(300, 'x')))), ExternalAppLink::kDone);
    EXPECT_TRUE(ConsoleHas(std::to_string(14 << 20) + ":plain"));
    EXPECT_TRUE(ConsoleHas(std::to_string(15 << 20) + ":spoken"));
    EXPECT_TRUE(ConsoleHas(std::to_string((14 << 20) | 2) + ":warned"));
    EXPECT_TRUE(ConsoleHas(std::to_string(14 << 20) + ":" + std::string(255, 'x')));
}

TEST_F(ExternalLinkFixture, AnObjectsNameIsUnknownUntilTheServersNameArrives) {
    client::Agent* ship = Session().Theatre()->CreateLocalAgent(
        1, 0, {3, 10}, 9, client::TheatrePosition{0, 0, 0, 1, 1}, client::kIdentityQuaternion, 0);
    ASSERT_NE(ship, nullptr);
    TestApp& app = Registered("Asker");
    const std::uint64_t slotAndRevision = (10u << 12) | 3u;
    const struct {
        const char* name;  // null: none arrived yet
        const char* answer;
    } cases[] = {{nullptr, "Unknown"}, {"", "Unknown"}, {"Swift", "Swift"}};
    for (const auto& c : cases) {
        if (c.name != nullptr) {
            ship->SetName(c.name);
        }
        const std::size_t before = app.Blocks().size();
        EXPECT_EQ(Ask(app, {client::ExternalObjectInfoMsg::kType, slotAndRevision, 0, {}}),
                  ExternalAppLink::kDone);
        std::vector<std::uint8_t> answer;
        ASSERT_TRUE(PumpUntil(
            [&] {
                for (std::size_t i = before; i < app.Blocks().size(); ++i) {
                    const TestApp::Block block = app.Blocks()[i];
                    if (block.data.size() == client::ExternalInfoRecord::kLength && I32(block.data, 4) == 6) {
                        answer = block.data;
                    }
                }
                return !answer.empty();
            },
            {&app}));
        EXPECT_STREQ(reinterpret_cast<const char*>(answer.data() + 8), c.answer);
        EXPECT_EQ(I32(answer, 264), 3);
        EXPECT_EQ(I32(answer, 268), 10);
    }
}

TEST_F(ExternalLinkFixture, SlashCommandsOfTheLink) {
    Registered("One");
    Registered("Two");
    watch.console.clear();
    for (const char* line :
         {"/bootexternal 11", "/bootexternal 0", "/bootexternal x", "/bootexternal", "/bootexternal 2",
          "/listexternal", "/bootallexternal now", "/external maybe", "/external off", "/external off"}) {
        Session().ExecuteSlashCommand(line, 0);
    }
    const std::vector<std::string> expected = {
        "2:/bootexternal - illegal or invalid application ID specified",
        "2:/bootexternal - illegal or invalid application ID specified",
        "2:/bootexternal - missing numeric ID of application to disconnect",
        "2:/bootexternal - required parameter missing",
        "0:Disconnecting application 'Two'... OK",
        "0:1: Application 'One' registered 0 minutes ago.",
        "0:1 registered application.",
        "2:/bootallexternal - unexpected additional parameter found",
        "2:Incorrect parameter. 'on' or 'off' missing",
        "0:External applications can no longer register with Ovl. 1 external application disconnected.",
        "0:Already off.",
    };
    EXPECT_EQ(watch.console, expected);
    EXPECT_FALSE(Session().Options().externalAllowed);
}

// Outside the game nothing registers and the figures wait for the log-on.
class ExternalLinkBeforeGame : public runtest::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        endpoint = endpointtest::OpenLinkedEndpoint(Session());
        ASSERT_TRUE(endpoint);
    }
    void TearDown() override {
        endpoint.reset();
        RunFixture::TearDown();
    }
    std::int32_t Ask(BusConnection& app, const BusRequest& request) {
        auto answer = std::async(std::launch::async, [&] { return app.Send(request, kPatience); });
        while (answer.wait_for(1ms) != std::future_status::ready) {
            endpoint->Pump();
        }
        return answer.get().value_or(-100);
    }
    std::unique_ptr<client::RunningCopyEndpoint> endpoint;
};

TEST_F(ExternalLinkBeforeGame, RegistrationIsRefusedWithANoticeAndFiguresAreUnknown) {
    Session().Options().externalAllowed = true;
    std::error_code error;
    auto app = BusConnection::Connect(client::kClientEndpointName, 1s, error);
    ASSERT_TRUE(app);
    EXPECT_EQ(Ask(*app, Query(0)), ExternalAppLink::kUnknown);
    EXPECT_EQ(Ask(*app, Query(10)), Session().CurrentState());
    EXPECT_EQ(Ask(*app, Query(ExternalAppLink::kRegister, "Early")), ExternalAppLink::kRefused);
    EXPECT_EQ(Ask(*app, Query(ExternalAppLink::kRegister, "Early")), ExternalAppLink::kRefused);
    EXPECT_EQ(application->Notices()->Count(), 1);  // one of its kind at a time
    EXPECT_EQ(shelltest::WatchedLink(Session()).Manager().Count(), 0);

    endpoint->AttachLink(nullptr);  // as before the session exists
    EXPECT_EQ(Ask(*app, Query(10)), ExternalAppLink::kUnknown);
    EXPECT_EQ(Ask(*app, {client::ExternalPlayerNameMsg::kType, 1, 0, {}}), ExternalAppLink::kRefused);
}

}  // namespace
