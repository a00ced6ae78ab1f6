#include "tests/peers/game_server/LocalRealm.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/peers/game_server/ChatWire.h"
#include "tests/peers/game_server/ClassFileWire.h"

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

LocalRealmWorld LocalRealmWorldFor(const LocalRealm& realm, std::int32_t player, const std::string& empire,
                                   SetupFields& setup, std::map<std::int32_t, std::int32_t> buildSeconds) {
    LocalRealmWorld out;
    out.player = player;
    const auto own = static_cast<std::int16_t>(player);
    const auto online = static_cast<std::uint32_t>(realm.status.playersOnline);
    // The world matches the set-up the negotiation sends: its grid and home square.
    WorldScript::Settings& world = out.world;
    world = WorldScript::SmallWorld(player);
    world.gridWidth = setup.gridWidth;
    world.gridHeight = setup.gridHeight;
    world.playersOnline = online;
    world.players.insert(realm.session.playerNames.begin(), realm.session.playerNames.end());
    // The player's own empire goes by the name the log-on gave it, in the
    // world as in the launcher.
    world.players[player] = empire;
    // Orders from the in-world menu: an object sent to an island (order 0)
    // sets out for it, the island orders are answered.
    out.orders.islands = world.islands;
    out.orders.playersOnline = online;
    // The player's gate, enough in its amounts for a small object of the catalogue.
    EighthHouseScript::Settings& house = out.house;
    house.ownPlayer = player;
    house.first = 400.0f;
    house.second = 25.0f;
    for (const auto& [number, name] : world.players) {
        if (number != player) {
            house.players.insert(number);
        }
    }
    // The gate stands on the home island; "/chat" or its view lets the player in.
    WorldObject gate;
    gate.fields.rev = house.gateRev;
    gate.fields.slot = house.gateSlot;
    gate.fields.owner = own;
    gate.fields.operation = 1;
    gate.fields.classId = kGateClass;
    gate.fields.flags = 0x2;  // listed
    gate.fields.squareX = 3;
    gate.fields.squareY = 4;
    // South of the hall, clear of the ring where ships called home stop.
    gate.fields.offsets[0] = 128.0f;
    gate.fields.offsets[1] = -104.0f;
    gate.name = "Tide Gate";
    world.objects.push_back(gate);
    house.gateObject = gate.fields;
    // The windmill keeps a construction queue; the tug and coaster carry cargo.
    out.builds = BuildQueueScript::HomeRealm(player);
    out.builds.buildSeconds = std::move(buildSeconds);
    for (const BuildQueueScript::Builder& builder : out.builds.builders) {
        world.objects.push_back(BuildQueueScript::BuilderObject(builder, player));
    }
    // The player's ships sail where the menu sends them, home to the home
    // island, and the world serves them where they got to.
    VoyageScript::Settings& voyages = out.voyages;
    voyages.islands = world.islands;
    voyages.squareSize = setup.squareSize;
    voyages.homeIsland = setup.homeIsland;
    voyages.playersOnline = online;
    constexpr std::uint32_t kMobile = 0x1;
    for (const WorldObject& object : world.objects) {
        if (object.fields.owner == own && (object.fields.flags & kMobile) != 0) {
            VoyageScript::Ship ship{object.fields.rev, object.fields.slot, object.fields.squareX,
                                    object.fields.squareY};
            std::copy(std::begin(object.fields.offsets), std::end(object.fields.offsets), ship.offsets);
            voyages.ships.push_back(ship);
        }
    }
    out.ownObjects = static_cast<std::int32_t>(
        std::count_if(world.objects.begin(), world.objects.end(),
                      [own](const WorldObject& object) { return object.fields.owner == own; }));
    // The client loads the world from the home square; the loading bar runs
    // over what that square holds.
    setup.expectedObjects = static_cast<std::int32_t>(
        std::count_if(world.objects.begin(), world.objects.end(), [&setup](const WorldObject& object) {
            return object.fields.squareX == setup.homeSquareX && object.fields.squareY == setup.homeSquareY;
        }));
    return out;
}

std::vector<Bytes> LocalRealmRoster(const LocalRealm& realm, const LocalRealmWorld& world) {
    constexpr std::int32_t kNameFound = 0;
    constexpr std::int32_t kVisibleList = 0;
    const auto visible = realm.session.lists.find(kVisibleList);
    std::vector<Bytes> roster;
    for (const auto& [player, name] : world.world.players) {
        const bool online =
            player == world.player ||
            (visible != realm.session.lists.end() &&
             std::find(visible->second.begin(), visible->second.end(), player) != visible->second.end());
        roster.push_back(PlayerNameMessage(kNameFound, player, online, name));
    }
    return roster;
}

std::optional<std::map<std::int32_t, std::int32_t>> ServedBuildSeconds(const std::string& folder) {
    constexpr std::uintmax_t kMaxClassFile = 16u << 20;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name != "client.mal" || !entry.is_regular_file(error) || entry.file_size(error) > kMaxClassFile) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()};
        return ClassBuildSeconds(bytes);
    }
    return std::nullopt;
}

void AdvanceFigures(ScoreBlockFields& score, std::uint32_t step) {
    ++score.held;
    ++score.heldToday;
    if (step % 2 == 0) {
        ++score.won;
        ++score.wonToday;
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
