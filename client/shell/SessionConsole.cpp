// The game session's console: every line the player reads in the run state,
// the chat input, the voice switch and private messages.
#include <cstdio>
#include <string>

#include "client/ingame/InGameWindowList.h"
#include "client/shell/ChatLines.h"
#include "client/shell/ClientProcess.h"
#include "client/shell/ConsoleRecords.h"
#include "client/shell/FrontEnd.h"
#include "client/shell/GameSession.h"
#include "client/shell/NegotiationRecords.h"
#include "client/shell/RunState.h"
#include "client/shell/SessionServices.h"
#include "client/ui/UiTexts.h"
#include "client/ui/Widget.h"
#include "client/windows/status/InGameStatusDisplay.h"
#include "client/windows/status/StatusDisplay.h"
#include "client/world/ClientTheatre.h"
#include "core/LogFile.h"
#include "platform/base/TextEncoding.h"

namespace client {
namespace {

// One chat line sent per 25 fixed steps (half a second).
constexpr std::uint64_t kChatSendSteps = 25;
constexpr std::int32_t kSpeechRate = 4;
// Tested as a bit, not as a value. The sent-line kinds 4 and 5 do not contain it, so an echo is
// not taken for a warning.
constexpr std::uint32_t kKindWarning = 2;
constexpr std::uint32_t kKindSentLine = 4;
constexpr std::uint32_t kKindSentEmote = 5;
constexpr std::size_t kConsoleChars = 255;
constexpr std::int32_t kChatLogOff = 1781;
constexpr std::int32_t kChatLogOn = 1780;

// The chat channel of a line of no player: -1 for a warning.
std::int32_t ChannelOf(std::uint32_t kind) {
    // Bits 20 to 23 hold the channel, 0 to 15. Kind 0x700000 gives 7, while 0x700002 gives -1,
    // because the warning bit wins.
    return (kind & kKindWarning) != 0 ? -1 : static_cast<std::int32_t>((kind >> 20) & 0xFu);
}

// Where a channel's lines go besides (or instead of) the main pane.
struct ChannelRoute {
    std::int32_t channel;
    // Negative numbers keep these conversations apart from those of players, whose ids start at 0.
    std::int32_t conversation;  // 0: the main pane
    bool spoken;
    bool mascotSays;
};

// Channels 8 and 11 share conversation -4, and 14 and 15 share -5. Channel 2 stays in the main
// pane and differs only in being spoken.
constexpr ChannelRoute kChannelRoutes[] = {
    {2, 0, true, false},
    {6, -2, false, true},
    {7, -3, false, false},
    {8, -4, false, true},
    {11, -4, false, true},  // with the helper character it says the line and nothing
                            // else
    {14, -5, false, false},
    {15, -5, true, true},
};
constexpr std::int32_t kChannelIslandResources = 1;
constexpr std::int32_t kChannelMascotOnly = 11;

ChannelRoute RouteOf(std::int32_t channel) {
    for (const ChannelRoute& route : kChannelRoutes) {
        if (route.channel == channel) {
            return route;
        }
    }
    // A channel without a row, such as 0, 1 or the warning's -1, goes silently to the main pane.
    return {channel, 0, false, false};
}

bool IsPlainNarrow(std::u16string_view text) {
    for (const char16_t c : text) {
        if (c > 0xFF) {
            return false;
        }
    }
    return true;
}

bool IsEmote(std::u16string_view text) {
    return (text.size() >= 3 && text.substr(0, 3) == u"/me") ||
           (text.size() >= 6 && text.substr(0, 6) == u"/emote");
}

std::u16string EchoLine(std::int32_t destination, std::u16string_view text) {
    // The prefix counts towards the limit: "(To: 12) " takes 9 characters and leaves 246 for the
    // text.
    std::u16string line = WidenAnsi("(To: " + std::to_string(destination) + ") ");
    line += text;
    return line.substr(0, kConsoleChars);
}

}  // namespace

RunState* GameSession::Run() const {
    // Null when the slot is empty or holds another type. A result does not say that the run state
    // is the current one; InRun answers that.
    return dynamic_cast<RunState*>(states_[static_cast<std::size_t>(kStateRun)].get());
}

void GameSession::PrintLine(std::string_view text, std::int32_t kind) {
    PrintLine(text, -1, static_cast<std::uint32_t>(kind), nullptr, -1);
}

bool GameSession::PrintLine(std::string_view text, std::int32_t player, std::uint32_t kind,
                            const AgentId* sender, std::int32_t value) {
    return WriteChatLine(WidenAnsi(text), player, kind, sender, value);
}

// Passes a line on in a fixed order: history, external applications, then the chat window. False
// means that there is no world or the session is not in the run state; a missing chat window still
// counts as success, since the earlier receivers had the line.
bool GameSession::WriteChatLine(std::u16string_view text, std::int32_t player, std::uint32_t kind,
                                const AgentId* sender, std::int32_t value) {
    if (!world_ || !InRun()) {
        return false;
    }
    const std::u16string_view kept = text.substr(0, kConsoleChars);
    const std::string narrow = NarrowWide(kept, '?');
    if (chatLogging_ && chatHistory_) {
        // The history is read in a text editor: UTF-8, every character kept.
        chatHistory_->Append((platform::Utf16ToUtf8(kept) + "\n").c_str());
    }
    if (services_->externalApps) {
        services_->externalApps->ForwardChatToExternal(narrow, player, kind, sender, value, -1);
    }
    ChatWindowSeam* chat = services_->chat.get();
    if (chat == nullptr || !chat->Exists()) {
        return true;
    }
    // The window takes the whole line; the log, the applications and the voice its first 255 characters.
    const std::u16string wide(text);
    // The pair -1, -1 stands for a line without a sender.
    const AgentId about = sender != nullptr ? *sender : AgentId{-1, -1};
    // A player's line goes straight to that player's conversation; the channel in `kind` is not
    // looked at, so it is neither spoken nor given to the helper.
    if (player != -1) {
        chat->AddConversationLine(wide, kind, about, value, player);
        return true;
    }
    const std::int32_t channel = ChannelOf(kind);
    const ChannelRoute route = RouteOf(channel);
    if (route.spoken) {
        SpeakLine(narrow);
    }
    // The broadcast stands before the channel test so that it runs for every route with
    // mascotSays. Only channel 11 can end here, and only when the broadcast returned true;
    // otherwise its line goes on to conversation -4.
    if (route.mascotSays && Windows().BroadcastHelperLine(wide) && channel == kChannelMascotOnly) {
        return true;
    }
    // The theatre reads the resources from the text, with `value` passed along. The line then
    // still appears in the main pane, as channel 1 has no route of its own.
    if (channel == kChannelIslandResources) {
        Theatre()->SetIslandResourcesFromText(value, narrow.c_str());
    }
    if (route.conversation != 0) {
        chat->AddConversationLine(wide, kind, about, value, route.conversation);
    } else {
        chat->AddLine(wide, about, value, channel);
    }
    return true;
}

std::u16string GameSession::FormatEmoteW(std::u16string_view name, std::u16string_view text) {
    return EmoteLine<char16_t>(name, text).substr(0, kConsoleChars);
}

bool GameSession::SendChatInput(std::int32_t destination, std::u16string_view text, std::uint32_t flags) {
    if (text.empty()) {
        return false;
    }
    const std::uint64_t now = StepCount();
    // After a send at step 100, step 124 is refused and step 125 accepted. SendPrivateMessage uses
    // the same stamp, so the two share one limit.
    if (lastChatSend_ && now - *lastChatSend_ < kChatSendSteps) {
        return false;
    }
    // Stamped before the later checks, so a command, a bad destination or a failed send also uses
    // up the interval. An empty text has returned earlier and does not.
    lastChatSend_ = now;
    const std::u16string_view kept = text.substr(0, kSentChatChars);
    const std::string narrow = NarrowWide(kept, '?');
    const bool plain = IsPlainNarrow(text);
    // The flag must be set before the command test, or an emote would be tried as a slash command.
    // The caller may also have set it already.
    if (IsEmote(text)) {
        flags |= ChatMsg::kFlagEmote;
    }
    // Only a plain 8-bit line that is not an emote can be a command.
    if (plain && (flags & ChatMsg::kFlagEmote) == 0 && ExecuteSlashCommand(narrow, flags)) {
        return true;
    }
    const ClientTheatre* theatre = Theatre();
    // Checked only after the commands, so a slash command works without a valid destination.
    if (theatre == nullptr || destination < 0 || destination >= theatre->PlayerTableSize()) {
        PrintLine("Destination player's ID is invalid or not specified", 2);
        return false;
    }
    const std::int32_t own = theatre->OwnPlayer();
    const std::vector<std::uint8_t> record =
        plain ? BuildChatMsg(flags, own, destination, "", narrow)
              : BuildWideChatMsg(flags, ProcessValues().languageNumber, own, destination, kept);
    if (!SendToServer(record, false)) {
        PrintLine("Could not send message to server, please retry", 2);
        return false;
    }
    const bool emote = (flags & ChatMsg::kFlagEmote) != 0;
    const std::u16string shown =
        emote ? FormatEmoteW(WidenAnsi(Connection().empireName), kept) : std::u16string(kept);
    // The applications get the echo as a console line, then the line as typed with its destination.
    WriteChatLine(EchoLine(destination, shown), destination, emote ? kKindSentEmote : kKindSentLine, nullptr,
                  -1);
    if (services_->externalApps) {
        services_->externalApps->ForwardChatToExternal(narrow, own, flags, nullptr, -1, destination);
    }
    return true;
}

bool GameSession::SendPrivateMessage(std::int32_t player, std::uint32_t flags, std::string_view text) {
    const std::uint64_t now = StepCount();
    if (lastChatSend_ && now - *lastChatSend_ < kChatSendSteps) {
        return false;
    }
    lastChatSend_ = now;
    const std::string kept(text.substr(0, kSentChatChars));
    const std::int32_t own = Theatre() != nullptr ? Theatre()->OwnPlayer() : Connection().ownPlayer;
    // Unlike SendChatInput, an empty text counts as done here and has already taken the interval.
    // Every other text is tried as a command first, whatever its flags.
    if (kept.empty() || ExecuteSlashCommand(kept, flags)) {
        return true;
    }
    const ClientTheatre* theatre = Theatre();
    if (theatre == nullptr || player < 0 || player >= theatre->PlayerTableSize()) {
        PrintLine("Destination player's ID is invalid or not specified", 2);
        return false;
    }
    if (!SendToServer(BuildChatMsg(flags, own, player, "n/a", kept), false)) {
        PrintLine("Could not send message to server, please retry", 2);
        return false;
    }
    const bool emote = (flags & ChatMsg::kFlagEmote) != 0;
    const std::string shown = emote ? FormatEmote(Connection().empireName, kept) : kept;
    // The cut comes after the prefix is added, so prefix and text together keep to 255 characters.
    const std::string echo = ("(To: " + std::to_string(player) + ") " + shown).substr(0, kConsoleChars);
    PrintLine(echo, player, emote ? kKindSentEmote : kKindSentLine, nullptr, -1);
    // The applications get the echo as a console line, then once more on its own.
    if (services_->externalApps) {
        services_->externalApps->ForwardChatToExternal(echo, -1, 0, nullptr, -1, -1);
    }
    return true;
}

bool GameSession::VoiceOn() const {
    const RunState* run = Run();
    // Needs the run state, the player's switch and a speech service; SpeakLine drops its text
    // without a notice when one is missing.
    return run != nullptr && run->Values().voiceOutput && services_->speech != nullptr;
}

void GameSession::SpeakLine(std::string_view text) {
    if (VoiceOn()) {
        services_->speech->Speak(kSpeechRate, text);
    }
}

bool GameSession::SetVoice(bool on) {
    RunState* run = Run();
    if (run == nullptr) {
        return false;
    }
    // A reference, so the assignment below changes the run state's own value.
    bool& voice = run->Values().voiceOutput;
    // The switch starts as on even without a speech service. Asking for on must then not end here
    // as "no change", but go on to the message that voice is not supported.
    if (on == voice && (!on || services_->speech != nullptr)) {
        return true;
    }
    if (on && services_->speech == nullptr) {
        PrintLine("Voice output not supported on your system.", 2);
        return false;
    }
    // Set before the spoken confirmation, because SpeakLine looks at this switch.
    voice = on;
    PrintLine(on ? "Voice enabled." : "Voice disabled.", 0);
    if (on) {
        SpeakLine("Voice enabled.");
    }
    return true;
}

void GameSession::ShowChatLogStatus() {
    if (!chatLogging_) {
        PrintLine(UiText(kChatLogOff), 0);
        return;
    }
    std::string text = UiText(kChatLogOn);
    // Only the first star is replaced by the file name; a text without one is printed as it is.
    if (const std::size_t star = text.find('*'); star != std::string::npos) {
        text.replace(star, 1, "chat_history.txt");
    }
    PrintLine(text, 0);
}

void GameSession::FlashMessagesButton(std::int32_t) {
    Windows().BroadcastEventNotice();
}

StatusDisplay* GameSession::StatusOverlay() const {
    const auto* window = windows_->Find<InGameStatusDisplay>();  // window command: /resetui, /summary
    // Null when the window list holds no status display window, so callers must test the result.
    return window != nullptr ? window->Display() : nullptr;
}

}  // namespace client
