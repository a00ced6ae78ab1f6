#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace setup {

// Shown where the installer asks the player to write to the maker.
inline constexpr std::string_view kSupportEmail = "support@hollowmere.example";
// Where the graphics-version texts send the player for new drivers.
inline constexpr std::string_view kGraphicsDownloadAddress =
    "https://www.khronos.org/opengl/wiki/Getting_Started";

// The installer's own texts in four languages (1 English, 2 German, 3 French,
// 4 Italian), looked up by index 0 to 63. Narrow texts are Windows-1252;
// each wide text is its narrow text widened byte for byte.
class InstallerTextTable {
public:
    static constexpr std::int32_t kLanguageCount = 4;
    static constexpr std::int32_t kSlotCount = 64;
    static constexpr std::int32_t kBuiltInCount = 46;

    // The built-in English text of an entry, as compiled in (UTF-16, before
    // "%productname%" and the addresses are put in); empty outside 0 to 45.
    static std::u16string_view BuiltIn(std::int32_t language, std::int32_t index);

    // LoadInstallerStrings: empties every slot and adds the 46 texts of each language.
    void Load(std::string_view productName);
    bool loaded() const { return loaded_; }

    // InstallerText / InstallerTextW: the text in the current language or the
    // next one in its fall-back order; a "!BadString!" text when none.
    std::string Text(std::int32_t index) const;
    std::u16string TextW(std::int32_t index) const;

    // False for a language outside 1 to 4 or an index outside 0 to 63.
    bool SetText(std::int32_t language, std::int32_t index, std::string_view text);
    bool SetTextW(std::int32_t language, std::int32_t index, std::u16string_view text);
    // "%productname%" replaced, stored narrow and (widened) wide.
    bool AddText(std::int32_t language, std::int32_t index, std::string_view text);
    void ClearText(std::int32_t language, std::int32_t index);

    std::int32_t language() const { return language_; }
    void SetLanguage(std::int32_t language) { language_ = language; }
    const std::string& productName() const { return productName_; }
    const std::u16string& productNameW() const { return productNameW_; }

private:
    template <typename Slots>
    static const typename Slots::value_type::value_type* Find(const std::array<Slots, kLanguageCount>& slots,
                                                              std::int32_t language, std::int32_t index);

    bool loaded_ = false;
    std::int32_t language_ = 1;
    std::string productName_;
    std::u16string productNameW_;
    std::array<std::array<std::optional<std::string>, kSlotCount>, kLanguageCount> narrow_;
    std::array<std::array<std::optional<std::u16string>, kSlotCount>, kLanguageCount> wide_;
};

}  // namespace setup
