// Slash commands that switch sound and display settings.
#include "client/shell/SlashCommandContext.h"

#include "client/display/DisplaySystem.h"
#include "client/shell/SessionServices.h"
#include "client/shell/SessionStatus.h"
#include "core/LeadingInt32.h"

namespace client::slash {
namespace {

// Carries out commands that turn sound and display features on or off or set a level, with one
// handler often serving several command ids. The id picks the feature or the value, so the
// handlers depend on the numbering of the command table. Simple switches go through Display, which
// hands the id to a small setter, while handlers that take a number check the argument before they
// touch the display. The settings live in the audio and display objects, and nothing is kept here
// between calls.
constexpr std::int32_t kMaxDetail = 2;
constexpr std::int32_t kFirstMarkerRing = 79;

}  // namespace

// Ids 20 and 74 switch on, and 74 and 75 mean the 3D setting. Id 74 therefore enables 3D sound,
// while 75 disables it.
bool Sound(const SlashContext& c) {
    AudioSeam* audio = c.session.Audio();
    const bool on = c.id == 20 || c.id == 74;
    const bool threeD = c.id == 74 || c.id == 75;
    if (audio == nullptr) {
        return false;
    }
    // The reference picks one of the two flags, so the test and the write below act on the same
    // setting.
    bool& enabled = threeD ? audio->threeDEnabled : audio->soundEffectsEnabled;
    if (enabled == on) {
        const std::string what = threeD ? "3D Sound effects already " : "Sound effects already ";
        return c.Refuse(what + (on ? "enabled" : "disabled"));
    }
    enabled = on;
    return true;
}

// Without a display the setter is skipped and the command still returns true. The id is a
// parameter because a plain function pointer accepts only lambdas that capture nothing.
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

// The level is the id's distance from 32, so id 33 would set level 1. Renumbering the command ids
// would change the levels.
bool CloudDetail(const SlashContext& c) {
    return Display(c, [](DisplaySystem& d, std::int32_t id) { d.SetCloudDetail(id - 32); });
}

bool BoundingSpheres(const SlashContext& c) {
    return Display(c, [](DisplaySystem& d, std::int32_t id) { d.SetShowBoundingSpheres(id == 59); });
}

bool DisplayCommand(const SlashContext& c) {
    DisplaySystem* display = TheDisplay();
    // The display gets the whole typed line, not just the argument, and does its own parsing.
    if (display == nullptr || !display->HandleConsoleCommand(c.line.c_str())) {
        return c.Refuse("Unrecognised display debug command or error processing.");
    }
    return true;
}

bool Detail(const SlashContext& c) {
    const std::optional<std::int32_t> level = core::LeadingInt32(c.argument);
    DisplaySystem* display = TheDisplay();
    // The digit test comes first and turns away a sign or a word. With a limit of 2, "2" passes
    // and "3" is refused, and level is dereferenced only once it is known to hold a number.
    if (!StartsWithDigit(c.argument) || !level || *level > kMaxDetail || display == nullptr) {
        return c.Refuse(Formatted("You need to specify detail level from 0 to %-ld", kMaxDetail));
    }
    const bool effects = c.id == 23;
    if (effects) {
        display->SetEffectsDetail(*level);
    } else {
        display->SetTextureDetail(*level);
    }
    // The level is read back from the display, so the message reports what it now holds rather
    // than what was typed.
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
    const std::optional<std::int32_t> ring = core::LeadingInt32(c.argument);
    DisplaySystem* display = TheDisplay();
    if (ring && *ring <= 4 && display != nullptr) {
        // Ring numbers are offsets from the first mesh id: "3" selects mesh 79 + 3 = 82.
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
    // The toggle takes no target mode, so the check above is what stops a repeated command from
    // switching to the opposite mode. An empty callback is skipped.
    if (const auto& toggle = c.session.Services().toggleWindowStyle) {
        toggle();
    }
    return true;
}

}  // namespace client::slash
