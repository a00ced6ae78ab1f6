/*
 * Keeps the player's conferences in step with the server. Requests go out through SendRequest,
 * which counts them; the server's events come in through OnConferenceEvent, which counts one off
 * and picks a handler by the event code. A request changes no member or invitee slot by itself:
 * the handlers do that when the event arrives, and then update the conference's window to match.
 * Titles and spoken lines take a separate path, SendText and ShowText, outside the count. An
 * invitation window moves from open_ to answered_ when it is answered and is destroyed later by
 * DeleteInvitationWindows.
 */
#include "client/windows/chat/ConferenceManager.h"

#include <algorithm>

#include "client/ingame/InGameHost.h"
#include "client/ingame/RootWindows.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/Widget.h"
#include "client/windows/chat/ChatHost.h"
#include "client/windows/chat/ConferenceWindow.h"
#include "client/world/ClientTheatre.h"
#include "core/ClientMessageLog.h"
#include "core/TextConvert.h"

namespace client {
namespace {

constexpr std::size_t kTextUnits = 255;

std::u16string Number(std::int64_t value) {
    return WidenAnsi(std::to_string(value));
}

// Counts UTF-16 code units: a text of 300 comes back as its first 255, a shorter one unchanged.
std::u16string Cut(std::u16string text) {
    if (text.size() > kTextUnits) {
        text.resize(kTextUnits);
    }
    return text;
}

// The component manager gets a plain pointer while a unique_ptr in this code keeps the ownership.
// Each window added here therefore has to go through RemoveFromDesktop before it is destroyed.
void AddToDesktop(Widget& window) {
    if (ComponentManager* manager = GetComponentManager()) {
        manager->AddChild(&window);
    }
}

void RemoveFromDesktop(Widget& window) {
    if (ComponentManager* manager = GetComponentManager()) {
        manager->RemoveChild(&window);
    }
}

}  // namespace

// The window is built and put on the desktop while the record is still outside conferences_. Code
// that runs during this construction cannot find the new record through FindConference.
Conference::Conference(std::int32_t conferenceId, ConferenceManager& manager)
    : id(conferenceId), window_(std::make_unique<ConferenceWindow>(manager, conferenceId)) {
    window_->SetMinimumSize(400, 160);
    window_->SetSize(400, 200);
    window_->SetOffset(0, 0);
    AddToDesktop(*window_);
    OpenInFront(*window_);
}

// The body runs before window_ is destroyed, so the window leaves the desktop while it is still a
// whole object.
Conference::~Conference() {
    RemoveFromDesktop(*window_);
}

ConferenceManager::ConferenceManager(ChatHost* host) : host_(host) {
    Reset(-1);
}

// Conference takes its own window off the desktop, but invitation windows have no such owner, so
// both lists of them are removed by hand before they are freed.
ConferenceManager::~ConferenceManager() {
    Reset(-1);
    DeleteInvitationWindows();
    for (const auto& window : open_) {
        RemoveFromDesktop(*window);
    }
    open_.clear();
}

// Clearing the list destroys each conference together with its window. Invitation windows are not
// touched, and an ownPlayerId of -1 stands for no player.
void ConferenceManager::Reset(std::int32_t ownPlayerId) {
    ownPlayerId_ = ownPlayerId;
    outstanding_ = 0;
    conferences_.clear();
}

// Returns false without sending when five requests are already waiting or there is no host. A true
// result means only that the record was sent; the outcome comes later as an event.
bool ConferenceManager::SendRequest(std::int32_t conference, ConferenceRequestKind kind,
                                    std::int32_t player) {
    if (outstanding_ >= kMaxOutstanding || host_ == nullptr) {
        return false;
    }
    const auto record = ConferenceRequestMsg::Build(kind, conference, player);
    if (!host_->Core().SendToServer(record)) {
        return false;
    }
    // Counted only after a successful send: a failed one gets no answer, and would otherwise hold
    // one of the five places.
    ++outstanding_;
    return true;
}

bool ConferenceManager::RequestNewConference() {
    // Neither a conference nor a target player exists yet, so both are -1.
    return SendRequest(-1, ConferenceRequestKind::New, -1);
}

bool ConferenceManager::Invite(std::int32_t player, std::int32_t conference) {
    return SendRequest(conference, ConferenceRequestKind::Invite, player);
}

// The list that holds the player decides the request: an invitee is uninvited, a member is kicked,
// and a player in neither list sends nothing. The player must be a real number, since -1 marks an
// empty slot. The slots stay as they are until OnRemoved hears from the server.
void ConferenceManager::RemovePlayer(std::int32_t player, std::int32_t conference) {
    const Conference* found = FindConference(conference);
    if (found == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < Conference::kSlots; ++i) {
        if (found->invitees[i] == player) {
            SendRequest(conference, ConferenceRequestKind::Uninvite, player);
            return;
        }
        if (found->members[i] == player) {
            SendRequest(conference, ConferenceRequestKind::Kick, player);
            return;
        }
    }
}

void ConferenceManager::CloseConference(std::int32_t conference) {
    SendRequest(conference, ConferenceRequestKind::Close, ownPlayerId_);
}

void ConferenceManager::LeaveConference(std::int32_t conference) {
    SendRequest(conference, ConferenceRequestKind::Leave, ownPlayerId_);
}

void ConferenceManager::AcceptInvitation(ConferenceInvitationWindow* window) {
    AnswerInvitation(window, true);
}

void ConferenceManager::DeclineInvitation(ConferenceInvitationWindow* window) {
    AnswerInvitation(window, false);
}

void ConferenceManager::AnswerInvitation(ConferenceInvitationWindow* window, bool accept) {
    // Each invitation is answered once: a second click finds it answered already.
    const auto open =
        std::find_if(open_.begin(), open_.end(), [window](const auto& w) { return w.get() == window; });
    if (open == open_.end()) {
        return;
    }
    SendRequest(window->GetConferenceId(),
                accept ? ConferenceRequestKind::Accept : ConferenceRequestKind::Decline, ownPlayerId_);
    // Moved rather than destroyed, so that the window object outlives the click that led here.
    // Moving the unique_ptr leaves the window at the same address, and the erase below drops only
    // the emptied pointer.
    answered_.push_back(std::move(*open));
    open_.erase(open);
}

bool ConferenceManager::SendText(std::u16string_view text, std::int32_t conference) {
    if (text.empty() || host_ == nullptr) {
        return false;
    }
    const std::vector<std::uint8_t> record = ConferenceTextMsg::BuildLine(conference, ownPlayerId_, text);
    return host_->Core().SendToServer(record);
}

bool ConferenceManager::OnConferenceText(const ConferenceTextMsg& text) {
    return ShowText(text.conference, text.kind, text.player, text.text);
}

// The result tells whether the text was accepted: an ignored kind counts as accepted, while an
// unknown kind or an unknown conference gives false.
bool ConferenceManager::ShowText(std::int32_t conference, std::int32_t kind, std::int32_t player,
                                 std::u16string_view text) {
    Conference* found = FindConference(conference);
    if (found == nullptr) {
        return false;
    }
    switch (kind) {
        case kConferenceTitle:
            // Only the record's copy is cut to 62 code units; the window is given the whole text.
            found->title = std::u16string(text.substr(0, Conference::kTitleChars));
            found->GetWindow().SetTitle(text);
            return true;
        case kConferenceLine:
            found->GetWindow().AddLine(text, player);
            return true;
        case kConferenceIgnored:
            return true;
        default:
            return false;
    }
}

// The pointer stays owned by conferences_. It survives insertions, because the vector moves only
// the unique_ptrs, but not the erase in OnClosed or a Reset.
Conference* ConferenceManager::FindConference(std::int32_t conference) const {
    for (const auto& record : conferences_) {
        if (record->id == conference) {
            return record.get();
        }
    }
    return nullptr;
}

bool ConferenceManager::AddToSlot(std::int32_t conference, std::int32_t player, bool invitee) {
    Conference* found = FindConference(conference);
    if (found == nullptr) {
        return false;
    }
    auto& slots = invitee ? found->invitees : found->members;
    // A slot of -1 is free and the first one is taken: adding 4 to {7, -1, 9, -1, -1, -1} gives
    // {7, 4, 9, -1, -1, -1}.
    const auto free = std::find(slots.begin(), slots.end(), -1);
    if (free == slots.end()) {
        return false;
    }
    *free = player;
    return true;
}

// Frees the slot without moving the others, so removing 4 from {7, 4, 9, -1, -1, -1} leaves 9 in
// the third place. False means that nothing changed, which the event handlers use to drop events
// that do not fit the record.
bool ConferenceManager::RemoveFromSlot(std::int32_t conference, std::int32_t player, bool invitee) {
    Conference* found = FindConference(conference);
    if (found == nullptr) {
        return false;
    }
    auto& slots = invitee ? found->invitees : found->members;
    const auto held = std::find(slots.begin(), slots.end(), player);
    if (held == slots.end()) {
        return false;
    }
    *held = -1;
    return true;
}

// Frees the answered windows only; those still waiting in open_ stay on the desktop.
void ConferenceManager::DeleteInvitationWindows() {
    for (const auto& window : answered_) {
        RemoveFromDesktop(*window);
    }
    answered_.clear();
}

bool ConferenceManager::IsPointerOverWindow() const {
    return std::any_of(conferences_.begin(), conferences_.end(),
                       [](const auto& record) { return record->GetWindow().HoldsPointer(); });
}

std::u16string ConferenceManager::Name(std::int32_t player) const {
    std::u16string name;
    if (host_ != nullptr) {
        host_->GetPlayerNameW(player, name);
    }
    // 47 code units are what the 48-unit buffer in TheatreName holds beside its terminator.
    return name.substr(0, 47);
}

std::u16string ConferenceManager::TheatreName(std::int32_t player) const {
    // Zero-filled, so that without a host or a theatre the result is an empty name.
    char16_t name[48] = {};
    if (ClientTheatre* theatre = host_ != nullptr ? host_->Core().Theatre() : nullptr) {
        theatre->GetPlayerNameW(player, name, 48);
    }
    return name;
}

void ConferenceManager::ConsoleLine(std::u16string_view text, std::uint32_t flags) const {
    if (host_ != nullptr) {
        host_->WriteChatLine(Cut(std::u16string(text)), -1, flags);
    }
}

bool ConferenceManager::OnConferenceEvent(const ConferenceEventMsg& event) {
    // Counted off before the checks below, so that an event that is then dropped still frees its
    // place. The server also sends events nobody asked for, such as invitations, and the floor of
    // 0 keeps those from driving the count negative.
    outstanding_ = std::max(0, outstanding_ - 1);
    if (host_ == nullptr || host_->Core().Theatre() == nullptr) {
        return false;
    }
    using Handler = void (ConferenceManager::*)(const ConferenceEventMsg&);
    static constexpr Handler kHandlers[] = {
        &ConferenceManager::OnFailed,   &ConferenceManager::OnCreated, &ConferenceManager::OnInvitation,
        &ConferenceManager::OnDeclined, &ConferenceManager::OnJoined,  &ConferenceManager::OnRemoved,
        &ConferenceManager::OnLeft,     &ConferenceManager::OnInvited, &ConferenceManager::OnClosed,
    };
    // Codes start at -1, the failure, so the table is shifted by one: -1 is row 0 (OnFailed), 0 is
    // row 1 (OnCreated) and 7 is row 8 (OnClosed). The order of the table must follow the codes. A
    // code outside it runs no handler but still returns true.
    const std::int32_t row = event.code + 1;
    if (row >= 0 && row < static_cast<std::int32_t>(std::size(kHandlers))) {
        (this->*kHandlers[row])(event);
    }
    return true;
}

void ConferenceManager::OnFailed(const ConferenceEventMsg& event) {
    std::u16string reason = WidenAnsi(host_->Core().ServerErrorText(event.error)).substr(0, kTextUnits);
    if (event.player >= 1) {
        reason += u" (target player was " + TheatreName(event.player) + u")";
    }
    // ConsoleLine cuts the whole line to 255 units again. The prefix takes 37, so a reason of 255
    // shows its first 218 and the player's name after it is lost.
    ConsoleLine(u"Conferencing command failed because: " + reason, 2);
}

void ConferenceManager::OnCreated(const ConferenceEventMsg& event) {
    if (Conference* known = FindConference(event.conference)) {
        // The same conference again: its record and window are taken as they are, with the owner given.
        known->owner = event.player;
        known->members[0] = event.player;
        known->GetWindow().SetOwner(event.player);
    } else if (conferences_.size() >= kMaxConferences) {
        // The limit applies to new conferences only, since a known one was handled above. The
        // return also skips the console line and the clean-up of answered invitations.
        core::ClientMessageLog::Log(core::TheLog(), kLogConferenceWindowsFull,
                                    static_cast<std::uint32_t>(event.conference), "conference %d dropped",
                                    static_cast<int>(event.conference));
        return;
    } else {
        auto record = std::make_unique<Conference>(event.conference, *this);
        record->owner = event.player;
        record->GetWindow().SetOwner(event.player);
        record->members[0] = event.player;
        // Goes in at the front, which keeps the newest-first order that FindConference relies on.
        conferences_.insert(conferences_.begin(), std::move(record));
    }
    const std::u16string owner = event.player == ownPlayerId_ ? u"you" : TheatreName(event.player);
    // Players see conference numbers from 1, so id 0 is shown as 1. Widening to 64 bits before
    // adding keeps the largest 32-bit id from overflowing.
    ConsoleLine(u"New conference " + Number(static_cast<std::int64_t>(event.conference) + 1) +
                    u" now active, owned by " + owner + u".",
                0);
    DeleteInvitationWindows();
}

// Needs an inviting player of 1 or more. Repeats are looked for in open_ only, so once an
// invitation is answered the same conference can ask again.
void ConferenceManager::OnInvitation(const ConferenceEventMsg& event) {
    if (event.player < 1) {
        return;
    }
    // One open invitation a conference: a repeated one is the same question.
    if (std::any_of(open_.begin(), open_.end(),
                    [&event](const auto& open) { return open->GetConferenceId() == event.conference; })) {
        return;
    }
    if (open_.size() >= kMaxOpenInvitations) {
        core::ClientMessageLog::Log(core::TheLog(), kLogConferenceWindowsFull,
                                    static_cast<std::uint32_t>(event.conference), "invitation to %d dropped",
                                    static_cast<int>(event.conference));
        return;
    }
    auto window = std::make_unique<ConferenceInvitationWindow>(*this, event.conference, event.player);
    window->SetSize(200, 100);
    if (ComponentManager* manager = GetComponentManager()) {
        // Centres the window: on a desktop of 1024 by 768, a window of 200 by 100 lands at 412,
        // 334. Without a component manager it gets no offset here.
        window->SetOffset((manager->GetWidth() - window->GetWidth()) / 2,
                          (manager->GetHeight() - window->GetHeight()) / 2);
    }
    AddToDesktop(*window);
    open_.push_back(std::move(window));
}

void ConferenceManager::OnDeclined(const ConferenceEventMsg& event) {
    // Removing the invitee is also the check: an unknown conference, or a player who was not
    // invited, ends the handler before any window changes.
    if (!RemoveFromSlot(event.conference, event.player, true)) {
        return;
    }
    DeleteInvitationWindows();
    if (Conference* found = FindConference(event.conference)) {
        found->GetWindow().RemoveInvitee(event.player);
        found->GetWindow().AddEventLine(event.player, u" declined an invitation to join the conference.");
    }
}

void ConferenceManager::OnJoined(const ConferenceEventMsg& event) {
    Conference* found = FindConference(event.conference);
    // A full conference: the player stays an invitee in the record and the window.
    if (found == nullptr ||
        std::find(found->members.begin(), found->members.end(), -1) == found->members.end()) {
        return;
    }
    // The result is not needed, as a player may join without an invitee slot. The free member slot
    // was confirmed before this line; otherwise the player could lose the invitee slot and gain
    // nothing, leaving the record and the window apart.
    RemoveFromSlot(event.conference, event.player, true);
    AddToSlot(event.conference, event.player, false);
    DeleteInvitationWindows();
    found->GetWindow().RemoveInvitee(event.player);
    found->GetWindow().AddMember(event.player);
    found->GetWindow().AddEventLine(event.player, u" joined the conference.");
}

void ConferenceManager::OnRemoved(const ConferenceEventMsg& event) {
    Conference* found = FindConference(event.conference);
    if (found == nullptr) {
        return;
    }
    // The member list is tried first, and the invitee list only if that fails. The flag then
    // selects the window list to update and the wording of both messages.
    const bool member = RemoveFromSlot(event.conference, event.player, false);
    if (!member && !RemoveFromSlot(event.conference, event.player, true)) {
        return;
    }
    ConferenceWindow& window = found->GetWindow();
    if (member) {
        window.RemoveMember(event.player);
        found->GetWindow().AddEventLine(event.player, u" was kicked from the conference.");
    } else {
        window.RemoveInvitee(event.player);
        found->GetWindow().AddEventLine(event.player, u" was uninvited from the conference");
    }
    // The player's own removal is also told in the console. The record and its window stay until
    // OnClosed or Reset removes them.
    if (event.player == ownPlayerId_) {
        const std::u16string by = u" by player " + Number(found->owner) + u" (" + Name(found->owner) + u")";
        ConsoleLine(member ? u"You were kicked from conference " + found->title + by + u"."
                           : u"You were uninvited from conference " + found->title + by,
                    0);
    }
}

void ConferenceManager::OnLeft(const ConferenceEventMsg& event) {
    if (!RemoveFromSlot(event.conference, event.player, false)) {
        return;
    }
    // Needs no null check: RemoveFromSlot succeeds only after finding this same conference.
    Conference* found = FindConference(event.conference);
    found->GetWindow().RemoveMember(event.player);
    found->GetWindow().AddEventLine(event.player, u" left the conference.");
}

void ConferenceManager::OnInvited(const ConferenceEventMsg& event) {
    // Fails when the conference is unknown or its six invitee slots are taken, and the window then
    // stays unchanged. Success also proves that the lookup below finds the record.
    if (!AddToSlot(event.conference, event.player, true)) {
        return;
    }
    Conference* found = FindConference(event.conference);
    found->GetWindow().AddInvitee(event.player);
    found->GetWindow().AddEventLine(event.player, u" was invited to join the conference.");
}

void ConferenceManager::OnClosed(const ConferenceEventMsg& event) {
    const auto found = std::find_if(conferences_.begin(), conferences_.end(),
                                    [&event](const auto& record) { return record->id == event.conference; });
    if (found == conferences_.end()) {
        return;
    }
    // Copied first, because the erase destroys the record and its title, and takes its window off
    // the desktop. The console line still needs the title afterwards.
    const std::u16string title = (*found)->title;
    conferences_.erase(found);
    ConsoleLine(u"Conference ID " + Number(static_cast<std::int64_t>(event.conference) + 1) + u" (called " +
                    title + u") is now closed.",
                0);
}

}  // namespace client
