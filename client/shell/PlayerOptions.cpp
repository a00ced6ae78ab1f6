// The player's in-game options and their chat macros in the settings store.
#include "client/shell/PlayerOptions.h"

#include <cstdlib>
#include <optional>

#include "client/ingame/SettingNames.h"
#include "core/SettingsStore.h"

namespace client {
namespace {

// A text value read as a decimal number; nothing when the value is missing.
std::optional<long> ReadNumberText(const core::SettingsStore& store, const char* name) {
    char buffer[core::SettingsStore::kReadStringSize] = {};
    if (!store.ReadString(name, buffer)) {
        return std::nullopt;
    }
    return std::strtol(buffer, nullptr, 10);
}

}  // namespace

bool PlayerOptions::Load() {
    const core::SettingsStore* store = core::TheSettings();
    if (store == nullptr) {
        return false;
    }
    if (const auto scheme = ReadNumberText(*store, setting::kColourScheme)) {
        pie.colourScheme = *scheme == 1 || *scheme == 2 ? static_cast<std::int32_t>(*scheme) : 0;
    }
    const auto runState = ReadNumberText(*store, setting::kRunState);
    const auto defaults = ReadNumberText(*store, setting::kDefaultActions);
    pie.defaultActions = !defaults || *defaults == 1;
    pie.doubleClickGoesToObject = store->ReadLong(setting::kDoubleClickToGoToObject, 0, 1, 1) == 1;
    showRangesAlways = store->ReadLong(setting::kShowRangesAlways, 0, 1, 0) == 1;
    externalAllowed = store->ReadLong(setting::kExternalAllowed, 0, 1, 0) == 1;
    voiceEnabled = store->ReadLong(setting::kVoiceEnabled, 0, 1, 0) == 1;
    allEnemyMajorEvents = store->ReadLong(setting::kAllEnemyMajorEvents, 0, 1, 0) == 1;
    pushScroll = store->ReadLong(setting::kEnablePushScroll, 0, 1, 1) == 1;
    for (std::int32_t i = 0; i < kMacroCount; ++i) {
        char buffer[core::SettingsStore::kReadStringSize] = {};
        if (store->ReadString(setting::MacroName(i), buffer)) {
            Macro& macro = macros[static_cast<std::size_t>(i)];
            macro.text = buffer;
            if (!macro.text.empty()) {
                macro.defined = true;
            }
        }
    }
    return runState && *runState == 0;
}

void PlayerOptions::Save() {
    const core::SettingsStore* store = core::TheSettings();
    if (store == nullptr) {
        return;
    }
    const std::int32_t scheme = pie.colourScheme;
    store->WriteString(setting::kColourScheme, std::to_string(scheme == 1 || scheme == 2 ? scheme : 0));
    store->WriteString(setting::kDefaultActions, pie.defaultActions ? "1" : "0");
    store->WriteLong(setting::kDoubleClickToGoToObject, pie.doubleClickGoesToObject ? 1 : 0);
    store->WriteLong(setting::kExternalAllowed, externalAllowed ? 1 : 0);
    store->WriteLong(setting::kVoiceEnabled, voiceEnabled ? 1 : 0);
    store->WriteLong(setting::kAllEnemyMajorEvents, allEnemyMajorEvents ? 1 : 0);
    store->WriteLong(setting::kEnablePushScroll, pushScroll ? 1 : 0);
    store->WriteLong(setting::kShowRangesAlways, showRangesAlways ? 1 : 0);
    // The player has run the game: later first visits open no help.
    store->WriteString(setting::kRunState, "2");
    for (std::int32_t i = 0; i < kMacroCount; ++i) {
        Macro& macro = macros[static_cast<std::size_t>(i)];
        if (macro.defined) {
            store->WriteString(setting::MacroName(i), macro.text);
            macro = Macro{};
        }
    }
}

}  // namespace client
