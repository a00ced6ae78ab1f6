#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "client/display/ResourceHandle.h"
#include "client/orders/ChatCodeCapture.h"
#include "client/orders/PieEntry.h"
#include "client/orders/PieHost.h"
#include "client/orders/PiePanels.h"
#include "client/orders/SelectionSet.h"
#include "client/ui/UiListeners.h"
#include "client/world/WorldTypes.h"

namespace client {

class Agent;
class ClientTheatre;
class Island;
class PieCanvas;
class SimpleTextEditDialogs;
class TextField;

// What the menu's drawing finds under the pointer each frame; the input
// reads it on the next click. Drawing writes it; tests set it directly.
struct PieFrameValues {
    std::int32_t hitCode = -1;
    bool pointerOverMenu = false;
    bool pointerOverScanner = false;
    std::int32_t confirmChoice = -1;
    std::int32_t cameraOption = 0;
    std::int32_t optionChoice = -1;
    std::int32_t pickerControl = -1;
    std::int32_t hoverA = -1;
    std::int32_t hoverB = -1;
    float hoverC = -1.0f;
    float pickAngle = -1.0f;
    float pickValue = 0.0f;
    std::int32_t dialKey = -1;
    std::int32_t helpIdUnderPointer = -1;
    AgentId pickTarget{0, AgentId::kNone};
    std::int32_t hoverEntry = -1;
    std::int32_t hoverIsland = -1;
    AgentId hoverObject{0, AgentId::kNone};
    AgentId linkObject{0, AgentId::kNone};
    std::uint32_t hoverResourceBit = 0;
    std::int32_t hoverLegAmount = 0;
    bool operationRunning = false;
    std::int32_t hoverColonyPackage = -1;
    std::int32_t hoverPackageClass = -1;
    std::uint32_t hoverReceiverBit = 0;
    std::int32_t subPanelY = 0;
    std::int32_t constructionPanelY = 0;
};

// A trading route of up to four islands.
struct PieRoute {
    static constexpr std::int32_t kMaxLegs = 4;

    std::int32_t legCount = 0;
    std::int32_t repeat = 0;
    std::uint32_t resourceMask = 0;
    std::array<std::int32_t, kMaxLegs> island{-1, -1, -1, -1};
    std::array<std::int32_t, kMaxLegs> mode{};
    std::array<std::uint32_t, kMaxLegs> resources{};
    std::array<std::int32_t, kMaxLegs> amount{};
    std::array<bool, kMaxLegs> flag{};
};

// The player settings the session keeps for the menu.
struct PieSettings {
    std::int32_t colourScheme = 1;
    bool defaultActions = true;
    bool doubleClickGoesToObject = true;
};

// A survey's age in whole days and the hours past them; a survey stamped
// ahead of the clock is 0 days 0 hours old.
struct SurveyAge {
    std::int32_t days = 0;
    std::int32_t hours = 0;
};
SurveyAge SurveyAgeOf(std::int64_t now, std::int32_t surveyTime);
// Survey blocks of a resource value: one per 100, at most 8.
std::int32_t SurveyBlocks(float value);
// The condition fraction 0..1 and its bar colour (blinking below a quarter).
float ConditionBarColour(const Agent* agent, std::uint32_t& colour);

// Two colours summed as unsigned 32-bit values, the carry dropped.
std::uint32_t AddColours(std::uint32_t a, std::uint32_t b);

// One trading-route leg packed into a float; modeCode 0, 1, or 2 for any other mode.
float PackRouteLeg(std::int32_t island, std::uint32_t resources, std::int32_t amount, bool flag,
                   std::int32_t mode, std::uint32_t& modeCode);

// The in-world context menu: what a click selects, which entries the
// selection's classes offer, the selection groups, the codes players pass
// in chat, and how an entry becomes an order and its reply a status line.
class PieManager final : public TextFieldListener, public ChatCodeCapture {
public:
    static constexpr std::int32_t kMaxEntries = 23;
    static constexpr std::int32_t kCodeLetters = 12;
    static constexpr std::size_t kStatusChars = 127;
    static constexpr std::int32_t kDoubleClickSteps = 25;
    static constexpr std::int32_t kPanelX = 214;

