// The "/dd" console commands and the frame-statistics overlays.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/display/DisplaySystem.h"
#include "client/display/QuadBlitter.h"
#include "client/display/TextureManager.h"
#include "core/BoundedString.h"
#include "core/ClientMessageLog.h"
#include "platform/base/PathResolver.h"

namespace client {

using namespace platform;

namespace {

// Both refusals in SetDebugFont log under this one value, so only the message text tells an
// illegal id from a Unicode one.
constexpr std::uint32_t kLogDebugFont = 0x10007;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

constexpr const char* kImpendingDoomText =
    "Oh dear. Something has gone seriously wrong and the AtmosphereManager\n"
    "cannot be created from either the configuration file or the default\n"
    "set. This is fatal unless I can create it from the configuration\n"
    "file in a subsequent shot. Select 'YES' to have another pop.\n\n"
    "Selecting 'NO' is likely to crash MirelClient, so frankly, 'YES'\n"
    "is worth a shot.\n\n"
    "So, have another go?";

}  // namespace

// Takes a line such as "/dd ovl 0.5" apart by moving pointers through a local copy: blank stops at
// the space after "/dd", word at "o", wordEnd at the space after "l", and argument at "0". Command
// words match in any case. A null line, a line without the prefix, a bare "/dd" and an unknown
// word all return false.
bool DisplaySystem::HandleConsoleCommand(const char* line) {
    if (line == nullptr) {
        return false;
    }
    char buffer[256];
    core::zcpy(buffer, line, sizeof buffer);
    const char* text = buffer;
    while (*text == ' ') {
        ++text;
    }
    // The length test comes first so that the three characters read after it exist. The casts
    // matter because tolower is undefined for negative char values.
    if (std::strlen(text) < 3 || std::tolower(static_cast<unsigned char>(text[0])) != '/' ||
        std::tolower(static_cast<unsigned char>(text[1])) != 'd' ||
        std::tolower(static_cast<unsigned char>(text[2])) != 'd') {
        return false;
    }
    const char* blank = std::strchr(text, ' ');
    if (blank == nullptr) {
        return false;
    }
    // Runs of spaces are skipped, so "/dd   logs" works too. With nothing but spaces after the
    // prefix, command is empty, matches no branch and falls through to the final false.
    const char* word = blank;
    while (*word == ' ') {
        ++word;
    }
    const char* wordEnd = word;
    while (*wordEnd != '\0' && *wordEnd != ' ') {
        ++wordEnd;
    }
    const std::string command(word, wordEnd);
    const char* argument = wordEnd;
    while (*argument == ' ') {
        ++argument;
    }
    // Looks at the first character of the argument only. "12abc" counts as a number and strtol
    // later reads 12 from it, while "-1" or a missing argument does not.
    const bool digit = std::isdigit(static_cast<unsigned char>(*argument)) != 0;

    // Each subsystem is optional and is skipped when absent, so the command counts as handled even
    // if nothing was there to log.
    if (PathResolver::EqualsIgnoreCase(command, "logs")) {
        if (meshes_) {
            meshes_->DumpLog();
        }
        if (animatedMeshes_) {
            animatedMeshes_->DumpLog();
        }
        if (TextureManager* textures = TheTextureManager()) {
            textures->LogContents();
        }
        if (EffectMaterialManager* effects = TheEffectMaterialManager()) {
            effects->LogContents();
        }
        if (particles_) {
            particles_->DumpLog();
        }
        return true;
    }
    if (PathResolver::EqualsIgnoreCase(command, "rlds")) {
        // No stops asking; the released sky is then not drawn until a later reload works.
        while (atmosphere_ && device_) {
            if (atmosphere_->Reload(*device_)) {
                skyOff_ = false;
                break;
            }
            // Without a dialog service nobody can answer, so that case is treated like a No;
            // otherwise a failing reload would repeat forever. A Yes sets nothing and goes back to
            // Reload.
            if (environment_.dialogs == nullptr ||
                environment_.dialogs->MessageBox(nullptr, kImpendingDoomText, "Impending Doom",
                                                 platform::MessageBoxButtons::YesNo,
                                                 platform::MessageBoxIcon::Warning) != platform::IDYES) {
                skyOff_ = true;
                break;
            }
        }
        return true;
    }
    if (PathResolver::EqualsIgnoreCase(command, "snapshot")) {
        if (meshes_) {
            meshes_->Snapshot();
        }
        return true;
    }
    if (PathResolver::EqualsIgnoreCase(command, "debugdisplay")) {
        if (!digit) {
            return false;
        }
        // Any non-zero number switches the overlay on: "2" gives true, "0" gives false.
        debugDisplay_ = std::strtol(argument, nullptr, 10) != 0;
        return true;
    }
    if (PathResolver::EqualsIgnoreCase(command, "fogdensity")) {
        return digit;
    }
    if (PathResolver::EqualsIgnoreCase(command, "ovl")) {
        // A sign or a leading decimal point is let through as well, because strtod reads values
        // such as "-0.5" and ".25".
        if (!digit && *argument != '-' && *argument != '.') {
            return false;
        }
        if (atmosphere_) {
            atmosphere_->SetTimeOfDay(static_cast<float>(std::strtod(argument, nullptr)));
        }
        return true;
    }
    if (PathResolver::EqualsIgnoreCase(command, "zps")) {
        if (!digit) {
            return false;
        }
        const long id = std::strtol(argument, nullptr, 10);
        std::int32_t instance = -1;
        // The digit test has ruled out a minus sign, so only the upper bound needs checking before
        // the cast. Where long has 64 bits, 5000000000 is refused here and no particle system is
        // created. The instance value is not used after the call.
        return id <= INT32_MAX && CreateParticleSystem(static_cast<std::int32_t>(id), instance, -1);
    }
    if (PathResolver::EqualsIgnoreCase(command, "rlzps")) {
        // Unlike "rlds", this command reports false when there is nothing to reload or no device
        // to reload it on.
        if (!particles_ || !device_) {
            return false;
        }
        particles_->Reload(*device_);
        return true;
    }
    if (PathResolver::EqualsIgnoreCase(command, "resetzpsprofile")) {
        if (particles_) {
            particles_->ResetProfile();
        }
        return false;
    }
    return false;
}

// Sets the same flag as "/dd debugdisplay"; the result is true for either value of on.
bool DisplaySystem::SetDebugDisplay(bool on) {
    debugDisplay_ = on;
    return true;
}

// Stores the font only after every test has passed, so a refused id leaves the previous debug font
// in use. Unicode ids are turned away because both overlays look the slot up with Bitmap, without
// checking its kind again.
bool DisplaySystem::SetDebugFont(std::int32_t font) {
    const FontSet::FontSlot slot = MapFontId(font);
    if (slot.kind == FontSet::FontKind::Illegal) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogDebugFont, 0, "SDF: %-ld illegal debug font",
                                           static_cast<long>(font));
    }
    if (slot.kind == FontSet::FontKind::Unicode) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogDebugFont, 0, "SDF: %-ld illegal (ANSI ONLY)",
                                           static_cast<long>(font));
    }
    if (!fonts_ || fonts_->Bitmap(slot.slot) == nullptr) {
        return false;
    }
    debugFont_ = font;
    return true;
}

