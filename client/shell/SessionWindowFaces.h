/*
 * Declares four adapters that let windows work against small role interfaces instead of the whole
 * game session. Each is built around a GameSession reference and has no other state, so several
 * can stand over one session and see the same data. The session is not owned and must outlive the
 * adapters made from it.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "client/ingame/EighthHouseActions.h"
#include "client/ingame/FinderActions.h"
#include "client/ingame/ToolbarActions.h"
#include "client/windows/views/CombatManager.h"

namespace client {

// A declaration is enough because the classes below only bind a reference; the calls that need the
// full type are in the .cpp, so users of this header do not pull in GameSession.h.
class GameSession;

// The session's answers to the windows' role faces: each forwards to the
// session, which keeps the one implementation of every operation.

class SessionToolbarActions final : public ToolbarActions {
public:
    explicit SessionToolbarActions(GameSession& session) : session_(session) {}

    std::int32_t OnlineStatus() const override;
    bool SetOnlineStatus(std::int32_t status) override;
    void RequestDisconnect() override;
    void RequestQuit() override;

private:
    GameSession& session_;
};

class SessionFinderActions final : public FinderActions {
public:
    explicit SessionFinderActions(GameSession& session) : session_(session) {}

    bool FriendOperation(std::int32_t operation, std::int32_t player) override;
    std::optional<std::string> LookUpPlayerName(std::int32_t player) override;

private:
    GameSession& session_;
};

class SessionHouseActions final : public EighthHouseActions {
public:
    explicit SessionHouseActions(GameSession& session) : session_(session) {}

    bool RequestWaitingCount() override;
    std::optional<std::string> HelpText(std::int32_t id) const override;

private:
    GameSession& session_;
};

// Core hands out the session as an InGameHost, so code holding this face can still reach the full
// host interface.
class SessionCombat final : public CombatSession {
public:
    explicit SessionCombat(GameSession& session) : session_(session) {}

    InGameHost& Core() override;
    SelectionSet* Selection() override;
    bool SelectionGroupCommand(std::int32_t command) override;
    bool DetailViewCameraPoint(TheatrePosition& position, Vector3& lookAt) override;
    bool CameraToPoint(const TheatrePosition& position, const Vector3& lookAt) override;
    bool SquareRequested(std::int32_t squareX, std::int32_t squareY) const override;
    bool WorldLoaded(float& percent) const override;

private:
    GameSession& session_;
};

}  // namespace client