    // Hit codes the drawing writes for the parts of the menu.
    enum Hit : std::int32_t {
        kHitNothing = -1,
        kHitClose = -2,
        kHitCargoDetails = -3,
        kHitRename = -4,
        kHitCamera = -6,
        kHitCameraTrack = -7,
        kHitOptions = -8,
        kHitRemoveLeg = -10,
        kHitSendRoute = -11,
        kHitLegMode = -12,
        kHitLegResource = -13,
        kHitLegAmount = -14,
        kHitConstruction = -16,
        kHitIslandTarget = -21,
        kHitStopTarget = -22,
        kHitObjectTarget = -23,
        kHitScannerSize = -25,
        kHitLinkObject = -26,
        kHitFocusRow = -27,
        kHitHelpRoute = -28,
        kHitRepeatMinus = -29,
        kHitRepeatPlus = -30,
        kHitPickObject = -31,
        kHitPickCancel = -32,
        kHitColonyPackage = -33,
        kHitGo = -34,
        kHitHelpColony = -35,
        kHitReceiverResource = -39,
        kHitHelpReceiver = -40,
        kHitSendToReceiver = -41,
        kHitZoomOut = -42,
        kHitZoomIn = -43,
        kHitNextPackagePage = -44,
        kHitPackage = -45,
        kHitGo2 = -46,
        kHitOrbit = -47,
    };

    // The panels default to ones that are never shown.
    explicit PieManager(std::unique_ptr<PieConstructionPanel> construction = nullptr,
                        std::unique_ptr<PieTransferPanel> transfer = nullptr);
    ~PieManager() override;
    PieManager(const PieManager&) = delete;
    PieManager& operator=(const PieManager&) = delete;

    // Binds the menu to a game's world and its session (both null when the world goes).
    void Attach(ClientTheatre* world, PieHost* host, std::int32_t ownPlayer);
    void Close();

    // --- Input. button 0 left, 1 right.
    bool HandleMouse(std::int32_t button, std::int32_t island, AgentId object);
    bool HandleInput(std::int32_t button, std::int32_t island, AgentId object);
    bool HandleEscape(std::int32_t key);
    bool IsMouseOverMenu() const;
    // The point lies on a shown side panel or dialog of the menu.
    bool IsPointerOverPanels(std::int32_t x, std::int32_t y) const;
    // Once a frame: the side panels fade out when left alone.
    void StepPanels();

    // Draws the menu for the frame and finds what lies under the pointer.
    // island and agent: the world's picking of the frame (a range map may set
    // the island); helpId: what F1 opens, 0 none.
    void Draw(std::int32_t pointerX, std::int32_t pointerY, std::int32_t& island, AgentId& agent,
              std::int32_t& helpId);
    void Draw(PieCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY, std::int32_t& island,
              AgentId& agent, std::int32_t& helpId);
    // What the drawing writes; tests set it before a click.
    PieFrameValues& Drawn() { return drawn_; }

    // --- Settings
    void SetColourScheme(std::int32_t scheme);
    std::int32_t ColourScheme() const { return colourScheme_; }
    const std::array<std::uint32_t, 5>& SchemeColours() const { return schemeColours_; }
    void ApplySettings(const PieSettings& settings);
    PieSettings Settings() const;

    // --- Resources
    static std::string ResourceName(std::int32_t resource);
    static std::uint32_t ResourceColour(std::int32_t resource);

