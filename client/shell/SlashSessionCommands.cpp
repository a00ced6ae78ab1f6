// Slash commands of the console, the session, its options and its windows.
#include "client/shell/SlashCommandContext.h"

#include "client/display/DisplaySystem.h"
#include "client/ingame/InGameWindowList.h"
#include "client/ingame/StatusActions.h"
#include "client/shell/ClientProcess.h"
#include "client/shell/ClientVersion.h"
#include "client/shell/FrontEnd.h"
#include "client/shell/MirelUI.h"
#include "client/shell/NetworkClient.h"
#include "client/shell/PlayerOptions.h"
#include "client/shell/RunState.h"
#include "client/shell/SessionServices.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/SlashCommands.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/HelpPageIds.h"
#include "client/windows/chat/ConferenceManager.h"
#include "client/windows/status/InGameSettingsWindow.h"
#include "client/windows/status/StatusDisplay.h"
#include "client/world/ClientDatabase.h"
#include "client/world/ClientTheatre.h"
#include "core/LogFile.h"
#include "core/SystemInfo.h"

namespace client::slash {
namespace {

// Performs the commands that act on the session as a whole: logs, views, markers, options, voice,
// help and windows. Each handler receives the context, reaches the session or one of its services
// through it, and returns a success flag. Checks come before changes, so a refused command leaves
// the settings as they were. Some results are immediate, such as option changes, while others are
// only requests that the server or the session completes later. Many services and windows are
// optional, and several handlers skip an absent one and still report success.
constexpr std::size_t kMacroChars = 255;
constexpr std::int32_t kHelpIndexPage = helppage::kStartPage;
constexpr std::size_t kVersionChars = 127;

}  // namespace

// Writes out what is held in memory: the chat history, if logging is on and a history exists, and
// then the local databases, if there is a run state. The two steps are independent, so a missing
// one does not stop the other.
bool Purge(const SlashContext& c) {
    if (c.session.ChatLogging() && c.session.ChatHistory() != nullptr) {
        c.session.ChatHistory()->Flush();
    }
    if (RunState* run = c.Run()) {
        run->SaveLocalDatabases("Purge");
    }
    return true;
}

// Id 2 turns logging on and any other id routed here turns it off. The status is shown after the
// change, so it reports the new state.
bool ChatLog(const SlashContext& c) {
    c.session.SetChatLogging(c.id == 2);
    c.session.ShowChatLogStatus();
    return true;
}

bool NetStat(const SlashContext& c) {
    MirelUI* application = c.session.Application();
    NetworkClient* network = application != nullptr ? application->Network() : nullptr;
    // The buffer starts zeroed, so without a network client an empty line is printed instead of
    // stray memory.
    char text[256] = {};
    if (network != nullptr) {
        network->FormatStatistics(text, sizeof text);
    }
    c.Print(text);
    return true;
}

bool EmptyLine(const SlashContext& c) {
    c.Print("");
    return true;
}

// Puts client, server and machine details on one line. Without a front end the server version is
// given as 0.0.
bool Version(const SlashContext& c) {
    const FrontEnd* front = c.session.Services().frontEnd.get();
    const std::int32_t serverMajor = front != nullptr ? front->Negotiated().setup.versionMajor : 0;
    const std::int32_t serverMinor = front != nullptr ? front->Negotiated().setup.versionMinor : 0;
    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::int32_t letter = 0;
    core::GetDirectXVersionParts(major, minor, letter);
    const std::string os = core::CurrentOsVersion().description;
    char line[512];
    // The DirectX letter is a number from 1 to 26 turned into A to Z, so 3 becomes 'A' + 3 - 1 =
    // 'C'. Any other value prints a blank.
    std::snprintf(
        line, sizeof line,
        "Client version: %s. Server version: %ld.%ld. Your CPU: ~%-ld Mhz. OS: %s. DirectX v%-ld.%-ld%c",
        kClientVersionText, static_cast<long>(serverMajor), static_cast<long>(serverMinor),
        static_cast<long>(core::GetReportedCpuMHz()), os.c_str(), static_cast<long>(major),
        static_cast<long>(minor), letter > 0 && letter <= 26 ? static_cast<char>('A' + letter - 1) : ' ');
    // The line is built in a larger buffer and then cut to 127 characters, so a long system
    // description can push the DirectX part off the end.
    c.Print(std::string(line).substr(0, kVersionChars));
    return true;
}

bool Chat(const SlashContext& c) {
    return c.session.StartAmbassadorChat(true);
}

bool Report(const SlashContext& c) {
    return c.session.RequestReport();
}

// Id 25 opens the empire view, and any other id routed here opens the status view.
bool ChangeView(const SlashContext& c) {
    return c.session.Views().ChangeView(c.id == 25 ? kViewEmpire : kViewStatus, 0);
}

bool Last(const SlashContext& c) {
    // A square of -1 means that no detail area has been viewed yet, so there is nothing to go back
    // to.
    if (c.session.Views().LastDetailSquare() == -1) {
        return c.Refuse("No last viewed area to return to");
    }
    return c.session.Views().ChangeViewToLastArea();
}

bool Home(const SlashContext& c) {
    const HomeValues& home = c.session.Views().Home();
    // Both values must be set. An island without a square, or a square without an island, counts
    // as having no home.
    if (home.island == -1 || home.squareIndex == -1) {
        return c.Refuse("You have no valid home island. Use empire view to select an island.");
    }
    return c.session.Views().ChangeViewToHome();
}

// Drops a marker at the camera's position in the detail view, with the argument as its text. The
// argument is not checked, so a marker can be dropped without any text.
bool Mark(const SlashContext& c) {
    GameSession& s = c.session;
    if (s.Views().Current() != kViewDetail) {
        return c.Refuse("You must be in detail view to do this");
    }
    ClientTheatre* theatre = c.Theatre();
    const DisplaySystem* display = TheDisplay();
    platform::D3DXVECTOR3 camera{};
    TheatrePosition position;
    // The chain fills camera and position as it goes, and the null tests must come before the
    // calls that use those pointers. A failure at any step ends the command before a marker is
    // added.
    if (theatre == nullptr || display == nullptr || !display->GetCameraPosition(camera) ||
        !theatre->SquareCoords(s.Views().DetailSquare(), position.squareX, position.squareY)) {
        return c.Refuse("Error dropping marker");
    }
    // The square comes from the view and the exact point from the camera, so the two together make
    // up the full position.
    position.x = camera.x;
    position.y = camera.y;
    position.z = camera.z;
    if (!theatre->AddMarker(&position, 0, c.argument.c_str(), 0)) {
        return c.Refuse("Error dropping marker");
    }
    c.Print("Marker dropped OK");
    // The new marker shows on the map at once.
    if (StatusActions* actions = s.StatusDisplayActions()) {
        actions->EnableStatusFilter();
    }
    return true;
}

bool Setup(const SlashContext& c) {
    auto* settings = c.session.Windows().Find<InGameSettingsWindow>();  // window command: /setup
    // The window must exist as well as the server's setup, because Open is called on it below. All
    // three cases share the message that asks the player to wait.
    if (!c.session.Status().setupReceived || settings == nullptr || settings->Window() == nullptr) {
        return c.Refuse("Setup not yet received from server, please wait a moment and try again");
    }
    if (settings->IsShown()) {
        return c.Refuse("Settings window already visible");
    }
    settings->Open();
    return true;
}

// The help window is reset by its own call, separately from the broadcast to the session's window
// list.
bool ResetUi(const SlashContext& c) {
    if (HelpSeam* help = c.session.Services().help.get()) {
        help->ResetPlacement();
    }
    c.session.Windows().BroadcastResetPositions();
    return true;
}

bool ReloadHelp(const SlashContext& c) {
    if (HelpSeam* help = c.session.Services().help.get()) {
        help->Reload();
        // The context page is shown again after the reload, so the player sees the reloaded text.
        // In the other order the page would be opened from the old content.
        help->ShowContextHelp(c.session.ContextHelpPage());
    }
    return true;
}

bool Conference(const SlashContext& c) {
    if (c.HasArgument()) {
        return c.Refuse("Unexpected additional parameters.");
    }
    ChatWindowSeam* chat = c.session.Services().chat.get();
    ConferenceManager* conferences = chat != nullptr ? chat->Conferences() : nullptr;
    // A missing chat window, a missing manager and a failed request all give the same refusal.
    // Success means only that the request went out, and the conference itself is still to come.
    if (conferences == nullptr || !conferences->RequestNewConference()) {
        return c.Refuse("Error creating new conference.");
    }
    c.Print("New conference request sent to server...");
    return true;
}

// Sets or clears one macro slot. "/macro 1:hello!" stores "hello!" in the first slot, and "/macro
// 1" clears it.
bool MacroCommand(const SlashContext& c) {
    if (!c.HasArgument()) {
        return c.Refuse("Parameter required, specify macro number then string. E.g., /macro 1:hello!");
    }
    const MacroArgument macro = ReadMacroArgument(c.argument);
    // The slot is tested for presence before its value is read. Numbers start at 1, and the range
    // check is what keeps the index below inside the array.
    if (!macro.slot || *macro.slot < 1 || *macro.slot > PlayerOptions::kMacroCount) {
        return c.Refuse("Error in macro command. Type /help for more information.");
    }
    Macro& slot = c.session.Options().macros[static_cast<std::size_t>(*macro.slot - 1)];
    const std::string head = "Macro " + std::to_string(*macro.slot) + " ";
    if (macro.text.empty()) {
        // Assigning a fresh Macro clears the text and the set mark together.
        slot = Macro{};
        c.Print(head + "reset.");
        return true;
    }
    // Text beyond 255 characters is dropped, and the message below prints the stored text, so the
    // player sees what was kept.
    slot = Macro{true, macro.text.substr(0, kMacroChars)};
    c.Print(head + "set to '" + slot.text + "'");
    return true;
}

bool ColourScheme(const SlashContext& c) {
    if (!c.HasArgument()) {
        return c.Refuse("Required parameter ('old' or 'new') missing");
    }
    // The position in this table is the value stored in the options: "old" gives 0 and "new" gives
    // 1. Reordering the words would change the meaning of stored settings.
    constexpr std::string_view kSchemes[] = {"old", "new", "tot"};
    for (std::int32_t scheme = 0; scheme < 3; ++scheme) {
        if (EqualsNoCase(c.argument, kSchemes[scheme])) {
            c.session.Options().pie.colourScheme = scheme;
            return true;
        }
    }
    return c.Refuse("Incorrect parameter. 'old' or 'new' missing");
}

// Id 52 turns the option on. There is no check for an unchanged value, so repeating the command
// just prints the message again.
bool DoubleClick(const SlashContext& c) {
    const bool on = c.id == 52;
    c.session.Options().pie.doubleClickGoesToObject = on;
    c.Print(
        on ? "Double-clicking on owned objects in detail view will move camera to that object."
           : "Double-clicking on owned objects in detail view will no longer move camera to that object.");
    return true;
}

// Id 46 turns default actions on and any other id routed here turns them off, without a message.
bool DefaultActions(const SlashContext& c) {
    c.session.Options().pie.defaultActions = c.id == 46;
    return true;
}

// Refuses when voice is already on, so SetVoice is called only for a real change. Its result
// becomes the command's result, so a failed start is reported as failure.
bool EnableVoice(const SlashContext& c) {
    if (c.session.VoiceOn()) {
        return c.Refuse("Voice already enabled");
    }
    return c.session.SetVoice(true);
}

bool DisableVoice(const SlashContext& c) {
    if (!c.session.VoiceOn()) {
        return c.Refuse("Voice already disabled");
    }
    return c.session.SetVoice(false);
}

bool WebVisible(const SlashContext& c) {
    GameSession& s = c.session;
    const bool visible = c.id == 69;
    if (s.Status().webVisible == visible) {
        return c.Refuse(visible ? "Already web visible" : "Already web invisible");
    }
    // The two other status bits are sent with their current values so that only the visibility
    // changes. The local flag is left alone here, because the command merely sends a request.
    if (!SendStatusFlags(s, s.Status().statusBit0, s.Status().statusBit1, visible)) {
        return false;  // the sender printed why
    }
    c.Print("Request sent to server");
    return true;
}

bool ShowRanges(const SlashContext& c) {
    const std::optional<bool> on = OnOffArgument(c, "Unknown parameter for command");
    // An empty result means the argument was neither on nor off. OnOffArgument was given the
    // message for that case, so nothing more is printed.
    if (!on) {
        return false;
    }
    bool& ranges = c.session.Options().showRangesAlways;
    if (ranges == *on) {
        return c.Refuse(*on ? "Ranges in detail view already on" : "Ranges in detail view already off");
    }
    ranges = *on;
    c.Print(*on ? "Ranges in detail view are now always shown for all objects"
                : "Ranges in detail view are now only shown when relevant");
    return true;
}

// Sets a value shared by the whole process rather than one of the player's options. Repeating the
// current mode is accepted and confirmed again.
bool CpuFriendly(const SlashContext& c) {
    const std::optional<bool> on = OnOffArgument(c, "Unknown parameter for command");
    if (!on) {
        return false;
    }
    ProcessValues().cpuFriendly = *on;
    c.Print(*on ? "Now operating in 'CPU Friendly' mode; Orvandel will run slower."
                : "Now operating in 'Normal' mode; Orvandel will use all CPU power that it can.");
    return true;
}

bool Disconnect(const SlashContext& c) {
    // This only asks for the quit state. The handler returns normally, and the session makes the
    // change.
    c.session.RequestState(kStateQuit);
    return true;
}

// Sets the marker colour that is dropped automatically for one type of grid square. The argument
// is split at the first colon, so "enemy:red" gives type "enemy" and colour "red".
bool DefaultMarker(const SlashContext& c) {
    // The order matters, because the position is the attitude number given to the database:
    // "empty" is 0 and "owned" is 4.
    constexpr std::string_view kTypes[] = {"empty", "unclaimed", "enemy", "ally", "owned"};
    const std::size_t colon = c.argument.find(':');
    ClientTheatre* theatre = c.Theatre();
    ClientDatabase* database = theatre != nullptr ? theatre->Database() : nullptr;
    std::int32_t colour = 0;
    // The colon is tested first, since colon + 1 is meaningless without one. A missing database or
    // an unknown colour also skips the block and ends in the format message.
    if (colon != std::string::npos && database != nullptr &&
        ClientDatabase::MarkerTypeByColourName(std::string_view(c.argument).substr(colon + 1), colour)) {
        // The view is taken straight from the argument, which outlives it. Calling substr on the
        // string itself would create a temporary and leave the view dangling.
        const std::string_view type = std::string_view(c.argument).substr(0, colon);
        for (std::int32_t attitude = 0; attitude < 5; ++attitude) {
            if (!EqualsNoCase(type, kTypes[attitude])) {
                continue;
            }
            database->SetAttitudeMarkerType(attitude, colour);
            const std::string word(kTypes[attitude]);
            // The colour word is derived from the stored number, so the message does not depend on
            // how the player typed it.
            const std::string colourWord = ClientDatabase::ColourName(colour);
            // Attitude 0 needs its own sentence because an empty square has no island to describe.
            c.Print(attitude == 0
                        ? "Auto-marker for empty grid squares will now drop " + colourWord + " markers."
                        : "Auto-marker for grid squares containing " + word + " islands will now drop " +
                              colourWord + " markers.");
            return true;
        }
    }
    return c.Refuse(
        "Format is /defaultmarker type:colour. Types are 'unclaimed', 'empty', 'owned', 'ally' or 'enemy'");
}

// --- Windows

bool HelpIndex(const SlashContext& c) {
    c.session.ShowHelpPage(kHelpIndexPage);
    return true;
}

// Without a help service nothing is shown, and the command still returns true.
bool TipOfTheDay(const SlashContext& c) {
    if (HelpSeam* help = c.session.Services().help.get()) {
        help->ShowTipOfTheDay();
    }
    return true;
}

// The same as the overlay's buttons.
bool Deltas(const SlashContext& c) {
    if (StatusActions* actions = c.session.StatusDisplayActions()) {
        actions->ShowScoreDeltaWindow();
    }
    return true;
}

// This is a toggle, so repeating the command reverses it. Without status actions nothing happens.
bool CombatManager(const SlashContext& c) {
    if (StatusActions* actions = c.session.StatusDisplayActions()) {
        actions->ToggleCombatManager();
    }
    return true;
}

// Goes through the status overlay itself rather than its actions object, and does nothing while
// there is no overlay.
bool Summary(const SlashContext& c) {
    if (StatusDisplay* status = c.session.StatusOverlay()) {
        status->ShowEmpireWindow();
    }
    return true;
}

}  // namespace client::slash
