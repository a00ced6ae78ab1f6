// How a chosen entry becomes an order, the three dialogs, and the replies
// that set the status line.
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "client/ingame/InGameHost.h"
#include "client/orders/MultiObjectOrderMsg.h"
#include "client/orders/PieLogCodes.h"
#include "client/orders/PieManager.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/SimpleTextEditDialogs.h"
#include "client/ui/TextField.h"
#include "client/world/ClientTheatre.h"
#include "core/ClientMessageLog.h"

#include "platform/base/Clock.h"

namespace client {
namespace {

// Text numbers handed to SetStatusText. Sending an order shows 1851 or, for a home island that is
// already set, 6; a later accepting reply shows 502 for object orders and 6 for the two island
// orders.
constexpr std::int32_t kTextOrderSent = 1851;
constexpr std::int32_t kTextOrderAccepted = 502;
constexpr std::int32_t kTextDone = 6;
constexpr std::int32_t kTextBadNumber = 1849;
// ResourceOrderValues lets an agent through only when the first bit is set and the second is
// clear.
constexpr std::uint32_t kFlagHoldsResources = 0x80;
constexpr std::uint32_t kFlagResourcesSealed = 0x800000;
// Inclusive upper bound for OnGateNumber. It lies below 2^24, where a float still holds each whole
// number exactly, so 10000000 passes and 10000001 does not.
constexpr float kGateNumberMost = 10000000.0f;

std::uint32_t Word(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// The integer becomes a float first, so 3 is sent as the bits of 3.0f. Whole numbers beyond 2^24
// may lose their low bits on the way: 16777217 arrives as 16777216.
std::uint32_t Word(std::int32_t value) {
    return Word(static_cast<float>(value));
}

// Converts from unsigned, so a mask with its top bit set stays positive. It has its own name
// because an unsigned argument to Word would be ambiguous between the float and the signed
// overload.
std::uint32_t MaskWord(std::uint32_t mask) {
    return Word(static_cast<float>(mask));
}

// The millisecond timer the drawing's flash reads too.
std::uint32_t Milliseconds() {
    return platform::clock().MilliTime();
}

// A plain decimal from the start of the text (blanks skipped, an optional
// sign, digits, one point); no number reads as 0. Hex, exponents, inf and
// nan are not numbers here.
float ReadDecimal(const char* text) {
    while (*text == ' ' || *text == '\t') {
        ++text;
    }
    const char* start = text;
    const char* end = text;
    if (*end == '+' || *end == '-') {
        ++end;
    }
    bool digits = false;
    while (*end >= '0' && *end <= '9') {
        ++end;
        digits = true;
    }
    if (*end == '.') {
        ++end;
        while (*end >= '0' && *end <= '9') {
            ++end;
            digits = true;
        }
    }
    // A lone sign or point, or an empty text, ends here as 0.
    if (!digits) {
        return 0.0f;
    }
    // Only the scanned span is copied, so strtof never sees what follows it: "1e5" reads as 1 and
    // "0x10" as 0.
    const std::string number(start, end);
    return std::strtof(number.c_str(), nullptr);
}

}  // namespace

// Packs one leg into a whole number carried as a float: island in bits 0-12, resources from bit
// 13, amount from bit 19, flag in bit 23. Island 5, resources 3, amount 2 with the flag set give
// 8388608 + 1048576 + 24576 + 5 = 9461765. Only the island is masked, so resources must fit 6 bits
// and amount 4 or they spill into the next field. Within those widths the total stays under 2^24
// and the float is exact.
float PackRouteLeg(std::int32_t island, std::uint32_t resources, std::int32_t amount, bool flag,
                   std::int32_t mode, std::uint32_t& modeCode) {
    // The mode is not part of the packed leg; it goes back to the caller for the route header,
    // with everything other than 0 and 1 folded into 2.
    modeCode = mode == 0 ? 0u : mode == 1 ? 1u : 2u;
    std::uint32_t packed = static_cast<std::uint32_t>(amount) << 19 | resources << 13 |
                           (static_cast<std::uint32_t>(island) & 0x1fffu);
    if (flag) {
        packed |= 0x800000u;
    }
    return static_cast<float>(packed);
}

// Raises the flag that makes ExecuteOrder skip further object orders until OnObjectOrderReply
// lowers it. Passing statusIsError_ back in leaves the error state of the status line as it was.
void PieManager::MarkObjectOrderSent() {
    SetStatusText(kTextOrderSent, statusIsError_);
    objectOrderPending_ = true;
}

// The result says only that the index named an entry, not that an order went out; failures show in
// the status line or leave the pending flags down. The index and time are recorded before the
// range check, so a rejected index is remembered too.
bool PieManager::ExecuteOrder(std::int32_t index, std::int32_t island, AgentId target) {
    DropActiveEntry();
    lastExecutedEntry_ = index;
    lastExecutedTime_ = Milliseconds();
    if (index < 0 || index >= entryCount_) {
        return false;
    }
    const PieEntry entry = entries_[static_cast<std::size_t>(index)];
    switch (entry.kind) {
        case pie_kind::kContactOwner: {
            std::int32_t owner = -1;
            // Kind 0 takes the owner from the island, kind 1 from the single selected agent, and
            // other kinds find none. A missing world, island, agent or host all end in the same
            // message.
            if (menuKind_ == 0) {
                const Island* found = world_ != nullptr ? world_->GetIsland(islandIndex_) : nullptr;
                owner = found != nullptr ? found->Owner() : -1;
            } else if (const Agent* agent = menuKind_ == 1 ? OneSelectedAgent() : nullptr) {
                owner = agent->Owner();
            }
            if (owner != -1 && host_ != nullptr) {
                host_->Core().ActivateChat(owner, true);
            } else {
                SetStatus("Can't find owner!", true);
            }
            break;
        }
        case pie_kind::kObjectOrder:
            // The pending test comes first, so while a reply is awaited ObjectOrder does not run
            // and cannot overwrite the status line.
            if (!objectOrderPending_ && ObjectOrder(entry, island, target)) {
                MarkObjectOrderSent();
            }
            break;
        case pie_kind::kIslandFlagOff:
        case pie_kind::kIslandFlagOn:
            // Island flag orders have a pending flag of their own, so they neither wait for object
            // orders nor hold them up. Both directions share it.
            if (!islandFlagOrderPending_ && world_ != nullptr &&
                world_->SetIslandFlag(islandIndex_, entry.kind == pie_kind::kIslandFlagOn ? 1 : 0)) {
                islandFlagOrderPending_ = true;
                SetStatusText(kTextOrderSent, statusIsError_);
            }
            break;
        case pie_kind::kHomeIsland:
            if (homeIslandOrderPending_) {
                break;
            }
            // When the island is already the home island nothing needs sending, so success is
            // shown at once and no pending flag is raised. An index of -1 never counts as a match.
            if (host_ != nullptr && islandIndex_ != -1 && host_->Core().HomeIsland() == islandIndex_) {
                SetStatusText(kTextDone, false);
            } else if (world_ != nullptr && world_->RequestIsland(islandIndex_)) {
                homeIslandOrderPending_ = true;
                SetStatusText(kTextOrderSent, statusIsError_);
            }
            break;
        case pie_kind::kDropMarker: {
            const Agent* agent = OneSelectedAgent();
            TheatrePosition position;
            if (agent != nullptr && agent->GetTheatrePosition(&position) &&
                world_->AddMarker(&position, 0, nullptr, 0)) {
                SetStatus("Marker dropped", statusIsError_);
                if (host_ != nullptr) {
                    host_->EnableMarkerFilter();
                }
            } else {
                SetStatus("Error dropping marker", true);
            }
            break;
        }
        case pie_kind::kHelpPage:
            if (host_ != nullptr) {
                // For this kind the entry's order field is the argument for the help page, not an
                // order code.
                host_->Core().ShowHelpPage(entry.order);
            }
            break;
        case pie_kind::kIslandDetails:
            if (host_ != nullptr && host_->Core().ShowIslandDetails(islandIndex_)) {
                SetStatusText(kTextDone, false);
            }
            break;
        default:
            core::ClientMessageLog::Log(core::TheLog(), kLogPieBadKind, 0, "command %ld",
                                        static_cast<long>(entry.kind));
            break;
    }
    return true;
}

// The values of the resource orders: false (and the reason in the status
// line) when nothing may be sent.
bool PieManager::ResourceOrderValues(const PieEntry& entry, AgentId target, std::uint32_t& resource) {
    // Looks the target up afresh and refuses one that is gone, lacks the resource flag or has the
    // sealed flag.
    const Agent* agent = world_ != nullptr && !target.IsNone() ? world_->FindAgent(target) : nullptr;
    if (agent == nullptr || (agent->Flags() & kFlagHoldsResources) == 0 ||
        (agent->Flags() & kFlagResourcesSealed) != 0) {
        SetStatus("Target has no resources!", true);
        return false;
    }
    // Order 34 sends its param unchanged. The other orders send param 1 or 2 as -1 or -2, which
    // cannot be mistaken for a resource index since those start at 0; any other param falls back
    // to the panel's first chosen resource.
    if (entry.order == 34) {
        resource = Word(entry.param);
    } else if (entry.param == 1 || entry.param == 2) {
        resource = Word(-entry.param);
    } else {
        const std::int32_t chosen = transferPanel_->FirstChosenResource();
        if (chosen < 0 || chosen >= kResourceCount) {
            SetStatus("No resource selected!", true);
            return false;
        }
        resource = Word(chosen);
    }
    return true;
}

bool PieManager::ObjectOrder(const PieEntry& entry, std::int32_t island, AgentId target) {
    const std::uint32_t slot = Word(target.id);
    const std::uint32_t check = Word(target.rev);
    const std::uint32_t param = Word(entry.param);
    const std::uint32_t none = Word(0.0f);
    switch (entry.order) {
        case 0:
            return SendOrder(0, Word(island), none, none, none, none, false);
        case 1:
        case 18:
        case 23:
        case 26:
        case 41:
        case 53:
            return SendOrder(entry.order, slot, check, param, none, none, false);
        // The angle is sent as its sine and cosine, in that order, so angle 0 gives 0 and 1.
        case 2:
            return SendOrder(2, Word(std::sin(drawn_.pickAngle)), Word(std::cos(drawn_.pickAngle)),
                             Word(drawn_.pickValue), none, none, false);
        case 3:
        case 4:
        case 31: {
            // Indexed by the drawn option: choice 3 sends 31, while choice 2 maps to -1 and sends
            // nothing. A choice of -1 keeps the entry's own code, and values outside the table are
            // refused before indexing.
            static constexpr std::int32_t kOptionCodes[] = {4, 3, -1, 31, 40, 45, 46, 38};
            const std::int32_t choice = drawn_.optionChoice;
            std::int32_t code = entry.order;
            if (choice >= 0 && choice < 8) {
                code = kOptionCodes[choice];
            } else if (choice != -1) {
                return false;
            }
            return code != -1 && SendOrder(code, none, none, none, none, none, false);
        }
        case 5:
        case 13:
        case 16:
        case 22:
        case 34: {
            std::uint32_t resource = 0;
            return ResourceOrderValues(entry, target, resource) &&
                   SendOrder(entry.order, slot, check, resource, none, none, false);
        }
        case 56: {
            if (world_ == nullptr || target.IsNone() || world_->FindAgent(target) == nullptr) {
                SetStatus("Bad target!", true);
                return false;
            }
            // Called only for its checks and messages; the value it fills in is dropped, because
            // this order takes its resources as a mask from the panel.
            std::uint32_t resource = 0;
            if (!ResourceOrderValues(PieEntry{.order = 5}, target, resource)) {
                return false;
            }
            if (!transferPanel_->IsShown()) {
                statusIsError_ = true;
                return false;
            }
            // Must be extended: the amount is the fourth value, and the short form for a single
            // object carries three.
            return SendOrder(56, slot, check, MaskWord(transferPanel_->ChosenResources()),
                             Word(transferPanel_->Amount()), none, true);
        }
        case 6:
        case 7:
        case 19:
        case 21:
        case 27:
        case 35:
        case 37:
        case 38:
        case 39:
            return SendOrder(entry.order, none, none, none, none, none, false);
        case 8:
        case 10:
        case 14:
        case 15:
        case 32:
            return SendOrder(entry.order, param, none, none, none, none, false);
        case 9:
            // One entry serves both states: code 10 while an operation is running, code 9
            // otherwise.
            return SendOrder(drawn_.operationRunning ? 10 : 9, none, none, none, none, none, false);
        case 11:
            return SendOrder(11, (entry.mode & pie_mode::kIsland) != 0 ? Word(island) : none, none, none,
                             none, none, false);
        case 12:
            // Param 2 puts the island in the second value, param 1 sends the stored package and
            // island, and both set the third value to 1. Any other param sends all zeros.
            if (entry.param == 2) {
                return SendOrder(12, none, Word(island), Word(1.0f), none, none, false);
            }
            if (entry.param == 1) {
                return SendOrder(12, Word(colonyPackage_), Word(colonyIsland_), Word(1.0f), none, none,
                                 false);
            }
            return SendOrder(12, none, none, none, none, none, false);
        case 17:
            return SendOrder(17, Word(island), Word(3000.0f), none, none, none, false);
        case 20:
            return SendOrder(20, Word(codeValues_[0]), Word(codeValues_[1]), Word(codeValues_[2]), none, none,
                             false);
        case 33:
            return SendOrder(33, Word(pickedA_), Word(pickedB_), Word(pickedC_), none, none, false);
        case 36:
            return SendRoute();
        case 52:
            return SendOrder(52, slot, check, MaskWord(receiverResources_), none, none, false);
        case 54:
            return SendOrder(54, Word(packageClass_), param, none, none, none, false);
        default:
            return false;
    }
}

// Fills the five values of order 36 with four packed legs and a header. The header holds repeat in
// its low byte, two mode bits per leg above that, and the leg count from bit 16. Two legs with
// modes 1 and 2 and repeat 1 give 0x20000 + 0x4000 + 0x2000 + 1 = 0x26001.
bool PieManager::SendRoute() {
    if (route_.legCount < 1 || route_.legCount > PieRoute::kMaxLegs) {
        if (host_ != nullptr) {
            host_->Core().PrintLine("Error processing trading route! Unexpected island count.", 2);
        }
        return false;
    }
    std::array<std::uint32_t, PieRoute::kMaxLegs> legs{};
    std::uint32_t header = static_cast<std::uint32_t>(route_.repeat) & 0xffu;
    for (std::int32_t i = 0; i < PieRoute::kMaxLegs; ++i) {
        const auto leg = static_cast<std::size_t>(i);
        if (i >= route_.legCount) {
            // Unused legs are marked with -1, which no packed leg can equal because packing starts
            // from an unsigned number.
            legs[leg] = Word(-1.0f);
            continue;
        }
        std::uint32_t modeCode = 0;
        legs[leg] = Word(PackRouteLeg(route_.island[leg], route_.resources[leg], route_.amount[leg],
                                      route_.flag[leg], route_.mode[leg], modeCode));
        // Leg 0's mode code sits highest: bits 14-15, leg 3's in bits 8-9.
        header |= modeCode << (14 - 2 * i);
    }
    header |= static_cast<std::uint32_t>(route_.legCount) << 16;
    // Extended, since a single selected object would otherwise lose the fourth leg and the header.
    return SendOrder(36, legs[0], legs[1], legs[2], legs[3], MaskWord(header), true);
}

// Sends to the current selection and returns false when it is empty or there is no world. One
// object is addressed through the world; several share one record that goes through the host. The
// extended flag matters only for one object, where the short form drops value4 and value5; the
// shared record takes all five regardless.
bool PieManager::SendOrder(std::int32_t code, std::uint32_t value1, std::uint32_t value2,
                           std::uint32_t value3, std::uint32_t value4, std::uint32_t value5, bool extended) {
    const std::int32_t count = selection_.Count();
    if (count <= 0 || world_ == nullptr) {
        return false;
    }
    const auto command = static_cast<std::uint32_t>(code);
    if (count == 1) {
        AgentId object;
        selection_.First(selection_.Current(), object);
        if (extended) {
            const std::uint32_t values[5] = {value1, value2, value3, value4, value5};
            return world_->SendEAgentCMD(object, command, values);
        }
        return world_->SendAgentCMD(object, command, value1, value2, value3);
    }
    // Has to come before Build, which reads the refs that pruning leaves behind.
    selection_.Prune(selection_.Current());
    const auto record =
        MultiObjectOrderMsg::Build(selection_.Current().refs, code, {value1, value2, value3, value4, value5});
    return host_ != nullptr && host_->Core().SendToServer(record);
}

// True means the click landed on an order target, even if sending then failed; false leaves the
// click unused. The three targets send orders 1, 0 and 15 without going through a menu entry.
bool PieManager::RightClickOrder() {
    const std::uint32_t none = Word(0.0f);
    bool sent = false;
    switch (drawn_.hitCode) {
        case kHitObjectTarget:
            // An object that is itself selected is no target, so the selection is never ordered
            // onto one of its own members.
            if (selection_.Contains(drawn_.hoverObject)) {
                return false;
            }
            sent = SendOrder(1, Word(drawn_.hoverObject.id), Word(drawn_.hoverObject.rev), none, none, none,
                             false);
            break;
        case kHitIslandTarget:
            sent = SendOrder(0, Word(drawn_.hoverIsland), none, none, none, none, false);
            break;
        case kHitStopTarget:
            sent = SendOrder(15, none, none, none, none, none, false);
            break;
        default:
            return false;
    }
    // Unlike ExecuteOrder, which records each attempt, the entry and time are stored here only
    // after a successful send.
    if (sent) {
        MarkObjectOrderSent();
        lastExecutedEntry_ = drawn_.hoverEntry;
        lastExecutedTime_ = Milliseconds();
    }
    return true;
}

// The field is recognised by its address among the three dialogs, so all three must exist before
// any is dereferenced. Focus is released before the matching handler hides its dialog.
void PieManager::OnEnter(TextField* field) {
    if (!renameDialog_ || !gateNumberDialog_ || !gateCodeDialog_) {
        return;
    }
    if (ComponentManager* manager = GetComponentManager()) {
        manager->SetFocus(nullptr);
    }
    if (field == &renameDialog_->GetField()) {
        OnRename();
    } else if (field == &gateNumberDialog_->GetField()) {
        OnGateNumber();
    } else if (field == &gateCodeDialog_->GetField()) {
        OnGateCode();
    }
}

void PieManager::OnRename() {
    renameDialog_->Show(false);
    // The agent is looked up again by its stored id, as it may have gone while the dialog was
    // open; in that case the typed name is dropped. An unchanged name sends nothing.
    Agent* agent = world_ != nullptr && !renameTarget_.IsNone() ? world_->FindAgent(renameTarget_) : nullptr;
    if (agent == nullptr) {
        return;
    }
    const std::string& text = renameDialog_->GetAnsiText();
    if (text != agent->GetName()) {
        world_->RenameAgent(renameTarget_, text.c_str());
    }
}

void PieManager::OnGateNumber() {
    gateNumberDialog_->Show(false);
    DropActiveEntry();
    const float number = ReadDecimal(gateNumberDialog_->GetAnsiText().c_str());
    // Text without a number reads as 0 and is refused here along with negatives. A digit string
    // too long for a float becomes infinity and fails the upper bound.
    if (!(number > 0.0f) || number > kGateNumberMost) {
        SetStatusText(kTextBadNumber, true);
        return;
    }
    // Goes to the agent stored for this dialog rather than the current selection, with the number
    // in the second value. The pending flag is raised only if the send succeeds.
    if (world_ != nullptr && !gateNumberTarget_.IsNone() && world_->FindAgent(gateNumberTarget_) != nullptr &&
        world_->SendAgentCMD(gateNumberTarget_, 43, Word(0.0f), Word(number), Word(0.0f))) {
        MarkObjectOrderSent();
    }
}

// Reads three numbers around the first colon and the first dash. For "12:34-56" the colon is at 2
// and the dash at 5, and since ReadDecimal stops at each separator the values are 12, 34 and 56.
void PieManager::OnGateCode() {
    gateCodeDialog_->Show(false);
    DropActiveEntry();
    const std::string text = gateCodeDialog_->GetAnsiText();
    const std::size_t colon = text.find(':');
    const std::size_t dash = text.find('-');
    if (colon == std::string::npos || dash == std::string::npos) {
        SetStatusText(kTextBadNumber, true);
        return;
    }
    const float first = ReadDecimal(text.c_str());
    // With the colon as the last character this points at the terminating zero, which reads as 0;
    // a part left blank is therefore sent as 0.
    const float second = ReadDecimal(text.c_str() + colon + 1);
    const float third = ReadDecimal(text.c_str() + dash + 1);
    if (world_ != nullptr && !gateCodeTarget_.IsNone() && world_->FindAgent(gateCodeTarget_) != nullptr &&
        world_->SendAgentCMD(gateCodeTarget_, 42, Word(first), Word(second), Word(third))) {
        MarkObjectOrderSent();
    }
}

// The text is used only for a refusal. The pending flag drops either way, or a refused order would
// block later ones in ExecuteOrder, and the construction panel is told the outcome as well.
bool PieManager::OnObjectOrderReply(bool accepted, std::string_view text) {
    if (accepted) {
        SetStatusText(kTextOrderAccepted, false);
    } else {
        SetStatus(text, true);
    }
    objectOrderPending_ = false;
    constructionPanel_->OnOrderReply(accepted);
    return true;
}

bool PieManager::OnIslandFlagOrderReply(bool accepted, std::string_view text) {
    if (accepted) {
        SetStatusText(kTextDone, false);
    } else {
        SetStatus(text, true);
    }
    // Lowered on refusal too, so that the flag can be tried again from the menu.
    islandFlagOrderPending_ = false;
    return true;
}

// Answers the home island request made in ExecuteOrder and frees its pending flag whatever the
// outcome.
bool PieManager::OnIslandOrderReply(bool accepted, std::string_view text) {
    if (accepted) {
        SetStatusText(kTextDone, false);
    } else {
        SetStatus(text, true);
    }
    homeIslandOrderPending_ = false;
    return true;
}

}  // namespace client