    // --- Entries
    bool LoadEntries(std::span<const PieEntry> list);
    static std::span<const PieEntry> EntriesOfClass(std::int32_t classId) { return ClassEntryList(classId); }
    bool OpenIslandMenu(std::int32_t island);
    bool BuildSelectionEntries();
    bool IntersectEntries(std::int32_t classId);
    // The same with the class's list given.
    bool IntersectEntries(std::int32_t classId, std::span<const PieEntry> list);
    std::uint32_t ClassResourceMask(std::int32_t classId) const;
    bool FindIslandReceiver(std::int32_t island);
    void ShowConstructionPanel(AgentId object);
    bool GetFocusObject(AgentId& object);
    bool TransferInputsReady() const;

    // --- Selection
    enum SelectMode : std::int32_t { kToggle = 0, kReplace = 1 };
    bool SelectObject(AgentId id, std::int32_t mode);
    void ClearSelection();
    bool SelectNearby(AgentId id);
    bool SelectionGroupCommand(std::int32_t command, std::int32_t view);

    // --- Position and gate codes
    bool IsAwaitingCode() const override { return awaitingCode_; }
    static bool IsCodeAt(char previous, const char* position);
    static bool TextHasCode(const char* text);
    void CaptureCode(const char* text);
    void DecodePositionCode();
    bool IsGateCodeDialogShown() const override;
    void PasteGateCode(const char* text);
    // The same for chat lines, whose texts are not terminated.
    bool TextHasCode(std::string_view text) const override;
    void CaptureCode(std::string_view text) override;
    void PasteGateCode(std::string_view text) override;

    // --- Orders and replies
    bool ExecuteOrder(std::int32_t entry, std::int32_t island, AgentId target);
    bool SendOrder(std::int32_t code, std::uint32_t value1, std::uint32_t value2, std::uint32_t value3,
                   std::uint32_t value4, std::uint32_t value5, bool extended);
    bool RightClickOrder();
    void OnEnter(TextField* field) override;
    bool OnObjectOrderReply(bool accepted, std::string_view text);
    bool OnIslandFlagOrderReply(bool accepted, std::string_view text);
    bool OnIslandOrderReply(bool accepted, std::string_view text);

    // --- The definition file of the installation (read and discarded)
    bool LoadUiDefinitions(const std::string& folder = {}) const;
    static bool ReadUiTextFile(const std::string& path);

    // --- What the drawing and the tests read
    bool IsOpen() const { return menuOpen_; }
    // The picture sheet the drawing cuts headers and boxes from, held while a world is attached.
    bool HasBitsTexture() const { return bitsLoaded_; }
    bool InPickMode() const { return pickMode_; }
    std::int32_t MenuKind() const { return menuKind_; }
    std::int32_t IslandMenuKind() const { return islandMenuKind_; }
    std::int32_t IslandIndex() const { return islandIndex_; }
    std::int32_t MenuOwner() const { return menuOwner_; }
    std::span<const PieEntry> Entries() const {
        return std::span<const PieEntry>(entries_).first(static_cast<std::size_t>(entryCount_));
    }
    std::int32_t ActiveEntry() const { return activeEntry_; }
    std::uint32_t ActiveMode() const { return activeMode_; }
    std::int32_t LastExecutedEntry() const { return lastExecutedEntry_; }
    const std::string& StatusText() const { return statusText_; }
    bool StatusIsError() const { return statusIsError_; }
    bool ObjectOrderPending() const { return objectOrderPending_; }
    bool IslandFlagOrderPending() const { return islandFlagOrderPending_; }
    bool HomeIslandOrderPending() const { return homeIslandOrderPending_; }
    std::uint32_t ResourceMask() const { return resourceMask_; }
    SelectionSet& Selection() { return selection_; }
    AgentId FocusObject() const { return focusObject_; }
    const PieRoute& Route() const { return route_; }
    float ScannerScale() const { return scannerScale_; }
    bool ScannerEnlarged() const { return scannerEnlarged_; }
    bool OptionsOpen() const { return optionsOpen_; }
    bool CargoDetailsOpen() const { return cargoDetailsOpen_; }
    std::string_view Code() const {
        return std::string_view(code_.data(), static_cast<std::size_t>(codeLength_));
    }
    const std::array<float, 3>& CodeValues() const { return codeValues_; }
    std::int32_t ColonyPackage() const { return colonyPackage_; }
    std::int32_t ColonyIsland() const { return colonyIsland_; }
    std::int32_t PackagePage() const { return packagePage_; }
    std::int32_t PackageClass() const { return packageClass_; }
    std::uint32_t ReceiverResources() const { return receiverResources_; }
    AgentId Receiver() const { return receiver_; }
    bool DefaultActionsEnabled() const { return defaultActionsEnabled_; }
    SimpleTextEditDialogs* RenameDialog() const { return renameDialog_.get(); }
    SimpleTextEditDialogs* GateNumberDialog() const { return gateNumberDialog_.get(); }
    SimpleTextEditDialogs* GateCodeDialog() const { return gateCodeDialog_.get(); }
    PieConstructionPanel& ConstructionPanel() const { return *constructionPanel_; }
    PieTransferPanel& TransferPanel() const { return *transferPanel_; }

