/*
 * Applies the server's status, visibility, attempt and effect records to the session, and sends
 * the matching requests. Record handlers write into the session's shared StatusValues, print lines
 * for the player and then broadcast to the in-game windows, so the windows find the new values
 * when told. Effect events change little state: an EffectPlayer works out once where the event
 * lies relative to the current view, and the event's kind then picks sounds and particle systems.
 * Several handlers compare a new value with the stored one, so the comparison has to come before
 * the store.
 */
#include "client/shell/SessionStatus.h"

#include <cstdio>
#include <string>

#include "client/ingame/InGameWindowList.h"
#include "client/shell/GameSession.h"
#include "client/shell/ScoreBlock.h"
#include "client/shell/SessionServices.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/UiTexts.h"
#include "client/world/ClientTheatre.h"
#include "core/ClientMessageLog.h"
#include "core/TextEdit.h"

namespace client {
namespace {

using core::ClientMessageLog;

constexpr std::int32_t kDefaultPlace = AudioSeam::kDefaultLevel;
// Each impact raises the alert by this step up to the maximum below, so from zero it takes 20
// impacts to get there.
constexpr float kChatAlertStep = 0.2f;
constexpr float kChatAlertMax = 4.0f;
constexpr float kBeamDrop = 1.5f;
// An explosion's empty place: no particle system has this id.
constexpr std::int32_t kNoSystem = 65535;

// Language texts of a change in an online count: more (1, many), fewer (1, many).
constexpr std::int32_t kChangeTexts[3][4] = {
    {1761, 1762, 1810, 1811},
    {1759, 1760, 1812, 1813},
    {1919, 1918, 1917, 1916},
};
// Language texts of a first count: exactly one online, any other number.
constexpr std::int32_t kCountTexts[3][2] = {{1763, 1765}, {1764, 1766}, {1922, 1920}};

// One sound id and up to three particle system ids; a place holding kNoSystem is skipped when
// played.
struct Explosion {
    std::int32_t sound;
    std::int32_t systems[3];
};

// An impact's sound and particle systems by its type, or without a type by its size.
Explosion ExplosionOf(float a, float b) {
    // The fraction is cut off, so 2.7 is type 2 and 0.5 is type 0. Zero and negative values also
    // become type 0, which leaves the choice to the size.
    const std::int32_t type = b > 0.0f ? static_cast<std::int32_t>(b) : 0;
    switch (type) {
        case 0:
            break;
        case 2:
            return {30, {1067, 1068, 1069}};
        case 3:
            return {31, {1026, 1027, 1028}};
        case 4:
            return {30, {1022, 1026, 1068}};
        case 5:
            return {30, {1022, kNoSystem, 1024}};
        case 6:
            return {31, {1070, 1071, 1072}};
        // Type 1 and types above 6 share this set, whatever their size.
        default:
            return {30, {1022, 1024, 1025}};
    }
    // The limits belong to the lower band: 50 is still small and 280 still medium, while 280.5
    // falls through to the largest set.
    if (a <= 50.0f) {
        return {30, {1022, 1024, 1025}};
    }
    if (a <= 280.0f) {
        return {31, {1024, 1027, 1028}};
    }
    return {34, {1026, 1027, 1028}};
}

// Uses the same size limits as ExplosionOf, so 50 gives 21, 280 gives 22 and anything larger 23.
// The type is not considered.
std::int32_t SizeSound(float a) {
    return a <= 50.0f ? 21 : a <= 280.0f ? 22 : 23;
}

// Plays an effect event's parts against the session's audio, particles and world.
class EffectPlayer {
public:
    // Settles all questions of place once. The event counts as on screen only if its square is
    // known, the current view shows squares, and that square is the one in detail. A known square
    // also means that there is a theatre. The event is kept by reference, so it must outlive the
    // player.
    EffectPlayer(GameSession& session, const EffectEventMsg& event) : session_(session), event_(event) {
        theatre_ = session.Theatre();
        squareKnown_ = theatre_ != nullptr && theatre_->SquareCoords(event.square, squareX_, squareY_);
        const SessionViews& views = session.Views();
        const SessionView* view = views.CurrentView();
        onScreen_ = squareKnown_ && view != nullptr && view->Info().showsSquare &&
                    event.square == views.DetailSquare();
        empire_ = views.Current() == kViewEmpire;
        position_ = {event.x, event.y, event.z};
    }

