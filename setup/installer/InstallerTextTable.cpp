/*
 * Fills and reads the installer's message table, which holds a narrow and a wide copy of a text
 * for each language and index. Load empties the table, then takes the compiled-in texts one by one
 * through address replacement, conversion to Windows-1252, product name replacement and storage in
 * both copies. Text and TextW walk the current language's fall-back order and return the first
 * slot that is set. Load has to run first; until then both answer a valid index with the
 * not-loaded text.
 */
#include "setup/installer/InstallerTextTable.h"

#include <span>

#include "core/TextConvert.h"
#include "core/TextEdit.h"
#include "setup/installer/InstallerTexts.h"

namespace setup {
namespace {

constexpr std::string_view kInvalidIndex = "!BadString! - invalid index";
constexpr std::string_view kNotLoaded = "!BadString! - not loaded";
constexpr std::string_view kIllegalLanguage = "!BadString! - illegal language";

// Which languages stand in for the current one, in order.
std::span<const std::int32_t> FallbackOrder(std::int32_t language) {
    static constexpr std::int32_t kEnglish[] = {1, 3, 2, 4};
    static constexpr std::int32_t kGerman[] = {2, 4};
    static constexpr std::int32_t kFrench[] = {3, 2, 4};
    static constexpr std::int32_t kItalian[] = {4};
    switch (language) {
        case 1:
            return kEnglish;
        case 2:
            return kGerman;
        case 3:
            return kFrench;
        case 4:
            return kItalian;
        default:
            // SetLanguage takes a number outside 1 to 4 unchecked; the empty order then makes Find
            // return null.
            return {};
    }
}

std::u16string Widen(std::string_view narrow) {
    std::u16string wide;
    wide.reserve(narrow.size());
    for (const char c : narrow) {
        // The step through unsigned char keeps bytes above 0x7F positive: 0xE9 becomes U+00E9,
        // where a signed char would give U+FFE9.
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    return wide;
}

bool InRange(std::int32_t language, std::int32_t index) {
    return language >= 1 && language <= InstallerTextTable::kLanguageCount && index >= 0 &&
           index < InstallerTextTable::kSlotCount;
}

// The compiled-in text as Windows-1252, with the addresses put in.
std::string Compiled(std::u16string_view text) {
    std::u16string source(text);
    core::ReplaceTextW(u"%supportaddress%", Widen(kSupportEmail), source, false);
    core::ReplaceTextW(u"%graphicsaddress%", Widen(kGraphicsDownloadAddress), source, false);
    std::string narrow(source.size() * 2 + 16, '\0');
    if (!core::WideToAnsi(narrow.data(), source.c_str(), static_cast<std::int32_t>(narrow.size()))) {
        return {};
    }
    // The buffer starts full of zeros and is made larger than the source, so the first zero byte
    // marks where the converted text ends.
    narrow.resize(narrow.find('\0'));
    return narrow;
}

}  // namespace

std::u16string_view InstallerTextTable::BuiltIn(std::int32_t language, std::int32_t index) {
    if (language < 1 || language > kLanguageCount || index < 0 || index >= kBuiltInCount) {
        return {};
    }
    return kInstallerTexts[static_cast<std::size_t>(language - 1)][static_cast<std::size_t>(index)];
}

void InstallerTextTable::Load(std::string_view productName) {
    loaded_ = true;
    // Set before the loop below, because AddText reads productName_ for its replacement.
    productName_ = productName;
    productNameW_ = Widen(productName);
    for (auto& slots : narrow_) {
        slots.fill(std::nullopt);
    }
    for (auto& slots : wide_) {
        slots.fill(std::nullopt);
    }
    for (std::int32_t language = 1; language <= kLanguageCount; ++language) {
        for (std::int32_t index = 0; index < kBuiltInCount; ++index) {
            const std::string text = Compiled(BuiltIn(language, index));
            // An empty text, whether compiled in empty or not convertible, leaves the slot unset
            // so that the fall-back order applies.
            if (!text.empty()) {
                AddText(language, index, text);
            }
        }
    }
}

// Changes the narrow copy alone, so Text and TextW can differ until SetTextW is called too. An
// empty text still counts as set and stops the fall-back.
bool InstallerTextTable::SetText(std::int32_t language, std::int32_t index, std::string_view text) {
    if (!InRange(language, index)) {
        return false;
    }
    narrow_[static_cast<std::size_t>(language - 1)][static_cast<std::size_t>(index)] = std::string(text);
    return true;
}

bool InstallerTextTable::SetTextW(std::int32_t language, std::int32_t index, std::u16string_view text) {
    if (!InRange(language, index)) {
        return false;
    }
    wide_[static_cast<std::size_t>(language - 1)][static_cast<std::size_t>(index)] = std::u16string(text);
    return true;
}

bool InstallerTextTable::AddText(std::int32_t language, std::int32_t index, std::string_view text) {
    std::string narrow(text);
    core::ReplaceText("%productname%", productName_, narrow, false);
    if (!SetText(language, index, narrow)) {
        return false;
    }
    return SetTextW(language, index, Widen(narrow));
}

void InstallerTextTable::ClearText(std::int32_t language, std::int32_t index) {
    if (InRange(language, index)) {
        narrow_[static_cast<std::size_t>(language - 1)][static_cast<std::size_t>(index)].reset();
        wide_[static_cast<std::size_t>(language - 1)][static_cast<std::size_t>(index)].reset();
    }
}

// Returns a pointer into the table, good until that slot changes. The caller must have checked the
// index, as it is used here unchecked.
template <typename Slots>
const typename Slots::value_type::value_type* InstallerTextTable::Find(
    const std::array<Slots, kLanguageCount>& slots, std::int32_t language, std::int32_t index) {
    for (const std::int32_t candidate : FallbackOrder(language)) {
        const auto& slot = slots[static_cast<std::size_t>(candidate - 1)][static_cast<std::size_t>(index)];
        if (slot) {
            return &*slot;
        }
    }
    return nullptr;
}

std::string InstallerTextTable::Text(std::int32_t index) const {
    if (index < 0 || index >= kSlotCount) {
        return std::string(kInvalidIndex);
    }
    if (!loaded_) {
        return std::string(kNotLoaded);
    }
    const std::string* text = Find(narrow_, language_, index);
    return text ? *text : std::string(kIllegalLanguage);
}

std::u16string InstallerTextTable::TextW(std::int32_t index) const {
    if (index < 0 || index >= kSlotCount) {
        return Widen(kInvalidIndex);
    }
    if (!loaded_) {
        return Widen(kNotLoaded);
    }
    const std::u16string* text = Find(wide_, language_, index);
    return text ? *text : Widen(kIllegalLanguage);
}

}  // namespace setup