    // --- Widgets and panels of the drawing; each returns whether the pointer is over it.
    bool DrawButton(PieCanvas& canvas, std::string_view text, std::int32_t x, std::int32_t y,
                    std::int32_t pointerX, std::int32_t pointerY, bool arrow, bool open,
                    std::int32_t width = -1);
    bool DrawPanelButton(PieCanvas& canvas, std::int32_t x, std::int32_t y, std::int32_t pointerX,
                         std::int32_t pointerY, std::string_view text, bool enabled, std::int32_t width);
    bool DrawChoiceButton(PieCanvas& canvas, std::string_view text, std::int32_t x, std::int32_t y,
                          std::int32_t pointerX, std::int32_t pointerY, bool second);
    // The new right edge; an unknown agent draws nothing and keeps the edge.
    std::int32_t DrawStateTag(PieCanvas& canvas, Agent* agent, std::int32_t edge, std::int32_t y,
                              std::int32_t variable, std::int32_t field);
    // -1 after closing or rebuilding the menu.
    std::int32_t IslandPanelHeight(std::int32_t island);
    std::int32_t SingleObjectPanelHeight(AgentId id);
    std::int32_t MultiSelectionPanelHeight();
    // The height of a class's information lines; false for a class without them.
    static bool ObjectInfoHeight(std::int32_t classId, std::int32_t& height);
    // The information lines of the agent's class from (x, y); false for a class without lines or no agent.
    bool DrawObjectInfo(PieCanvas& canvas, AgentId id, std::int32_t x, std::int32_t y, std::int32_t pointerX,
                        std::int32_t pointerY);
    // Text 321 when the two low bits are 1, 322 when 2, else 218.
    std::string OnOffText(std::int32_t value) const;

private:
    // What one frame's entries share.
    struct PieRowFrame {
        std::int32_t pointerX;
        std::int32_t pointerY;
        std::int32_t& island;
        AgentId& agent;
        std::uint32_t now;
        std::int32_t entriesTop = 0;
        std::int32_t helpId = 0;
        std::int32_t classCard = -1;
        bool linksCard = false;
        std::int32_t cardX = 0;
        std::int32_t cardY = 0;
    };

