/*
 * Defines the calling convention of the slash commands. The interpreter builds a SlashContext for
 * a typed line and passes it to one function, which reads its argument with the helpers here,
 * prints its own lines through the context and returns whether it did its work. That result can
 * decide if a success line follows, so it must match what was done. Several words may share one
 * function, which then has the id to tell them apart.
 */
#pragma once

// What the slash command groups share: the context a command runs in, the
// helpers that read its argument, and each group's commands. The table that
// names them is in SlashCommands.cpp.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "client/shell/GameSession.h"
#include "client/shell/SlashCommands.h"

namespace client {
class ClientTheatre;
class RunState;

namespace slash {

// Lives for one command call. The line and argument are references to strings of the interpreter,
// so a command that needs them later must copy them.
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
    // Run and Theatre are pointers read afresh from the session; test them for null before use, as
    // not every state of the session need have them.
    RunState* Run() const { return session.Run(); }
    ClientTheatre* Theatre() const { return session.Theatre(); }
};

using Perform = bool (*)(const SlashContext&);

// The size test must come first: std::equal reads as many characters from b as a has. The casts to
// unsigned char are needed because tolower is undefined for negative values, which a plain char
// above 127 can be.
inline bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Three answers: true, false, or nothing for any other word. The whole text must match, so "on "
// with a trailing blank is nothing.
inline std::optional<bool> OnOff(std::string_view word) {
    if (EqualsNoCase(word, "on")) {
        return true;
    }
    if (EqualsNoCase(word, "off")) {
        return false;
    }
    return std::nullopt;
}

// The argument "on" or "off" (any case); otherwise a refusal line and nothing.
inline std::optional<bool> OnOffArgument(const SlashContext& c, std::string_view otherWord) {
    if (!c.HasArgument()) {
        c.Refuse("Required parameter ('on' or 'off') missing");
        return std::nullopt;
    }
    const std::optional<bool> on = OnOff(c.argument);
    // This tests whether there is a value, not what it is: "off" gives an optional holding false
    // and must not be refused. Callers have to keep the same distinction.
    if (!on) {
        c.Refuse(otherWord);
    }
    return on;
}

// Looks at the first character only: "12abc" passes, while "-5" and an empty text do not.
inline bool StartsWithDigit(std::string_view text) {
    return !text.empty() && std::isdigit(static_cast<unsigned char>(text[0])) != 0;
}

// The ending for a counted noun: 1 gives none, while 0 and 2 give "s".
inline std::string Plural(std::int32_t count) {
    return count == 1 ? "" : "s";
}

// The format must hold exactly one conversion for a long, such as %ld, since the compiler cannot
// check a format passed in at run time. Results over 255 characters are cut.
inline std::string Formatted(const char* format, long value) {
    char line[256];
    std::snprintf(line, sizeof line, format, value);
    return line;
}

// Lists, friends and names (SlashListCommands.cpp)
bool OnlineList(const SlashContext& c);
// Shared by "/friendsall", "/alliesall", "/ignoreall" and "/watchedall", which differ in their id.
bool StoredList(const SlashContext& c);
bool Fetch(const SlashContext& c);
// One function for seven words: "/friend", "/ignore", "/ally", "/remove", "/mutualfriend",
// "/mutualally" and "/watch" each have an id of their own in the table.
bool Friend(const SlashContext& c);
bool WhoIs(const SlashContext& c);
bool Find(const SlashContext& c);

// The console, the session and its windows (SlashSessionCommands.cpp)
bool Purge(const SlashContext& c);
bool ChatLog(const SlashContext& c);
bool NetStat(const SlashContext& c);
bool EmptyLine(const SlashContext& c);
bool Version(const SlashContext& c);
bool Chat(const SlashContext& c);
bool Report(const SlashContext& c);
bool ChangeView(const SlashContext& c);
bool Last(const SlashContext& c);
bool Home(const SlashContext& c);
bool Mark(const SlashContext& c);
bool Setup(const SlashContext& c);
bool ResetUi(const SlashContext& c);
bool ReloadHelp(const SlashContext& c);
bool Conference(const SlashContext& c);
bool MacroCommand(const SlashContext& c);
bool ColourScheme(const SlashContext& c);
bool DoubleClick(const SlashContext& c);
bool DefaultActions(const SlashContext& c);
bool EnableVoice(const SlashContext& c);
bool DisableVoice(const SlashContext& c);
bool WebVisible(const SlashContext& c);
bool ShowRanges(const SlashContext& c);
bool CpuFriendly(const SlashContext& c);
bool Disconnect(const SlashContext& c);
bool DefaultMarker(const SlashContext& c);
bool HelpIndex(const SlashContext& c);
bool TipOfTheDay(const SlashContext& c);
bool Deltas(const SlashContext& c);
bool CombatManager(const SlashContext& c);
bool Summary(const SlashContext& c);

// Sound and display (SlashDisplayCommands.cpp)
bool Sound(const SlashContext& c);
bool Fps(const SlashContext& c);
bool Clouds(const SlashContext& c);
bool CloudDetail(const SlashContext& c);
bool BoundingSpheres(const SlashContext& c);
bool DisplayCommand(const SlashContext& c);
bool Detail(const SlashContext& c);
bool Ring(const SlashContext& c);
bool WindowStyle(const SlashContext& c);

// The external-application link (SlashExternalCommands.cpp)
bool External(const SlashContext& c);
bool ListExternal(const SlashContext& c);
bool BootAllExternal(const SlashContext& c);
bool BootExternal(const SlashContext& c);
bool PingExternal(const SlashContext& c);

}  // namespace slash
}  // namespace client
