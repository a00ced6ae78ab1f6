// Slash commands of the external-application link.
#include "client/shell/SlashCommandContext.h"

#include "client/shell/PlayerOptions.h"
#include "client/shell/SessionServices.h"
#include "client/shell/SlashCommands.h"
#include "core/LeadingInt32.h"

namespace client::slash {

// Controls whether external applications may register, and lists, disconnects or pings those that
// have. The permission is a flag in the player's options, while the registrations belong to the
// externalApps service that the handlers here share. Turning the permission off also drops the
// current registrations, whereas the boot commands disconnect applications and leave the flag
// alone. Numbers typed by the player count from 1, and the service's slots count from 0.
bool External(const SlashContext& c) {
    const std::optional<bool> on = OnOffArgument(c, "Incorrect parameter. 'on' or 'off' missing");
    if (!on) {
        return false;
    }
    // This is a reference into the options, so the assignment below changes the stored setting
    // itself.
    bool& allowed = c.session.Options().externalAllowed;
    if (allowed == *on) {
        c.Print(*on ? "Already on." : "Already off.");
        return true;
    }
    // The flag is cleared before the applications are dropped, so registration is already
    // disallowed when the disconnecting starts.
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

// A stray argument is refused rather than ignored, so a player who types an ID here by mistake
// does not disconnect everyone.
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
    const std::optional<std::int32_t> number = core::LeadingInt32(c.argument);
    // The range test runs before the lookup, so GetName receives only slots 0 to 9. Typing 10 asks
    // for slot 9, while 0 and 11 give no name and end in the refusal below.
    const std::optional<std::string> name =
        number && *number >= 1 && *number <= 10 ? link.GetName(*number - 1) : std::nullopt;
    if (!name) {
        return c.Refuse("/bootexternal - illegal or invalid application ID specified");
    }
    // The name was fetched before this call because the message still needs it once the slot is
    // deregistered. A false result changes only the wording, and the command still returns true.
    const bool removed = link.UnregisterIndex(*number - 1);
    c.Print("Disconnecting application '" + *name + "'... " +
            (removed ? "OK" : "Did not respond, just deregistered itself?"));
    return true;
}

bool PingExternal(const SlashContext& c) {
    if (c.HasArgument()) {
        return c.Refuse("/pingexternal - unexpected additional parameter found");
    }
    // The result covers the whole broadcast, so a failure does not tell which application missed
    // the message.
    if (!c.session.Services().externalApps->ForwardChatToExternal("Ping! Hello from MirelClient!", -1, 0,
                                                                  nullptr, -1, -1)) {
        return c.Refuse("Error sending message to all registered applications");
    }
    c.Print("Chat message sent to all registered applications");
    return true;
}

}  // namespace client::slash