    void ResetFrame();
    std::int32_t MenuHeight();
    bool NextHasHeader(std::int32_t index) const;
    std::int32_t DrawEntry(PieCanvas& canvas, PieRowFrame& frame, std::int32_t index, std::int32_t y);
    std::string DefaultActionPrompt(const PieEntry& entry, std::int32_t index, const PieRowFrame& frame);
    void DrawActivePrompt(PieCanvas& canvas, PieRowFrame& frame, const PieEntry& entry, std::int32_t top,
                          std::int32_t bottom);
    bool ReadProgressState(std::int32_t& value);
    void DrawProgressBox(PieCanvas& canvas, std::int32_t top, std::int32_t bottom, std::uint32_t now);
    void DrawProgress(PieCanvas& canvas, std::int32_t& edge, std::int32_t top, std::string& text);
    void DrawPickMode(PieCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY, AgentId& agent,
                      std::int32_t& helpId);
    void DrawLinksCard(PieCanvas& canvas, std::int32_t x, std::int32_t y, Agent& agent);
    void DrawIslandPanel(PieCanvas& canvas, std::int32_t x, std::int32_t y, std::int32_t pointerX,
                         std::int32_t pointerY, std::int32_t island);
    void DrawSingleObjectPanel(PieCanvas& canvas, std::int32_t x, std::int32_t y, std::int32_t pointerX,
                               std::int32_t pointerY, AgentId id);
    void DrawMultiSelectionPanel(PieCanvas& canvas, std::int32_t x, std::int32_t y, std::int32_t pointerX,
                                 std::int32_t pointerY);
    static bool GateDialogShown(const SimpleTextEditDialogs* dialog);
    void DrawLabelLine(PieCanvas& canvas, std::int32_t x, std::int32_t& y, std::string_view label,
                       std::string_view value, std::uint32_t colour);
    void DrawOwnerLine(PieCanvas& canvas, std::int32_t x, std::int32_t& y, std::int32_t owner);
    void DrawSurveyLines(PieCanvas& canvas, std::int32_t x, std::int32_t y, const Island& island);
    void DrawTravelLines(PieCanvas& canvas, std::int32_t x, std::int32_t& y, Agent& agent);
    void DrawInfoLine(PieCanvas& canvas, std::int32_t x, std::int32_t y, std::string_view text,
                      std::uint32_t background, std::uint32_t colour);
    void DrawBehaviourLine(PieCanvas& canvas, std::int32_t x, std::int32_t y, std::int32_t state,
                           std::int32_t island);
    void DrawUnknownLine(PieCanvas& canvas, std::int32_t x, std::int32_t y);
    void DrawNoNewsLine(PieCanvas& canvas, std::int32_t x, std::int32_t y);
    void DrawResourceBars(PieCanvas& canvas, Agent& agent, std::int32_t x, std::int32_t y,
                          std::int32_t pointerX, std::int32_t pointerY, std::uint32_t bits, bool cargo);
    void DrawWorkBitsLine(PieCanvas& canvas, Agent& agent, std::int32_t x, std::int32_t y,
                          std::int32_t pointerX, std::int32_t pointerY);
    void DrawCargoBitsLine(PieCanvas& canvas, Agent& agent, std::int32_t x, std::int32_t y,
                           std::int32_t pointerX, std::int32_t pointerY);
    void DrawBuildQueueLines(PieCanvas& canvas, std::int32_t x, std::int32_t y, std::int32_t pointerX,
                             std::int32_t pointerY, Agent& agent, bool shortQueue, std::int32_t button);
    void DrawTargetLine(PieCanvas& canvas, Agent& agent, std::int32_t x, std::int32_t y, std::int32_t mask,
                        std::int32_t aiming);
    void DrawResourceBoxes(PieCanvas& canvas, std::int32_t x, std::int32_t y, std::int32_t pointerX,
                           std::int32_t pointerY);
    void DrawViewOptions(PieCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY,
                         std::int32_t buttonX, std::int32_t y, std::int32_t rightX, std::int32_t variant,
                         AgentId agent, std::int32_t island);
    void DrawCargoPanel(PieCanvas& canvas, std::int32_t x, std::int32_t y, std::int32_t pointerX,
                        std::int32_t pointerY, Agent& agent);
    void DrawObjectCard(PieCanvas& canvas, std::int32_t x, std::int32_t y, Agent& agent, float fuel);
    void DrawClassCard(PieCanvas& canvas, std::int32_t classId, std::int32_t x, std::int32_t y);
    std::string ClassNameWithRace(const Agent& agent) const;
    // The race of a person-like object whose appearance arrived; -1 otherwise.
    static std::int32_t ObjectRace(const Agent& agent);
    // The class name made plural, first letter capital.
    std::string PluralClassName(std::int32_t classId) const;

