/*
 * Owns the in-game windows and passes each call of the session on to them in a fixed order. The
 * constructor makes the window objects from the rows and sorts raw pointers to them into six
 * orders, one per rank; later calls only walk one of these and never sort again. Plain events
 * reach every window in the walked order, while questions stop at the first window that answers.
 * Create has to hand the windows their host before the other walks can count on it, and Save or
 * Drop ends what Create began.
 */
#include "client/ingame/InGameWindowList.h"

#include <algorithm>
#include <numeric>

namespace client {

InGameWindowList::InGameWindowList(std::span<const InGameWindowRow> rows) {
    entries_.reserve(rows.size());
    for (const InGameWindowRow& row : rows) {
        // A row without a maker, or whose maker returns null, still gets an entry, so entry i
        // always belongs to row i; Sorted relies on that match. Size counts such empty entries
        // too.
        entries_.push_back({row.make ? row.make() : nullptr, row.name});
    }
    // A row whose window could not be made is left out of every order.
    createOrder_ = Sorted(rows, entries_, &InGameWindowRow::create);
    pointerOrder_ = Sorted(rows, entries_, &InGameWindowRow::pointer);
    raiseOrder_ = Sorted(rows, entries_, &InGameWindowRow::raise);
    saveOrder_ = Sorted(rows, entries_, &InGameWindowRow::save);
    helpOrder_ = Sorted(rows, entries_, &InGameWindowRow::help);
    refreshOrder_ = Sorted(rows, entries_, &InGameWindowRow::refresh);
}

// Frees the window objects but calls neither Destroy nor Drop on them.
InGameWindowList::~InGameWindowList() = default;

// The member pointer picks the rank to sort by, so one routine serves all six orders.
InGameWindowList::Order InGameWindowList::Sorted(std::span<const InGameWindowRow> rows,
                                                 const std::vector<Entry>& entries,
                                                 std::int32_t InGameWindowRow::*rank) {
    std::vector<std::size_t> indices(rows.size());
    std::iota(indices.begin(), indices.end(), std::size_t{0});
    // Row numbers are sorted instead of the rows, and equal ranks keep their list order: ranks 2,
    // 1, 1 give the rows 1, 2, 0.
    std::stable_sort(indices.begin(), indices.end(),
                     [&](std::size_t a, std::size_t b) { return rows[a].*rank < rows[b].*rank; });
    Order order;
    for (const std::size_t index : indices) {
        if (entries[index].window) {
            order.push_back(entries[index].window.get());
        }
    }
    return order;
}

std::vector<std::string> InGameWindowList::Names(Walk walk) const {
    const Order& order = walk == Walk::Create ? createOrder_
                         : walk == Walk::Save ? saveOrder_
                                              : refreshOrder_;
    std::vector<std::string> names;
    for (const InGameWindow* window : order) {
        // The orders hold bare pointers, so the name is found through the owning entry. The search
        // cannot fail, because every ordered pointer was taken from entries_.
        const auto entry = std::find_if(entries_.begin(), entries_.end(),
                                        [window](const Entry& e) { return e.window.get() == window; });
        names.push_back(entry->name);
    }
    return names;
}

void InGameWindowList::Create(InGameHost& host) {
    for (InGameWindow* window : createOrder_) {
        window->Create(host);
    }
    // A second loop, so that no window is raised before all are made; a window made later could
    // otherwise cover one already raised.
    for (InGameWindow* window : raiseOrder_) {
        window->Raise();
    }
}

void InGameWindowList::Save() {
    // Each window is destroyed before the next one is saved, so a Save must not depend on a window
    // with a lower save rank. The objects themselves stay in entries_, and the orders remain
    // valid.
    for (InGameWindow* window : saveOrder_) {
        window->Save();
        window->Destroy();
    }
}

void InGameWindowList::SaveInPlace() {
    for (InGameWindow* window : saveOrder_) {
        window->Save();
    }
}

void InGameWindowList::Drop() {
    for (auto window = createOrder_.rbegin(); window != createOrder_.rend(); ++window) {
        (*window)->Drop();
    }
}

void InGameWindowList::ShowInGameUI(bool shown) {
    for (InGameWindow* window : createOrder_) {
        window->ShowInGameUI(shown);
    }
}

void InGameWindowList::OnViewChanged(ViewType view, ViewWindows windows) {
    for (InGameWindow* window : createOrder_) {
        window->OnViewChanged(view, windows);
    }
}

void InGameWindowList::OnViewSettled(ViewType view) {
    for (InGameWindow* window : createOrder_) {
        window->OnViewSettled(view);
    }
}

bool InGameWindowList::PointerOverWindow() const {
    // Stops at the first window that says yes; those after it are not asked.
    return std::any_of(pointerOrder_.begin(), pointerOrder_.end(),
                       [](const InGameWindow* window) { return window->HoldsPointer(); });
}

void InGameWindowList::Step() {
    for (InGameWindow* window : createOrder_) {
        window->Step();
    }
}

std::optional<std::int32_t> InGameWindowList::ContextHelpPage() const {
    for (const InGameWindow* window : helpOrder_) {
        // The test is whether a page was given, not its value, so page 0 also ends the search.
        if (const std::optional<std::int32_t> page = window->ContextHelpPage()) {
            return page;
        }
    }
    return std::nullopt;
}

void InGameWindowList::Autosave() {
    for (InGameWindow* window : createOrder_) {
        window->Autosave();
    }
}

void InGameWindowList::BroadcastScoreBlock(std::span<const std::uint8_t> block) {
    // The span only views the caller's bytes; a window that needs them later must copy them.
    for (InGameWindow* window : createOrder_) {
        window->OnScoreBlock(block);
    }
}

void InGameWindowList::BroadcastStatusRecordTaken(std::span<const std::uint8_t> block) {
    for (InGameWindow* window : createOrder_) {
        window->OnStatusRecordTaken(block);
    }
}

void InGameWindowList::BroadcastServerValue(std::int32_t index, std::int32_t value) {
    for (InGameWindow* window : createOrder_) {
        window->OnServerValue(index, value);
    }
}

void InGameWindowList::BroadcastOnlineStatus(std::int32_t status) {
    for (InGameWindow* window : createOrder_) {
        window->OnOnlineStatus(status);
    }
}

void InGameWindowList::BroadcastViewDrawn() {
    for (InGameWindow* window : refreshOrder_) {
        window->OnViewDrawn();
    }
}

void InGameWindowList::BroadcastStatusFigures(StatusFigures& figures) {
    // All windows share one figures object, so a later window sees what an earlier one wrote into
    // it.
    for (InGameWindow* window : createOrder_) {
        window->OnStatusFigures(figures);
    }
}

bool InGameWindowList::BroadcastStatusPage(StatusPagePanels& page) {
    bool framed = false;
    for (InGameWindow* window : createOrder_) {
        // The call stands left of the || so that every window is asked, even after one has framed
        // the page; the other way round, the first true would skip the rest.
        framed = window->OnStatusPage(page) || framed;
    }
    return framed;
}

void InGameWindowList::BroadcastPlayerNamed(std::int32_t player, std::string_view name) {
    for (InGameWindow* window : createOrder_) {
        window->OnPlayerNamed(player, name);
    }
}

void InGameWindowList::BroadcastPlayerListsChanged() {
    for (InGameWindow* window : createOrder_) {
        window->OnPlayerListsChanged();
    }
}

bool InGameWindowList::BroadcastOrderReply(bool accepted, std::string_view reason, AgentId object) {
    // The first window to return true ends the walk, so the create rank decides who gets the reply
    // when several could take it.
    return std::any_of(createOrder_.begin(), createOrder_.end(),
                       [&](InGameWindow* window) { return window->OnOrderReply(accepted, reason, object); });
}

bool InGameWindowList::BroadcastHelperLine(std::u16string_view line) {
    return std::any_of(createOrder_.begin(), createOrder_.end(),
                       [&](InGameWindow* window) { return window->OnHelperLine(line); });
}

bool InGameWindowList::BroadcastPlayerSearchAnswer(bool byNumber, std::int32_t player, std::int32_t status,
                                                   std::string_view name) {
    // The same first-taker rule: one answer satisfies at most one search.
    return std::any_of(createOrder_.begin(), createOrder_.end(), [&](InGameWindow* window) {
        return window->OnPlayerSearchAnswer(byNumber, player, status, name);
    });
}

void InGameWindowList::BroadcastEventNotice() {
    for (InGameWindow* window : createOrder_) {
        window->OnEventNotice();
    }
}

void InGameWindowList::BroadcastResetPositions() {
    for (InGameWindow* window : createOrder_) {
        window->OnResetPositions();
    }
}

bool InGameWindowList::BubbleHelpOn() const {
    for (const InGameWindow* window : createOrder_) {
        // An answer of false counts as well: if the first window to answer says false, a later
        // true is never seen.
        if (const std::optional<bool> on = window->BubbleHelpOn()) {
            return *on;
        }
    }
    return false;
}

ClassListDisplayMode InGameWindowList::MapClassDisplay() const {
    for (const InGameWindow* window : createOrder_) {
        if (const std::optional<ClassListDisplayMode> mode = window->MapClassDisplay()) {
            return *mode;
        }
    }
    return {};
}

}  // namespace client
