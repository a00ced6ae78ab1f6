/*
 * Checks that LoadUiDefinitions refuses a missing file with one 0x15000 log entry, and accepts a
 * present one whatever its text, leaving the menu closed and class 99 with its eight entries.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "client/orders/PieManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

TEST(PieUiDefinitionsTest, AMissingFileIsLoggedAndRefused) {
    testsupport::TempDir folder;
    testsupport::LogCapture log;
    client::PieManager pie;
    EXPECT_FALSE(pie.LoadUiDefinitions(folder.str()));
    EXPECT_EQ(log.CountOf(0x15000), 1u);
}

TEST(PieUiDefinitionsTest, AFileOfAnyContentIsReadAndChangesNothing) {
    testsupport::TempDir folder;
    const auto path = folder.path() / "Assets" / "MUI";
    std::filesystem::create_directories(path);
    const std::string contents[] = {
        "",
        "// a comment\r\nclass 99\tentries 640, 641\r\n",
        std::string(2000, 'x') + "\n" + std::string(511, 'y') + "\n\n\0\0 trailing",
        "no newline at the end",
    };
    for (const std::string& content : contents) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the manager reads it. Opening it also empties what the previous round
        // wrote.
        std::ofstream(path / "pie_menus.mirelui", std::ios::binary) << content;
        testsupport::LogCapture log;
        client::PieManager pie;
        EXPECT_TRUE(pie.LoadUiDefinitions(folder.str()));
        EXPECT_EQ(log.CountOf(0x15000), 0u);
        EXPECT_FALSE(pie.IsOpen());
        EXPECT_TRUE(client::PieManager::EntriesOfClass(99).size() == 8u);
    }
}

}  // namespace