// Draws the box first and the text second, so that the figure ends up on top.
void DisplaySystem::DrawFpsLine() {
    QuadBlitter* blitter = TheQuadBlitter();
    if (!showFps_ || !fonts_ || blitter == nullptr || fonts_->Bitmap(MapFontId(debugFont_).slot) == nullptr) {
        return;
    }
    std::snprintf(textBuffer_.data(), textBuffer_.size(), "FPS %ld", static_cast<long>(framesPerSecond_));
    // The text has to be formatted before it can be measured. It starts at x = 4 and the box is 8
    // wider than the text, which leaves 4 on either side: a text 50 wide gets a box of 58.
    const std::int32_t width = fonts_->TextWidth(textBuffer_.data(), 0, 0);
    blitter->Blit(0, 0, width + 8, 15, kBlack, ResourceHandle{}, 0, 0, false, false);
    fonts_->Text(textBuffer_.data(), 0, 4, 0, -1, kWhite, 0, false);
    // The frame's texts were drawn already: the figure goes over its box now, not under the next one.
    if (BitmapFont* font = fonts_->Bitmap(MapFontId(0).slot)) {
        font->DrawQueue();
    }
}

void DisplaySystem::DrawStatistics() {
    QuadBlitter* blitter = TheQuadBlitter();
    // Stays null when there is no font set or the debug font is not loaded, and the overlay is
    // then skipped as a whole.
    BitmapFont* font = fonts_ ? fonts_->Bitmap(MapFontId(debugFont_).slot) : nullptr;
    if (!debugDisplay_ || font == nullptr || blitter == nullptr) {
        return;
    }
    const std::int32_t h = font->Height();
    // Room for nine lines plus a margin. With a font 12 high, the lines start at 32, 44 and so on
    // to 128, the last one ends at 140, and the value passed here is 142.
    blitter->Blit(100, 30, 300, 9 * h + 34, kBlack, ResourceHandle{}, 0, 0, false, false);
    const FrameCounters& c = lastFrameCounters_;
    // Without an atmosphere both values show as zero, so the overlay keeps its nine lines.
    const float fog = atmosphere_ ? atmosphere_->FogDensity() : 0.0f;
    const float timeOfDay = atmosphere_ ? atmosphere_->TimeOfDay() : 0.0f;
    // The count of nine also appears in the box height and in the loop below. A further line needs
    // all three changed together.
    char lines[9][128];
    std::snprintf(lines[0], sizeof lines[0], "TwoDeeRects this frame: %-ld", static_cast<long>(c.blits));
    std::snprintf(
        lines[1], sizeof lines[1], "Tris this frame: %-ld",
        static_cast<long>(c.screenTriangles) + c.extraTriangles + static_cast<long>(c.worldTriangles));
    std::snprintf(lines[2], sizeof lines[2], "Meshes this frame: %-ld", static_cast<long>(c.meshes));
    std::snprintf(lines[3], sizeof lines[3], "Triangles in meshes: %-ld", static_cast<long>(c.meshTriangles));
    std::snprintf(lines[4], sizeof lines[4], "Zoom (current/targ): %.2f/%.2f",
                  static_cast<double>(zoomCurrent_), static_cast<double>(zoomTarget_));
    std::snprintf(lines[5], sizeof lines[5], "Fog density: %.5f", static_cast<double>(fog));
    std::snprintf(lines[6], sizeof lines[6], "Time of Day: %.4f", static_cast<double>(timeOfDay));
    std::snprintf(lines[7], sizeof lines[7], "Peak subsets: %-ld",
                  static_cast<long>(meshes_ ? meshes_->PeakSubsets() : 0));
    std::snprintf(lines[8], sizeof lines[8], "ParticlesPerSecond: %-ld",
                  static_cast<long>(particlesPerSecond_));
    for (std::int32_t k = 0; k < 9; ++k) {
        fonts_->Text(lines[k], debugFont_, 102, 32 + k * h, -1, kWhite, 0, false);
    }
    // Must come after the box has been blitted, or the box would cover the lines.
    font->DrawQueue();
}

}  // namespace client
