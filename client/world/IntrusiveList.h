#pragma once

#include <cstdint>

namespace client {

// The links an object keeps for one list it is in, so that leaving the list
// needs no search.
template <typename T>
struct ListLinks {
    T* previous = nullptr;
    T* next = nullptr;
    bool linked = false;
};

// A doubly linked list through links kept in the objects; new objects go to
// the front. It owns nothing.
template <typename T, ListLinks<T> T::*Links>
class IntrusiveList {
public:
    T* Front() const { return head_; }
    std::int32_t Count() const { return count_; }
    static T* Next(const T* item) { return (item->*Links).next; }

    void PushFront(T* item) {
        ListLinks<T>& links = item->*Links;
        links.previous = nullptr;
        links.next = head_;
        links.linked = true;
        if (head_ != nullptr) {
            (head_->*Links).previous = item;
        }
        head_ = item;
        ++count_;
    }

    // False when the item is not in a list.
    bool Remove(T* item) {
        ListLinks<T>& links = item->*Links;
        if (!links.linked) {
            return false;
        }
        if (links.previous != nullptr) {
            (links.previous->*Links).next = links.next;
        } else {
            head_ = links.next;
        }
        if (links.next != nullptr) {
            (links.next->*Links).previous = links.previous;
        }
        links = {};
        --count_;
        return true;
    }

private:
    T* head_ = nullptr;
    std::int32_t count_ = 0;
};

}  // namespace client
