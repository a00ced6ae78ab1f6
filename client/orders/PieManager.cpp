// The menu's life, its entries and its input.
#include "client/orders/PieManager.h"
#include "client/ingame/InGameHost.h"

#include <cmath>
#include <cstdio>

#include "client/ingame/RootWindows.h"
#include "client/orders/PieLogCodes.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/HelpPageIds.h"
#include "client/ui/SimpleTextEditDialogs.h"
#include "client/ui/UiRenderer.h"
#include "client/world/ClientTheatre.h"
#include "core/ClientMessageLog.h"
#include "core/LanguageDatabase.h"

namespace client {
namespace {

// The cleared reference for stored objects such as focusObject_ and lastClicked_.
constexpr AgentId kNoObject{0, AgentId::kNone};

constexpr std::array<std::uint32_t, 5> kBlue{0x80003070u, 0xff00d0ffu, 0xff0048d0u, 0xff003070u, 0xff0058e0u};
constexpr std::array<std::uint32_t, 5> kPurple{0x80a800b8u, 0xffff88ffu, 0xffd06088u, 0xff881098u,
                                               0xffe040e0u};
constexpr std::array<std::uint32_t, 5> kGreen{0x80006000u, 0xff60f000u, 0xff00a048u, 0xff005800u,
                                              0xff008800u};

constexpr const char* kBitsTexture = "Assets\\Textures\\piemenu_bits2.png";

constexpr std::int32_t kTextChooseOrder = 814;
constexpr std::int32_t kTextRenameTitle = 325;
constexpr std::int32_t kTextGateNumberTitle = 1462;
constexpr std::int32_t kTextGateCodeTitle = 1463;
constexpr std::int32_t kTextNoTravelRange = 1465;

// Builder kinds 0..5 of the classes that build.
constexpr std::int32_t kBuilderClasses[] = {50, 64, 52, 66, 100, 118};
// Classes of the objects that receive resources on an island.
constexpr std::int32_t kReceiverClasses[] = {95, 96};
// Measured in the units of GetPosition, in a straight line over all three axes; a distance of
// exactly 60 still counts.
constexpr float kReceiverReach = 60.0f;

// Builds a dialog that starts hidden and hangs in the root window. The caller owns the pointer,
// but because of AddToRoot it must be removed through DestroyInRoot, as the destructor does. The
// listener must outlive the dialog.
std::unique_ptr<SimpleTextEditDialogs> MakeDialog(TextFieldListener* listener, bool numeric,
                                                  std::int32_t maxLength) {
    auto dialog = std::make_unique<SimpleTextEditDialogs>();
    dialog->SetPrompt("", numeric, maxLength);
    dialog->Show(false);
    dialog->AddListener(listener);
    AddToRoot(*dialog);
    return dialog;
}

void HideDialog(SimpleTextEditDialogs* dialog) {
    if (dialog != nullptr) {
        dialog->Show(false);
    }
}

bool Shown(const SimpleTextEditDialogs* dialog) {
    return dialog != nullptr && dialog->IsVisible();
}

// A panel that could not build all its parts is logged and replaced by a hidden one.
template <typename Panel>
std::unique_ptr<Panel> BuiltOr(std::unique_ptr<Panel> panel, std::unique_ptr<Panel> (*hidden)(),
                               const char* name) {
    // A null panel is replaced without a log line, while one that failed to build is logged and
    // destroyed first. The class relies on this: it calls constructionPanel_ and transferPanel_
    // without testing them for null.
    if (panel && !panel->Built()) {
        core::ClientMessageLog::Log(core::TheLog(), kLogPieNoWidget, 0, "%s", name);
        panel.reset();
    }
    return panel ? std::move(panel) : hidden();
}

float Distance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// Takes over both panels and creates the three dialogs hidden, with this object as their listener.
// Their limits are 20 characters for the gate code, 7 for the gate number (numeric) and 48 for the
// name.
PieManager::PieManager(std::unique_ptr<PieConstructionPanel> construction,
                       std::unique_ptr<PieTransferPanel> transfer)
    : constructionPanel_(
          BuiltOr(std::move(construction), &MakeHiddenConstructionPanel, "PieConstructionManager()")),
      transferPanel_(BuiltOr(std::move(transfer), &MakeHiddenTransferPanel, "PieResourceTransfer()")) {
    SetColourScheme(1);
    gateCodeDialog_ = MakeDialog(this, false, 20);
    gateNumberDialog_ = MakeDialog(this, true, 7);
    renameDialog_ = MakeDialog(this, false, 48);
}

// The dialogs were added to the root window, so they leave through DestroyInRoot before their
// pointers go.
PieManager::~PieManager() {
    HoldBitsTexture(false);
    DestroyInRoot(gateCodeDialog_);
    DestroyInRoot(gateNumberDialog_);
    DestroyInRoot(renameDialog_);
}

// Binds the menu to a world and host, or detaches it with a null world. The pointers are set first
// because the selection, the panel context and Close depend on them.
void PieManager::Attach(ClientTheatre* world, PieHost* host, std::int32_t ownPlayer) {
    world_ = world;
    host_ = host;
    ownPlayer_ = ownPlayer;
    // -1 is the number that stands for no own player.
    hasOwnPlayer_ = ownPlayer != -1;
    islandIndex_ = -1;
    menuKind_ = -1;
    selection_.Init(world, ownPlayer);
    // The panels get a pointer to the selection only while there is a world to look its objects up
    // in.
    const PiePanelContext context{world, host, world != nullptr ? &selection_ : nullptr};
    constructionPanel_->Attach(context);
    transferPanel_->Attach(context);
    // The sheet is loaded with the game's world, when the display is up, and let go with it.
    HoldBitsTexture(world != nullptr);
    if (world_ != nullptr && host_ != nullptr) {
        Close();
    }
    // The scanner's size and zoom are reset here and not in Close, so they survive closing and
    // reopening the menu in one world.
    scannerEnlarged_ = true;
    scannerScale_ = 1.0f;
    drawn_.pointerOverMenu = false;
    drawn_.pointerOverScanner = false;
}

// Repeated calls with the same value do nothing, so the sheet is loaded once and released once. A
// failed load leaves bitsLoaded_ false, and the next Attach with a world tries again.
void PieManager::HoldBitsTexture(bool hold) {
    if (hold == bitsLoaded_) {
        return;
    }
    if (!hold) {
        (void)TheUiRenderer().Release(bitsTexture_);
        bitsTexture_ = kNoResource;
        bitsLoaded_ = false;
        return;
    }
    ResourceHandle handle;
    if (!TheUiRenderer().LoadTexture(handle, kBitsTexture, false, false, false, 0, 0)) {
        Log(kLogPieNoTexture, "bits failed; some stuff may be odd");
        return;
    }
    bitsTexture_ = handle;
    bitsLoaded_ = true;
}

// Returns the menu to its closed state, with selection, focus, entries, panels and dialogs all
// dropped. Route and picker values are not touched here; ResetEntryInputs clears them when an
// entry is chosen.
void PieManager::Close() {
    menuOpen_ = false;
    pickMode_ = false;
    drawn_.pointerOverScanner = false;
    drawn_.pointerOverMenu = false;
    // Drawing writes the hit code and a later click reads it, so it is cleared together with the
    // entries it may index.
    drawn_.hitCode = kHitNothing;
    entryCount_ = 0;
    focusObject_ = kNoObject;
    resourceMask_ = 0;
    DropActiveEntry();
    islandIndex_ = -1;
    ClearSelection();
    lastExecutedEntry_ = -1;
    receiverResources_ = 0;
    awaitingCode_ = false;
    optionsOpen_ = false;
    cargoDetailsOpen_ = false;
    renameDialogY_ = 100;
    lastClicked_ = kNoObject;
    lastClickStep_ = 0;
    constructionPanel_->Hide();
    transferPanel_->Hide();
    HideDialog(gateCodeDialog_.get());
    HideDialog(gateNumberDialog_.get());
    HideDialog(renameDialog_.get());
}

bool PieManager::GateDialogShown(const SimpleTextEditDialogs* dialog) {
    return Shown(dialog);
}

// Schemes 1 and 2 are blue and purple; any other number is stored as 0, the green one. Settings()
// therefore returns 0 after ApplySettings was given 7.
void PieManager::SetColourScheme(std::int32_t scheme) {
    switch (scheme) {
        case 1:
            colourScheme_ = 1;
            schemeColours_ = kBlue;
            break;
        case 2:
            colourScheme_ = 2;
            schemeColours_ = kPurple;
            break;
        default:
            colourScheme_ = 0;
            schemeColours_ = kGreen;
            break;
    }
}

void PieManager::ApplySettings(const PieSettings& settings) {
    SetColourScheme(settings.colourScheme);
    defaultActionsEnabled_ = settings.defaultActions;
    doubleClickGoesToObject_ = settings.doubleClickGoesToObject;
}

PieSettings PieManager::Settings() const {
    return PieSettings{colourScheme_, defaultActionsEnabled_, doubleClickGoesToObject_};
}

// Uses language slot 1 whatever world is attached, unlike Text().
std::string PieManager::ResourceName(std::int32_t resource) {
    if (resource < 0 || resource >= kResourceCount) {
        return "Bad resource";
    }
    return core::getANSIString(1, ResourceTable()[static_cast<std::size_t>(resource)].text);
}

std::uint32_t PieManager::ResourceColour(std::int32_t resource) {
    if (resource < 0 || resource >= kResourceCount) {
        return 0;
    }
    const ResourceRow& row = ResourceTable()[static_cast<std::size_t>(resource)];
    // Expects 0 to 1 and cuts off the fraction: 0.5 becomes 127. A value above 1 would spill into
    // the neighbouring channel. Red 1, green 0.5 and blue 0 pack to 0xffff7f00.
    const auto channel = [](float value) { return static_cast<std::uint32_t>(value * 255.0f); };
    return 0xff000000u | (channel(row.red) << 16) | (channel(row.green) << 8) | channel(row.blue);
}

// The slot comes from the attached world's services, and is 1 while there is none.
std::string PieManager::Text(std::int32_t id) const {
    const std::int32_t slot = world_ != nullptr ? world_->Services().languageSlot : 1;
    return core::getANSIString(slot, id);
}

void PieManager::Log(std::uint32_t code, const char* text) const {
    // The text goes through "%s" so that a percent sign in it is not read as a format.
    core::ClientMessageLog::Log(core::TheLog(), code, 0, "%s", text);
}

void PieManager::SetStatus(std::string_view text, bool error) {
    // Longer texts are cut at kStatusChars without notice.
    statusText_.assign(text.substr(0, kStatusChars));
    statusIsError_ = error;
}

void PieManager::SetStatusText(std::int32_t id, bool error) {
    SetStatus(Text(id), error);
}

// Index and mode are cleared together because HandleInput treats an entry as waiting for input
// only when both are set.
void PieManager::DropActiveEntry() {
    activeEntry_ = -1;
    activeMode_ = 0;
}

// Hides the inputs that belong to an entry. The construction panel is left alone, since it is
// opened by its own button.
void PieManager::HideInputs() {
    transferPanel_->Hide();
    HideDialog(gateCodeDialog_.get());
    HideDialog(gateNumberDialog_.get());
    HideDialog(renameDialog_.get());
}

// --- Entries

bool PieManager::LoadEntries(std::span<const PieEntry> list) {
    // The menu is marked closed while the entries are replaced and opened again at the end.
    // Leaving pick mode here means that a new menu does not start with the choice among nearby
    // objects.
    menuOpen_ = false;
    pickMode_ = false;
    entryCount_ = 0;
    for (const PieEntry& entry : list) {
        // A kind of -1 ends the list early, and entries beyond kMaxEntries are dropped.
        if (entry.kind == -1 || entryCount_ == kMaxEntries) {
            break;
        }
        entries_[static_cast<std::size_t>(entryCount_++)] = entry;
    }
    statusIsError_ = false;
    objectOrderPending_ = false;
    islandFlagOrderPending_ = false;
    homeIslandOrderPending_ = false;
    SetStatusText(kTextChooseOrder, false);
    menuOpen_ = true;
    return true;
}

// Replaces the current selection with a menu for one island, chosen by its owner. The selection is
// cleared before the lookup, so it is gone even when the island does not exist and false is
// returned.
bool PieManager::OpenIslandMenu(std::int32_t island) {
    ClearSelection();
    const Island* found = world_ != nullptr ? world_->GetIsland(island) : nullptr;
    if (found == nullptr) {
        return false;
    }
    const std::int32_t owner = found->Owner();
    // Starts from an own island and corrects it: owner -1 gives the unowned menu, another player's
    // number the foreign one, and an own island that the host reports as home gets the home menu.
    IslandMenu kind = IslandMenu::kOwn;
    if (owner == -1) {
        kind = IslandMenu::kUnowned;
    } else if (owner != ownPlayer_) {
        kind = IslandMenu::kForeign;
    } else if (host_ != nullptr && host_->Core().HomeIsland() == island) {
        kind = IslandMenu::kOwnHome;
    }
    LoadEntries(IslandEntryList(kind));
    islandMenuKind_ = static_cast<std::int32_t>(kind);
    menuOwner_ = owner;
    islandIndex_ = island;
    // 0 marks an island menu; BuildSelectionEntries sets 1 for a menu of objects, and Attach sets
    // -1 for neither.
    menuKind_ = 0;
    return true;
}

void PieManager::LoadObjectEntries(AgentId id) {
    Agent* agent = world_ != nullptr ? world_->FindAgent(id) : nullptr;
    if (agent == nullptr) {
        return;
    }
    // An owner below 1 counts like the own player here, so such an object offers the full list of
    // its class and only other players' objects get the foreign list.
    const bool offersClass = agent->Owner() == ownPlayer_ || agent->Owner() < 1;
    LoadEntries(offersClass ? ClassEntryList(agent->ClassId()) : ForeignObjectEntryList());
    focusObject_ = kNoObject;
    // An open construction panel follows to the new object; ShowConstructionPanel hides it if that
    // object is not an own builder.
    if (constructionPanel_->IsShown()) {
        ShowConstructionPanel(id);
    }
    resourceMask_ = ClassResourceMask(agent->ClassId());
}

// The first living object supplies its class's list and resource mask, and each further one
// narrows them through IntersectEntries. LoadEntries overwrites everything, so it must run for the
// first object alone. False means that no selected object is alive.
bool PieManager::BuildSelectionEntries() {
    PieSelectionList& list = selection_.Current();
    selection_.Prune(list);
    resourceMask_ = 0;
    bool first = true;
    for (const AgentId& ref : list.refs) {
        const Agent* agent = ref.IsNone() || world_ == nullptr ? nullptr : world_->FindAgent(ref);
        if (agent == nullptr) {
            continue;
        }
        if (first) {
            LoadEntries(ClassEntryList(agent->ClassId()));
            resourceMask_ = ClassResourceMask(agent->ClassId());
            first = false;
        } else {
            IntersectEntries(agent->ClassId());
        }
    }
    if (first) {
        return false;
    }
    menuKind_ = 1;
    return true;
}

bool PieManager::IntersectEntries(std::int32_t classId) {
    return IntersectEntries(classId, ClassEntryList(classId));
}

// Keeps the entries that both the current menu and the given list have, then drops some that make
// no sense for several objects. The result follows the order of the given list and has its
// underlines removed.
bool PieManager::IntersectEntries(std::int32_t classId, std::span<const PieEntry> list) {
    // The mask shrinks to the resources that all classes so far share: 0b0111 and 0b0101 leave
    // 0b0101.
    resourceMask_ &= ClassResourceMask(classId);
    const bool commonResources = resourceMask_ != 0;
    std::array<PieEntry, kMaxEntries> kept{};
    std::int32_t keptCount = 0;
    // Underlining is decoration only, so it is removed on both sides before comparing; otherwise
    // entries that differ in nothing else would not match.
    const auto plain = [](PieEntry entry) {
        entry.display &= ~pie_display::kUnderline;
        return entry;
    };
    for (const PieEntry& record : list) {
        const PieEntry candidate = plain(record);
        bool matches = false;
        for (std::int32_t i = 0; i < entryCount_ && !matches; ++i) {
            matches = plain(entries_[static_cast<std::size_t>(i)]) == candidate;
        }
        if (!matches) {
            continue;
        }
        if (candidate.kind == pie_kind::kObjectOrder) {
            const std::int32_t order = candidate.order;
            // In a merged menu order 33 is dropped, order 12 stays only for class 85, and entries
            // with a progress display go too.
            if (order == 33 || (order == 12 && classId != 85) ||
                (candidate.display & pie_display::kProgress) != 0) {
                continue;
            }
            // Orders 5, 13 and 16, and order 22 with a parameter of 0, are offered only while the
            // classes have at least one resource in common.
            if (!commonResources &&
                (order == 5 || order == 13 || order == 16 || (order == 22 && candidate.param == 0))) {
                continue;
            }
        }
        if (keptCount == kMaxEntries) {
            core::ClientMessageLog::Log(core::TheLog(), kLogPieTooManyEntries, 0, "max = %-ld",
                                        static_cast<long>(kMaxEntries));
            // Leaves before entries_ is written, so the previous menu stays, although
            // resourceMask_ has already been narrowed.
            return false;
        }
        kept[static_cast<std::size_t>(keptCount++)] = candidate;
    }
    // Stored only after the loop, because the loop compares against entries_ throughout.
    entries_ = kept;
    entryCount_ = keptCount;
    return true;
}

// Bit n is set when the class has a value above 0 in slot n: positive values in slots 0 and 3 give
// 9. Without a world the mask is 0.
std::uint32_t PieManager::ClassResourceMask(std::int32_t classId) const {
    std::uint32_t mask = 0;
    if (world_ == nullptr) {
        return mask;
    }
    for (std::int32_t slot = 0; slot < kResourceCount; ++slot) {
        float value = 0.0f;
        if (world_->ClassTable().GetSlotValue(classId, slot, value) && value > 0.0f) {
            mask |= 1u << slot;
        }
    }
    return mask;
}

// Looks in the island's own map square for an object of a receiver class close enough to the
// island, and stores it in receiver_ for the order that kHitSendToReceiver gives. On failure it
// sets an error status.
bool PieManager::FindIslandReceiver(std::int32_t island) {
    const Island* found = world_ != nullptr ? world_->GetIsland(island) : nullptr;
    // -1 covers both a missing island and one without a square. The search is then skipped, and
    // found is not used.
    const std::int32_t square =
        found != nullptr ? world_->SquareIndex(found->SquareX(), found->SquareY()) : -1;
    bool receiverFound = false;
    if (square != -1) {
        const Vector3 place = found->GetPosition();
        world_->ForEachAgentInSquare(square, [&](Agent& agent) {
            const std::int32_t classId = agent.ClassId();
            // The first match is taken, not the nearest; the callback returns false there to end
            // the walk.
            if ((classId == kReceiverClasses[0] || classId == kReceiverClasses[1]) &&
                Distance(agent.GetPosition(), place) <= kReceiverReach) {
                receiver_ = agent.Id();
                receiverIsland_ = island;
                receiverFound = true;
                return false;
            }
            return true;
        });
    }
    if (!receiverFound) {
        SetStatus("Island has no receiver!", true);
    }
    return receiverFound;
}

// Opens the panel for an own builder and hides it for any other living object. If the object is
// gone, the panel is left as it is.
void PieManager::ShowConstructionPanel(AgentId object) {
    const Agent* agent = world_ != nullptr && !object.IsNone() ? world_->FindAgent(object) : nullptr;
    if (agent == nullptr) {
        return;
    }
    if (agent->Owner() == ownPlayer_) {
        // The position in kBuilderClasses is the kind handed to the panel, so the order of that
        // table matters: class 52 is kind 2 and class 100 is kind 4.
        for (std::int32_t kind = 0; kind < static_cast<std::int32_t>(std::size(kBuilderClasses)); ++kind) {
            if (kBuilderClasses[kind] == agent->ClassId()) {
                constructionPanel_->ShowFor(object, kind, kPanelX, drawn_.constructionPanelY);
                return;
            }
        }
    }
    if (constructionPanel_->IsShown()) {
        constructionPanel_->Hide();
    }
}

// Returns the focus object while it lives. Otherwise it prunes the selection, takes its first
// object and remembers it as the new focus, so the call can change state.
bool PieManager::GetFocusObject(AgentId& object) {
    if (world_ != nullptr && !focusObject_.IsNone() && world_->FindAgent(focusObject_) != nullptr) {
        object = focusObject_;
        return true;
    }
    selection_.Prune(selection_.Current());
    if (!selection_.First(selection_.Current(), object)) {
        return false;
    }
    focusObject_ = object;
    return true;
}

// Entries without transfer input are ready at once; the others need an amount above 0 and at least
// one chosen resource.
bool PieManager::TransferInputsReady() const {
    if ((activeMode_ & pie_mode::kTransfer) == 0) {
        return true;
    }
    return transferPanel_->Amount() > 0.0f && transferPanel_->FirstChosenResource() != -1;
}

bool PieManager::IsMouseOverMenu() const {
    if (!menuOpen_) {
        return false;
    }
    // The listed codes are nothing or targets that need the pointer over the menu or scanner to
    // count. Any other code stands for a control the menu drew, so the pointer is over it.
    switch (drawn_.hitCode) {
        case kHitNothing:
        case kHitIslandTarget:
        case kHitStopTarget:
        case kHitObjectTarget:
        case kHitPickObject:
        case kHitPickCancel:
            return drawn_.pointerOverMenu || drawn_.pointerOverScanner;
        default:
            return true;
    }
}

void PieManager::StepPanels() {
    constructionPanel_->Step();
    transferPanel_->Step();
}

// By their rectangles: the enter and leave of a move come only with the
// toolkit's input pass, and a panel under another widget gets none.
bool PieManager::IsPointerOverPanels(std::int32_t x, std::int32_t y) const {
    const auto over = [x, y](const SimpleTextEditDialogs* dialog) {
        // A rectangle of one point stands for the pointer, and hidden dialogs do not count.
        return Shown(dialog) && dialog->IntersectsRect(x, y, x, y);
    };
    return (constructionPanel_->IsShown() && constructionPanel_->IsPointerOver(x, y)) ||
           (transferPanel_->IsShown() && transferPanel_->IsPointerOver(x, y)) || over(renameDialog_.get()) ||
           over(gateNumberDialog_.get()) || over(gateCodeDialog_.get());
}

// --- Input

bool PieManager::HandleMouse(std::int32_t button, std::int32_t island, AgentId object) {
    // The sound follows the handling and is played only for a click that was taken. The return
    // value tells the caller whether the click is used up.
    const bool taken = HandleInput(button, island, object);
    if (taken && host_ != nullptr) {
        host_->Core().PlaySfx(2);
    }
    return taken;
}

// Each press undoes one layer: first pick mode, then the waiting entry with its inputs, then the
// whole menu. Key 27 is Escape; with nothing to undo it is left to others.
bool PieManager::HandleEscape(std::int32_t key) {
    if (key != 27) {
        return false;
    }
    if (pickMode_) {
        pickMode_ = false;
        return true;
    }
    if (!menuOpen_) {
        return false;
    }
    if (activeEntry_ != -1) {
        DropActiveEntry();
        HideInputs();
    } else {
        Close();
    }
    return true;
}

void PieManager::DoubleClickStep(AgentId object) {
    const Agent* agent = world_ != nullptr && !object.IsNone() ? world_->FindAgent(object) : nullptr;
    // While an entry waits for an own object, a click on one chooses the target, so it must not
    // count towards a double click and move the camera.
    const bool waitsForOwnTarget =
        menuOpen_ && activeEntry_ != -1 && (activeMode_ & pie_mode::kOwnTarget) != 0;
    if (agent == nullptr || agent->Owner() != ownPlayer_ || waitsForOwnTarget) {
        lastClicked_ = kNoObject;
        lastClickStep_ = 0;
        return;
    }
    const std::uint64_t now = host_ != nullptr ? host_->Core().StepCount() : 0;
    // Time is counted in game steps, and both clicks must be on the same object.
    if (object == lastClicked_ && now - lastClickStep_ < kDoubleClickSteps) {
        if (host_ != nullptr) {
            host_->Core().GoToObject(object, false);
        }
        // Forgets the time of the pair, so that once the step count has passed kDoubleClickSteps a
        // third quick click starts a new pair instead of jumping again.
        lastClickStep_ = 0;
    } else {
        lastClicked_ = object;
        lastClickStep_ = now;
    }
}

// Passes a left click through a fixed order of takers: pick mode, Alt camera, opening a closed
// menu, the close button, special controls, the waiting entry, the entries, and last the world. An
// earlier taker hides the click from later ones, so the order is part of the behaviour.
bool PieManager::HandleInput(std::int32_t button, std::int32_t island, AgentId object) {
    if (button == 1) {
        return menuOpen_ && RightClickOrder();
    }
    if (button != 0) {
        return false;
    }
    const std::int32_t hit = drawn_.hitCode;
    // Pick mode uses up the left click even when it hits neither a candidate nor cancel; in that
    // case the mode stays on.
    if (pickMode_) {
        if (hit == kHitPickCancel) {
            pickMode_ = false;
        } else if (hit == kHitPickObject) {
            SelectNearby(drawn_.pickTarget);
            pickMode_ = false;
        }
        return true;
    }
    // This only watches the click; handling goes on below whether or not the camera jumped. With
    // the setting off, the memory is cleared so that no old click counts later.
    if (doubleClickGoesToObject_) {
        DoubleClickStep(object);
    } else {
        lastClicked_ = kNoObject;
        lastClickStep_ = 0;
    }
    // With Alt held a click steers the camera and leaves menu and selection alone. An island goes
    // before an object, and the old follow is stopped before the new one starts.
    if (host_ != nullptr && host_->AltHeld()) {
        if (island != -1) {
            host_->StopCameraFollow();
            host_->CameraFollowIsland(island);
            return true;
        }
        if (!object.IsNone()) {
            host_->StopCameraFollow();
            host_->CameraFollowAgent(object);
            return true;
        }
    }
    const bool control = host_ != nullptr && host_->ControlHeld();
    // With no menu open, an island opens its own menu and an object is selected, with Control
    // adding or removing it instead of replacing the selection.
    if (!menuOpen_) {
        if (island != -1) {
            if (!OpenIslandMenu(island)) {
                return false;
            }
            if (host_ != nullptr) {
                host_->CameraFollowIsland(island);
            }
            return true;
        }
        if (!object.IsNone()) {
            SelectObject(object, control ? kToggle : kReplace);
            return true;
        }
        return false;
    }
    if (hit == kHitClose) {
        Close();
        return true;
    }
    // An empty result means that no special control was hit. A result of false is still an answer
    // and ends the handling.
    if (const std::optional<bool> special = SpecialHit(island, object)) {
        return *special;
    }
    // The waiting entry sees the click before the entries do. If it does not finish and nothing
    // was hit, it keeps waiting; if something else was hit, it is dropped and the click goes on as
    // a new choice.
    if (activeEntry_ != -1 && activeMode_ != 0) {
        if (const std::optional<bool> ended = ActiveEntryStep(island, object)) {
            return *ended;
        }
        if (hit == kHitNothing) {
            return true;
        }
        DropActiveEntry();
    }
    // Values from 0 up are entry indexes; ChooseEntry checks the upper end.
    if (hit >= 0) {
        ChooseEntry(hit, island, object);
        return true;
    }
    return WorldClick(island, object);
}

bool PieManager::OneObjectMenu() {
    return menuKind_ == 1 && selection_.Count() == 1;
}

// Null when the selection is not exactly one object or that object no longer exists.
Agent* PieManager::OneSelectedAgent() {
    AgentId id;
    if (world_ == nullptr || selection_.Count() != 1 || !selection_.First(selection_.Current(), id)) {
        return nullptr;
    }
    return world_->FindAgent(id);
}

// Acts on the control under the pointer, as noted by the last draw. A control that does not fit
// the current menu breaks out to the empty result, so the click is still offered to the later
// steps of HandleInput.
std::optional<bool> PieManager::SpecialHit(std::int32_t island, AgentId object) {
    const bool one = OneObjectMenu();
    const bool islandMenu = menuKind_ == 0;
    Agent* agent = one ? OneSelectedAgent() : nullptr;
    switch (drawn_.hitCode) {
        case kHitCargoDetails:
            if (one) {
                cargoDetailsOpen_ = !cargoDetailsOpen_;
                return true;
            }
            break;
        case kHitRename:
            if (one && agent != nullptr && renameDialog_) {
                renameDialog_->SetOffset(kPanelX, renameDialogY_);
                // The object is remembered by id, because the name is entered later and the
                // selection may be different by then.
                renameTarget_ = agent->Id();
                renameDialog_->SetTitle(Text(kTextRenameTitle));
                renameDialog_->Open(agent->GetName(), false);
                return true;
            }
            break;
        case kHitCamera:
            if (one && agent != nullptr && host_ != nullptr) {
                host_->CameraToAgent(agent->Id());
                return true;
            }
            if (islandMenu && host_ != nullptr) {
                host_->Core().CameraToIsland(islandIndex_);
                return true;
            }
            break;
        case kHitCameraTrack:
            if (one && agent != nullptr && host_ != nullptr) {
                host_->TrackAgent(drawn_.cameraOption, agent->Id(), drawn_.cameraOption == 2 ? 2 : 0);
                return true;
            }
            break;
        case kHitOptions:
            if (one || islandMenu) {
                optionsOpen_ = !optionsOpen_;
                return true;
            }
            break;
        case kHitConstruction:
            if (one && agent != nullptr) {
                ShowConstructionPanel(agent->Id());
                return true;
            }
            break;
        case kHitOrbit: {
            if (host_ == nullptr) {
                break;
            }
            char line[256];
            if (one && agent != nullptr) {
                host_->StopCameraFollow();
                host_->CameraFollowAgent(agent->Id());
                // snprintf cuts an overlong name to fit the buffer and keeps the line terminated.
                std::snprintf(line, sizeof line,
                              "Orbit focus set to '%s'. Hold right mouse button and move mouse to orbit.",
                              agent->GetName());
                host_->Core().PrintLine(line, 0);
                return true;
            }
            const Island* found = islandMenu && world_ != nullptr ? world_->GetIsland(islandIndex_) : nullptr;
            if (found != nullptr) {
                host_->StopCameraFollow();
                host_->CameraFollowIsland(islandIndex_);
                std::snprintf(line, sizeof line,
                              "Orbit focus set to '%s'. Hold right mouse button and move mouse to orbit.",
                              found->Name());
                host_->Core().PrintLine(line, 0);
                return true;
            }
            break;
        }
        case kHitRemoveLeg:
            // Clears the last leg's values and then shortens the route. Without legs the click is
            // still used up.
            if (route_.legCount > 0) {
                const auto last = static_cast<std::size_t>(route_.legCount - 1);
                route_.island[last] = -1;
                route_.amount[last] = 0;
                route_.resources[last] = 0;
                route_.mode[last] = 0;
                --route_.legCount;
            }
            return true;
        case kHitSendRoute:
            // A route is sent with two or more legs, or with a single leg if the repeat count is
            // exactly 1. Otherwise the click is used up and nothing is sent.
            if (route_.legCount >= 2 || (route_.legCount == 1 && route_.repeat == 1)) {
                return ExecuteOrder(activeEntry_, island, object);
            }
            return true;
        case kHitLegMode:
            if (route_.legCount > 0) {
                const auto last = static_cast<std::size_t>(route_.legCount - 1);
                // Four clicks go through all combinations: starting with flag off and mode 0, the
                // next states are off/1, on/0, on/1 and off/0 again.
                if (route_.mode[last] == 0) {
                    route_.mode[last] = 1;
                } else {
                    route_.flag[last] = !route_.flag[last];
                    route_.mode[last] = 0;
                }
            }
            return true;
        case kHitLegResource:
            if (route_.legCount > 0) {
                // XOR switches the one resource under the pointer: 0b101 with bit 0b100 becomes
                // 0b001. Only the last leg can be edited.
                route_.resources[static_cast<std::size_t>(route_.legCount - 1)] ^= drawn_.hoverResourceBit;
            }
            return true;
        case kHitLegAmount:
            if (route_.legCount > 0) {
                route_.amount[static_cast<std::size_t>(route_.legCount - 1)] = drawn_.hoverLegAmount;
            }
            return true;
        case kHitScannerSize:
            scannerEnlarged_ = !scannerEnlarged_;
            return true;
        case kHitLinkObject:
            focusObject_ = drawn_.linkObject;
            if (host_ != nullptr) {
                host_->Core().GoToObject(focusObject_, false);
            }
            return true;
        case kHitFocusRow:
            focusObject_ = kNoObject;
            return true;
        case kHitHelpRoute:
        case kHitHelpColony:
        case kHitHelpReceiver:
            if (host_ != nullptr) {
                const std::int32_t hit = drawn_.hitCode;
                host_->Core().ShowHelpPage(hit == kHitHelpRoute    ? helppage::kRoutes
                                           : hit == kHitHelpColony ? helppage::kColonies
                                                                   : helppage::kReceivers);
            }
            return true;
        case kHitRepeatMinus:
            // Together with the next case this keeps the repeat count within 0 to 255.
            route_.repeat = std::max(route_.repeat - 1, 0);
            return true;
        case kHitRepeatPlus:
            route_.repeat = std::min(route_.repeat + 1, 255);
            return true;
        case kHitColonyPackage:
            colonyPackage_ = drawn_.hoverColonyPackage;
            return true;
        case kHitGo:
        case kHitGo2:
            return ExecuteOrder(activeEntry_, island, object);
        case kHitReceiverResource:
            receiverResources_ ^= drawn_.hoverReceiverBit;
            return true;
        case kHitSendToReceiver:
            // The stored receiver is the target, so the click's own island and object are
            // replaced, with -1 for no island.
            return ExecuteOrder(activeEntry_, -1, receiver_);
        case kHitZoomOut:
        case kHitZoomIn: {
            // The scale takes quarter steps from 0 to 1, which a float holds exactly, so the
            // product converts to 0, 25, 50, 75 or 100 without loss. From 0.5, out gives 0.25 and
            // in gives 0.75; the two ends stay put, and any other value returns to 1.
            const auto steps = static_cast<std::int32_t>(scannerScale_ * 100.0f);
            const bool out = drawn_.hitCode == kHitZoomOut;
            switch (steps) {
                case 0:
                    scannerScale_ = out ? 0.0f : 0.25f;
                    break;
                case 25:
                    scannerScale_ = out ? 0.0f : 0.5f;
                    break;
                case 50:
                    scannerScale_ = out ? 0.25f : 0.75f;
                    break;
                case 75:
                    scannerScale_ = out ? 0.5f : 1.0f;
                    break;
                case 100:
                    scannerScale_ = out ? 0.75f : 1.0f;
                    break;
                default:
                    scannerScale_ = 1.0f;
                    break;
            }
            return true;
        }
        case kHitNextPackagePage:
            ++packagePage_;
            return true;
        case kHitPackage:
            packageClass_ = drawn_.hoverPackageClass;
            return true;
        default:
            break;
    }
    return std::nullopt;
}

// An entry's mode can combine several flags, so the tests run one after another and not as
// alternatives. Colony, receiver and route only record the click and go on; an executed order ends
// the step. An empty result means that the entry is still waiting.
std::optional<bool> PieManager::ActiveEntryStep(std::int32_t island, AgentId object) {
    // A copy, because DropActiveEntry clears activeMode_ while the later tests still need the
    // flags.
    const std::uint32_t mode = activeMode_;
    const bool islandExists = world_ != nullptr && island != -1 && world_->GetIsland(island) != nullptr;
    if ((mode & pie_mode::kColony) != 0 && islandExists) {
        colonyIsland_ = island;
    }
    if ((mode & pie_mode::kReceiver) != 0 && islandExists) {
        FindIslandReceiver(island);
    }
    if ((mode & pie_mode::kRoute) != 0 && islandExists && route_.legCount < PieRoute::kMaxLegs) {
        const auto leg = static_cast<std::size_t>(route_.legCount);
        // A new leg gets the opposite of the previous leg's flag, so untouched legs read off, on,
        // off. If the player switched the previous one, the new leg follows that. Clicks beyond
        // kMaxLegs add nothing.
        route_.flag[leg] = leg == 0 ? false : !route_.flag[leg - 1];
        route_.mode[leg] = 0;
        route_.resources[leg] = 0;
        route_.amount[leg] = 0;
        route_.island[leg] = island;
        ++route_.legCount;
    }
    if ((mode & (pie_mode::kIsland | pie_mode::kIslandPrompt | pie_mode::kAnyIsland)) != 0 && islandExists) {
        return ExecuteOrder(activeEntry_, island, object);
    }
    const Agent* agent = world_ != nullptr && !object.IsNone() ? world_->FindAgent(object) : nullptr;
    const PieEntry& entry = entries_[static_cast<std::size_t>(activeEntry_)];
    // With kClassTarget only objects of the class in helpOrClass are considered; there the field
    // holds a class number.
    if (agent != nullptr && ((mode & pie_mode::kClassTarget) == 0 || agent->ClassId() == entry.helpOrClass)) {
        // Control changes the selection even while the entry waits for a target, so the click
        // gives no order.
        if (selection_.Count() > 0 && host_ != nullptr && host_->ControlHeld()) {
            SelectObject(object, kToggle);
            return true;
        }
        const bool own = agent->Owner() == ownPlayer_;
        // Ownership must match what the entry asks for, and a transfer must have its amount and
        // resource chosen. If not, the click falls through to the tests below.
        if ((((mode & pie_mode::kForeignTarget) != 0 && !own) ||
             ((mode & pie_mode::kOwnTarget) != 0 && own)) &&
            TransferInputsReady()) {
            // The transfer panel is hidden only after a successful order, so the player keeps the
            // inputs when it fails.
            if (!ExecuteOrder(activeEntry_, island, object)) {
                return false;
            }
            transferPanel_->Hide();
            return true;
        }
    }
    // An angle of -1 means that the pointer was not on the bearing dial at the last draw.
    if ((mode & pie_mode::kBearing) != 0 && drawn_.pickAngle != -1.0f) {
        return ExecuteOrder(activeEntry_, island, object);
    }
    if ((mode & pie_mode::kLetterDial) != 0) {
        const std::int32_t key = drawn_.dialKey;
        // Key -3 erases the last letter, -2 accepts a complete code, and 0 to 15 add a letter from
        // 'a' to 'p', so 3 adds 'd'. A terminator is kept after the last letter, which means code_
        // needs one place more than kCodeLetters.
        if (key == -3 && codeLength_ > 0) {
            code_[static_cast<std::size_t>(--codeLength_)] = '\0';
        } else if (key == -2 && codeLength_ == kCodeLetters) {
            DecodePositionCode();
            return ExecuteOrder(activeEntry_, island, object);
        } else if (key >= 0 && key <= 15 && codeLength_ < kCodeLetters) {
            code_[static_cast<std::size_t>(codeLength_++)] = static_cast<char>('a' + key);
            code_[static_cast<std::size_t>(codeLength_)] = '\0';
        }
    }
    if ((mode & pie_mode::kOption) != 0 && drawn_.optionChoice != -1) {
        return ExecuteOrder(activeEntry_, island, object);
    }
    if ((mode & pie_mode::kConfirm) != 0 && drawn_.confirmChoice != -1) {
        // Choice 1 confirms; any other choice drops the entry without an order.
        if (drawn_.confirmChoice == 1) {
            return ExecuteOrder(activeEntry_, island, object);
        }
        DropActiveEntry();
    }
    if ((mode & pie_mode::kPickers) != 0 && drawn_.pickerControl != -1) {
        // -5 executes the order with what was picked; -4, -3 and -2 each take over the value that
        // the last draw found under the pointer.
        switch (drawn_.pickerControl) {
            case -5:
                return ExecuteOrder(activeEntry_, island, object);
            case -4:
                pickedB_ = drawn_.hoverB;
                break;
            case -3:
                pickedA_ = drawn_.hoverA;
                break;
            case -2:
                pickedC_ = drawn_.hoverC;
                break;
            default:
                break;
        }
    }
    return std::nullopt;
}

// Wipes what was entered for an earlier entry, so a new one does not start with old picks. -1
// means not chosen yet.
void PieManager::ResetEntryInputs(std::uint32_t mode) {
    pickedA_ = -1;
    pickedB_ = -1;
    pickedC_ = -1.0f;
    drawn_.pickValue = 0.0f;
    codeLength_ = 0;
    code_.fill('\0');
    entryChosenStep_ = host_ != nullptr ? host_->Core().StepCount() : 0;
    colonyPackage_ = -1;
    colonyIsland_ = -1;
    receiverResources_ = 0;
    receiverIsland_ = -1;
    route_ = PieRoute{};
    packagePage_ = 0;
    packageClass_ = -1;
    if ((mode & pie_mode::kRoute) != 0) {
        // Must come after route_ was replaced above, or the mask would be wiped again.
        route_.resourceMask = selection_.Count() > 0 ? resourceMask_ : 0;
    }
}

// An entry without a mode needs no input and is executed at once. Any other becomes the active
// entry, opens the inputs its flags call for and hides the rest, then waits for ActiveEntryStep.
void PieManager::ChooseEntry(std::int32_t index, std::int32_t island, AgentId object) {
    if (index >= entryCount_) {
        return;
    }
    const PieEntry& entry = entries_[static_cast<std::size_t>(index)];
    const auto mode = static_cast<std::uint32_t>(entry.mode);
    if (mode == 0) {
        HideInputs();
        ExecuteOrder(index, island, object);
        return;
    }
    if (OwnRangeUnknown(entry)) {
        // Its range map could not be drawn: say why instead of an empty panel.
        HideInputs();
        DropActiveEntry();
        SetStatusText(kTextNoTravelRange, true);
        return;
    }
    activeEntry_ = index;
    activeMode_ = mode;
    const std::int32_t y = drawn_.subPanelY;
    if ((mode & pie_mode::kTransfer) != 0) {
        transferPanel_->ShowFor(resourceMask_, kPanelX, y);
    } else {
        transferPanel_->Hide();
    }
    AgentId first;
    // The gate dialogs act on the first selected object, so they open only while it exists.
    const bool firstExists = selection_.First(selection_.Current(), first) && world_ != nullptr &&
                             world_->FindAgent(first) != nullptr;
    if ((mode & pie_mode::kGateNumber) != 0 && firstExists && gateNumberDialog_) {
        char prompt[64];
        // The prompt shows the object's number in front of the input: id 12 with rev 3 gives
        // "12:3-".
        std::snprintf(prompt, sizeof prompt, "%ld:%ld-", static_cast<long>(first.id),
                      static_cast<long>(first.rev));
        // Kept apart from the selection, which may change before the dialog reports its text.
        gateNumberTarget_ = first;
        gateNumberDialog_->SetPrompt(prompt, true, 7);
        gateNumberDialog_->SetOffset(kPanelX, y);
        gateNumberDialog_->SetTitle(Text(kTextGateNumberTitle));
        gateNumberDialog_->Open("", false);
    } else {
        HideDialog(gateNumberDialog_.get());
    }
    if ((mode & pie_mode::kGateCode) != 0 && firstExists && gateCodeDialog_) {
        gateCodeTarget_ = first;
        gateCodeDialog_->SetOffset(kPanelX, y);
        gateCodeDialog_->SetTitle(Text(kTextGateCodeTitle));
        gateCodeDialog_->Open("", false);
    } else {
        HideDialog(gateCodeDialog_.get());
    }
    // Clears inputs only; the active entry and mode set above stay.
    ResetEntryInputs(mode);
}

// True when the entry depends on the focus object's own range and that range cannot be read. A
// positive param is a range of its own and needs no lookup, except with kAnyIsland, which counts
// in any case.
bool PieManager::OwnRangeUnknown(const PieEntry& entry) {
    const auto mode = static_cast<std::uint32_t>(entry.mode);
    const bool ownRange = (mode & pie_mode::kAnyIsland) != 0 ||
                          (entry.param <= 0 &&
                           (mode & (pie_mode::kIsland | pie_mode::kIslandPrompt | pie_mode::kBearing)) != 0);
    if (!ownRange || menuKind_ != 1 || selection_.Count() < 1 || world_ == nullptr) {
        return false;
    }
    AgentId focus;
    if (!GetFocusObject(focus)) {
        return false;
    }
    const Agent* agent = world_->FindAgent(focus);
    float range = 0.0f;
    return agent != nullptr && !agent->GetOwnRange(range);
}

bool PieManager::WorldClick(std::int32_t island, AgentId object) {
    // The island whose menu is already open is not opened again; the click then goes on to the
    // object, if there is one.
    if (island != -1 && island != islandIndex_) {
        return OpenIslandMenu(island);
    }
    if (object.IsNone()) {
        return false;
    }
    return SelectObject(object, host_ != nullptr && host_->ControlHeld() ? kToggle : kReplace);
}

}  // namespace client
