// Other programs that drag a text over a window (the Xdnd protocol): one
// that stays and waits for the target's answer to each position, and one
// that is gone before the answer, as a drag from a program that has just
// ended, so the target's answer meets a window that is no more. Each has an
// XCB connection of its own: a target that has gone is an error answer on
// it, which goes no further (Xlib's error handler, the whole process's, is
// never touched).
#pragma once

#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace testsupport {

namespace dragpeers {

// Protocol version 5 in the top byte of XdndEnter's second item.
constexpr std::uint32_t kVersion = 5u << 24;

enum AtomIndex { kEnter, kPosition, kLeave, kStatus, kText, kCopy, kAtomCount };
constexpr const char* kAtomNames[kAtomCount] = {"XdndEnter",  "XdndPosition", "XdndLeave",
                                                "XdndStatus", "text/plain",   "XdndActionCopy"};

// A connection and an unmapped window of its own. Messages are queued, not
// sent: the next Flush() or RoundTrip() sends them.
class Source {
public:
    explicit Source(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr), &xcb_disconnect) {
        xcb_connection_t* c = c_.get();
        if (xcb_connection_has_error(c) != 0) {
            return;
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        window_ = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_intern_atom_cookie_t asked[kAtomCount];
        for (int i = 0; i < kAtomCount; ++i) {
            asked[i] =
                xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(kAtomNames[i])), kAtomNames[i]);
        }
        connected_ = true;
        for (int i = 0; i < kAtomCount; ++i) {
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, asked[i], nullptr);
            connected_ = connected_ && reply != nullptr;
            atoms_[i] = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
            std::free(reply);
        }
    }
    bool Connected() const { return connected_; }

    void Send(xcb_window_t target, AtomIndex message, std::uint32_t second = 0, std::uint32_t third = 0,
              std::uint32_t fourth = 0, std::uint32_t fifth = 0) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = target;
        event.type = atoms_[message];
        event.data.data32[0] = window_;
        event.data.data32[1] = second;
        event.data.data32[2] = third;
        event.data.data32[3] = fourth;
        event.data.data32[4] = fifth;
        xcb_send_event(c_.get(), 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    }
    // XdndEnter with one type, a text, then XdndPosition at `x`, `y` on the root window.
    void EnterAt(xcb_window_t target, int x, int y) {
        Send(target, kEnter, kVersion, atoms_[kText]);
        MoveTo(target, x, y);
    }
    void MoveTo(xcb_window_t target, int x, int y) {
        Send(target, kPosition, 0, (static_cast<std::uint32_t>(x) << 16) | static_cast<std::uint32_t>(y),
             XCB_CURRENT_TIME, atoms_[kCopy]);
    }
    void Flush() { xcb_flush(c_.get()); }
    // Everything sent before has been carried out by the server.
    void RoundTrip() {
        std::free(xcb_get_input_focus_reply(c_.get(), xcb_get_input_focus(c_.get()), nullptr));
    }
    void Vanish() { xcb_destroy_window(c_.get(), window_); }

    // Whether `target` answered a position (XdndStatus) within `wait`.
    bool Answered(xcb_window_t target, std::chrono::milliseconds wait) {
        const xcb_atom_t status = atoms_[kStatus];
        const auto end = std::chrono::steady_clock::now() + wait;
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c_.get())) {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                // The top bit of the type marks an event another client sent.
                const bool answer = (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
                                    message->type == status && message->data.data32[0] == target;
                std::free(event);
                if (answer) {
                    return true;
                }
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || xcb_connection_has_error(c_.get()) != 0) {
                return false;
            }
            pollfd ready{xcb_get_file_descriptor(c_.get()), POLLIN, 0};
            (void)::poll(&ready, 1, static_cast<int>(left.count()) + 1);
        }
    }

private:
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c_;
    xcb_window_t window_ = 0;
    xcb_atom_t atoms_[kAtomCount] = {};
    bool connected_ = false;
};

}  // namespace dragpeers

// A drag over the top-level window `target` at `x`, `y` on the root window
// that enters, moves once more and leaves: whether the target answered both
// positions within `wait`. The second position goes only after the first's
// answer came, so the target answers it only once it has read all that
// reached it before, errors its earlier answers raised among them.
inline bool DragOver(const std::string& display, std::uint32_t target, int x, int y,
                     std::chrono::milliseconds wait = std::chrono::seconds(10)) {
    dragpeers::Source source(display);
    if (!source.Connected()) {
        return false;
    }
    source.EnterAt(target, x, y);
    source.Flush();
    bool answered = source.Answered(target, wait);
    if (answered) {
        source.MoveTo(target, x + 1, y);
        source.Flush();
        answered = source.Answered(target, wait);
    }
    source.Send(target, dragpeers::kLeave);
    source.RoundTrip();
    return answered;
}

// A drag that enters `target` at `x`, `y` and is gone before the answer:
// its window goes in the same batch of requests as its messages.
inline bool DragOverAndVanish(const std::string& display, std::uint32_t target, int x, int y) {
    dragpeers::Source source(display);
    if (!source.Connected()) {
        return false;
    }
    source.EnterAt(target, x, y);
    source.Vanish();
    source.RoundTrip();
    return true;
}

}  // namespace testsupport
