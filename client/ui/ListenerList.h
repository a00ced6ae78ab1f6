#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace client {

// Listener pointers in registration order, not owned, duplicates allowed.
template <typename Listener>
class ListenerList {
public:
    void Add(Listener* listener) { listeners_.push_back(listener); }
    // Removes the first entry equal to the listener; nothing when absent.
    void Remove(Listener* listener) {
        const auto found = std::find(listeners_.begin(), listeners_.end(), listener);
        if (found != listeners_.end()) {
            listeners_.erase(found);
        }
    }
    // Calls every listener in order. A listener removed by an earlier one
    // during the round is not called, and the round ends when a listener
    // destroys the raiser (whose token then expires, taking this list along).
    template <typename Call>
    void ForEach(const std::weak_ptr<const bool>& raiserLife, Call&& call) const {
        for (std::size_t i = 0; !raiserLife.expired() && i < listeners_.size(); ++i) {
            call(*listeners_[i]);
        }
    }
    Listener* First() const { return listeners_.empty() ? nullptr : listeners_.front(); }
    bool Empty() const { return listeners_.empty(); }
    std::size_t Size() const { return listeners_.size(); }

private:
    std::vector<Listener*> listeners_;
};

}  // namespace client
