// The game server of the local realm: listens on 127.0.0.1, accepts every
// well-formed CONNECT, negotiates (file list of the served folder, file chunks,
// session set-up), then serves a small world square by square (islands,
// objects, names, orders) and prints what each client sends until SIGINT or
// SIGTERM.

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/peers/game_server/BuildQueueScript.h"
#include "tests/peers/game_server/ChatRoomScript.h"
#include "tests/peers/game_server/ConferenceScript.h"
#include "tests/peers/game_server/EighthHouseScript.h"
#include "tests/peers/game_server/FirstSessionOption.h"
#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/HuntingScript.h"
#include "tests/peers/game_server/LocalRealm.h"
#include "tests/peers/game_server/NegotiationScript.h"
#include "tests/peers/game_server/NoticeboardScript.h"
#include "tests/peers/game_server/OrderScript.h"
#include "tests/peers/game_server/SessionScript.h"
#include "tests/peers/game_server/StatusWire.h"
#include "tests/peers/game_server/VoyageScript.h"
#include "tests/peers/game_server/WorldScript.h"

namespace {

// Set by the signal handler and polled by the main loop. The handler does nothing else, because
// little more is allowed inside one.
std::atomic<bool> gStop{false};

void OnSignal(int) {
    gStop = true;
}

// Accepts a number only when it takes up the whole text and lies within the bounds, both included.
// "80x" fails because parsing stops before the x, and an empty text fails too. `value` is written
// on success only.
bool ParseNumber(std::string_view text, long minimum, long maximum, long& value) {
    long parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size() || parsed < minimum || parsed > maximum) {
        return false;
    }
    value = parsed;
    return true;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: game_server_peer [--port N | --server N] [--refuse CODE] [--reject]\n"
                 "                        [--empire NAME] [--session NAME] [--files DIR]\n"
                 "                        [--chunk BYTES] [--fault NAME] [--chat] [--player N]\n"
                 "  --port N     listen on 127.0.0.1:N (0 picks a free port)\n"
                 "  --server N   listen on the port of game server N (1999 + N, 1 to 1001)\n"
                 "  --refuse C   answer every connect with a connect reply carrying result C\n"
                 "  --reject     reject every connect at the transport level\n"
                 "  --files DIR  list and serve the files of DIR in the negotiation\n"
                 "  --chunk N    file chunks of at most N bytes\n"
                 "  --fault F    short-setup, short-list, over-count, long-chunk, bad-crc,\n"
                 "               unrequested-chunk, unknown-type, silence, close-mid-file,\n"
                 "               world-short, world-over-count, world-unknown-type,\n"
                 "               world-silence, world-close, order-short,\n"
                 "               order-unknown-type, order-silence, order-close,\n"
                 "               order-unknown-object, order-unknown-island,\n"
                 "               order-unknown-code, values-short,\n"
                 "               values-over-count, values-unknown-type,\n"
                 "               values-not-finite, values-over-24-bits\n"
                 "  --hunting-fault F  profile-failure, silence, unknown-agent, no-file,\n"
                 "               short-record, over-count, past-record, unknown-type,\n"
                 "               early-close (the hunting mode's answers, \"/ar\")\n"
                 "  --market-fault F  short-quote, short-report, bad-index,\n"
                 "               non-finite-market (the Eighth House market's records)\n"
                 "  --player N   the player number the client logs on with (owns the\n"
                 "               served world's own islands and objects; 1 by default)\n"
                 "  --chat       push a chat line and a wide chat line after the file list\n"
                 "  --quotes-every S  the market's prices move every S seconds (30 by default)\n"
                 "  --refuse-views  refuse every view change\n"
                 "  --first-session home|no-home  the empire's first session, with or\n"
                 "               without its home island (the welcome window)\n");
    // The exit code for a bad command line, distinct from the 1 returned when the port cannot be
    // opened.
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    peers::PeerOptions options;
    options.port = 2000;
    peers::AdmissionPlan plan;
    bool refuseViews = false;
    peers::NegotiationScript::Settings script;
    long player = 1;
    peers::WorldFault worldFault = peers::WorldFault::None;
    peers::HuntingFault huntingFault = peers::HuntingFault::None;
    peers::OrderFault orderFault = peers::OrderFault::None;
    peers::ValuesFault valuesFault = peers::ValuesFault::None;
    peers::MarketFault marketFault = peers::MarketFault::None;
    long quotesEvery = 30;
    // Defaults that --empire and --session replace. The empire name is also handed to the world,
    // the chat rooms and the hunting mode further down.
    plan.reply.empireName = "Local Empire";
    plan.reply.sessionName = "Local Realm";
    plan.reply.count = 1;
    // Each branch that takes a value also steps `i` past it. A known option whose value is missing
    // or out of range matches no branch, so "--chunk 0" ends in the usage text just as an unknown
    // option does.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long number = 0;
        if (arg == "--port" && hasValue && ParseNumber(argv[i + 1], 0, 65535, number)) {
            options.port = static_cast<std::uint16_t>(number);
            ++i;
        } else if (arg == "--server" && hasValue && ParseNumber(argv[i + 1], 1, 1001, number)) {
            // Server 1 gives port 2000, the same as the default, and server 1001 gives 3000.
            options.port = static_cast<std::uint16_t>(1999 + number);
            ++i;
        } else if (arg == "--refuse" && hasValue && ParseNumber(argv[i + 1], INT32_MIN, INT32_MAX, number)) {
            plan.reply.status = 0;
            plan.reply.result = static_cast<std::int32_t>(number);
            ++i;
        } else if (arg == "--reject") {
            plan.admission = peers::Admission::RejectTransport;
        } else if (arg == "--files" && hasValue) {
            script.folder = argv[++i];
        } else if (arg == "--chunk" && hasValue && ParseNumber(argv[i + 1], 1, 4079, number)) {
            script.chunkSize = static_cast<std::size_t>(number);
            ++i;
        } else if (arg == "--fault" && hasValue && peers::NegotiationFaultNamed(argv[i + 1])) {
            // One option serves four families of faults, tried in turn: negotiation, world, order,
            // values. Each family has its own variable, so repeated --fault options combine across
            // families, while a second one from the same family replaces the first.
            script.fault = *peers::NegotiationFaultNamed(argv[++i]);
        } else if (arg == "--fault" && hasValue && peers::WorldFaultNamed(argv[i + 1])) {
            worldFault = *peers::WorldFaultNamed(argv[++i]);
        } else if (arg == "--fault" && hasValue && peers::OrderFaultNamed(argv[i + 1])) {
            orderFault = *peers::OrderFaultNamed(argv[++i]);
        } else if (arg == "--fault" && hasValue && peers::ValuesFaultNamed(argv[i + 1])) {
            valuesFault = *peers::ValuesFaultNamed(argv[++i]);
        } else if (arg == "--hunting-fault" && hasValue && peers::HuntingFaultNamed(argv[i + 1])) {
            huntingFault = *peers::HuntingFaultNamed(argv[++i]);
        } else if (arg == "--market-fault" && hasValue && peers::MarketFaultNamed(argv[i + 1])) {
            marketFault = *peers::MarketFaultNamed(argv[++i]);
        } else if (arg == "--player" && hasValue && ParseNumber(argv[i + 1], 1, 1000000, player)) {
            // ParseNumber has already stored the value in `player`, so only the argument is left
            // to skip.
            ++i;
        } else if (arg == "--first-session" && hasValue && peers::FirstSessionNamed(argv[i + 1])) {
            // Written straight into script.setup, which must be complete before the world is made
            // from it below.
            peers::ApplyFirstSession(*peers::FirstSessionNamed(argv[++i]), script.setup);
        } else if (arg == "--quotes-every" && hasValue && ParseNumber(argv[i + 1], 1, 3600, quotesEvery)) {
            ++i;
        } else if (arg == "--refuse-views") {
            refuseViews = true;
        } else if (arg == "--chat") {
            script.chatOnConnect = true;
        } else if (arg == "--empire" && hasValue) {
            plan.reply.empireName = argv[++i];
        } else if (arg == "--session" && hasValue) {
            plan.reply.sessionName = argv[++i];
        } else {
            return Usage();
        }
    }

    // Installed before the peer starts. A signal that arrives during the set-up leaves gStop true,
    // and the main loop then ends without a single pass.
    struct sigaction action {};
    action.sa_handler = OnSignal;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);

    peers::GameServerPeer peer(options);
    std::mutex printing;
    peer.SetReporter([&printing](const std::string& line) {
        // Keeps lines whole when reports come from more than one thread. The flush lets a reader
        // at the other end of a pipe see each line at once.
        std::lock_guard lock(printing);
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    peer.SetAdmission(plan);
    // The running session: a few friends and allies, two messages waiting.
    peers::LocalRealm realm = peers::LocalRealmSession();
    peers::SessionFields fields = realm.session;
    fields.refuseViews = refuseViews;
    peers::SessionScript session(std::move(fields));
    // The figures, moved on by the main loop while the responder answers requests.
    peers::StatusFields status = realm.status;
    // Guards `status`, which the responder reads through statusNow while the main loop and
    // `gained` change it. figureStep is touched by the main loop alone.
    std::mutex figures;
    std::uint32_t figureStep = 0;
    // The helper's lines, one with each status answer, in turn.
    const std::vector<peers::ServerLine> helperLines = realm.helperLines;
    std::atomic<std::size_t> nextHelperLine{0};
    // The figures with the messages still waiting and the notification choices last accepted.
    const auto statusNow = [&status, &figures, &session] {
        peers::StatusFields now;
        {
            // The lock covers only the copy. The waiting count and the masks go into that copy, so
            // the shared `status` does not hold their current values and should not be read for
            // them.
            std::lock_guard lock(figures);
            now = status;
        }
        now.waiting = session.Waiting();
        const peers::NotificationMasks masks = session.Notifications();
        std::copy(masks.begin(), masks.end(), now.masks);
        return peers::StatusRecord(now);
    };
    // The world of the served folder's class file; items are built in their class's time.
    const std::optional<std::map<std::int32_t, std::int32_t>> buildSeconds =
        script.folder.empty() ? std::nullopt : peers::ServedBuildSeconds(script.folder);
    // Reached both without --files and when the folder yields no build times. The run goes on with
    // an empty map in either case.
    if (!buildSeconds) {
        std::fprintf(stderr, "game_server_peer: no class file served: items are built at once\n");
    }
    peers::LocalRealmWorld served = peers::LocalRealmWorldFor(
        realm, static_cast<std::int32_t>(player), plan.reply.empireName, script.setup,
        buildSeconds.value_or(std::map<std::int32_t, std::int32_t>{}));
    // The faults must be in the settings before these are moved or copied into their scripts
    // below. A later change to `served` would not reach a script already made.
    served.world.fault = worldFault;
    served.orders.fault = orderFault;
    served.builds.fault = valuesFault;
    served.house.market.fault = marketFault;
    // The figures count the empire's objects the world holds, and what it gains.
    status.score.objects = served.ownObjects;
    // Called whenever something is added to the world, by the build queue or by a purchase, so
    // that the score keeps step with the objects served.
    const auto gained = [&status, &figures] {
        std::lock_guard lock(figures);
        ++status.score.objects;
    };
    // The realm names its players, the own empire among them, with the first status answer of
    // each connection.
    const std::vector<peers::Bytes> roster = peers::LocalRealmRoster(realm, served);
    // Shared by the session start, which clears it, and the status answer, which sets it.
    std::atomic<bool> rosterSent{false};
    peers::OrderScript orders(std::move(served.orders));
    // Read before the next line moves served.world away. The roster above is likewise made while
    // `served` is still whole.
    const std::int32_t gridWidth = served.world.gridWidth;
    peers::WorldScript world(std::move(served.world));
    // What the windmill makes stays in the world and answers to its name.
    peers::BuildQueueScript::Settings buildSettings = std::move(served.builds);
    // The callback holds a reference to `world`, which is declared earlier and so is destroyed
    // after `builds`. Keep that order when moving these declarations.
    buildSettings.made = [&world, &gained](const peers::ObjectFields& object, const std::string& name) {
        world.AddObject(object, name);
        gained();
    };
    peers::BuildQueueScript builds(std::move(buildSettings));
    peers::VoyageScript::Settings voyageSettings = std::move(served.voyages);
    voyageSettings.moved = [&world](const peers::VoyageScript::Ship& ship,
                                    const std::optional<peers::MoveGoalFields>& goal) {
        // Updates the served copy of the ship, so that a later request for its square shows it at
        // its new place and with its new goal.
        world.MoveObject(ship.rev, ship.slot, ship.squareX, ship.squareY, ship.offsets, goal);
    };
    peers::VoyageScript voyages(std::move(voyageSettings));
    // What the player buys at the gate stays in the world: a later look at the square shows it.
    peers::EighthHouseScript::Settings houseSettings = served.house;
    // houseSettings was copied, not moved, because the noticeboard settings below still read the
    // gate's rev and slot from it.
    houseSettings.placed = [&world, &gained](const peers::ObjectFields& object) {
        // Bought objects are numbered from 1 by their slot: the slot kFirstBoughtSlot itself gives
        // "Gate purchase 1" and the one two above it gives "Gate purchase 3".
        const std::int32_t count = object.slot - peers::EighthHouseScript::kFirstBoughtSlot + 1;
        world.AddObject(object, "Gate purchase " + std::to_string(count));
        gained();
    };
    peers::EighthHouseScript house(houseSettings);
    // The set-up declares the world served above.
    peers::NegotiationScript negotiation(script);
    // The Eighth House chat rooms, with a second member who answers in room 2.
    peers::ChatRoomScript::Settings roomSettings = realm.rooms;
    roomSettings.ownPlayer = static_cast<std::int32_t>(player);
    // Widens the name one char to one 16-bit unit, which keeps the text of a plain ASCII name.
    roomSettings.ownName = std::u16string(plan.reply.empireName.begin(), plan.reply.empireName.end());
    peers::ChatRoomScript rooms(roomSettings);
    // The public noticeboard, with a few posts of the room's other member.
    peers::NoticeboardScript::Settings boardSettings;
    boardSettings.ownPlayer = static_cast<std::int32_t>(player);
    boardSettings.gateRev = houseSettings.gateRev;
    boardSettings.gateSlot = houseSettings.gateSlot;
    boardSettings.posts = {
        {roomSettings.member, 1, 12, u"Timber wanted at the north gate, paying in crystal moss."},
        {roomSettings.member, 4, 95, u"Harbour room is open tonight: come and trade."},
        {roomSettings.member, 5, 1440, u"Beware the reefs east of the home islands."}};
    boardSettings.serial = static_cast<std::uint32_t>(boardSettings.posts.size());  // one serial a post
    peers::NoticeboardScript board(boardSettings);
    // Conferences, with the players who are about joining when invited.
    peers::ConferenceScript::Settings conferenceSettings = realm.conferences;
    conferenceSettings.ownPlayer = static_cast<std::int32_t>(player);
    peers::ConferenceScript conferences(conferenceSettings);

    // The hunting mode ("/ar"): its view and its records, asked before the session grants views.
    peers::HuntingScript::Settings huntingSettings;
    huntingSettings.ownPlayer = static_cast<std::int32_t>(player);
    huntingSettings.ownName = plan.reply.empireName;
    huntingSettings.gridWidth = script.setup.gridWidth;
    huntingSettings.fault = huntingFault;
    peers::HuntingScript hunting(huntingSettings);
    // Each connection plays the realm afresh: where the player was (a hunt, the Eighth House, one
    // of its rooms) and a fault's drop end with the connection. The world, what was built, bought,
    // sailed and read outlives it.
    peer.SetSessionStart([&] {
        // Lets the next status request carry the roster again. The helper lines are not reset: a
        // new connection goes on with the line after the last one sent.
        rosterSent = false;
        hunting.NewConnection();
        rooms.NewConnection();
        board.NewConnection();
        house.NewConnection();
        orders.NewConnection();
        world.NewConnection();
    });
    // Offers the message to one script after another, and the first that takes it ends the search.
    // An empty optional passes the message on, while an answer without messages still counts as
    // taken. A script placed earlier therefore hides its message types from those after it.
    peer.SetResponder([&](const peers::MessageSeen& message) {
        peers::ScriptAnswer answer;
        if (peers::ConferenceScript::Answers(message.type)) {
            return conferences.Answer(message);
        }
        if (message.type == peers::msg::kStatusRequest) {
            // exchange reads and sets the flag in one step, so just the first status request after
            // a connect gets the roster. The assignment replaces the whole list, which is why it
            // comes before the status record is appended.
            if (!rosterSent.exchange(true)) {
                answer.messages = roster;
            }
            answer.messages.push_back(statusNow());
            if (!helperLines.empty()) {
                // The counter keeps rising and the remainder picks the line: with three lines the
                // picks run 0, 1, 2, 0. The check above keeps the divisor from being zero.
                answer.messages.push_back(
                    peers::ServerLineMessage(helperLines[nextHelperLine++ % helperLines.size()]));
            }
            return answer;
        }
        if (message.type == peers::msg::kAttemptRequest) {
            answer.messages.push_back(peers::AttemptReply(150));
            return answer;
        }
        if (std::optional<peers::ScriptAnswer> huntingAnswer = hunting.Answer(message)) {
            return *huntingAnswer;
        }
        if (std::optional<peers::ScriptAnswer> roomAnswer = rooms.Answer(message)) {
            return *roomAnswer;
        }
        if (std::optional<peers::ScriptAnswer> boardAnswer = board.Answer(message)) {
            return *boardAnswer;
        }
        if (std::optional<peers::ScriptAnswer> houseAnswer = house.Answer(message)) {
            return *houseAnswer;
        }
        // Decided by type alone, so a message of these types goes no further than here.
        if (peers::SessionScript::Answers(message.type)) {
            return session.Answer(message);
        }
        if (std::optional<peers::ScriptAnswer> buildAnswer = builds.Answer(message)) {
            return *buildAnswer;
        }
        if (std::optional<peers::ScriptAnswer> voyageAnswer = voyages.Answer(message)) {
            return *voyageAnswer;
        }
        if (std::optional<peers::ScriptAnswer> orderAnswer = orders.Answer(message)) {
            return *orderAnswer;
        }
        if (std::optional<peers::ScriptAnswer> worldAnswer = world.Answer(message)) {
            // Extends the world's answer in place before it is sent. The build queue gets the
            // request as well, since the answer alone does not say what was asked.
            builds.AddSquareValues(message, gridWidth, *worldAnswer);
            return *worldAnswer;
        }
        // The last resort: whatever no other script took goes to the negotiation.
        return negotiation.Answer(message);
    });
    // Started only now because the handlers refer to the scripts above, which must all exist
    // before the first message arrives.
    if (!peer.Start()) {
        // Names the port that was asked for, and takes the reason from errno before another call
        // can change it.
        std::fprintf(stderr, "game_server_peer: cannot listen on 127.0.0.1:%u: %s\n", options.port,
                     std::strerror(errno));
        return 1;
    }
    // Asks the peer for the port, since with --port 0 the number is known only once it listens.
    std::printf("game_server_peer: listening on 127.0.0.1:%u\n", peer.port());
    std::fflush(stdout);
    // The figures move every 20 seconds, so a walk sees them change.
    constexpr std::chrono::seconds kStatusEvery{20};
    // The steady clock is used for both schedules, so setting the system time neither delays nor
    // hastens them.
    auto nextStatus = std::chrono::steady_clock::now() + kStatusEvery;
    const std::chrono::seconds quotesPeriod{quotesEvery};
    auto nextQuotes = std::chrono::steady_clock::now() + quotesPeriod;
    while (!gStop) {
        // Sets the grain of the loop: due events go out up to about a tenth of a second late, and
        // a stop signal is noticed within about the same time.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (const peers::Bytes& done : builds.Due(std::chrono::steady_clock::now())) {
            peer.SendMessage(done);  // an item leaves the queue and enters the world
        }
        for (const peers::Bytes& steering : voyages.Due(std::chrono::steady_clock::now())) {
            peer.SendMessage(steering);  // a ship reached a stop and sails on
        }
        if (std::chrono::steady_clock::now() >= nextStatus) {
            {
                // The inner block must end before statusNow is called. That function locks the
                // same mutex, which is not recursive, so holding it here would hang the loop.
                std::lock_guard lock(figures);
                peers::AdvanceFigures(status.score, figureStep++);
            }
            peer.SendMessage(statusNow());  // no connection: nothing to tell
            // Counts from the time that was due, not from now, so lateness does not add up: a
            // status due at 20 s and sent at 20.1 s is followed by one due at 40 s.
            nextStatus += kStatusEvery;
        }
        if (std::chrono::steady_clock::now() >= nextQuotes) {
            // The market's prices move; outside the Eighth House the client keeps them for its next visit.
            for (const peers::Bytes& quote : house.MarketQuotes()) {
                peer.SendMessage(quote);
            }
            // Keeps to the fixed schedule in the same way as the status. After a long stall the
            // missed rounds are caught up one per pass.
            nextQuotes += quotesPeriod;
        }
    }
    // Called while the scripts that the handlers refer to are still alive, before the end of main
    // destroys them.
    peer.Stop();
    return 0;
}
