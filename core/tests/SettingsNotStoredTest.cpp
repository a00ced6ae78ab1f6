// The player's words for settings that could not be stored: the notes by
// name, the rest by count, the reason, where.
#include "core/SettingsNotStored.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/registry/RegistryTypes.h"

namespace core {
namespace {

using namespace platform::reg;

// The notes are found by name whatever the letter case and wherever they stand in the list, and
// they are told first. The rest are only counted: three names with the notes among them give "2
// other settings", and without them "3 settings". One alone takes the singular.
TEST(SettingsNotStoredTest, TellsWhatWasNotSavedAndWhy) {
    const struct {
        std::int32_t error;
        std::vector<std::string> names;
        const char* first;  // the text's first two lines
    } cases[] = {
        {ERROR_DISK_FULL,
         {"NotepadWindowXPos", "notepadcontent", "NotepadWindowVisible"},
         "Settings save FAILED: the disk is full.\nNot saved: your notes and 2 other settings."},
        {ERROR_DISK_FULL,
         {"NotepadContent"},
         "Settings save FAILED: the disk is full.\nNot saved: your notes."},
        {ERROR_DISK_FULL,
         {"NotepadContent", "ShowTipOfTheDay"},
         "Settings save FAILED: the disk is full.\nNot saved: your notes and 1 other setting."},
        {ERROR_ACCESS_DENIED,
         {"mc5CustomerIDEcho"},
         "Settings save FAILED: the folder is read only.\nNot saved: 1 setting."},
        {ERROR_CANTWRITE, {"A", "B", "C"}, "Settings save FAILED: error 1013.\nNot saved: 3 settings."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // An error without words of its own is shown by number, as with 1013. The folder and the
        // closing sentence follow in every case.
        EXPECT_EQ(
            SettingsNotStoredText({c.error, c.names}, "/home/player/.config/hollowmere/registry"),
            std::string(c.first) +
                "\n\nSettings folder: /home/player/.config/hollowmere/registry\n\nWhat was saved before "
                "is kept.");
    }
    // With no names there is nothing to tell, so the text is empty even though an error is set.
    EXPECT_EQ(SettingsNotStoredText({ERROR_DISK_FULL, {}}, "/anywhere"), "");
}

}  // namespace
}  // namespace core
