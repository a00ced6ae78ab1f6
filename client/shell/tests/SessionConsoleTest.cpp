// The console: where a line goes by its kind and player, the chat input with
// its throttle and emotes, private messages and the ambassador chat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "client/shell/ConsoleRecords.h"
#include "client/shell/FrontEnd.h"
#include "client/shell/RunState.h"
#include "client/shell/SessionStatusActions.h"
#include "client/shell/tests/RunTestSupport.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/RecordingUiRenderer.h"
#include "client/windows/status/InGameMascot.h"
#include "client/windows/status/MascotBubble.h"
#include "client/windows/status/MascotWindow.h"
#include "client/windows/status/SessionWindow.h"
#include "client/world/Island.h"
#include "core/LogFile.h"

namespace {

using client::kStateRun;

// `length` zero bytes with runs of bytes written in at their offsets.
std::vector<std::uint8_t> Bytes(
    std::size_t length, std::initializer_list<std::pair<std::size_t, std::vector<std::uint8_t>>> runs) {
    // Bytes outside the runs stay zero, so an expected record also states that its padding is
    // empty. The copy has no bounds check: each run must fit inside the length.
    std::vector<std::uint8_t> bytes(length, 0);
    for (const auto& [offset, run] : runs) {
        std::copy(run.begin(), run.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    return bytes;
}

TEST(ChatRecordBytes, BothFormsAreLittleEndianWithTheirTextsInTheirFields) {
    // The first two bytes are the type and the next two the size: 0x00, 0x30 is 0x3000 and 0x50,
    // 0x01 is 336, while the wide form has 0x300A and 648. Flags, sender and destination follow at
    // 8, 12 and 16. The narrow text at 80 has 256 bytes, so 254 kept characters leave zeros after
    // them. The wide form puts the language at 32 and its text at 136, two bytes to a character,
    // so U+0441 is 0x41, 0x04.
    const struct {
        const char* form;
        std::vector<std::uint8_t> built;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {"a line the hunting mode sends: nobody as sender, no name",
         client::BuildChatMsg(0x00010002u, -1, 0x01020304, "", "hi"),
         Bytes(336, {{0, {0x00, 0x30, 0x50, 0x01, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01,
                          0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00,
                          0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
                     {80, {'h', 'i'}}})},
        {"a private message with a name", client::BuildChatMsg(0x00020000u, 7, 12, "n/a", "hey"),
         Bytes(336, {{0, {0x00, 0x30, 0x50, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02,
                          0x00, 0x07, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00,
                          0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
                     {32, {'n', '/', 'a'}},
                     {80, {'h', 'e', 'y'}}})},
        {"a text longer than the field keeps 254 characters",
         client::BuildChatMsg(0, 7, 12, "", std::string(300, 'x')),
         Bytes(336, {{0, {0x00, 0x30, 0x50, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                          0x00, 0x07, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00,
                          0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
                     {80, std::vector<std::uint8_t>(254, 'x')}})},
        {"a wide line with its language", client::BuildWideChatMsg(0x00010000u, 1, 7, 12, u"h\u0441"),
         Bytes(648, {{0, {0x0A, 0x30, 0x88, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,
                          0x07, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00}},
                     {136, {'h', 0x00, 0x41, 0x04}}})},
    };
    // Whole records are compared, so a stray byte in the padding fails as surely as a wrong field.
    for (const auto& c : cases) {
        EXPECT_EQ(c.built, c.expected) << c.form;
    }
}

// A voice that works every time and notes what it is given as "rate:text", so a line spoken at
// rate 4 reads "4:line".
class RecordingSpeech final : public client::SpeechSeam {
public:
    explicit RecordingSpeech(std::vector<std::string>& spoken) : spoken_(spoken) {}
    bool Create() override { return true; }
    void Release() override {}
    bool Speak(std::int32_t rate, std::string_view text) override {
        spoken_.push_back(std::to_string(rate) + ":" + std::string(text));
        return true;
    }

private:
    // Refers to the fixture's list and does not own it, so that list must outlive the speech
    // object.
    std::vector<std::string>& spoken_;
};

class SessionConsoleTest : public runtest::EnteredRunFixture {
protected:
    // The base fixture forgets only the sent records and the console, so the chat lines and
    // forwards from entering the run state are dropped here. The empire name is what emotes put in
    // front of their text.
    void SetUp() override {
        EnteredRunFixture::SetUp();
        Front().Connection().empireName = "Ada";
        watch.chatLines.clear();
        watch.forwards.clear();
    }
    client::RunState& Run() { return *Session().Run(); }
    // Speaking needs both parts: a speech object to speak with and the voice switch turned on.
    void WithVoice() {
        Session().Services().speech = std::make_unique<RecordingSpeech>(spoken);
        Run().Values().voiceOutput = true;
    }
    void TearDown() override {
        // The helper character goes before the base class resets the application, while the
        // renderer set by WithMascot is still in place. Tests may have destroyed it already, so
        // this can be the second Destroy in a row.
        Session().Windows().Find<client::InGameMascot>()->Destroy();
        EnteredRunFixture::TearDown();
    }
    // The helper character made again with pictures to load.
    void WithMascot() {
        client::InGameMascot& mascot = *Session().Windows().Find<client::InGameMascot>();
        // The character made on entering the run state had no recording renderer. It is removed,
        // the renderer is installed, and only then is a new one created, so that its pictures load
        // through that renderer.
        mascot.Destroy();
        rendererGuard_.emplace(renderer_);
        mascot.Create(Session());
        ASSERT_NE(mascot.Window(), nullptr);
    }
    // What the helper character says and has waiting, then silence.
    std::vector<std::string> Said() {
        // Returns the line being said first and then the queued ones in order. The result is empty
        // when there is no window or nothing is being said. Hiding the bubble at the end keeps one
        // case's text from turning up in the next.
        std::vector<std::string> said;
        const client::MascotWindow* window = Session().Windows().Find<client::InGameMascot>()->Window();
        if (window == nullptr || !window->Bubble()->IsSaying()) {
            return said;
        }
        said.push_back(client::NarrowWide(window->Bubble()->CurrentText(), '?'));
        for (const std::u16string& waiting : window->Bubble()->Queue()) {
            said.push_back(client::NarrowWide(waiting, '?'));
        }
        window->Bubble()->SetShown(false);
        return said;
    }
    // Half a second later: the chat throttle lets the next line through.
    void Wait() {
        // The 25 steps make up the half second, which is 20 ms a step. Records sent during the
        // steps are dropped, but console and chat lines stay, so tests that check those call Clear
        // as well.
        for (int i = 0; i < 25; ++i) {
            Step();
        }
        sent.clear();
    }
    // Leaves the spoken lines and the helper character's bubble alone. A test that checks speech
    // clears that list itself, and Said empties the bubble.
    void Clear() {
        watch.console.clear();
        watch.chatLines.clear();
        watch.wideChatLines.clear();
        watch.forwards.clear();
        sent.clear();
    }
    std::vector<std::string> spoken;
    client::RecordingUiRenderer renderer_;
    // Declared after the renderer so that it is destroyed first and never refers to a renderer
    // that is gone.
    std::optional<client::ScopedUiRenderer> rendererGuard_;
};

// Reads up to the first zero byte, so it suits the narrow form only. In a wide record a plain
// letter's high byte would end the text after one character.
std::string Text(const std::vector<std::uint8_t>& record, std::size_t at) {
    return std::string(reinterpret_cast<const char*>(record.data() + at));
}

TEST_F(SessionConsoleTest, ALineGoesWhereItsKindAndPlayerSay) {
    WithVoice();
    WithMascot();
    // A kind carries its channel from bit 20 upwards and flags in the low bits, so 6u << 20 is the
    // 6291456 shown in the tab's line. The warning flag 2 overrides the channel: (2u << 20) | 2u
    // lands in the main window as c-1 and stays unspoken, while plain channel 2 is c2 and spoken.
    // A line with a player goes to that player's tab.
    const struct {
        std::int32_t player;
        std::uint32_t kind;
        std::string chat;  // what the chat window got
        bool spoken;
        bool said;
    } cases[] = {
        {-1, 0, "main c0:line", false, false},
        {-1, 2, "main c-1:line", false, false},  // a warning is not spoken
        {-1, (2u << 20) | 2u, "main c-1:line", false, false},
        {-1, 2u << 20, "main c2:line", true, false},
        {-1, 6u << 20, "tab -2 k6291456:line", false, true},
        {-1, 7u << 20, "tab -3 k7340032:line", false, false},
        {-1, 8u << 20, "tab -4 k8388608:line", false, true},
        {-1, 11u << 20, "", false, true},  // the helper character alone
        {-1, 14u << 20, "tab -5 k14680064:line", false, false},
        {-1, 15u << 20, "tab -5 k15728640:line", true, true},
        {-1, 3u << 20, "main c3:line", false, false},
        {9, 4, "tab 9 k4:line", false, false},
    };
    // Each case starts with empty lists, since the lines from the previous one would otherwise be
    // compared again.
    for (const auto& c : cases) {
        Clear();
        spoken.clear();
        EXPECT_TRUE(Session().PrintLine("line", c.player, c.kind, nullptr, -1));
        EXPECT_EQ(watch.chatLines,
                  c.chat.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.chat})
            << c.kind;
        EXPECT_EQ(spoken, c.spoken ? std::vector<std::string>{"4:line"} : std::vector<std::string>{})
            << c.kind;
        EXPECT_EQ(Said(), c.said ? std::vector<std::string>{"line"} : std::vector<std::string>{}) << c.kind;
        // The console gets the line in every case, even when the helper character alone shows it
        // and the chat window gets nothing.
        EXPECT_EQ(watch.console, std::vector<std::string>{std::to_string(c.kind) + ":line"}) << c.kind;
    }
    // Without the helper character its channel goes to the fourth tab.
    Session().Windows().Find<client::InGameMascot>()->Destroy();
    Clear();
    Session().PrintLine("line", -1, 11u << 20, nullptr, -1);
    EXPECT_EQ(watch.chatLines, std::vector<std::string>{"tab -4 k11534336:line"});
}

TEST_F(SessionConsoleTest, ASurveyLineOnChannelOneSetsTheIslandsResourcesAndStillShows) {
    // The island must exist before the line is printed. Its index matches both the number in the
    // text and the last argument of PrintLine.
    AddIsland(3, 0, 0);
    const std::string line = "Survey: island 3: 12 t wood, 4 t moss.";
    EXPECT_TRUE(Session().PrintLine(line, -1, 1u << 20, nullptr, 3));
    const client::Island& island = *Session().Theatre()->GetIsland(3);
    // Starting from -1 makes a resource that was never written differ from any amount the line
    // could set.
    float wood = -1.0f;
    float moss = -1.0f;
    island.GetResource(0, wood);
    island.GetResource(5, moss);
    EXPECT_FLOAT_EQ(wood, 12.0f);
    EXPECT_FLOAT_EQ(moss, 4.0f);
    EXPECT_EQ(watch.chatLines, std::vector<std::string>{"main c1:" + line});
    // A value that names no island changes nothing and the line still shows.
    Clear();
    // No island 9 was made, so there is nothing to update, yet PrintLine still reports true.
    EXPECT_TRUE(Session().PrintLine("Survey: island 9: 5 t coal", -1, 1u << 20, nullptr, 9));
    EXPECT_EQ(watch.chatLines, std::vector<std::string>{"main c1:Survey: island 9: 5 t coal"});
}

TEST_F(SessionConsoleTest, LinesAreDroppedOutsideTheRunStateOrWithoutAWorld) {
    Session().SetChatLogging(true);
    EXPECT_TRUE(Session().PrintLine("kept", -1, 0, nullptr, -1));
    // Removes the world while the run state stays active, so the missing world is the only reason
    // for the drop.
    Session().SetWorld(nullptr);
    EXPECT_FALSE(Session().PrintLine("dropped", -1, 0, nullptr, -1));
    // The world is put back before leaving the run state, so the second drop can only come from
    // the state. The request takes effect in the frame step.
    MakeWorld();
    Session().RequestState(client::kStateLogon);
    Session().FrameStep();
    display->EndScene();
    EXPECT_FALSE(Session().WriteChatLine(u"dropped", -1, 0, nullptr, -1));
    EXPECT_EQ(watch.console, std::vector<std::string>{"0:kept"});
    EXPECT_EQ(watch.chatLines, std::vector<std::string>{"main c0:kept"});
    // The history is flushed before the file is opened, since lines may still be held in memory.
    ASSERT_TRUE(Session().ChatHistory()->Flush());
    std::ifstream file(folder().path() / "chat_history.txt");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("kept"), std::string::npos);
    EXPECT_EQ(text.str().find("dropped"), std::string::npos);
}

TEST_F(SessionConsoleTest, WithoutAChatWindowLinesStillReachTheLogAndTheApplications) {
    watch.chatWindow = false;
    Session().SetChatLogging(true);
    EXPECT_TRUE(Session().PrintLine("no window", -1, 0, nullptr, -1));
    EXPECT_TRUE(watch.chatLines.empty());
    EXPECT_EQ(watch.console, std::vector<std::string>{"0:no window"});
    ASSERT_TRUE(Session().ChatHistory()->Flush());
    // Opened in binary so the line feed is compared as it was written and not as text mode would
    // translate it.
    std::ifstream file(folder().path() / "chat_history.txt", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("no window\n"), std::string::npos);
}

TEST_F(SessionConsoleTest, TheChatHistoryIsUtf8WithLineFeeds) {
    Session().SetChatLogging(true);
    EXPECT_TRUE(Session().PrintLine("Zo\xEB sailed", -1, 0, nullptr, -1));  // a Windows-1252 byte
    // The last character lies beyond 16 bits and takes two UTF-16 units in this text. They must be
    // joined into one four-byte UTF-8 sequence, not encoded one by one.
    EXPECT_TRUE(Session().WriteChatLine(u"Ahoy \u4e2d \U0001F600", 12, 0, nullptr, -1));
    ASSERT_TRUE(Session().ChatHistory()->Flush());
    std::ifstream file(folder().path() / "chat_history.txt", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    // The whole file is compared, so a byte order mark, a heading or a carriage return would fail
    // here. The single byte 0xEB has become the two bytes C3 AB.
    EXPECT_EQ(text.str(), "Zo\xC3\xAB sailed\nAhoy \xE4\xB8\xAD \xF0\x9F\x98\x80\n");
}

TEST_F(SessionConsoleTest, ChatInputIsThrottledAndEchoedToTheConversation) {
    // Empty input is refused without using up the throttle: the line right after it goes through.
    EXPECT_FALSE(Session().SendChatInput(12, u"", 0));
    EXPECT_TRUE(Session().SendChatInput(12, u"hello", 0));
    ASSERT_EQ(sent.size(), 1u);
    // The player's own number, 7, is the sender and 12 the destination. The text goes out as
    // typed, and only the local echo has "(To: 12)" in front.
    EXPECT_EQ(sent[0], client::BuildChatMsg(0, 7, 12, "", "hello"));
    EXPECT_EQ(watch.chatLines, std::vector<std::string>{"tab 12 k4:(To: 12) hello"});
    // The applications get the echo as a console line of the conversation, then the line as typed,
    // from the player to its destination.
    EXPECT_EQ(watch.forwards, (std::vector<std::string>{"12/4/-1/-1:(To: 12) hello", "7/0/12/-1:hello"}));
    // Ten steps later the next line is dropped without a word.
    for (int i = 0; i < 10; ++i) {
        Step();
    }
    Clear();
    EXPECT_FALSE(Session().SendChatInput(12, u"again", 0));
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(watch.console.empty());
    Wait();
    EXPECT_TRUE(Session().SendChatInput(12, u"again", 0));
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(SessionConsoleTest, EmotesAndWideLinesAreSentInTheirForms) {
    // A bare "/me" gets a stock phrase, while a text after "/me" or "/emote" follows the empire
    // name. The echo's kind is 5, where an ordinary line has 4.
    const struct {
        std::u16string text;
        std::uint32_t flags;  // as sent
        std::string echo;
    } cases[] = {
        {u"/me", 0x10000, "tab 12 k5:(To: 12) Ada waits patiently..."},
        {u"/emote waves", 0x10000, "tab 12 k5:(To: 12) Ada waves"},
        {u"/me waves slowly", 0x10000, "tab 12 k5:(To: 12) Ada waves slowly"},
    };
    for (const auto& c : cases) {
        // Without this pause the throttle would drop every case after the first.
        Wait();
        Clear();
        EXPECT_TRUE(Session().SendChatInput(12, c.text, 0));
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(runtest::RunFixture::Int(sent[0], 8), static_cast<std::int32_t>(c.flags));
        // The command is sent as typed, "/me" included. Only the echo is expanded with the name,
        // and the flag 0x10000 tells the receiver that the line is an emote.
        EXPECT_EQ(Text(sent[0], 80), client::NarrowWide(c.text, '?'));
        EXPECT_EQ(watch.chatLines, std::vector<std::string>{c.echo});
    }
    // A line with a character above 255 goes wide and is never a command.
    Wait();
    Clear();
    // U+0416 is 1046, above the one-byte limit, so the line goes out in the wide form with flags 0
    // and language 1. The "/who" in front is plain text here.
    const std::u16string wide = u"/who \u0416";
    EXPECT_TRUE(Session().SendChatInput(12, wide, 0));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], client::BuildWideChatMsg(0, 1, 7, 12, wide));
    // The echo is wide too and arrives in its own list, with the same "(To: 12) " prefix.
    ASSERT_EQ(watch.wideChatLines.size(), 1u);
    EXPECT_EQ(watch.wideChatLines[0], u"(To: 12) " + wide);
}

TEST_F(SessionConsoleTest, ABadDestinationOrAFailedSendIsReportedAndNotEchoed) {
    EXPECT_FALSE(Session().SendChatInput(64, u"hi", 0));
    EXPECT_EQ(watch.console,
              std::vector<std::string>{"2:Destination player's ID is invalid or not specified"});
    // Waits so that the second refusal comes from the failed send and not from the throttle.
    Wait();
    Clear();
    sendWorks = false;
    EXPECT_FALSE(Session().SendChatInput(3, u"hi", 0));
    EXPECT_EQ(watch.console, std::vector<std::string>{"2:Could not send message to server, please retry"});
    // The warning is the only chat line. An echo would show as a "(To: 3)" line in a tab, and
    // there must be none for a message that never left.
    EXPECT_EQ(watch.chatLines,
              std::vector<std::string>{"main c-1:Could not send message to server, please retry"});
}

TEST_F(SessionConsoleTest, VoiceSwitchesSayWhatTheyDid) {
    // Starts with the voice off so that the first call asks for a real change. With no speech
    // object it fails with a warning.
    Run().Values().voiceOutput = false;
    EXPECT_FALSE(Session().SetVoice(true));  // no voice to speak with
    EXPECT_EQ(watch.console, std::vector<std::string>{"2:Voice output not supported on your system."});
    Clear();
    Session().Services().speech = std::make_unique<RecordingSpeech>(spoken);
    EXPECT_TRUE(Session().SetVoice(true));
    // Switching on what is already on succeeds without a second line, so two calls leave a single
    // "Voice enabled."
    EXPECT_TRUE(Session().SetVoice(true));
    EXPECT_TRUE(Session().SetVoice(false));
    EXPECT_EQ(watch.console, (std::vector<std::string>{"0:Voice enabled.", "0:Voice disabled."}));
    // Switching off is printed but not spoken, so only the first announcement reaches the voice.
    EXPECT_EQ(spoken, std::vector<std::string>{"4:Voice enabled."});
}

TEST_F(SessionConsoleTest, PrivateMessagesShareTheThrottleAndRunCommands) {
    // An empty text sends nothing and reports true.
    EXPECT_TRUE(Session().SendPrivateMessage(12, 0, ""));
    Wait();
    // A text that begins with "/" is a command, not a message.
    EXPECT_TRUE(Session().SendPrivateMessage(12, 0, "/dmcaps"));
    EXPECT_TRUE(sent.empty());
    // The command prints a line with no text, which shows as the kind 0 and a colon.
    EXPECT_EQ(watch.console, std::vector<std::string>{"0:"});
    Wait();
    Clear();
    // A marker shared twice within half a second goes once.
    EXPECT_TRUE(Session().SendPrivateMessage(12, 0x20000, "Marker: 1, 5"));
    // Refused by the throttle, so the record, the chat line and the forwards checked below all
    // come from the first call alone.
    EXPECT_FALSE(Session().SendPrivateMessage(12, 0x20000, "Marker: 1, 5"));
    ASSERT_EQ(sent.size(), 1u);
    // The flag 0x20000 goes out unchanged, and a private message carries "n/a" as its name where a
    // chat line leaves the name empty.
    EXPECT_EQ(sent[0], client::BuildChatMsg(0x20000, 7, 12, "n/a", "Marker: 1, 5"));
    EXPECT_EQ(watch.chatLines, std::vector<std::string>{"tab 12 k4:(To: 12) Marker: 1, 5"});
    // The echo as a console line, then once more on its own.
    EXPECT_EQ(watch.forwards, (std::vector<std::string>{"12/4/-1/-1:(To: 12) Marker: 1, 5",
                                                        "-1/0/-1/-1:(To: 12) Marker: 1, 5"}));
    // The pause rules out the throttle as the reason for the refusal that follows.
    Wait();
    Clear();
    EXPECT_FALSE(Session().SendPrivateMessage(-1, 0, "hi"));
    EXPECT_EQ(watch.console,
              std::vector<std::string>{"2:Destination player's ID is invalid or not specified"});
}

TEST_F(SessionConsoleTest, AmbassadorChatFallsBackToTheEighthHouseViewOnlyWhenAsked) {
    // Without the fallback the call only reports that no gate or communicator was found, and no
    // view is requested.
    EXPECT_FALSE(Session().StartAmbassadorChat(false));
    EXPECT_EQ(watch.console,
              std::vector<std::string>{
                  "2:Failed because I couldn't find any quantum gates or communicators owned by you."});
    EXPECT_TRUE(sent.empty());
    Clear();
    // "/chat" runs as a command, so the one record sent is the view request and not a chat
    // message.
    EXPECT_TRUE(Session().SendChatInput(0, u"/chat", 0));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(runtest::RunFixture::Int(sent[0], 8), 6);  // the Eighth House view asked for
    EXPECT_TRUE(watch.console.empty());
    Clear();
    // The view asked for above has not been granted, so that change is still pending and a second
    // request is refused.
    EXPECT_FALSE(Session().StartAmbassadorChat(true));
    EXPECT_EQ(watch.console, std::vector<std::string>{"2:Failed because view change already pending."});
    Clear();
    // A report is refused in this situation as well, with exactly one line to say so.
    EXPECT_FALSE(Session().RequestReport());
    EXPECT_EQ(watch.console.size(), 1u);
}

TEST_F(SessionConsoleTest, TheStatusPagesChatRowTakesTheAmbassadorWay) {
    // The first chat row acts like StartAmbassadorChat(false): a warning and nothing sent.
    client::RunSessionAction(Session(), client::SessionWindow::kFirstChat);
    EXPECT_EQ(watch.console,
              std::vector<std::string>{
                  "2:Failed because I couldn't find any quantum gates or communicators owned by you."});
    EXPECT_TRUE(sent.empty());
    Clear();
    // The second row acts like "/chat": it requests view 6, and no warning is printed.
    client::RunSessionAction(Session(), client::SessionWindow::kSecondChat);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(runtest::RunFixture::Int(sent[0], 8), 6);
    EXPECT_TRUE(watch.console.empty());
}

}  // namespace
