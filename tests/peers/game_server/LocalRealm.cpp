#include "tests/peers/game_server/LocalRealm.h"

#include <algorithm>

#include "tests/peers/game_server/ChatWire.h"

namespace peers {

LocalRealm LocalRealmSession() {
    LocalRealm realm;
    SessionFields& fields = realm.session;
    // Ada (3), Tamsin (5) and Orrin (9) are online and in sight: the visible
    // players (0) and the chat partners (9) list them. The ally Cy is offline.
    fields.lists = {{0, {3, 5, 9}}, {1, {3, 12}}, {2, {3}},     {3, {4}},
                    {4, {}},        {6, {4}},     {7, {3, 12}}, {9, {3, 5, 9}}};
    // Everyone the lists, the status record (neighbours 5 and 9, attacker 17)
    // and the world (player 12 owns the foreign objects) name.
    fields.playerNames = {{3, "Ada"},    {4, "Cy"}, {5, "Tamsin"}, {9, "Orrin"}, {12, "Cinder League"},
                          {17, "Vesper"}};
    StoredMessageFields first;
    first.number = 1;
    first.sender = 3;
    first.name = "Ada";
    first.text = "Meet me at the eastern isles.";
    StoredMessageFields second;
    second.wide = true;
    second.number = 2;
    second.sent = 1786000000;
    second.name = "Harbour master";
    second.text = "Your ships are ready.";
    fields.stored = {first, second};
    // The figures: answered on request and pushed, moving on, every 20 seconds.
    StatusFields& status = realm.status;
    status.playersOnline = 3;
    status.friendsOnline = 1;
    status.friendsTotal = 2;
    status.alliesOnline = 0;
    status.alliesTotal = 1;
    status.sessionValue2 = 72;
    status.score = {12, 2, 5, 1, {3, 1}, 4, 1, 6, 17, 250, 1840, 2210, 2, 5, 9, 0};
    fields.onlinePlayers = status.playersOnline;
    // Channel 11 goes to the helper character alone, 8 also to the chat's fourth tab.
    realm.helperLines = {
        {11, "Welcome back! Ctrl+E opens the empire map and Ctrl+H takes you to your home square."},
        {8, "Harbour report: the fleet at the home islands is fuelled and ready."},
        {11, "The Finder button at the top right looks up your islands and objects by name."},
    };
    // Ada sits in room 2 and answers there.
    realm.rooms.member = 3;
    realm.rooms.memberName = u"Ada";
    realm.rooms.memberRoom = 2;
    // Every named player but the offline Cy joins a conference when invited.
    realm.conferences.joiners = {3, 5, 9, 12, 17};
    return realm;
}

void AdvanceFigures(ScoreBlockFields& score, std::uint32_t step) {
    ++score.held;
    ++score.heldToday;
    if (step % 2 == 0) {
        ++score.won;
        ++score.wonToday;
        ++score.objects;
    }
    score.score += 10 + static_cast<std::int32_t>(step % 3) * 5;
    score.highest = std::max(score.highest, score.score);
    if (step % 5 == 4 && score.rank > 0) {
        --score.rank;
    }
}

Bytes ServerLineMessage(const ServerLine& line) {
    ChatFields fields;
    fields.flags = (line.channel & 0xFu) << 20;
    fields.sender = 0;
    return ChatMessage(fields, "Herald", line.text);
}

}  // namespace peers
