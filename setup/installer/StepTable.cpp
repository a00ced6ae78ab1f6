/*
 * Holds the wizard's steps with their flags, titles and texts. The constructor fills the rows with
 * built-in English; PutInProductName and RefreshFromTexts then change titles and texts in place,
 * while ids, flags and row order stay as built. RefreshFromTexts overwrites what PutInProductName
 * did for the steps in kTextSources, and it puts in no product name itself.
 */
#include "setup/installer/StepTable.h"

#include "core/TextEdit.h"
#include "setup/installer/InstallerTextTable.h"

namespace setup {
namespace {

constexpr std::string_view kUpgradeWithInstallText =
    "I can't find where your current version of %product% is installed. This is because it is an older "
    "version. Please delete it manually after this installation is complete, or pick the current folder as "
    "your installation folder on the next page.\n\nWarning: BEFORE deleting your old version, copy the "
    "contents "
    "of the folder called LDB (inside your current %product% folder) into the new LDB folder.This will "
    "ensure "
    "that none of your data is lost during this upgrade.";

// Which language texts replace a step's title and text (-1: none).
struct TextSource {
    // The id is matched against the rows; title and text are indexes into the InstallerTextTable.
    // The language step and the upgrade with install have no entry here, so they keep their
    // built-in wording.
    std::int32_t id;
    std::int32_t title;
    std::int32_t text;
};
constexpr TextSource kTextSources[] = {
    {step::kWelcomeNew, 0, 1},      {step::kWelcomeUpgrade, 2, 3},  {step::kSystemCheck, 4, -1},
    {step::kFolder, 5, -1},         {step::kUpgrading, 6, 7},       {step::kInstalling, 8, 9},
    {step::kFinishUpgrade, 10, 11}, {step::kFinishInstall, 10, 12}, {step::kErrors, 13, -1},
};

// Leaves room for a terminator within the field size: with 64, a title keeps at most 63
// characters. The size must be at least 1, or the subtraction wraps around.
std::string Cut(std::string text, std::size_t size) {
    if (text.size() > size - 1) {
        text.resize(size - 1);
    }
    return text;
}

}  // namespace

// The values after the id are nextAtOnce, finalStep and backAllowed, in the order StepRecord
// declares them.
StepTable::StepTable() {
    // Table order, as the design lists it (7 before 6).
    rows_ = {
        {step::kLanguage, false, false, false, "Language, Langue, Sprache, Lingua", ""},
        {step::kWelcomeNew, true, false, true, "Welcome - new install", ""},
        {step::kWelcomeUpgrade, true, false, true, "Welcome - upgrade", ""},
        {step::kWelcomeUpgradeWithInstall, true, false, false, "Welcome - upgrade with install",
         std::string(kUpgradeWithInstallText)},
        {step::kSystemCheck, true, false, true, "System check", ""},
        {step::kFolder, true, false, true, "Pick installation folder and options", ""},
        {step::kUpgrading, false, false, false, "Upgrading %product%", ""},
        {step::kInstalling, false, false, false, "Installing %product%", ""},
        {step::kFinishUpgrade, true, true, false, "Finish installation", ""},
        {step::kFinishInstall, true, true, false, "Finish installation", ""},
        {step::kErrors, true, true, false, "Errors during installation", ""},
    };
}

// Searches by id, because an id is not a row index: 7 stands before 6 and 10 does not exist. The
// pointer refers into the table, so later text changes show through it; null means an unknown id.
const StepRecord* StepTable::Find(std::int32_t id) const {
    for (const StepRecord& row : rows_) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

void StepTable::PutInProductName(std::string_view productName) {
    const std::string name(productName);
    for (StepRecord& row : rows_) {
        // The replacement is tried on a copy, so a result that is too long leaves the row with its
        // placeholder. "Upgrading " takes 10 characters and "Installing " 11, so a name of 53
        // characters fits the first title (63) but not the second (64).
        std::string title = row.title;
        if (core::ReplaceText("%product%", name, title, false) && title.size() < kTitleSize) {
            row.title = std::move(title);
        }
        std::string text = row.text;
        if (core::ReplaceText("%product%", name, text, false) && text.size() < kTextSize) {
            row.text = std::move(text);
        }
    }
}

void StepTable::RefreshFromTexts(const InstallerTextTable& texts) {
    for (const TextSource& source : kTextSources) {
        for (StepRecord& row : rows_) {
            if (row.id != source.id) {
                continue;
            }
            row.title = Cut(texts.Text(source.title), kTitleSize);
            // A text index of -1 leaves the row's present text alone; index 0 is a real entry,
            // hence the test for zero or more.
            if (source.text >= 0) {
                row.text = Cut(texts.Text(source.text), kTextSize);
            }
        }
    }
}

std::string StepTable::StepTitle(std::int32_t id) const {
    const StepRecord* row = Find(id);
    return row ? row->title : std::string("Unknown installation step");
}

}  // namespace setup
