// Other programs on a display, as the clipboard meets them: one that reads
// CLIPBOARD, one that asks and is gone before the answer, one that owns it
// with a text (or owns it and never answers), and a stand-in of the
// desktop's clipboard manager (the freedesktop convention: it owns
// CLIPBOARD_MANAGER and keeps the text of a program that converts it to
// SAVE_TARGETS). Each has an X connection of its own; owners and the manager
// answer on threads of their own. Include it last: Xlib's macros (None,
// True, Bool) would reach the headers after it.
#pragma once

#include <poll.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
// clang-format on

namespace testsupport {

namespace clipboardpeers {

// The next event on `display` within `wait`.
inline bool NextEvent(Display* display, XEvent& event, std::chrono::milliseconds wait) {
    const auto end = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (XPending(display) > 0) {
            XNextEvent(display, &event);
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd ready{ConnectionNumber(display), POLLIN, 0};
        (void)::poll(&ready, 1, static_cast<int>(left.count()) + 1);
    }
}

inline Atom Intern(Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

// The property `property` of `window`, taken off it: its type and bytes (8-bit items) or atoms.
struct Property {
    Atom type = 0;
    std::string bytes;
    std::vector<Atom> atoms;
};
inline Property TakeProperty(Display* display, ::Window window, Atom property) {
    Property taken;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1 << 20, True, AnyPropertyType, &taken.type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr) {
        if (format == 8) {
            taken.bytes.assign(reinterpret_cast<const char*>(data), count);
        } else if (format == 32) {
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            taken.atoms.assign(items, items + count);
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return taken;
}

// Converts `selection` to `target` into `property` of `window`: the reply's
// property (0 when refused), or nothing when no reply came within `wait`.
inline std::optional<Atom> Convert(Display* display, ::Window window, Atom selection, Atom target,
                                   Atom property, std::chrono::milliseconds wait) {
    XConvertSelection(display, selection, target, property, window, CurrentTime);
    XFlush(display);
    const auto end = std::chrono::steady_clock::now() + wait;
    XEvent event;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !NextEvent(display, event, left)) {
            return std::nullopt;
        }
        if (event.type == SelectionNotify && event.xselection.selection == selection &&
            event.xselection.target == target) {
            return event.xselection.property;
        }
    }
}

// A connection and an unmapped window of its own.
struct Connection {
    explicit Connection(const std::string& name) : display(XOpenDisplay(name.c_str())) {
        if (display != nullptr) {
            window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
            XSync(display, False);
        }
    }
    ~Connection() {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Display* display = nullptr;
    ::Window window = 0;
};

// Answers a request for CLIPBOARD as a plain program does: TARGETS, UTF8_STRING and STRING.
inline void Answer(Display* display, const XSelectionRequestEvent& request, const std::string& utf8) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = request.property;
    const Atom utf8String = Intern(display, "UTF8_STRING");
    if (request.target == Intern(display, "TARGETS")) {
        const Atom targets[] = {Intern(display, "TARGETS"), utf8String, XA_STRING};
        XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets), 3);
    } else if (request.target == utf8String || request.target == XA_STRING) {
        XChangeProperty(display, request.requestor, request.property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    } else {
        reply.property = 0;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display);
}

}  // namespace clipboardpeers

// A program that pastes: reads CLIPBOARD (or another selection: PRIMARY).
class ClipboardReader {
public:
    explicit ClipboardReader(const std::string& display, const char* selection = "CLIPBOARD")
        : x_(display), selection_(selection) {}
    bool Connected() const { return x_.display != nullptr; }

    // The text as `target` ("UTF8_STRING", "STRING", ...), its bytes as
    // given; nothing when refused or not answered within `wait`.
    std::optional<std::string> Read(const char* target = "UTF8_STRING",
                                    std::chrono::milliseconds wait = std::chrono::seconds(10)) {
        using namespace clipboardpeers;
        Display* d = x_.display;
        const Atom property = Intern(d, "READ");
        const std::optional<Atom> given =
            Convert(d, x_.window, Intern(d, selection_), Intern(d, target), property, wait);
        if (!given || *given == 0) {
            return std::nullopt;
        }
        return TakeProperty(d, x_.window, property).bytes;
    }

