// The interpreter of the player's slash commands: one table of command words
// with, for each, what it does and when the success line follows.
#include "client/shell/SlashCommands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>

#include "client/display/DisplaySystem.h"
#include "client/ingame/InGameWindowList.h"
#include "client/shell/ClientProcess.h"
#include "client/shell/ClientVersion.h"
#include "client/shell/ConsoleRecords.h"
#include "client/shell/FrontEnd.h"
#include "client/shell/GameSession.h"
#include "client/shell/InGameWindows.h"
#include "client/shell/MirelUI.h"
#include "client/shell/NetworkClient.h"
#include "client/shell/PlayerLists.h"
#include "client/shell/PlayerOptions.h"
#include "client/shell/RunState.h"
#include "client/shell/SessionServices.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/UiTexts.h"
#include "client/windows/chat/ConferenceManager.h"
#include "client/windows/status/InGameFinders.h"
#include "client/windows/status/InGameSettingsWindow.h"
#include "client/windows/status/StatusDisplay.h"
#include "client/world/Agent.h"
#include "client/world/ClientDatabase.h"
#include "client/world/ClientTheatre.h"
#include "core/LogFile.h"
#include "core/SystemInfo.h"

namespace client {
namespace {

// What a typed line keeps: a bounded copy into 256 characters.
constexpr std::size_t kLineChars = 254;
constexpr std::int32_t kSuccessText = 1783;
constexpr std::int32_t kMaxDetail = 2;
constexpr std::int32_t kFirstMarkerRing = 79;
constexpr std::size_t kMacroChars = 255;
constexpr std::int32_t kHelpCommandsPage = -100;
constexpr std::int32_t kHelpIndexPage = -15;
constexpr std::size_t kHelpChars = 1023;
constexpr std::size_t kVersionChars = 127;

// When the success line follows a command's own lines.
enum class SuccessLine { Always, OnSuccess, Never, OnRefusal };

struct SlashContext {
    GameSession& session;
    std::int32_t id;
    const std::string& line;
    const std::string& argument;

