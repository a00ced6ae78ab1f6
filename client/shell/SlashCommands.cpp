// The interpreter of the player's slash commands: one table of command words
// with, for each, what it does and when the success line follows.
#include "client/shell/SlashCommands.h"

#include <algorithm>

#include "client/display/DisplaySystem.h"
#include "client/ingame/InGameWindowList.h"
#include "client/shell/SessionServices.h"
#include "client/shell/SlashCommandContext.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/HelpPageIds.h"
#include "client/ui/UiTexts.h"
#include "client/windows/chat/InGameNotepad.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "core/LeadingInt32.h"

namespace client {
namespace {

using namespace slash;

// What a typed line keeps: a bounded copy into 256 characters.
constexpr std::size_t kLineChars = 254;
// Id of the interface text printed as the success line.
constexpr std::int32_t kSuccessText = 1783;
// Longest word list "/help" prints, in characters. The present table fits; the cut matters only
// once it grows.
constexpr std::size_t kHelpChars = 1023;

// When the success line follows a command's own lines.
enum class SuccessLine { Always, OnSuccess, Never, OnRefusal };

// One row of the table. The word includes its slash and is matched exactly, so case counts. The id
// is handed to the function in its context, which lets rows share a function; the line rule is
// applied by ExecuteSlashCommand after the function returns.
struct SlashCommand {
    std::int32_t id;
    std::string_view word;
    SuccessLine line;
    Perform perform;
};

// Declared ahead because the two need each other: the table holds the address of Help, and Help
// walks the table.
bool Help(const SlashContext& c);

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

// Lists the words in table order, aliases included, then opens the help page on console commands.
// A new row appears here by itself; the special commands further down are not in this table and so
// are not listed.
bool Help(const SlashContext& c) {
    std::string line;
    for (const SlashCommand& command : kCommands) {
        // The separator goes in front of each word but the first, which finds the line still
        // empty.
        line += line.empty() ? "" : ", ";
        line += command.word;
    }
    line += ".";
    c.Print(line.substr(0, kHelpChars));
    c.session.ShowHelpPage(helppage::kConsoleCommands);
    return true;
}

// --- The six commands tried before the table (exact words, no success line)

bool Priming(const SlashContext& c) {
    c.Print("Please wait, DodurizodoRovudor priming...");
    c.session.Views().RequestViewChange(kViewPlayerChoice, -1);
    return true;
}

// The id here is the special table's: 1 for "/teapotson", 0 for "/teapotsoff". Without a display
// the command does nothing and still counts as done.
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

// Finds the notepad by its type among the in-game windows; when there is none, the command ends
// without a line.
bool Notepad(const SlashContext& c) {
    if (auto* notepad = c.session.Windows().Find<InGameNotepad>()) {  // window command: "/notepad"
        notepad->Show();
    }
    return true;
}

// Prints the four server variables of the agent in a given slot, each as a hexadecimal integer and
// as a decimal number. A missing argument has its own refusal; no theatre, an argument without a
// number and an empty slot share the second one.
bool ServerVariables(const SlashContext& c) {
    if (!c.HasArgument()) {
        return c.Refuse("Required parameter for '/svar' missing");
    }
    // A slot outside the agent table names no agent, as an empty slot does.
    const std::optional<std::int32_t> slot = core::LeadingInt32(c.argument);
    const ClientTheatre* theatre = c.Theatre();
    const Agent* agent = theatre != nullptr && slot ? theatre->AgentAtSlot(*slot) : nullptr;
    if (agent == nullptr) {
        return c.Refuse("Can't resolve agent specified.");
    }
    // Zeroed first because the result of GetSVAR is not tested: a variable it does not fill prints
    // as 0.
    float values[4] = {};
    for (std::int32_t i = 0; i < 4; ++i) {
        agent->GetSVAR(i, values[i]);
    }
    // Converting a float outside the int32 range is undefined, so the range is tested before the
    // cast; NaN fails both comparisons and also gives 0. For example 255.0 prints as 0x000000ff
    // (255.00) and -1.0 as 0xffffffff (-1.00).
    const auto hex = [](float v) {
        // Only a value an int32 holds is truncated; others show as 0.
        return v > -2147483648.0f && v < 2147483648.0f ? static_cast<unsigned>(static_cast<std::int32_t>(v))
                                                       : 0u;
    };
    char line[256];
    // The size bound matters: "%.2f" of a very large float runs to about 40 characters, and there
    // are four of them.
    std::snprintf(line, sizeof line,
                  "SVAR0: 0x%08x (%.2f) SVAR1: 0x%08x (%.2f) SVAR2: 0x%08x (%.2f) SVAR3: 0x%08x (%.2f)",
                  hex(values[0]), static_cast<double>(values[0]), hex(values[1]),
                  static_cast<double>(values[1]), hex(values[2]), static_cast<double>(values[2]),
                  hex(values[3]), static_cast<double>(values[3]));
    c.Print(line);
    return true;
}

// A command that is tried before the main table. Its ids are a numbering apart from the main
// table's, so 1 here has nothing to do with "/purge".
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

// Splits a typed line into its word and argument, or gives nothing when it is no command. "/who
// bob" becomes the word "/who" and the argument "bob". The slash must be the very first character,
// so a line with a leading blank is no command. The result holds copies and does not depend on the
// caller's text.
std::optional<SlashCommandLine> ReadSlashCommandLine(std::string_view text) {
    text = text.substr(0, std::min(text.size(), kLineChars));
    // The text ends at the first NUL, as a C string would. This comes before the test for an empty
    // line because the cut can leave nothing.
    if (const std::size_t end = text.find('\0'); end != std::string_view::npos) {
        text = text.substr(0, end);
    }
    if (text.empty() || text[0] != '/') {
        return std::nullopt;
    }
    SlashCommandLine line;
    // Only a space ends the word; a tab stays part of it. With no space the position is npos, and
    // the substr below then takes the whole text.
    const std::size_t blank = text.find(' ');
    line.word = std::string(text.substr(0, blank));
    if (blank != std::string_view::npos) {
        // Skips the blanks between word and argument, but blanks at the end are kept. When only
        // blanks follow, nothing is found and the argument stays empty, just as if none had been
        // typed.
        const std::size_t start = text.find_first_not_of(' ', blank);
        if (start != std::string_view::npos) {
            line.argument = std::string(text.substr(start));
        }
    }
    return line;
}

// Splits "slot:text" at the first colon, so later colons belong to the text: "3:hi: you" gives
// slot 3 and the text "hi: you".
MacroArgument ReadMacroArgument(std::string_view argument) {
    MacroArgument macro;
    const std::size_t colon = argument.find(':');
    macro.slot = core::LeadingInt32(argument.substr(0, colon));
    // Without a colon the text is left as constructed and the whole argument is read for the slot;
    // "3:" sets an empty text.
    if (colon != std::string_view::npos) {
        macro.text = std::string(argument.substr(colon + 1));
    }
    return macro;
}

// Runs one typed line. False means only that the line is no slash command; true means it was dealt
// with here, even if it was unknown or refused, so the result does not tell success. Special
// commands are tried first, then the main table, and the first matching word ends the search.
bool GameSession::ExecuteSlashCommand(std::string_view text, std::uint32_t /*flags*/) {
    const std::optional<SlashCommandLine> line = ReadSlashCommandLine(text);
    if (!line) {
        return false;
    }
    constexpr const char* kUnknown = "Unknown slash command. Type '/help' for information.";
    // The shortest words in both tables, such as "/dd" and "/ar", have three characters, so "/" or
    // "/x" cannot match and is answered at once.
    if (line->word.size() < 3) {
        PrintLine(kUnknown, 2);
        return true;
    }
    // A named string because SlashContext holds references: this one and the parsed argument both
    // stay alive until the command returns.
    const std::string whole(text.substr(0, std::min(text.size(), kLineChars)));
    for (const SpecialCommand& special : kSpecialCommands) {
        if (line->word == special.word) {
            // The result is dropped on purpose: these commands have no success line, and a refusal
            // has already printed its own.
            special.perform(SlashContext{*this, special.id, whole, line->argument});
            return true;
        }
    }
    for (const SlashCommand& command : kCommands) {
        if (line->word != command.word) {
            continue;
        }
        const bool done = command.perform(SlashContext{*this, command.id, whole, line->argument});
        // Always ignores the result: "/purge" gets the success line either way. OnSuccess gives it
        // to "/who" only when the command returned true, and OnRefusal gives it to "/macro" only
        // when it returned false. Never matches none of the three tests, so such commands print
        // only their own lines.
        const bool success = command.line == SuccessLine::Always ||
                             (command.line == SuccessLine::OnSuccess && done) ||
                             (command.line == SuccessLine::OnRefusal && !done);
        // Printed after the command has run, so it comes below the lines the command printed
        // itself.
        if (success) {
            PrintLine(UiText(kSuccessText), 0);
        }
        return true;
    }
    // Reached only when neither table has the word. The line still counts as dealt with, so the
    // caller gets true.
    PrintLine(kUnknown, 2);
    return true;
}

}  // namespace client
