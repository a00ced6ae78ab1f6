#pragma once

#include <cstdint>
#include <memory>

#include "client/world/WorldTypes.h"

namespace client {

// The construction panel as the menu uses it. Until the panel is built the
// menu holds one that is never shown.
class PieConstructionPanel {
public:
    virtual ~PieConstructionPanel() = default;
    // kind: the builder kind 0..5 of the object's class.
    virtual void ShowFor(AgentId object, std::int32_t kind, std::int32_t x, std::int32_t y) = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
    virtual bool IsPointerOver() const = 0;
    virtual void OnOrderReply(bool accepted) = 0;
    // False when the panel could not build all its parts; the menu then does without it.
    virtual bool Built() const { return true; }
};

// The resource transfer panel: which resources and how much.
class PieTransferPanel {
public:
    virtual ~PieTransferPanel() = default;
    // resources: bits 0..5 the panel offers.
    virtual void ShowFor(std::uint32_t resources, std::int32_t x, std::int32_t y) = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
    virtual bool IsPointerOver() const = 0;
    virtual float Amount() const = 0;
    // The first chosen resource 0..5; -1 none.
    virtual std::int32_t FirstChosenResource() const = 0;
    // Bits 0..5 of the chosen resources.
    virtual std::uint32_t ChosenResources() const = 0;
    // False when the panel could not build all its parts; the menu then does without it.
    virtual bool Built() const { return true; }
};

// Panels that stay hidden and answer as hidden panels do.
std::unique_ptr<PieConstructionPanel> MakeHiddenConstructionPanel();
std::unique_ptr<PieTransferPanel> MakeHiddenTransferPanel();

}  // namespace client