    bool OnScreen() const { return onScreen_; }
    // True in the empire view when the event is not on screen, which is where the plain sound
    // stands in for the full effect.
    bool OffScreenEmpire() const { return !onScreen_ && empire_; }
    bool SquareKnown() const { return squareKnown_; }
    ClientTheatre* Theatre() const { return theatre_; }
    platform::D3DXVECTOR3 Position() const { return position_; }
    TheatrePosition Where() const { return {event_.x, event_.y, event_.z, squareX_, squareY_}; }

    void Sound2D(std::int32_t id) {
        if (AudioSeam* audio = session_.Audio()) {
            audio->PlaySfx(id, kDefaultPlace, kDefaultPlace);
        }
    }
    // Takes its own square and position, because a beam's sound belongs at the target and not at
    // the event.
    void Sound3D(std::int32_t id, std::int32_t sx, std::int32_t sy, const platform::D3DXVECTOR3& at) {
        if (AudioSeam* audio = session_.Audio()) {
            audio->PlayAs3D(id, sx, sy, at.x, at.y, at.z);
        }
    }
    void Sound3D(std::int32_t id) { Sound3D(id, squareX_, squareY_, position_); }

    // A system at a place; an id that makes nothing is skipped.
    std::optional<std::int32_t> Particles(std::int32_t id, const platform::D3DXVECTOR3& at,
                                          std::int32_t flag = 0) {
        ParticleSeam* particles = session_.Services().particles.get();
        std::int32_t instance = -1;
        // Create fills in the instance. If it fails there is nothing to place, and the empty
        // result tells Beam to set no destination.
        if (particles == nullptr || !particles->Create(id, flag, instance)) {
            return std::nullopt;
        }
        particles->SetPosition(instance, at);
        return instance;
    }
    void Particles(std::int32_t id) { Particles(id, position_); }

