/*
 * Gives the front-end states their shared lookups and text helpers: the session's front end and
 * title window, the help page for a failure code, and small text edits. The functions keep no
 * state between calls. The title window is reached through the front end, so it is null whenever
 * that is.
 */
#include "client/shell/FrontEndStates.h"

#include <cstdio>

#include "client/shell/FrontEnd.h"
#include "client/shell/GameSession.h"
#include "client/shell/SessionServices.h"
#include "client/ui/HelpPageIds.h"
#include "client/ui/UiTexts.h"
#include "core/TextEdit.h"

namespace client::frontend {

FrontEnd* Front(GameSession& session) {
    return session.Services().frontEnd.get();
}

TitleWindow* Title(GameSession& session) {
    FrontEnd* front = Front(session);
    return front != nullptr ? front->Title() : nullptr;
}

// Searches a short table in which several reasons may share a page, as -22 and -6 do. A code that
// is not in it, such as -46, gets the general connection-failed page.
std::int32_t ConnectionHelpPage(std::int32_t reason) {
    struct Row {
        std::int32_t reason;
        std::int32_t page;
    };
    using namespace helppage;
    static constexpr Row kPages[] = {
        {-45, kNoAnswer},      {-26, kSessionClosed},       {-23, kNotInThisGame},  {-22, kLogonRefused},
        {-6, kLogonRefused},   {-16, kNotAcceptingPlayers}, {-4, kClientOutOfDate}, {-3, kGameFull},
        {-2, kGameNotRunning}, {-1, kGameNotRunning},
    };
    for (const Row& row : kPages) {
        if (row.reason == reason) {
            return row.page;
        }
    }
    return kConnectionFailed;
}

std::string Replaced(std::string text, std::string_view key, std::string_view value) {
    core::ReplaceText(std::string(key), std::string(value), text, false);
    return text;
}

std::string StarText(std::int32_t textId, std::int32_t value) {
    std::string text = UiText(textId);
    core::ReplaceStarLong(text, value);
    return text;
}

std::string SessionEndLines(std::int64_t seconds, std::int32_t hour, std::int32_t minute,
                            std::int32_t second) {
    const std::int64_t hours = seconds / 3600;
    // The hours are taken off first and are not folded into days: 3725 seconds give 1 hour, 3725 %
    // 3600 / 60 = 2 minutes and 3725 % 60 = 5 seconds.
    const std::int64_t minutes = seconds % 3600 / 60;
    char line[128];
    std::snprintf(line, sizeof line,
                  "Disconnected at %02d:%02d:%02d. Session length was %lldh:%02lldm.%02llds\n", hour, minute,
                  second, static_cast<long long>(hours), static_cast<long long>(minutes),
                  static_cast<long long>(seconds % 60));
    return std::string(line) + "-----------------------------\n";
}

}  // namespace client::frontend
