// The local realm's session agrees with itself: the lists a player asks for
// hold as many players as its figures count, and every listed player has a
// name, or the chat's side panel and the status page's List buttons come up
// empty beside "3 players online".
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/peers/game_server/LocalRealm.h"
#include "tests/peers/game_server/WorldScript.h"

namespace {

TEST(LocalRealmTest, ListsMatchTheFiguresAndAreNamed) {
    const peers::LocalRealm realm = peers::LocalRealmSession();
    const peers::SessionFields& session = realm.session;
    struct Case {
        const char* name;
        std::int32_t kind;
        std::int32_t count;
    };
    const Case cases[] = {
        {"visible players", 0, realm.status.playersOnline},
        {"chat partners", 9, realm.status.playersOnline},
        {"friends", 1, realm.status.friendsTotal},
        {"friends online", 2, realm.status.friendsOnline},
        {"allies", 3, realm.status.alliesTotal},
        {"allies online", 4, realm.status.alliesOnline},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = session.lists.find(c.kind);
        ASSERT_NE(list, session.lists.end());
        EXPECT_EQ(static_cast<std::int32_t>(list->second.size()), c.count);
        for (const std::int32_t player : list->second) {
            EXPECT_TRUE(session.playerNames.contains(player)) << player;
        }
    }
    EXPECT_EQ(session.onlinePlayers, realm.status.playersOnline);
}

// The rooms send members as numbers and chat lines with names: the room's
// other member must be the player its name belongs to, in the session's
// names and in the world's, or the participants line names someone else.
TEST(LocalRealmTest, TheRoomsOtherMemberGoesByItsOwnName) {
    const peers::LocalRealm realm = peers::LocalRealmSession();
    const std::string name(realm.rooms.memberName.begin(), realm.rooms.memberName.end());
    const auto named = realm.session.playerNames.find(realm.rooms.member);
    ASSERT_NE(named, realm.session.playerNames.end());
    EXPECT_EQ(named->second, name);
    // The world's own players keep theirs where both name a number.
    const auto world = peers::WorldScript::SmallWorld(1).players;
    if (const auto taken = world.find(realm.rooms.member); taken != world.end()) {
        EXPECT_EQ(taken->second, name);
    }
}

}  // namespace
