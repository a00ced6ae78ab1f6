/*
 * Checks which names count as a plain file name and how such a name is joined to a folder. The
 * same table drives both calls, because joining must refuse exactly the names that the check
 * refuses.
 */
#include "platform/base/ConfinedPath.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(ConfinedPathTest, AcceptsOnlyPlainFileNames) {
    struct Case {
        std::string name;
        bool plain;
    };
    // The length limit lies between 255 and 256 bytes. The explicit length 9 keeps the embedded
    // NUL and the text after it in the name.
    const Case cases[] = {
        {"player.db", true},
        {"..hidden", true},
        {"a..b", true},
        {"ab:c", true},  // only a letter and a colon in front make a drive
        {std::string(255, 'n'), true},
        {"", false},
        {".", false},
        {"..", false},
        {"../etc/passwd", false},
        {"sub/file", false},
        {"/abs", false},
        {"..\\..\\boot.ini", false},
        {"dir\\file", false},
        {"C:", false},
        {"c:file.txt", false},
        {std::string("evil\0.txt", 9), false},
        {std::string(256, 'n'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConfinedPath::IsPlainFileName(c.name), c.plain);
        EXPECT_EQ(ConfinedPath::Inside("/data/ldb", c.name).has_value(), c.plain);
    }
}

TEST(ConfinedPathTest, JoinsInsideTheFolder) {
    EXPECT_EQ(ConfinedPath::Inside("/data/ldb", "player.db"), "/data/ldb/player.db");
    // A slash already at the end of the folder is not doubled.
    EXPECT_EQ(ConfinedPath::Inside("/data/ldb/", "player.db"), "/data/ldb/player.db");
    EXPECT_EQ(ConfinedPath::Inside("", "player.db"), "player.db");
}

}  // namespace
}  // namespace platform
