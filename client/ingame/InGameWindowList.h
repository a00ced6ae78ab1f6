#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/ingame/InGameWindow.h"

namespace client {

// One registration line: a window, how it is made, and its place in each of
// the session's orders. An order runs from the lowest rank to the highest;
// rows of the same rank keep their order in the list.
struct InGameWindowRow {
    std::string name;
    std::function<std::unique_ptr<InGameWindow>()> make;
    std::int32_t create = 0;   // making the windows; also every walk without a rank of its own
                               // (the per-tick steps, the events, the view changes, "/toggleui")
    std::int32_t pointer = 0;  // asking whether a window holds the pointer
    std::int32_t raise = 0;    // bringing to the front after making: the highest ends on top
    std::int32_t save = 0;     // saving and destroying when the run state ends
    std::int32_t help = 0;     // F1: asking the windows for their pages
    std::int32_t refresh = 0;  // the refresh after a view's frame (OnViewDrawn)
};

// The session's in-game windows: every place that walks the windows walks
// this list, in the order its rows give.
class InGameWindowList {
public:
    explicit InGameWindowList(std::span<const InGameWindowRow> rows);
    ~InGameWindowList();
    InGameWindowList(const InGameWindowList&) = delete;
    InGameWindowList& operator=(const InGameWindowList&) = delete;

    // Makes every window in creation order, then raises them in raising order.
    void Create(InGameHost& host);
    // Saves and destroys each window in saving order.
    void Save();
    // Saves each window in saving order and destroys none (the display is gone).
    void SaveInPlace();
    // Deletes every window unsaved, the last made first.
    void Drop();
    void ShowInGameUI(bool shown);
    void OnViewChanged(ViewType view, ViewWindows windows);
    void OnViewSettled(ViewType view);
    // True when a window holds the pointer (asked in pointer order).
    bool PointerOverWindow() const;
    // Each window's per-tick step, in creation order.
    void Step();
    // F1: the first page a window answers, asked in help order.
    std::optional<std::int32_t> ContextHelpPage() const;
    void Autosave();

    // The session's events, each given to every window in creation order.
    void BroadcastScoreBlock(std::span<const std::uint8_t> block);
    void BroadcastStatusRecordTaken(std::span<const std::uint8_t> block);
    void BroadcastServerValue(std::int32_t index, std::int32_t value);
    void BroadcastOnlineStatus(std::int32_t status);
    // In refresh order.
    void BroadcastViewDrawn();
    void BroadcastStatusFigures(StatusFigures& figures);
    // False when no window frames the status page.
    bool BroadcastStatusPage(StatusPagePanels& page);
    void BroadcastPlayerNamed(std::int32_t player, std::string_view name);
    void BroadcastPlayerListsChanged();
    // True when a window took the reply (asked in creation order until one does).
    bool BroadcastOrderReply(bool accepted, std::string_view reason, AgentId object);
    bool BroadcastHelperLine(std::u16string_view line);
    void BroadcastEventNotice();
    void BroadcastResetPositions();
    bool BroadcastPlayerSearchAnswer(bool byNumber, std::int32_t player, std::int32_t status,
                                     std::string_view name);

    // The first window's answer, asked in creation order; false and the default without one.
    bool BubbleHelpOn() const;
    ClassListDisplayMode MapClassDisplay() const;

    // The window of that class; null when none is registered.
    template <typename Window>
    Window* Find() const {
        for (const Entry& entry : entries_) {
            if (auto* found = dynamic_cast<Window*>(entry.window.get())) {
                return found;
            }
        }
        return nullptr;
    }
    std::size_t Size() const { return entries_.size(); }

    // The rows' names in the order of making, of saving or of the frame's refresh (rows whose
    // window could not be made left out).
    enum class Walk { Create, Save, Refresh };
    std::vector<std::string> Names(Walk walk) const;

private:
    struct Entry {
        std::unique_ptr<InGameWindow> window;
        std::string name;
    };
    using Order = std::vector<InGameWindow*>;

    static Order Sorted(std::span<const InGameWindowRow> rows, const std::vector<Entry>& entries,
                        std::int32_t InGameWindowRow::*rank);

    std::vector<Entry> entries_;
    Order createOrder_;
    Order pointerOrder_;
    Order raiseOrder_;
    Order saveOrder_;
    Order helpOrder_;
    Order refreshOrder_;
};

}  // namespace client
