/*
 * Looks up interface texts in the language slot held by one file-wide variable and fills in the
 * product name before returning the copy.
 */
#include "client/ui/UiTexts.h"

#include "client/ui/Widget.h"
#include "core/ClientConfig.h"
#include "core/LanguageDatabase.h"
#include "core/TextEdit.h"

namespace client {

namespace {

std::int32_t gLanguageSlot = core::LanguageDatabase::kDefaultSlot;
constexpr const char* kProductNameMarker = "%productname%";

std::string ProductName() {
    // Without a configuration the name is empty, so both text functions test for one first and
    // leave the marker standing instead of blanking it.
    const core::ClientConfig* config = core::TheClientConfig();
    return config != nullptr ? config->GetString(core::ClientConfig::kProductName) : std::string();
}

}  // namespace

std::int32_t UiLanguageSlot() {
    return gLanguageSlot;
}

void SetUiLanguageSlot(std::int32_t slot) {
    gLanguageSlot = slot;
}

std::string UiText(std::int32_t id) {
    std::string text = core::getANSIString(gLanguageSlot, id);
    if (core::TheClientConfig() != nullptr) {
        core::ReplaceText(kProductNameMarker, ProductName(), text, false);
    }
    return text;
}

std::u16string UiTextW(std::int32_t id) {
    std::u16string text = core::getWIDEString(gLanguageSlot, id);
    if (core::TheClientConfig() != nullptr) {
        // Marker and name are widened byte by byte: a name byte of 0xE9 becomes U+00E9.
        core::ReplaceTextW(WidenAnsi(kProductNameMarker), WidenAnsi(ProductName()), text, false);
    }
    return text;
}

}  // namespace client