    // A beam from just below the event to an object of the world; false when it is not found.
    bool Beam(std::int32_t id, bool withSound) {
        if (theatre_ == nullptr) {
            return false;
        }
        // The event's a and b are not a size and type here: cut to whole numbers, they form the id
        // of the target.
        const AgentId target{static_cast<std::int32_t>(event_.a), static_cast<std::int32_t>(event_.b)};
        const Agent* agent = theatre_->FindAgent(target);
        if (agent == nullptr) {
            return false;
        }
        // Only the start is lowered: an event at height 10 sends its beam from 8.5. The target end
        // uses the agent's own position.
        platform::D3DXVECTOR3 from = position_;
        from.z -= kBeamDrop;
        const platform::D3DXVECTOR3 to = agent->GetPosition();
        // If the particle system cannot be made, the sound still plays and the result is still
        // true; false is kept for a missing theatre or target.
        if (const std::optional<std::int32_t> instance = Particles(id, from)) {
            session_.Services().particles->SetDestination(*instance, to);
        }
        if (withSound) {
            Sound3D(31, agent->SquareX(), agent->SquareY(), to);
        }
        return true;
    }

private:
    GameSession& session_;
    const EffectEventMsg& event_;
    ClientTheatre* theatre_ = nullptr;
    bool squareKnown_ = false;
    bool onScreen_ = false;
    bool empire_ = false;
    // Both stay at -1 unless SquareCoords fills them in; Where and the one-argument Sound3D pass
    // them on as they are.
    std::int32_t squareX_ = -1;
    std::int32_t squareY_ = -1;
    platform::D3DXVECTOR3 position_{};
};

// Plays the full explosion on the detailed square, a flat sound with a map marker from the empire
// view, and nothing from other views.
void PlayImpact(GameSession& session, EffectPlayer& player, const EffectEventMsg& event) {
    // The alert is raised before any look at the view, so impacts the player cannot see count as
    // well.
    float& alert = session.Status().chatAlert;
    alert = std::min(alert + kChatAlertStep, kChatAlertMax);
    if (player.OnScreen()) {
        const Explosion explosion = ExplosionOf(event.a, event.b);
        player.Sound3D(explosion.sound);
        for (const std::int32_t system : explosion.systems) {
            if (system != kNoSystem) {
                player.Particles(system);
            }
        }
        return;
    }
    if (!player.OffScreenEmpire()) {
        return;
    }
    player.Sound2D(SizeSound(event.a));
    // A known square guarantees the theatre, which is why its map values are read without another
    // check.
    if (player.SquareKnown()) {
        const TheatrePosition where = player.Where();
        player.Particles(1041,
                         MapPoint(player.Theatre()->MapDrawingValues(), where.x, where.y, where.z,
                                  where.squareX, where.squareY),
                         1);
    }
}

// The on-screen systems and sound of kinds 6, 9 and 10, or the sound alone from the empire view.
void PlayMarked(EffectPlayer& player, std::initializer_list<std::int32_t> systems, std::int32_t sound) {
    // On screen the sound is placed at the event; from the empire view the same id is played flat,
    // without particles.
    if (player.OnScreen()) {
        for (const std::int32_t system : systems) {
            player.Particles(system);
        }
        player.Sound3D(sound);
    } else if (player.OffScreenEmpire()) {
        player.Sound2D(sound);
    }
}

}  // namespace

// The values are put into the text one after another in the order given, so they must follow the
// order of the text's stars.
std::string StarredText(std::int32_t id, std::initializer_list<std::int32_t> values) {
    std::string text = UiText(id);
    for (const std::int32_t value : values) {
        core::ReplaceStarLong(text, value);
    }
    return text;
}

// Turns a square and a place within it into a point on the drawn map, with y and z negated. With
// m[0] and m[1] 10, m[2] 5, m[3], m[4] and m[5] 2, square (3, 3) and place (1, 1, 1.5), x is 30 -
// 5 + 2 = 27, y is -(30 - 5) + 2 = -23 and z is -3.
platform::D3DXVECTOR3 MapPoint(const std::array<float, 12>& m, float x, float y, float z, std::int32_t sx,
                               std::int32_t sy) {
    platform::D3DXVECTOR3 point;
    point.x = static_cast<float>(sx) * m[0] - m[2] + m[3] * x;
    point.y = -(static_cast<float>(sy) * m[1] - m[2]) + m[4] * y;
    point.z = -(m[5] * z);
    return point;
}

// Prints how far one of the three counts has moved, not its new value. A count number outside 0 to
// 2 would miss the text table, so it is ignored, as is an unchanged count.
void AnnounceOnlineChange(GameSession& session, std::int32_t count, std::int32_t online,
                          std::int32_t previous) {
    if (count < 0 || count > 2 || online == previous) {
        return;
    }
    const std::int32_t amount = online > previous ? online - previous : previous - online;
    // Columns 0 and 1 are for a rise, 2 and 3 for a fall, the first of each pair for a change of
    // exactly one. For count 0, going from 5 to 6 picks text 1761, and from 8 to 5 picks 1811 with
    // the amount 3.
    const std::int32_t column = (online > previous ? 0 : 2) + (amount == 1 ? 0 : 1);
    session.PrintLine(StarredText(kChangeTexts[count][column], {amount}), 0);
}

// A total below 1 prints nothing. Exactly one online takes the first text, so count 1 uses 1764
// for one and 1766 for none or several.
void AnnounceOnlineCount(GameSession& session, std::int32_t count, std::int32_t online, std::int32_t total) {
    if (count < 0 || count > 2 || total < 1) {
        return;
    }
    session.PrintLine(StarredText(kCountTexts[count][online == 1 ? 0 : 1], {online, total}), 0);
}

// Takes over a whole status record. Old values are compared before they are overwritten,
// announcements follow, and the general broadcast comes near the end, when the windows can read
// the finished status.
void OnStatusRecord(GameSession& session, const StatusRecordMsg& record) {
    static_assert(StatusRecordMsg::kScoreBlockSize == ScoreBlock::kSize,
                  "the record carries the whole block");
    StatusValues& status = session.Status();
    ScoreBlock& block = session.Scores();
    block.Assign(record.scoreBlock);
    // The combat manager takes its base values before anything else of the record.
    session.Windows().BroadcastScoreBlock(block.Bytes());
    // These copies keep what the loops below destroy: previousPosition is overwritten before the
    // last loop still has to know which counts were new.
    std::array<bool, 3> first{};
    std::array<std::int32_t, 3> previous{};
    for (std::size_t i = 0; i < status.standings.size(); ++i) {
        Standing& standing = status.standings[i];
        // A previous position of -1 marks a count not received before. It is announced as a first
        // count further down, and not as a change from -1.
        first[i] = standing.previousPosition == -1;
        previous[i] = first[i] ? record.counts[i].online : standing.previousPosition;
        standing.position = record.counts[i].online;
        standing.fieldSize = record.counts[i].total;
    }
    status.onlinePlayers = record.onlinePlayers;
    status.notificationMasks = record.masks;
    // The settings window shows the server's choices once it has them.
    status.setupReceived = true;
    // Only a rise is reported: going from 2 to 3 prints the line, while 3 to 3 or 3 to 1 stays
    // silent. The stored number is replaced afterwards for the next comparison.
    if (record.waiting > status.waitingMessages) {
        session.PrintLine("You have messages waiting. Go to the STATUS page to read them.", 0);
    }
    status.waitingMessages = record.waiting;
    // Changes are printed in this pass and first counts in the next, so a record with both lists
    // all changes first. Storing the count here gives the next record its base.
    for (std::size_t i = 0; i < status.standings.size(); ++i) {
        if (!first[i] && previous[i] != record.counts[i].online) {
            AnnounceOnlineChange(session, static_cast<std::int32_t>(i), record.counts[i].online, previous[i]);
        }
        status.standings[i].previousPosition = record.counts[i].online;
    }
    for (std::size_t i = 0; i < status.standings.size(); ++i) {
        if (first[i]) {
            AnnounceOnlineCount(session, static_cast<std::int32_t>(i), record.counts[i].online,
                                record.counts[i].total);
        }
    }
    status.noScore = !block.Scored();
    status.blocked = block.Blocked();
    status.downtime = record.value;
    status.shutdownReason = record.shutdownReason;
    status.shutdownMinutes = record.shutdownMinutes;
    status.sessionValue1 = record.sessionValue1;
    status.sessionValue2 = record.sessionValue2;
    // The -1 stays for as long as a shutdown is being announced; without one the record's value
    // replaces it in the else branch below.
    status.serverValues[0] = -1;
    // Both a time and a reason are required. Five minutes with a value of 10 prints "about 5
    // minutes" and adds "(estimated downtime 10 minutes)"; a value of 0 leaves the addition out.
    if (record.shutdownMinutes > 0 && record.shutdownReason != 0) {
        char warning[256];
        std::snprintf(warning, sizeof warning,
                      "WARNING: Server shutting down in about %ld minute%s because: %s",
                      static_cast<long>(record.shutdownMinutes), record.shutdownMinutes == 1 ? "" : "s",
                      GameSession::ErrorText(record.shutdownReason));
        std::string line = warning;
        if (record.value > 0) {
            char downtime[64];
            std::snprintf(downtime, sizeof downtime, " (estimated downtime %-ld minute%s)",
                          static_cast<long>(record.value), record.value == 1 ? "" : "s");
            line += downtime;
        }
        // The line is cut to 255 characters after the downtime is added, so a long reason can push
        // the downtime off the end.
        session.PrintLine(line.substr(0, 255), 2);
        if (AudioSeam* audio = session.Audio()) {
            audio->PlaySfx(1, kDefaultPlace, kDefaultPlace);
        }
    } else {
        status.serverValues[0] = record.value;
    }
    session.Windows().BroadcastStatusRecordTaken(block.Bytes());
    // Set after the broadcast, so a window that looks at this flag while being told of the first
    // record still finds it unset.
    status.scoreBlockReceived = true;
}

// The line is printed only for a real change during the game, but the windows are told each time,
// as the two status bits may have changed alone.
void OnWebVisibility(GameSession& session, const WebVisibilityMsg& bits, bool inRun) {
    StatusValues& status = session.Status();
    status.statusBitsKnown = true;
    status.statusBit0 = bits.bit0;
    status.statusBit1 = bits.bit1;
    // Has to be worked out before the next line stores the new value, or nothing would ever count
    // as changed.
    const bool changed = status.webVisible != bits.webVisible;
    status.webVisible = bits.webVisible;
    if (changed && inRun) {
        session.PrintLine(
            bits.webVisible ? "You are now visible on the web site" : "You are now invisible to the web site",
            0);
    }
    session.Windows().BroadcastOnlineStatus(session.OnlineStatus());
}

void OnServerValues(GameSession& session, const ServerValuesMsg& values) {
    // Both values are stored before either is broadcast, so a window told of the first can already
    // read the second.
    session.Status().serverValues = {values.first, values.second};
    session.Windows().BroadcastServerValue(0, values.first);
    session.Windows().BroadcastServerValue(1, values.second);
}

// Ends the wait begun by SendOneTimeRequest. A result below 100 clears the count and the score
// blocks; 100 or more counts as one more used attempt and leaves noScore and blocked alone.
void OnAttemptReply(GameSession& session, std::int32_t result) {
    StatusValues& status = session.Status();
    status.attemptPending = false;
    if (result < 100) {
        status.attemptCount = 0;
        status.attemptsExhausted = false;
        status.noScore = false;
        status.blocked = false;
        status.attemptResult = result;
        return;
    }
    // Tested before the count goes up: the reply that finds kMaxAttempts - 1 attempts on record is
    // the last, and its own result is replaced by the exhausted one.
    const bool last = status.attemptCount == kMaxAttempts - 1;
    ++status.attemptCount;
    if (last) {
        status.attemptResult = kAttemptsExhaustedResult;
        status.attemptsExhausted = true;
    } else {
        status.attemptResult = result;
    }
}

// The meaning of the event's a and b depends on its kind: size and type for an impact, a sound or
// system id, or the two halves of a target's id. The answer is true for unknown kinds too, which
// are only logged.
bool OnEffectEvent(GameSession& session, const EffectEventMsg& event) {
    EffectPlayer player(session, event);
    switch (event.kind) {
        case 0:
            PlayImpact(session, player, event);
            break;
        // These two kinds are accepted without any effect, which keeps them out of the
        // unknown-kind log.
        case 1:
        case 7:
            break;
        case 2:
            if (player.OnScreen()) {
                const std::int32_t sound = static_cast<std::int32_t>(event.a);
                // Ids below 30 are played flat and the rest at the event's place: 29.9 is cut to
                // 29 and stays flat.
                if (sound < 30) {
                    player.Sound2D(sound);
                } else {
                    player.Sound3D(sound);
                }
            }
            break;
        case 3:
            if (player.OnScreen()) {
                const std::int32_t which = static_cast<std::int32_t>(event.a);
                // Adds 0 or 1 to the base id, giving sound 32 or 33; other values are silent.
                if (which == 0 || which == 1) {
                    player.Sound3D(32 + which);
                }
            }
            break;
        case 4:
            if (player.OnScreen()) {
                player.Particles(1059);
                player.Particles(1060);
            }
            break;
        case 5:
        case 8:
            if (player.OnScreen()) {
                player.Beam(event.kind == 5 ? 1054 : 1055, true);
                // Plays at the event even if Beam found no target, while the beam's own sound is
                // heard at the target.
                player.Sound3D(36);
            }
            // Reported whether or not the event is on screen. The known square stands for the
            // theatre check as well as for valid coordinates.
            if (player.SquareKnown()) {
                const TheatrePosition where = player.Where();
                player.Theatre()->ReportEvent(1, &where, nullptr, -1, 0, -1, 0);
            }
            break;
        case 6:
            PlayMarked(player, {1023, 1041}, 35);
            break;
        case 9:
            PlayMarked(player, {1064}, 38);
            break;
        case 10:
            PlayMarked(player, {1053}, 40);
            break;
        case 14:
        case 98:
            if (player.OnScreen()) {
                // Here a carries the particle system's id itself; one that makes nothing is
                // skipped by Particles.
                player.Particles(static_cast<std::int32_t>(event.a));
            }
            break;
        case 15:
            if (player.OnScreen()) {
                player.Beam(1076, false);
            }
            break;
        default:
            ClientMessageLog::Log(core::TheLog(), kLogUnknownEffect, static_cast<std::uint32_t>(event.kind),
                                  "%ld unknown", static_cast<long>(event.kind));
            break;
    }
    return true;
}

// Changes no status itself; the stored bits are set when a visibility record arrives. A failed
// send is told to the player, unlike in the two functions below, which only return false.
bool SendStatusFlags(GameSession& session, bool bit0, bool bit1, bool webVisible) {
    if (!session.SendToServer(OnlineStatusMsg::Build(bit0, bit1, webVisible))) {
        session.PrintLine("Request could not be sent to server", 2);
        return false;
    }
    return true;
}

bool SendNotificationMasks(GameSession& session, std::int32_t mask1, std::int32_t mask2, std::int32_t mask3) {
    return session.SendToServer(NotificationSettingsMsg::Build(mask1, mask2, mask3));
}

// Allows one request at a time: until OnAttemptReply clears the pending flag, further calls return
// false without sending.
bool SendOneTimeRequest(GameSession& session) {
    StatusValues& status = session.Status();
    if (status.attemptPending) {
        return false;
    }
    if (!session.SendToServer(AttemptRequestMsg::Build(status.attemptCount))) {
        return false;
    }
    // Set only after a successful send; set any earlier, a failed send would block new requests
    // while no reply could come to clear it.
    status.attemptPending = true;
    return true;
}

}  // namespace client
