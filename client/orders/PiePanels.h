#pragma once

#include <cstdint>
#include <memory>

#include "client/world/WorldTypes.h"

namespace client {

class ClientTheatre;
class PieHost;
class SelectionSet;

// What a panel reads of the menu that holds it; all null while no game's world is attached.
struct PiePanelContext {
    ClientTheatre* world = nullptr;
    PieHost* host = nullptr;
    SelectionSet* selection = nullptr;
};

// The construction panel as the menu uses it.
class PieConstructionPanel {
public:
    virtual ~PieConstructionPanel() = default;
    virtual void Attach(const PiePanelContext&) {}
    // kind: the builder kind 0..5 of the object's class.
    virtual void ShowFor(AgentId object, std::int32_t kind, std::int32_t x, std::int32_t y) = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
    // The point lies on the shown panel (its dialog included).
    virtual bool IsPointerOver(std::int32_t x, std::int32_t y) const = 0;
    virtual void OnOrderReply(bool accepted) = 0;
    // False when the panel could not build all its parts; the menu then does without it.
    virtual bool Built() const { return true; }
    // Once a frame, whatever the session's state.
    virtual void Step() {}
};

// The resource transfer panel: which resources and how much.
class PieTransferPanel {
public:
    virtual ~PieTransferPanel() = default;
    virtual void Attach(const PiePanelContext&) {}
    // resources: bits 0..5 the panel offers.
    virtual void ShowFor(std::uint32_t resources, std::int32_t x, std::int32_t y) = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
    // The point lies on the shown panel (its dialog included).
    virtual bool IsPointerOver(std::int32_t x, std::int32_t y) const = 0;
    virtual float Amount() const = 0;
    // The first chosen resource 0..5; -1 none.
    virtual std::int32_t FirstChosenResource() const = 0;
    // Bits 0..5 of the chosen resources.
    virtual std::uint32_t ChosenResources() const = 0;
    // False when the panel could not build all its parts; the menu then does without it.
    virtual bool Built() const { return true; }
    // Once a frame, whatever the session's state.
    virtual void Step() {}
};

// Panels that stay hidden and answer as hidden panels do: the menu's stand-ins
// for a panel that could not be built, and its panels without a display.
std::unique_ptr<PieConstructionPanel> MakeHiddenConstructionPanel();
std::unique_ptr<PieTransferPanel> MakeHiddenTransferPanel();

}  // namespace client
