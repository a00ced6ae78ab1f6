#include "client/ingame/InGameWindowList.h"

#include <algorithm>
#include <numeric>

namespace client {

InGameWindowList::InGameWindowList(std::span<const InGameWindowRow> rows) {
    entries_.reserve(rows.size());
    for (const InGameWindowRow& row : rows) {
        entries_.push_back({row.make ? row.make() : nullptr});
    }
    // A row whose window could not be made is left out of every order.
    createOrder_ = Sorted(rows, entries_, &InGameWindowRow::create);
    pointerOrder_ = Sorted(rows, entries_, &InGameWindowRow::pointer);
    raiseOrder_ = Sorted(rows, entries_, &InGameWindowRow::raise);
    saveOrder_ = Sorted(rows, entries_, &InGameWindowRow::save);
}

InGameWindowList::~InGameWindowList() = default;

InGameWindowList::Order InGameWindowList::Sorted(std::span<const InGameWindowRow> rows,
                                                 const std::vector<Entry>& entries,
                                                 std::int32_t InGameWindowRow::*rank) {
    std::vector<std::size_t> indices(rows.size());
    std::iota(indices.begin(), indices.end(), std::size_t{0});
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

void InGameWindowList::Create(InGameHost& host) {
    for (InGameWindow* window : createOrder_) {
        window->Create(host);
    }
    for (InGameWindow* window : raiseOrder_) {
        window->Raise();
    }
}

void InGameWindowList::Save() {
    for (InGameWindow* window : saveOrder_) {
        window->Save();
        window->Destroy();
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

bool InGameWindowList::PointerOverWindow() const {
    return std::any_of(pointerOrder_.begin(), pointerOrder_.end(),
                       [](const InGameWindow* window) { return window->HoldsPointer(); });
}

void InGameWindowList::Step() {
    for (InGameWindow* window : createOrder_) {
        window->Step();
    }
}

bool InGameWindowList::HandleCommandKey(std::int32_t code, bool control, bool shift, bool firstPress) {
    return std::any_of(pointerOrder_.begin(), pointerOrder_.end(), [&](InGameWindow* window) {
        return window->HandleCommandKey(code, control, shift, firstPress);
    });
}

std::optional<std::int32_t> InGameWindowList::ContextHelpPage() const {
    for (const InGameWindow* window : pointerOrder_) {
        if (const std::optional<std::int32_t> page = window->ContextHelpPage()) {
            return page;
        }
    }
    return std::nullopt;
}

}  // namespace client
