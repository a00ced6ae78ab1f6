// The player's in-game options and their chat macros in the settings store.
#include "client/shell/PlayerOptions.h"

#include <optional>

#include "core/LeadingInt32.h"
#include "core/SettingNames.h"
#include "core/SettingsStore.h"

namespace client {
namespace {

// A text value read as a decimal number (0 without digits); nothing when the value is missing.
std::optional<std::int32_t> ReadNumberText(const core::SettingsStore& store, std::string_view name) {
    char buffer[core::SettingsStore::kReadStringSize] = {};
    if (!store.ReadString(name, buffer)) {
        return std::nullopt;
    }
    return core::LeadingInt32(buffer).value_or(0);
}

}  // namespace

// The result tells whether this is a first run, not whether loading worked: without a settings
// store it is false too, and all options keep the values they had.
bool PlayerOptions::Load() {
    const core::SettingsStore* store = core::TheSettings();
    if (store == nullptr) {
        return false;
    }
    if (const auto scheme = ReadNumberText(*store, core::setting::kColourScheme)) {
        // Values other than 1 and 2 become 0, so a stored 3 gives scheme 0. A missing value leaves
        // the scheme as it was.
        pie.colourScheme = *scheme == 1 || *scheme == 2 ? *scheme : 0;
    }
    const auto runState = ReadNumberText(*store, core::setting::kRunState);
    const auto defaults = ReadNumberText(*store, core::setting::kDefaultActions);
    // A missing value turns default actions on, while text without digits reads as 0 and turns
    // them off.
    pie.defaultActions = !defaults || *defaults == 1;
    pie.doubleClickGoesToObject = store->ReadLong(core::setting::kDoubleClickToGoToObject, 0, 1, 1) == 1;
    showRangesAlways = store->ReadLong(core::setting::kShowRangesAlways, 0, 1, 0) == 1;
    externalAllowed = store->ReadLong(core::setting::kExternalAllowed, 0, 1, 0) == 1;
    voiceEnabled = store->ReadLong(core::setting::kGsVoiceEnabled, 0, 1, 0) == 1;
    allEnemyMajorEvents = store->ReadLong(core::setting::kAllEnemyMajorEvents, 0, 1, 0) == 1;
    pushScroll = store->ReadLong(core::setting::kEnablePushScroll, 0, 1, 1) == 1;
    for (std::int32_t i = 0; i < kMacroCount; ++i) {
        char buffer[core::SettingsStore::kReadStringSize] = {};
        if (store->ReadString(core::setting::MacroName(i), buffer)) {
            Macro& macro = macros[static_cast<std::size_t>(i)];
            macro.text = buffer;
            // An empty text does not mark the macro as defined, so Save will not write it back.
            if (!macro.text.empty()) {
                macro.defined = true;
            }
        }
    }
    // A missing run state gives false; only a value that reads as 0 gives true. Save stores "2",
    // so the next Load returns false.
    return runState && *runState == 0;
}

// Ends by clearing the macros it wrote, so a second Save without a Load in between writes the
// options again but no macros.
void PlayerOptions::Save() {
    const core::SettingsStore* store = core::TheSettings();
    if (store == nullptr) {
        return;
    }
    // One rewrite of the settings key for them all.
    core::SettingsBatch batch(*store);
    const std::int32_t scheme = pie.colourScheme;
    // The same limit as in Load, so a scheme outside 0 to 2 is stored as 0.
    batch.WriteString(core::setting::kColourScheme, std::to_string(scheme == 1 || scheme == 2 ? scheme : 0));
    batch.WriteString(core::setting::kDefaultActions, pie.defaultActions ? "1" : "0");
    batch.WriteLong(core::setting::kDoubleClickToGoToObject, pie.doubleClickGoesToObject ? 1 : 0);
    batch.WriteLong(core::setting::kExternalAllowed, externalAllowed ? 1 : 0);
    batch.WriteLong(core::setting::kGsVoiceEnabled, voiceEnabled ? 1 : 0);
    batch.WriteLong(core::setting::kAllEnemyMajorEvents, allEnemyMajorEvents ? 1 : 0);
    batch.WriteLong(core::setting::kEnablePushScroll, pushScroll ? 1 : 0);
    batch.WriteLong(core::setting::kShowRangesAlways, showRangesAlways ? 1 : 0);
    // The player has run the game: later first visits open no help.
    batch.WriteString(core::setting::kRunState, "2");
    for (std::int32_t i = 0; i < kMacroCount; ++i) {
        Macro& macro = macros[static_cast<std::size_t>(i)];
        // Undefined macros are skipped, which leaves their stored text untouched instead of
        // overwriting it with an empty one.
        if (macro.defined) {
            batch.WriteString(core::setting::MacroName(i), macro.text);
            // Reset so that the next Load starts from a blank macro; Load itself does not clear
            // `defined` when a value is missing or empty.
            macro = Macro{};
        }
    }
}

}  // namespace client