    // --- Parameter panels of the active entry
    // What a range-map panel centres on and picks.
    struct PieMapRequest {
        AgentId centre{0, AgentId::kNone};
        bool pointPick = false;
        std::int32_t* island = nullptr;
        float maxRange = 0.0f;
        std::int32_t sideWidth = 0;
        std::int32_t sideHeight = 0;
        bool route = false;
        // A one-island route of this island; -2: none.
        std::int32_t singleTarget = -2;
        std::string prompt;
    };
    struct PieArea {
        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t right = 0;
        std::int32_t bottom = 0;
    };
    void DrawParameterPanels(PieCanvas& canvas, PieRowFrame& frame, const PieEntry& entry, std::int32_t top);
    // False when the map could not be drawn; the panel then ends.
    bool DrawRangeMapPanel(PieCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY, std::int32_t x,
                           std::int32_t y, const PieMapRequest& request, PieArea& side);
    void DrawRangeMapControls(PieCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY, std::int32_t x,
                              std::int32_t y, bool zoomable);
    bool DrawOptionList(PieCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY, std::int32_t x,
                        std::int32_t y, std::int32_t current, std::int32_t classId);
    void DrawYesNo(PieCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY, std::int32_t x,
                   std::int32_t y);
    bool DrawThreeColumnPicker(PieCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY,
                               std::int32_t x, std::int32_t y, std::int32_t variant);
    bool DrawCodeDial(PieCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY, std::int32_t x,
                      std::int32_t y);
    void DrawDialButton(PieCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY, std::int32_t x,
                        std::int32_t y, std::int32_t key, std::uint32_t fill, std::uint32_t hoveredFill,
                        std::uint32_t border, std::string_view text);
    void DrawRoutePanel(PieCanvas& canvas, PieRowFrame& frame, std::int32_t x, std::int32_t y);
    void DrawRouteLeg(PieCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY, std::int32_t k,
                      std::int32_t x, std::int32_t y);
    void DrawColonisationPanel(PieCanvas& canvas, PieRowFrame& frame, std::int32_t x, std::int32_t y);
    void DrawReceiverPanel(PieCanvas& canvas, PieRowFrame& frame, std::int32_t x, std::int32_t y);
    void DrawPackageChooser(PieCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY, std::int32_t x,
                            std::int32_t y);
    // A range map with a side area of 140 x 13 to its left, picking the frame's island.
    bool DrawSideAreaMap(PieCanvas& canvas, PieRowFrame& frame, std::int32_t x, std::int32_t y,
                         PieMapRequest& request, PieArea& area);
    void DarkenSideArea(PieCanvas& canvas, std::int32_t x, const PieArea& area);
    void DrawSideTexts(PieCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY, std::int32_t x,
                       const PieArea& area, std::int32_t first, std::int32_t help);
    // Resource toggles two to a row; returns the y below them.
    std::int32_t DrawResourceToggles(PieCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY,
                                     std::int32_t x, std::int32_t y, std::int32_t step, std::uint32_t offered,
                                     std::uint32_t chosen, std::int32_t hit, std::uint32_t& hoverBit);