    // MULTIPLE: the text as each target in one request; nothing for a target
    // the owner refused (it wrote None for its property).
    std::vector<std::optional<std::string>> ReadMultiple(const std::vector<std::string>& targets) {
        using namespace clipboardpeers;
        Display* d = x_.display;
        std::vector<Atom> pairs;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            pairs.push_back(Intern(d, targets[i].c_str()));
            pairs.push_back(Intern(d, ("PART" + std::to_string(i)).c_str()));
        }
        const Atom list = Intern(d, "PARTS");
        XChangeProperty(d, x_.window, list, Intern(d, "ATOM_PAIR"), 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(pairs.data()), static_cast<int>(pairs.size()));
        std::vector<std::optional<std::string>> texts(targets.size());
        const std::optional<Atom> given = Convert(d, x_.window, Intern(d, selection_), Intern(d, "MULTIPLE"),
                                                  list, std::chrono::seconds(10));
        if (!given || *given == 0) {
            return texts;
        }
        const std::vector<Atom> answered = TakeProperty(d, x_.window, list).atoms;
        for (std::size_t i = 0; i < targets.size() && 2 * i + 1 < answered.size(); ++i) {
            if (answered[2 * i + 1] != 0) {
                texts[i] = TakeProperty(d, x_.window, answered[2 * i + 1]).bytes;
            }
        }
        return texts;
    }

    // The targets the owner offers, by name.
    std::vector<std::string> Targets() {
        using namespace clipboardpeers;
        Display* d = x_.display;
        std::vector<std::string> names;
        const Atom property = Intern(d, "READ");
        const std::optional<Atom> given = Convert(d, x_.window, Intern(d, selection_), Intern(d, "TARGETS"),
                                                  property, std::chrono::seconds(10));
        if (given && *given != 0) {
            for (const Atom atom : TakeProperty(d, x_.window, property).atoms) {
                char* name = XGetAtomName(d, atom);
                if (name != nullptr) {
                    names.emplace_back(name);
                    XFree(name);
                }
            }
        }
        return names;
    }

    // Whether any program owns the selection.
    bool Owned() { return Owner() != 0; }
    ::Window Owner() {
        return XGetSelectionOwner(x_.display, clipboardpeers::Intern(x_.display, selection_));
    }

private:
    clipboardpeers::Connection x_;
    const char* selection_;
};

// A program that asks for a selection and is gone before the answer, as a
// paste from a program that has just ended: its asking window goes right
// after the request, so the owner's answer meets a window that is no more.
inline bool AskAndVanish(const std::string& display, const char* selection = "CLIPBOARD",
                         const char* target = "UTF8_STRING") {
    using namespace clipboardpeers;
    Connection x(display);
    if (x.display == nullptr) {
        return false;
    }
    Display* d = x.display;
    // Asked from a second window: the next connection is given this one's
    // window ids again, and its first window (a reader's) must not receive
    // the late answer meant for the window that is gone.
    const ::Window asking = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(d, Intern(d, selection), Intern(d, target), Intern(d, "READ"), asking, CurrentTime);
    XDestroyWindow(d, asking);
    XSync(d, False);
    return true;
}

// A program that copies: owns CLIPBOARD (or another selection: PRIMARY) with
// a text and answers on a thread of its own until another program takes it;
// or, made silent, owns it and never answers.
class ClipboardOwner {
public:
    enum class Manner { Answers, NeverAnswers };

    ClipboardOwner(const std::string& display, std::string utf8, Manner manner = Manner::Answers,
                   const char* selection = "CLIPBOARD")
        : x_(display), text_(std::move(utf8)) {
        if (x_.display == nullptr) {
            return;
        }
        const Atom clipboard = clipboardpeers::Intern(x_.display, selection);
        XSetSelectionOwner(x_.display, clipboard, x_.window, CurrentTime);
        owns_ = XGetSelectionOwner(x_.display, clipboard) == x_.window;
        if (manner == Manner::Answers) {
            thread_ = std::thread([this] { Serve(); });
        }
    }
    ~ClipboardOwner() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    // Whether it took the selection.
    bool Owns() const { return owns_; }
    ::Window Window() const { return x_.window; }
    // How many requests it answered.
    int Answered() const { return answered_; }

private:
    void Serve() {
        XEvent event;
        while (!stop_) {
            if (!clipboardpeers::NextEvent(x_.display, event, std::chrono::milliseconds(50))) {
                continue;
            }
            if (event.type == SelectionRequest) {
                clipboardpeers::Answer(x_.display, event.xselectionrequest, text_);
                ++answered_;
            }
        }
    }

