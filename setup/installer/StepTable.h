#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

class InstallerTextTable;

// Step identifiers of the wizard; 10 is not used, -1 ends a sequence.
namespace step {
inline constexpr std::int32_t kEnd = -1;
inline constexpr std::int32_t kLanguage = 0;
inline constexpr std::int32_t kWelcomeNew = 1;
inline constexpr std::int32_t kWelcomeUpgrade = 2;
inline constexpr std::int32_t kWelcomeUpgradeWithInstall = 3;
inline constexpr std::int32_t kSystemCheck = 4;
inline constexpr std::int32_t kFolder = 5;
inline constexpr std::int32_t kInstalling = 6;
inline constexpr std::int32_t kUpgrading = 7;
inline constexpr std::int32_t kFinishUpgrade = 8;
inline constexpr std::int32_t kFinishInstall = 9;
inline constexpr std::int32_t kErrors = 11;
}  // namespace step

struct StepRecord {
    std::int32_t id = step::kEnd;
    bool nextAtOnce = false;
    bool finalStep = false;
    bool backAllowed = false;
    std::string title;  // at most kTitleSize - 1 characters
    std::string text;   // at most kTextSize - 1 characters
};

// The wizard's fixed table of steps. Titles and texts start as built in;
// "%product%" is put in once, and Next copies the language texts over them.
class StepTable {
public:
    static constexpr std::size_t kTitleSize = 64;
    static constexpr std::size_t kTextSize = 512;

    StepTable();

    const StepRecord* Find(std::int32_t id) const;
    const std::vector<StepRecord>& rows() const { return rows_; }

    // Every "%product%" replaced, kept only where the result fits its field.
    void PutInProductName(std::string_view productName);
    // Titles and texts from the text table's current language, cut to the fields.
    void RefreshFromTexts(const InstallerTextTable& texts);
    // The step's title, or "Unknown installation step".
    std::string StepTitle(std::int32_t id) const;

private:
    std::vector<StepRecord> rows_;
};

// The step sequences the wizard chooses from, each ended by step::kEnd.
inline constexpr std::array<std::int32_t, 6> kUpgradeSequence = {0, 2, 4, 7, 8, step::kEnd};
inline constexpr std::array<std::int32_t, 7> kUpgradeWithInstallSequence = {0, 3, 4, 5, 6, 9, step::kEnd};
inline constexpr std::array<std::int32_t, 7> kFreshSequence = {0, 1, 4, 5, 6, 9, step::kEnd};

}  // namespace setup