    // What a chosen entry's inputs start from.
    void ResetEntryInputs(std::uint32_t mode);
    void ChooseEntry(std::int32_t index, std::int32_t island, AgentId object);
    bool OwnRangeUnknown(const PieEntry& entry);
    std::optional<bool> SpecialHit(std::int32_t island, AgentId object);
    std::optional<bool> ActiveEntryStep(std::int32_t island, AgentId object);
    bool WorldClick(std::int32_t island, AgentId object);
    void DoubleClickStep(AgentId object);
    void LoadObjectEntries(AgentId id);
    void HideInputs();
    void HoldBitsTexture(bool hold);
    void DropActiveEntry();
    void SetStatus(std::string_view text, bool error);
    void SetStatusText(std::int32_t id, bool error);
    void MarkObjectOrderSent();
    bool OneObjectMenu();
    Agent* OneSelectedAgent();
    std::string Text(std::int32_t id) const;
    void Log(std::uint32_t code, const char* text) const;
    bool ObjectOrder(const PieEntry& entry, std::int32_t island, AgentId target);
    bool ResourceOrderValues(const PieEntry& entry, AgentId target, std::uint32_t& resource);
    bool SendRoute();
    void OnGateNumber();
    void OnGateCode();
    void OnRename();

    ClientTheatre* world_ = nullptr;
    PieHost* host_ = nullptr;
    std::int32_t ownPlayer_ = -1;
    bool hasOwnPlayer_ = false;
    std::unique_ptr<SimpleTextEditDialogs> gateCodeDialog_;
    std::unique_ptr<SimpleTextEditDialogs> gateNumberDialog_;
    std::unique_ptr<SimpleTextEditDialogs> renameDialog_;
    // The object each dialog was opened for.
    AgentId gateNumberTarget_{0, AgentId::kNone};
    AgentId gateCodeTarget_{0, AgentId::kNone};
    AgentId renameTarget_{0, AgentId::kNone};
    std::unique_ptr<PieConstructionPanel> constructionPanel_;
    std::unique_ptr<PieTransferPanel> transferPanel_;
    ResourceHandle bitsTexture_;
    bool bitsLoaded_ = false;
    PieFrameValues drawn_;

    bool menuOpen_ = false;
    bool pickMode_ = false;
    bool defaultActionsEnabled_ = true;
    bool doubleClickGoesToObject_ = true;
    std::int32_t colourScheme_ = 1;
    std::array<std::uint32_t, 5> schemeColours_{};
    std::int32_t pickedA_ = -1;
    std::int32_t pickedB_ = -1;
    float pickedC_ = -1.0f;
    float scannerScale_ = 1.0f;
    bool scannerEnlarged_ = true;
    std::int32_t codeLength_ = 0;
    std::array<char, kCodeLetters + 1> code_{};
    std::uint64_t entryChosenStep_ = 0;
    std::array<float, 3> codeValues_{};
    bool awaitingCode_ = false;
    std::string statusText_;
    bool statusIsError_ = false;
    bool objectOrderPending_ = false;
    bool islandFlagOrderPending_ = false;
    bool homeIslandOrderPending_ = false;
    AgentId lastClicked_{0, AgentId::kNone};
    std::uint64_t lastClickStep_ = 0;
    bool optionsOpen_ = false;
    bool cargoDetailsOpen_ = false;
    std::int32_t renameDialogY_ = -1;
    std::int32_t activeEntry_ = -1;
    std::uint32_t activeMode_ = 0;
    std::int32_t lastExecutedEntry_ = -1;
    std::uint32_t lastExecutedTime_ = 0;
    std::int32_t menuKind_ = -1;
    std::int32_t entryCount_ = 0;
    std::int32_t menuOwner_ = -1;
    std::int32_t islandIndex_ = -1;
    std::array<PieEntry, kMaxEntries> entries_{};
    std::int32_t islandMenuKind_ = 0;
    AgentId focusObject_{0, AgentId::kNone};
    std::uint32_t resourceMask_ = 0;
    SelectionSet selection_;
    PieRoute route_;
    std::int32_t colonyPackage_ = -1;
    std::int32_t colonyIsland_ = -1;
    std::int32_t packagePage_ = 0;
    std::int32_t packageClass_ = -1;
    std::uint32_t receiverResources_ = 0;
    std::int32_t receiverIsland_ = -1;
    AgentId receiver_{0, AgentId::kNone};
};

}  // namespace client