    clipboardpeers::Connection x_;
    std::string text_;
    bool owns_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> answered_{0};
    std::thread thread_;
};

// The desktop's clipboard manager: owns CLIPBOARD_MANAGER; asked for
// SAVE_TARGETS, it reads the clipboard's TARGETS and UTF8_STRING from its
// owner, says so to the program that asked, and from then on owns CLIPBOARD
// with that text itself.
class ClipboardManager {
public:
    explicit ClipboardManager(const std::string& display) : x_(display) {
        if (x_.display == nullptr) {
            return;
        }
        const Atom manager = clipboardpeers::Intern(x_.display, "CLIPBOARD_MANAGER");
        XSetSelectionOwner(x_.display, manager, x_.window, CurrentTime);
        running_ = XGetSelectionOwner(x_.display, manager) == x_.window;
        thread_ = std::thread([this] { Serve(); });
    }
    ~ClipboardManager() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    ClipboardManager(const ClipboardManager&) = delete;
    ClipboardManager& operator=(const ClipboardManager&) = delete;

    bool Running() const { return running_; }
    // The texts it kept, in order, and the targets the owner offered with the last.
    std::vector<std::string> Kept() const {
        std::lock_guard lock(mutex_);
        return kept_;
    }
    std::vector<std::string> OfferedTargets() const {
        std::lock_guard lock(mutex_);
        return offered_;
    }

private:
    void Serve() {
        using namespace clipboardpeers;
        Display* d = x_.display;
        const Atom clipboard = Intern(d, "CLIPBOARD");
        const Atom saveTargets = Intern(d, "SAVE_TARGETS");
        const Atom property = Intern(d, "KEEP");
        std::optional<std::string> keeping;
        XEvent event;
        while (!stop_) {
            if (!NextEvent(d, event, std::chrono::milliseconds(50)) || event.type != SelectionRequest) {
                continue;
            }
            const XSelectionRequestEvent request = event.xselectionrequest;
            if (request.selection == clipboard) {
                Answer(d, request, keeping.value_or(""));
                continue;
            }
            XSelectionEvent reply{};
            reply.type = SelectionNotify;
            reply.requestor = request.requestor;
            reply.selection = request.selection;
            reply.target = request.target;
            reply.time = request.time;
            reply.property = 0;
            if (request.target == saveTargets) {
                std::vector<std::string> offered;
                const std::optional<Atom> targets =
                    Convert(d, x_.window, clipboard, Intern(d, "TARGETS"), property, std::chrono::seconds(1));
                if (targets && *targets != 0) {
                    for (const Atom atom : TakeProperty(d, x_.window, property).atoms) {
                        char* name = XGetAtomName(d, atom);
                        if (name != nullptr) {
                            offered.emplace_back(name);
                            XFree(name);
                        }
                    }
                }
                const std::optional<Atom> text = Convert(d, x_.window, clipboard, Intern(d, "UTF8_STRING"),
                                                         property, std::chrono::seconds(1));
                if (text && *text != 0) {
                    keeping = TakeProperty(d, x_.window, property).bytes;
                    XSetSelectionOwner(d, clipboard, x_.window, CurrentTime);
                    reply.property = request.property;
                    std::lock_guard lock(mutex_);
                    kept_.push_back(*keeping);
                    offered_ = offered;
                }
            }
            XSendEvent(d, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
            XFlush(d);
        }
    }

    clipboardpeers::Connection x_;
    bool running_ = false;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> kept_;
    std::vector<std::string> offered_;
    std::thread thread_;
};

}  // namespace testsupport