    bool HasArgument() const { return !argument.empty(); }
    void Print(std::string_view text) const { session.PrintLine(text, 0); }
    // A refusal: a warning line, and the command did not do its work.
    bool Refuse(std::string_view text) const {
        session.PrintLine(text, 2);
        return false;
    }
    RunState* Run() const { return session.Run(); }
    ClientTheatre* Theatre() const { return session.Theatre(); }
    InGameWindows& Seams() const { return session.WindowSeams(); }
};

using Perform = bool (*)(const SlashContext&);

struct SlashCommand {
    std::int32_t id;
    std::string_view word;
    SuccessLine line;
    Perform perform;
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::optional<bool> OnOff(std::string_view word) {
    if (EqualsNoCase(word, "on")) {
        return true;
    }
    if (EqualsNoCase(word, "off")) {
        return false;
    }
    return std::nullopt;
}

// The argument "on" or "off" (any case); otherwise a refusal line and nothing.
std::optional<bool> OnOffArgument(const SlashContext& c, std::string_view otherWord) {
    if (!c.HasArgument()) {
        c.Refuse("Required parameter ('on' or 'off') missing");
        return std::nullopt;
    }
    const std::optional<bool> on = OnOff(c.argument);
    if (!on) {
        c.Refuse(otherWord);
    }
    return on;
}

bool StartsWithDigit(std::string_view text) {
    return !text.empty() && std::isdigit(static_cast<unsigned char>(text[0])) != 0;
}

std::string Plural(std::int32_t count) {
    return count == 1 ? "" : "s";
}

std::string Formatted(const char* format, long value) {
    char line[256];
    std::snprintf(line, sizeof line, format, value);
    return line;
}

// --- Lists, friends and names

// The list numbers of the list commands.
std::int32_t ListOf(std::int32_t id) {
    switch (id) {
        case 4:
            return 0;
        case 18:
            return 2;
        case 36:
            return 4;
        case 81:
            return 11;
        case 19:
            return 1;
        case 35:
            return 3;
        case 37:
            return 5;
        default:
            return 10;  // 80
    }
}

bool OnlineList(const SlashContext& c) {
    GameSession& s = c.session;
    if (s.Status().onlinePlayers < 2 || s.Lists().Pending().listRequestPending ||
        !s.Lists().RequestList(ListOf(c.id))) {
        return c.Refuse("Failed because no online players or already pending.");
    }
    return true;
}

bool StoredList(const SlashContext& c) {
    if (c.session.Lists().Pending().listRequestPending || !c.session.Lists().RequestList(ListOf(c.id))) {
        return c.Refuse("Failed because already pending.");
    }
    return true;
}

bool Fetch(const SlashContext& c) {
    GameSession& s = c.session;
    if (s.Status().waitingMessages <= 0 || !s.Lists().RequestNextMessage()) {
        return c.Refuse("Failed because no messages or already pending.");
    }
    return true;
}

std::int32_t FriendOperationOf(std::int32_t id) {
    switch (id) {
        case 16:
            return 0;
        case 17:
            return 1;
        case 38:
            return 3;
        case 39:
            return 5;
        case 79:
            return 7;
        case 77:
            return 9;
        default:
            return 10;  // 78
    }
}

bool Friend(const SlashContext& c) {
    const std::optional<std::int32_t> player = ReadLeadingNumber(c.argument);
    // A player number outside the table is the operation's own refusal.
    if (!c.HasArgument() || !c.session.Lists().FriendOperation(FriendOperationOf(c.id), player.value_or(0))) {
        return c.Refuse("Failed because of syntax error");
    }
    return true;
}

bool WhoIs(const SlashContext& c) {
    GameSession& s = c.session;
    PendingRequests& pending = s.Lists().Pending();
    if (pending.whoIsPending) {
        return c.Refuse(Formatted("Already waiting for information on player %-ld", pending.whoIsPlayer));
    }
    if (!c.HasArgument()) {
        return c.Refuse("Required parameter missing");
    }
    ClientTheatre* theatre = c.Theatre();
    const std::optional<std::int32_t> number = ReadLeadingNumber(c.argument);
    const std::int32_t player = number.value_or(0);
    char name[64] = {};
    if (theatre != nullptr && theatre->GetPlayerName(player, name, sizeof name)) {
        char line[160];
        std::snprintf(line, sizeof line, "Player %-ld is called '%s'", static_cast<long>(player), name);
        c.Print(line);
        return true;
    }
    if (theatre == nullptr || player < 1 || player > theatre->PlayerTableSize() - 1 ||
        player == theatre->OwnPlayer()) {
        return c.Refuse("Invalid player specified for operation");
    }
    theatre->GetPlayerDisplayName(player, name, sizeof name);
    if (theatre->IsPlayerNameRequested(player) != 0) {
        pending.whoIsPending = true;
        pending.whoIsPlayer = player;
        c.Print(Formatted("Please wait, resolving player %-ld...", player));
    }
    return true;
}

bool Find(const SlashContext& c) {
    GameSession& s = c.session;
    PendingRequests& pending = s.Lists().Pending();
    if (pending.findPending) {
        return c.Refuse("Existing find request is still pending");
    }
    if (!c.HasArgument()) {
        return c.Refuse("Required parameter missing");
    }
    if (c.argument.size() < 2 || c.argument.size() > 46) {
        return c.Refuse("Illegal empire name specified");
    }
    char line[256];
    if (const ClientTheatre* theatre = c.Theatre()) {
        const std::int32_t player = theatre->FindPlayerByName(c.argument.c_str());
        char name[64] = {};
        if (player > 0 && theatre->GetPlayerName(player, name, sizeof name)) {
            std::snprintf(line, sizeof line, "Find reports name '%s' matches empire '%s' (player %-ld)",
                          c.argument.c_str(), name, static_cast<long>(player));
            c.Print(line);
            return true;
        }
    }
    if (!s.SendToServer(FindPlayerMsg::Build(c.argument), false)) {
        return c.Refuse("Failed to send request to server");
    }
    pending.findText = c.argument;
    pending.findPending = true;
    std::snprintf(line, sizeof line, "Please wait, finding match for '%s'...", c.argument.c_str());
    c.Print(line);
    return true;
}

// --- The console and the session

bool Purge(const SlashContext& c) {
    if (c.session.ChatLogging() && c.session.ChatHistory() != nullptr) {
        c.session.ChatHistory()->Flush();
    }
    if (RunState* run = c.Run()) {
        run->SaveLocalDatabases("Purge");
    }
    return true;
}

bool ChatLog(const SlashContext& c) {
    c.session.SetChatLogging(c.id == 2);
    c.session.ShowChatLogStatus();
    return true;
}

bool NetStat(const SlashContext& c) {
    MirelUI* application = c.session.Application();
    NetworkClient* network = application != nullptr ? application->Network() : nullptr;
    char text[256] = {};
    if (network != nullptr) {
        network->FormatStatistics(text, sizeof text);
    }
    c.Print(text);
    return true;
}

bool Help(const SlashContext& c);

bool EmptyLine(const SlashContext& c) {
    c.Print("");
    return true;
}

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
    std::snprintf(
        line, sizeof line,
        "Client version: %s. Server version: %ld.%ld. Your CPU: ~%-ld Mhz. OS: %s. DirectX v%-ld.%-ld%c",
        kClientVersionText, static_cast<long>(serverMajor), static_cast<long>(serverMinor),
        static_cast<long>(core::GetReportedCpuMHz()), os.c_str(), static_cast<long>(major),
        static_cast<long>(minor), letter > 0 && letter <= 26 ? static_cast<char>('A' + letter - 1) : ' ');
    c.Print(std::string(line).substr(0, kVersionChars));
    return true;
}

bool Chat(const SlashContext& c) {
    return c.session.StartAmbassadorChat(true);
}

bool Report(const SlashContext& c) {
    return c.session.RequestReport();
}

bool ChangeView(const SlashContext& c) {
    return c.session.Views().ChangeView(c.id == 25 ? kViewEmpire : kViewStatus, 0);
}

bool Last(const SlashContext& c) {
    const std::int32_t last = c.session.Views().LastDetailSquare();
    if (last == -1) {
        return c.Refuse("No last viewed area to return to");
    }
    return c.session.Views().ChangeView(kViewDetail, last);
}

bool Home(const SlashContext& c) {
    const HomeValues& home = c.session.Views().Home();
    if (home.island == -1 || home.squareIndex == -1) {
        return c.Refuse("You have no valid home island. Use empire view to select an island.");
    }
    return c.session.Views().ChangeView(kViewDetail, home.squareIndex);
}

bool Mark(const SlashContext& c) {
    GameSession& s = c.session;
    if (s.Views().Current() != kViewDetail) {
        return c.Refuse("You must be in detail view to do this");
    }
    ClientTheatre* theatre = c.Theatre();
    const DisplaySystem* display = TheDisplay();
    platform::D3DXVECTOR3 camera{};
    TheatrePosition position;
    if (theatre == nullptr || display == nullptr || !display->GetCameraPosition(camera) ||
        !theatre->SquareCoords(s.Views().DetailSquare(), position.squareX, position.squareY)) {
        return c.Refuse("Error dropping marker");
    }
    position.x = camera.x;
    position.y = camera.y;
    position.z = camera.z;
    if (!theatre->AddMarker(&position, 0, c.argument.c_str(), 0)) {
        return c.Refuse("Error dropping marker");
    }
    c.Print("Marker dropped OK");
    return true;
}

bool Setup(const SlashContext& c) {
    InGameSettingsWindow* settings = c.session.Windows().Find<InGameSettingsWindow>();
    if (!c.session.Status().setupReceived || settings == nullptr || settings->Window() == nullptr) {
        return c.Refuse("Setup not yet received from server, please wait a moment and try again");
    }
    if (settings->IsShown()) {
        return c.Refuse("Settings window already visible");
    }
    settings->Open();
    return true;
}

bool ResetUi(const SlashContext& c) {
    if (StatusDisplay* status = c.session.StatusOverlay()) {
        status->ResetPositions();
    }
    if (HelpSeam* help = c.session.Services().help.get()) {
        help->ResetPlacement();
    }
    if (InGameFinders* finders = c.session.Windows().Find<InGameFinders>()) {
        finders->ResetPositions();
    }
    return true;
}

bool ReloadHelp(const SlashContext& c) {
    if (HelpSeam* help = c.session.Services().help.get()) {
        help->Reload();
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
    if (conferences == nullptr || !conferences->RequestNewConference()) {
        return c.Refuse("Error creating new conference.");
    }
    c.Print("New conference request sent to server...");
    return true;
}

bool MacroCommand(const SlashContext& c) {
    if (!c.HasArgument()) {
        return c.Refuse("Parameter required, specify macro number then string. E.g., /macro 1:hello!");
    }
    const MacroArgument macro = ReadMacroArgument(c.argument);
    if (!macro.slot || *macro.slot < 1 || *macro.slot > PlayerOptions::kMacroCount) {
        return c.Refuse("Error in macro command. Type /help for more information.");
    }
    Macro& slot = c.session.Options().macros[static_cast<std::size_t>(*macro.slot - 1)];
    const std::string head = "Macro " + std::to_string(*macro.slot) + " ";
    if (macro.text.empty()) {
        slot = Macro{};
        c.Print(head + "reset.");
        return true;
    }
    slot = Macro{true, macro.text.substr(0, kMacroChars)};
    c.Print(head + "set to '" + slot.text + "'");
    return true;
}

bool ColourScheme(const SlashContext& c) {
    if (!c.HasArgument()) {
        return c.Refuse("Required parameter ('old' or 'new') missing");
    }
    constexpr std::string_view kSchemes[] = {"old", "new", "tot"};
    for (std::int32_t scheme = 0; scheme < 3; ++scheme) {
        if (EqualsNoCase(c.argument, kSchemes[scheme])) {
            c.session.Options().pie.colourScheme = scheme;
            return true;
        }
    }
    return c.Refuse("Incorrect parameter. 'old' or 'new' missing");
}

bool DoubleClick(const SlashContext& c) {
    const bool on = c.id == 52;
    c.session.Options().pie.doubleClickGoesToObject = on;
    c.Print(
        on ? "Double-clicking on owned objects in detail view will move camera to that object."
           : "Double-clicking on owned objects in detail view will no longer move camera to that object.");
    return true;
}

bool DefaultActions(const SlashContext& c) {
    c.session.Options().pie.defaultActions = c.id == 46;
    return true;
}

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
    if (!SendStatusFlags(s, s.Status().statusBit0, s.Status().statusBit1, visible)) {
        return false;  // the sender printed why
    }
    c.Print("Request sent to server");
    return true;
}

bool ShowRanges(const SlashContext& c) {
    const std::optional<bool> on = OnOffArgument(c, "Unknown parameter for command");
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
    c.session.RequestState(kStateQuit);
    return true;
}

bool DefaultMarker(const SlashContext& c) {
    constexpr std::string_view kTypes[] = {"empty", "unclaimed", "enemy", "ally", "owned"};
    const std::size_t colon = c.argument.find(':');
    ClientTheatre* theatre = c.Theatre();
    ClientDatabase* database = theatre != nullptr ? theatre->Database() : nullptr;
    std::int32_t colour = 0;
    if (colon != std::string::npos && database != nullptr &&
        ClientDatabase::MarkerTypeByColourName(std::string_view(c.argument).substr(colon + 1), colour)) {
        const std::string_view type = std::string_view(c.argument).substr(0, colon);
        for (std::int32_t attitude = 0; attitude < 5; ++attitude) {
            if (!EqualsNoCase(type, kTypes[attitude])) {
                continue;
            }
            database->SetAttitudeMarkerType(attitude, colour);
            const std::string word(kTypes[attitude]);
            const std::string colourWord = ClientDatabase::ColourName(colour);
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

bool TipOfTheDay(const SlashContext& c) {
    if (HelpSeam* help = c.session.Services().help.get()) {
        help->ShowTipOfTheDay();
    }
    return true;
}

bool Deltas(const SlashContext& c) {
    if (c.Seams().scoreDelta) {
        c.Seams().scoreDelta->Show();
    }
    return true;
}

bool CombatManager(const SlashContext& c) {
    if (c.Seams().combat) {
        c.Seams().combat->Show();
    }
    return true;
}

bool Summary(const SlashContext& c) {
    if (StatusDisplay* status = c.session.StatusOverlay()) {
        status->ShowEmpireWindow();
    }
    return true;
}

// --- Sound and display

bool Sound(const SlashContext& c) {
    AudioSeam* audio = c.session.Audio();
    const bool on = c.id == 20 || c.id == 74;
    const bool threeD = c.id == 74 || c.id == 75;
    if (audio == nullptr) {
        return false;
    }
    bool& enabled = threeD ? audio->threeDEnabled : audio->soundEffectsEnabled;
    if (enabled == on) {
        const std::string what = threeD ? "3D Sound effects already " : "Sound effects already ";
        return c.Refuse(what + (on ? "enabled" : "disabled"));
    }
    enabled = on;
    return true;
}

bool Display(const SlashContext& c, void (*apply)(DisplaySystem&, std::int32_t)) {
    if (DisplaySystem* display = TheDisplay()) {
        apply(*display, c.id);
    }
    return true;
}

bool Fps(const SlashContext& c) {
    return Display(c, [](DisplaySystem& d, std::int32_t id) { d.SetShowFps(id == 11); });
}

bool Clouds(const SlashContext& c) {
    return Display(c, [](DisplaySystem& d, std::int32_t id) { d.SetCloudsEnabled(id == 29); });
}

bool CloudDetail(const SlashContext& c) {
    return Display(c, [](DisplaySystem& d, std::int32_t id) { d.SetCloudDetail(id - 32); });
}

bool BoundingSpheres(const SlashContext& c) {
    return Display(c, [](DisplaySystem& d, std::int32_t id) { d.SetShowBoundingSpheres(id == 59); });
}

bool DisplayCommand(const SlashContext& c) {
    DisplaySystem* display = TheDisplay();
    if (display == nullptr || !display->HandleConsoleCommand(c.line.c_str())) {
        return c.Refuse("Unrecognised display debug command or error processing.");
    }
    return true;
}

bool Detail(const SlashContext& c) {
    const std::optional<std::int32_t> level = ReadLeadingNumber(c.argument);
    DisplaySystem* display = TheDisplay();
    if (!StartsWithDigit(c.argument) || !level || *level > kMaxDetail || display == nullptr) {
        return c.Refuse(Formatted("You need to specify detail level from 0 to %-ld", kMaxDetail));
    }
    const bool effects = c.id == 23;
    if (effects) {
        display->SetEffectsDetail(*level);
    } else {
        display->SetTextureDetail(*level);
    }
    c.Print(Formatted("New level of %-ld accepted",
                      effects ? display->EffectsDetail() : display->TextureDetail()));
    return true;
}

bool Ring(const SlashContext& c) {
    if (!c.HasArgument()) {
        return c.Refuse("Required parameter (0 to 4) missing");
    }
    if (!StartsWithDigit(c.argument)) {
        return c.Refuse("Incorrect parameter. Please specify a number from 0 to 4");
    }
    const std::optional<std::int32_t> ring = ReadLeadingNumber(c.argument);
    DisplaySystem* display = TheDisplay();
    if (ring && *ring <= 4 && display != nullptr) {
        display->SetMarkerMeshId(kFirstMarkerRing + *ring);
    }
    return true;
}

bool WindowStyle(const SlashContext& c) {
    const DisplaySystem* display = TheDisplay();
    const bool windowed = c.id == 57;
    if (display != nullptr && display->Windowed() == windowed) {
        return c.Refuse(windowed ? "Already in windowed mode" : "Already in full-screen");
    }
    if (const auto& toggle = c.session.Services().toggleWindowStyle) {
        toggle();
    }
    return true;
}

// --- The external-application link

bool External(const SlashContext& c) {
    const std::optional<bool> on = OnOffArgument(c, "Incorrect parameter. 'on' or 'off' missing");
    if (!on) {
        return false;
    }
    bool& allowed = c.session.Options().externalAllowed;
    if (allowed == *on) {
        c.Print(*on ? "Already on." : "Already off.");
        return true;
    }
    allowed = *on;
    if (*on) {
        c.Print("External applications can now register with Ovl");
        return true;
    }
    const std::int32_t count = c.session.Services().externalApps->UnregisterAll();
    char line[160];
    std::snprintf(
        line, sizeof line,
        "External applications can no longer register with Ovl. %-ld external application%s disconnected.",
        static_cast<long>(count), Plural(count).c_str());
    c.Print(line);
    return true;
}

bool ListExternal(const SlashContext& c) {
    for (const std::string& line : c.session.Services().externalApps->List()) {
        c.Print(line);
    }
    return true;
}

bool BootAllExternal(const SlashContext& c) {
    if (c.HasArgument()) {
        return c.Refuse("/bootallexternal - unexpected additional parameter found");
    }
    const std::int32_t count = c.session.Services().externalApps->UnregisterAll();
    c.Print(std::to_string(count) + " external application" + Plural(count) + " disconnected.");
    return true;
}

bool BootExternal(const SlashContext& c) {
    if (!c.HasArgument()) {
        return c.Refuse("/bootexternal - required parameter missing");
    }
    if (!StartsWithDigit(c.argument)) {
        return c.Refuse("/bootexternal - missing numeric ID of application to disconnect");
    }
    ExternalAppSeam& link = *c.session.Services().externalApps;
    // The number the list shows: the slot + 1; one outside the table names nobody.
    const std::optional<std::int32_t> number = ReadLeadingNumber(c.argument);
    const std::optional<std::string> name =
        number && *number >= 1 && *number <= 10 ? link.GetName(*number - 1) : std::nullopt;
    if (!name) {
        return c.Refuse("/bootexternal - illegal or invalid application ID specified");
    }
    const bool removed = link.UnregisterIndex(*number - 1);
    c.Print("Disconnecting application '" + *name + "'... " +
            (removed ? "OK" : "Did not respond, just deregistered itself?"));
    return true;
}

bool PingExternal(const SlashContext& c) {
    if (c.HasArgument()) {
        return c.Refuse("/pingexternal - unexpected additional parameter found");
    }
    if (!c.session.Services().externalApps->ForwardChatToExternal("Ping! Hello from MirelClient!", -1, 0,
                                                                  nullptr, -1, -1)) {
        return c.Refuse("Error sending message to all registered applications");
    }
    c.Print("Chat message sent to all registered applications");
    return true;
}

// The table: command id, word, success line, what it does. Ids 6, 43 and 50
// are not used; aliases share an id.
constexpr SlashCommand kCommands[] = {
    {1, "/purge", SuccessLine::Always, &Purge},
    {2, "/chon", SuccessLine::Never, &ChatLog},
    {3, "/choff", SuccessLine::Never, &ChatLog},
    {4, "/who", SuccessLine::OnSuccess, &OnlineList},
    {5, "/fetch", SuccessLine::OnSuccess, &Fetch},
    {7, "/netstat", SuccessLine::Never, &NetStat},
    {8, "/help", SuccessLine::Never, &Help},
    {9, "/dmcaps", SuccessLine::Never, &EmptyLine},
    {10, "/version", SuccessLine::Never, &Version},
    {11, "/fpson", SuccessLine::Always, &Fps},
    {12, "/fpsoff", SuccessLine::Always, &Fps},
    {14, "/chat", SuccessLine::Never, &Chat},
    {13, "/dd", SuccessLine::Always, &DisplayCommand},
    {15, "/report", SuccessLine::Never, &Report},
    {16, "/friend", SuccessLine::OnSuccess, &Friend},
    {39, "/ignore", SuccessLine::OnSuccess, &Friend},
    {38, "/ally", SuccessLine::OnSuccess, &Friend},
    {17, "/remove", SuccessLine::OnSuccess, &Friend},
    {18, "/friendswho", SuccessLine::OnSuccess, &OnlineList},
    {18, "/fwho", SuccessLine::OnSuccess, &OnlineList},
    {19, "/friendsall", SuccessLine::OnSuccess, &StoredList},
    {36, "/allieswho", SuccessLine::OnSuccess, &OnlineList},
    {36, "/awho", SuccessLine::OnSuccess, &OnlineList},
    {35, "/alliesall", SuccessLine::OnSuccess, &StoredList},
    {37, "/ignoreall", SuccessLine::OnSuccess, &StoredList},
    {20, "/soundon", SuccessLine::OnSuccess, &Sound},
    {21, "/soundoff", SuccessLine::OnSuccess, &Sound},
    {74, "/3dsoundon", SuccessLine::OnSuccess, &Sound},
    {75, "/3dsoundoff", SuccessLine::OnSuccess, &Sound},
    {22, "/index", SuccessLine::Never, &HelpIndex},
    {23, "/effectsdetail", SuccessLine::Never, &Detail},
    {24, "/texturedetail", SuccessLine::Never, &Detail},
    {25, "/empire", SuccessLine::OnSuccess, &ChangeView},
    {26, "/status", SuccessLine::OnSuccess, &ChangeView},
    {27, "/last", SuccessLine::OnSuccess, &Last},
    {28, "/home", SuccessLine::OnSuccess, &Home},
    {29, "/cloudson", SuccessLine::Always, &Clouds},
    {30, "/cloudsoff", SuccessLine::Always, &Clouds},
    {32, "/cloudslow", SuccessLine::Always, &CloudDetail},
    {33, "/cloudsmedium", SuccessLine::Always, &CloudDetail},
    {34, "/cloudshigh", SuccessLine::Always, &CloudDetail},
    {31, "/mark", SuccessLine::Never, &Mark},
    {40, "/whois", SuccessLine::Always, &WhoIs},
    {41, "/notifications", SuccessLine::Never, &Setup},
    {41, "/setup", SuccessLine::Never, &Setup},
    {42, "/find", SuccessLine::Always, &Find},
    {44, "/resetui", SuccessLine::Always, &ResetUi},
    {45, "/reloadhelp", SuccessLine::Always, &ReloadHelp},
    {46, "/dfaon", SuccessLine::Always, &DefaultActions},
    {47, "/dfaoff", SuccessLine::Always, &DefaultActions},
    {48, "/conference", SuccessLine::Always, &Conference},
    {49, "/macro", SuccessLine::OnRefusal, &MacroCommand},
    {51, "/mcs", SuccessLine::OnSuccess, &ColourScheme},
    {52, "/dcon", SuccessLine::Never, &DoubleClick},
    {53, "/dcoff", SuccessLine::Never, &DoubleClick},
    {54, "/external", SuccessLine::Never, &External},
    {55, "/listexternal", SuccessLine::Never, &ListExternal},
    {56, "/ring", SuccessLine::OnSuccess, &Ring},
    {57, "/windowed", SuccessLine::Always, &WindowStyle},
    {58, "/fullscreen", SuccessLine::Always, &WindowStyle},
    {59, "/bsphereson", SuccessLine::Always, &BoundingSpheres},
    {60, "/bspheresoff", SuccessLine::Always, &BoundingSpheres},
    {61, "/enablevoice", SuccessLine::Always, &EnableVoice},
    {62, "/disablevoice", SuccessLine::Always, &DisableVoice},
    {63, "/tipoftheday", SuccessLine::Always, &TipOfTheDay},
    {64, "/defaultmarker", SuccessLine::Never, &DefaultMarker},
    {65, "/bootallexternal", SuccessLine::Never, &BootAllExternal},
    {66, "/bootexternal", SuccessLine::Never, &BootExternal},
    {67, "/pingexternal", SuccessLine::Never, &PingExternal},
    {68, "/deltas", SuccessLine::Always, &Deltas},
    {69, "/webvisible", SuccessLine::Always, &WebVisible},
    {70, "/webinvisible", SuccessLine::Always, &WebVisible},
    {71, "/showrangesalways", SuccessLine::Always, &ShowRanges},
    {72, "/cpufriendly", SuccessLine::Never, &CpuFriendly},
    {73, "/acm", SuccessLine::Never, &CombatManager},
    {76, "/disconnect", SuccessLine::Never, &Disconnect},
    {77, "/mutualfriend", SuccessLine::OnSuccess, &Friend},
    {78, "/mutualally", SuccessLine::OnSuccess, &Friend},
    {79, "/watch", SuccessLine::OnSuccess, &Friend},
    {80, "/watchedall", SuccessLine::OnSuccess, &StoredList},
    {81, "/watchedwho", SuccessLine::OnSuccess, &OnlineList},
    {82, "/summary", SuccessLine::Never, &Summary},
};

bool Help(const SlashContext& c) {
    std::string line;
    for (const SlashCommand& command : kCommands) {
        line += line.empty() ? "" : ", ";
        line += command.word;
    }
    line += ".";
    c.Print(line.substr(0, kHelpChars));
    c.session.ShowHelpPage(kHelpCommandsPage);
    return true;
}

// --- The six commands tried before the table (exact words, no success line)

bool Priming(const SlashContext& c) {
    c.Print("Please wait, DodurizodoRovudor priming...");
    c.session.Views().RequestViewChange(kViewPlayerChoice, -1);
    return true;
}

bool Teapots(const SlashContext& c) {
    if (DisplaySystem* display = TheDisplay()) {
        display->SetTeapotMode(c.id == 1);
    }
    return true;
}

bool ToggleUi(const SlashContext& c) {
    c.session.ShowInGameUI(!c.session.InGameUIShown());
    return true;
}

bool Notepad(const SlashContext& c) {
    if (ChatWindowSeam* chat = c.session.Services().chat.get()) {
        chat->ShowNotepad();
    }
    return true;
}

bool ServerVariables(const SlashContext& c) {
    if (!c.HasArgument()) {
        return c.Refuse("Required parameter for '/svar' missing");
    }
    // A slot outside the agent table names no agent, as an empty slot does.
    const std::optional<std::int32_t> slot = ReadLeadingNumber(c.argument);
    const ClientTheatre* theatre = c.Theatre();
    const Agent* agent = theatre != nullptr && slot ? theatre->AgentAtSlot(*slot) : nullptr;
    if (agent == nullptr) {
        return c.Refuse("Can't resolve agent specified.");
    }
    float values[4] = {};
    for (std::int32_t i = 0; i < 4; ++i) {
        agent->GetSVAR(i, values[i]);
    }
    const auto hex = [](float v) {
        // Only a value an int32 holds is truncated; others show as 0.
        return v > -2147483648.0f && v < 2147483648.0f ? static_cast<unsigned>(static_cast<std::int32_t>(v))
                                                       : 0u;
    };
    char line[256];
    std::snprintf(line, sizeof line,
                  "SVAR0: 0x%08x (%.2f) SVAR1: 0x%08x (%.2f) SVAR2: 0x%08x (%.2f) SVAR3: 0x%08x (%.2f)",
                  hex(values[0]), static_cast<double>(values[0]), hex(values[1]),
                  static_cast<double>(values[1]), hex(values[2]), static_cast<double>(values[2]),
                  hex(values[3]), static_cast<double>(values[3]));
    c.Print(line);
    return true;
}

struct SpecialCommand {
    std::string_view word;
    std::int32_t id;  // tells the pairs apart
    Perform perform;
};

constexpr SpecialCommand kSpecialCommands[] = {
    {"/ar", 0, &Priming},        {"/teapotson", 1, &Teapots}, {"/teapotsoff", 0, &Teapots},
    {"/toggleui", 0, &ToggleUi}, {"/notepad", 0, &Notepad},   {"/svar", 0, &ServerVariables},
};

}  // namespace

std::optional<SlashCommandLine> ReadSlashCommandLine(std::string_view text) {
    text = text.substr(0, std::min(text.size(), kLineChars));
    if (const std::size_t end = text.find('\0'); end != std::string_view::npos) {
        text = text.substr(0, end);
    }
    if (text.empty() || text[0] != '/') {
        return std::nullopt;
    }
    SlashCommandLine line;
    const std::size_t blank = text.find(' ');
    line.word = std::string(text.substr(0, blank));
    if (blank != std::string_view::npos) {
        const std::size_t start = text.find_first_not_of(' ', blank);
        if (start != std::string_view::npos) {
            line.argument = std::string(text.substr(start));
        }
    }
    return line;
}

std::optional<std::int32_t> ReadLeadingNumber(std::string_view text) {
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    std::int64_t value = 0;
    const std::size_t first = at;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0; ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) {
            return std::nullopt;
        }
    }
    if (at == first) {
        return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

MacroArgument ReadMacroArgument(std::string_view argument) {
    MacroArgument macro;
    const std::size_t colon = argument.find(':');
    macro.slot = ReadLeadingNumber(argument.substr(0, colon));
    if (colon != std::string_view::npos) {
        macro.text = std::string(argument.substr(colon + 1));
    }
    return macro;
}

bool GameSession::ExecuteSlashCommand(std::string_view text, std::uint32_t /*flags*/) {
    const std::optional<SlashCommandLine> line = ReadSlashCommandLine(text);
    if (!line) {
        return false;
    }
    constexpr const char* kUnknown = "Unknown slash command. Type '/help' for information.";
    if (line->word.size() < 3) {
        PrintLine(kUnknown, 2);
        return true;
    }
    const std::string whole(text.substr(0, std::min(text.size(), kLineChars)));
    for (const SpecialCommand& special : kSpecialCommands) {
        if (line->word == special.word) {
            special.perform(SlashContext{*this, special.id, whole, line->argument});
            return true;
        }
    }
    for (const SlashCommand& command : kCommands) {
        if (line->word != command.word) {
            continue;
        }
        const bool done = command.perform(SlashContext{*this, command.id, whole, line->argument});
        const bool success = command.line == SuccessLine::Always ||
                             (command.line == SuccessLine::OnSuccess && done) ||
                             (command.line == SuccessLine::OnRefusal && !done);
        if (success) {
            PrintLine(UiText(kSuccessText), 0);
        }
        return true;
    }
    PrintLine(kUnknown, 2);
    return true;
}

}  // namespace client
