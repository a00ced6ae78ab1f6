/*
 * Draws, picks from and silences the contents of one grid square at a time. Drawing walks the
 * square's islands and then its agents, updating each, and the nearest pointer hit over both lists
 * ends up in the caller's pick. Two more walks stop the sounds or the effects of the same lists,
 * and a shared stopwatch supplies a looping pulse time.
 */
#include <numbers>

#include "client/world/ClientTheatre.h"

namespace client {

namespace {

// A null pick means the caller wants no picking. The comparison is strict, so of two hits at equal
// distance the first found stays, and islands are tested before agents.
void Nearer(std::optional<ClientTheatre::SquarePick>* pick, const ClientTheatre::SquarePick& hit) {
    if (pick != nullptr && (!pick->has_value() || hit.distance < (*pick)->distance)) {
        *pick = hit;
    }
}

}  // namespace

double ClientTheatre::PulseSeconds() {
    // Ten full turns of a sine taken on the seconds, about 62.8, so a wave such as sin(t) meets
    // the restart at nearly the phase it left off.
    constexpr double kPeriod = 20.0 * std::numbers::pi;
    if (!pulse_.IsRunning()) {
        pulse_.Start();
    }
    if (pulse_.Seconds() > kPeriod) {
        pulse_.Restart();
    }
    return pulse_.Seconds();
}

bool ClientTheatre::DrawSquareObjects(std::int32_t square, float pointerX, float pointerY, AgentId highlight,
                                      std::uint32_t drawValue, std::optional<SquarePick>* pick) {
    GridSquare* cell = Square(square);
    if (cell == nullptr) {
        return false;
    }
    if (pick != nullptr) {
        pick->reset();
    }
    const bool pointer = pointerX >= 0.0f;
    for (Island* island = cell->islands.Front(); island != nullptr; island = cell->islands.Next(island)) {
        island->UpdateEffects(true);
        island->QueueDraw();
        float distance = 0.0f;
        if (pointer && island->Intersect(pointerX, pointerY, distance)) {
            Nearer(pick, SquarePick{false, AgentId{0, AgentId::kNone}, island->Index(), distance});
        }
    }
    for (Agent* agent = cell->agents.Front(); agent != nullptr; agent = cell->agents.Next(agent)) {
        const AgentId id = agent->Id();
        // Hidden agents get their frame update too; the skip below only keeps them from drawing
        // links and being picked.
        agent->UpdateFrame(id.id == highlight.id && id.rev == highlight.rev, drawValue);
        agent->SetInView(!agent->Hidden());
        if (agent->Hidden()) {
            continue;
        }
        if ((agent->Flags() & Agent::kFlagLinks) != 0) {
            agent->DrawLinks(*this);
        }
        float distance = 0.0f;
        if (pointer && agent->Intersect(pointerX, pointerY, distance)) {
            Nearer(pick, SquarePick{true, id, -1, distance});
        }
    }
    return true;
}

void ClientTheatre::StopSquareSounds(std::int32_t square) {
    GridSquare* cell = Square(square);
    if (cell == nullptr) {
        return;
    }
    for (Island* island = cell->islands.Front(); island != nullptr; island = cell->islands.Next(island)) {
        island->StopSounds();
    }
    for (Agent* agent = cell->agents.Front(); agent != nullptr; agent = cell->agents.Next(agent)) {
        agent->StopSounds();
    }
}

void ClientTheatre::StopSquareEffects(std::int32_t square) {
    GridSquare* cell = Square(square);
    if (cell == nullptr) {
        return;
    }
    for (Island* island = cell->islands.Front(); island != nullptr; island = cell->islands.Next(island)) {
        island->UpdateEffects(false);
    }
    for (Agent* agent = cell->agents.Front(); agent != nullptr; agent = cell->agents.Next(agent)) {
        agent->StopEffects();
    }
}

}  // namespace client
