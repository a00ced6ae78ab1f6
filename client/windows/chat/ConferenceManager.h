#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/windows/chat/ConferenceRecords.h"

namespace client {

// A conference or invitation past the windows' limit: logged and dropped.
inline constexpr std::uint32_t kLogConferenceWindowsFull = 0x2450;

class ChatHost;
class ConferenceInvitationWindow;
class ConferenceManager;
class ConferenceWindow;

// One conference the player takes part in, with its window.
class Conference {
public:
    static constexpr std::size_t kSlots = 6;
    // The title keeps size - 2 characters of its 64 code units.
    static constexpr std::size_t kTitleChars = 62;

    Conference(std::int32_t id, ConferenceManager& manager);
    ~Conference();
    Conference(const Conference&) = delete;
    Conference& operator=(const Conference&) = delete;

    ConferenceWindow& GetWindow() const { return *window_; }

    std::int32_t id;
    std::int32_t owner = -1;
    std::u16string title = u"Please wait...";
    std::array<std::int32_t, kSlots> members{-1, -1, -1, -1, -1, -1};
    std::array<std::int32_t, kSlots> invitees{-1, -1, -1, -1, -1, -1};

private:
    std::unique_ptr<ConferenceWindow> window_;
};

// The player's conferences: requests to the server (at most five waiting for
// an answer), the server's events and texts, and the windows they show in.
class ConferenceManager {
public:
    static constexpr std::int32_t kMaxOutstanding = 5;
    // The server's events open windows unasked: at most this many of each kind.
    static constexpr std::size_t kMaxConferences = 16;
    static constexpr std::size_t kMaxOpenInvitations = 8;

    explicit ConferenceManager(ChatHost* host);
    ~ConferenceManager();
    ConferenceManager(const ConferenceManager&) = delete;
    ConferenceManager& operator=(const ConferenceManager&) = delete;

    void Reset(std::int32_t ownPlayerId);
    bool SendRequest(std::int32_t conference, ConferenceRequestKind kind, std::int32_t player);
    bool RequestNewConference();
    bool Invite(std::int32_t player, std::int32_t conference);
    void RemovePlayer(std::int32_t player, std::int32_t conference);
    void CloseConference(std::int32_t conference);
    void LeaveConference(std::int32_t conference);
    void AcceptInvitation(ConferenceInvitationWindow* window);
    void DeclineInvitation(ConferenceInvitationWindow* window);
    bool SendText(std::u16string_view text, std::int32_t conference);
    bool OnConferenceEvent(const ConferenceEventMsg& event);
    bool OnConferenceText(const ConferenceTextMsg& text);
    bool ShowText(std::int32_t conference, std::int32_t kind, std::int32_t player, std::u16string_view text);
    Conference* FindConference(std::int32_t conference) const;
    bool AddToSlot(std::int32_t conference, std::int32_t player, bool invitee);
    bool RemoveFromSlot(std::int32_t conference, std::int32_t player, bool invitee);
    void DeleteInvitationWindows();
    void DropInvitations() { DeleteInvitationWindows(); }
    bool IsPointerOverWindow() const;

    std::int32_t OwnPlayerId() const { return ownPlayerId_; }
    std::int32_t Outstanding() const { return outstanding_; }
    ChatHost* Host() const { return host_; }
    const std::vector<std::unique_ptr<Conference>>& Conferences() const { return conferences_; }
    const std::vector<std::unique_ptr<ConferenceInvitationWindow>>& OpenInvitations() const { return open_; }
    const std::vector<std::unique_ptr<ConferenceInvitationWindow>>& AnsweredInvitations() const {
        return answered_;
    }

private:
    void AnswerInvitation(ConferenceInvitationWindow* window, bool accept);
    // The known name, or the display name with one name request.
    std::u16string Name(std::int32_t player) const;
    std::u16string TheatreName(std::int32_t player) const;
    void ConsoleLine(std::u16string_view text, std::uint32_t flags) const;
    void OnFailed(const ConferenceEventMsg& event);
    void OnCreated(const ConferenceEventMsg& event);
    void OnInvitation(const ConferenceEventMsg& event);
    void OnDeclined(const ConferenceEventMsg& event);
    void OnJoined(const ConferenceEventMsg& event);
    void OnRemoved(const ConferenceEventMsg& event);
    void OnLeft(const ConferenceEventMsg& event);
    void OnInvited(const ConferenceEventMsg& event);
    void OnClosed(const ConferenceEventMsg& event);

    ChatHost* host_;
    std::int32_t ownPlayerId_ = -1;
    std::int32_t outstanding_ = 0;
    // Newest first: lookups find the newest conference of an id.
    std::vector<std::unique_ptr<Conference>> conferences_;
    std::vector<std::unique_ptr<ConferenceInvitationWindow>> open_;
    std::vector<std::unique_ptr<ConferenceInvitationWindow>> answered_;
};

}  // namespace client
