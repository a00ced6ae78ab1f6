/*
 * Exchanges text with the X clipboard over a display connection of its own, with an unmapped 1 x 1
 * window as its end of the transfers. Read asks the CLIPBOARD owner for UTF-8, then for STRING,
 * and takes the reply whole or in pieces. HandOff goes the other way: it becomes the owner and
 * serves the text until the clipboard manager reports the outcome. Both first drop queued events,
 * use the same property on the window, and hold their event waits to one deadline.
 */
#include "platform/window/XClipboardLink.h"

#include <array>
#include <string>
#include <utility>

#include "platform/window/SelectionText.h"

// Xlib last: its macros (None, Status, Bool) would reach the headers above.
// clang-format off
#include <X11/Xatom.h>
#include "platform/window/XEventWait.h"
#include "platform/window/XSelectionOwner.h"
// clang-format on

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// These values index both kAtomNames and State::atom, so the names must stay in the same order.
enum AtomIndex : std::size_t {
    kClipboard,
    kUtf8String,
    kIncr,
    kManager,
    kSaveTargets,
    kTransfer,  // the property on our window that replies arrive in
    kAtomCount
};
constexpr std::array<const char*, kAtomCount> kAtomNames{
    "CLIPBOARD", "UTF8_STRING", "INCR", "CLIPBOARD_MANAGER", "SAVE_TARGETS", "HOLLOWMERE_CLIPBOARD"};

}  // namespace

// Owns the connection and the window. The destructor tests each, so a State whose display did not
// open can be destroyed, and the window goes first because destroying it needs the connection.
struct XClipboardLink::State {
    Display* display = nullptr;
    Window window = 0;
    std::array<Atom, kAtomCount> atom{};

    ~State() {
        if (display != nullptr) {
            if (window != 0) {
                XDestroyWindow(display, window);
            }
            XCloseDisplay(display);
        }
    }

    bool NextEvent(XEvent& event, Clock::time_point deadline) const {
        return NextXEventBy(display, event, deadline);
    }

    // Replies to an earlier read that gave up must not pass for this one's.
    void DropWaiting() const {
        XEvent event;
        // XPending also reads what has already reached the connection, so this empties more than
        // Xlib's own queue, without waiting for new events.
        while (XPending(display) > 0) {
            XNextEvent(display, &event);
        }
    }

    // The owner's answer to our conversion of CLIPBOARD to `target`: the
    // property it wrote, None when it refused, nothing when it never answered.
    std::optional<Atom> Convert(Atom target, Clock::time_point deadline) const {
        // A value left from an earlier transfer must not be read as this one's answer.
        XDeleteProperty(display, window, atom[kTransfer]);
        XConvertSelection(display, atom[kClipboard], target, atom[kTransfer], window, CurrentTime);
        XFlush(display);
        XEvent event;
        // Other events are discarded here, among them the PropertyNotify for the owner's write,
        // which precedes its SelectionNotify. The notice for an INCR announcement is thus used up
        // before TakeIncrementally waits for the first piece.
        while (NextEvent(event, deadline)) {
            if (event.type == SelectionNotify && event.xselection.requestor == window &&
                event.xselection.selection == atom[kClipboard] && event.xselection.target == target) {
                return event.xselection.property;
            }
        }
        return std::nullopt;
    }

    // Takes the property's value off our window, at most what room is left in `bytes`.
    bool TakeProperty(std::string& bytes, Atom& type, bool& more) const {
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // Xlib counts this length in 32-bit units, so the room is rounded up: 5 bytes left ask for
        // 2 units. The min below cuts the surplus bytes.
        const long room = static_cast<long>((kMaxSelectionBytes - bytes.size() + 3) / 4);
        // True deletes the property once it has been read to its end, which is the owner's cue for
        // the next piece of an incremental transfer. While bytes remain unread, the property
        // stays.
        if (XGetWindowProperty(display, window, atom[kTransfer], 0, room, True, AnyPropertyType, &type,
                               &format, &count, &after, &data) != Success) {
            return false;
        }
        // An INCR announcement has format 32 and adds no text; Read knows it by its type.
        if (data != nullptr && format == 8) {
            bytes.append(reinterpret_cast<const char*>(data),
                         std::min<std::size_t>(count, kMaxSelectionBytes - bytes.size()));
        }
        more = after > 0;
        if (data != nullptr) {
            XFree(data);
        }
        // None here means that the property does not exist.
        return type != None;
    }

    // INCR: the owner writes the text in pieces, each after we delete the last;
    // an empty piece ends it. Past our limit the rest is not waited for.
    bool TakeIncrementally(std::string& bytes, Clock::time_point deadline) const {
        XEvent event;
        while (bytes.size() < kMaxSelectionBytes && NextEvent(event, deadline)) {
            // Our own deletions raise PropertyNotify too, with another state, so just a new value
            // counts as a piece.
            if (event.type != PropertyNotify || event.xproperty.window != window ||
                event.xproperty.atom != atom[kTransfer] || event.xproperty.state != PropertyNewValue) {
                continue;
            }
            const std::size_t before = bytes.size();
            Atom type = None;
            bool more = false;
            if (!TakeProperty(bytes, type, more)) {
                return false;
            }
            if (bytes.size() == before && !more) {
                return true;
            }
        }
        // Text cut at the limit counts as success; running out of time before the end mark does
        // not.
        return bytes.size() >= kMaxSelectionBytes;
    }
};

XClipboardLink::XClipboardLink(std::unique_ptr<State> state) : state_(std::move(state)) {}
XClipboardLink::~XClipboardLink() = default;

std::unique_ptr<XClipboardLink> XClipboardLink::Open(const std::string& displayName) {
    auto state = std::make_unique<State>();
    state->display = XOpenDisplay(displayName.c_str());
    if (state->display == nullptr) {
        return nullptr;
    }
    Display* display = state->display;
    // False lets the server create names it does not know yet, so the atoms can be compared and
    // used later without a check for None.
    XInternAtoms(display, const_cast<char**>(kAtomNames.data()), static_cast<int>(kAtomCount), False,
                 state->atom.data());
    state->window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // For the pieces of an incremental transfer.
    XSelectInput(display, state->window, PropertyChangeMask);
    XFlush(display);
    return std::unique_ptr<XClipboardLink>(new XClipboardLink(std::move(state)));
}

std::optional<std::u16string> XClipboardLink::Read(std::chrono::milliseconds bound) {
    State& s = *state_;
    s.DropWaiting();
    if (XGetSelectionOwner(s.display, s.atom[kClipboard]) == None) {
        return std::nullopt;
    }
    // Set once for both forms and the pieces: if refusing UTF-8 takes 400 ms of a 500 ms bound,
    // STRING has 100 ms left.
    const Clock::time_point deadline = Clock::now() + bound;
    const std::pair<Atom, SelectionCharset> forms[] = {{s.atom[kUtf8String], SelectionCharset::Utf8},
                                                       {XA_STRING, SelectionCharset::Latin1}};
    for (const auto& [target, charset] : forms) {
        const std::optional<Atom> property = s.Convert(target, deadline);
        if (!property) {
            return std::nullopt;  // the owner does not answer: nothing, at once
        }
        if (*property == None) {
            continue;  // refused: the next form
        }
        std::string bytes;
        Atom type = None;
        bool more = false;
        if (!s.TakeProperty(bytes, type, more)) {
            continue;
        }
        // Taking the announcement off the window has already told the owner to begin; the pieces
        // arrive in the same property.
        if (type == s.atom[kIncr]) {
            bytes.clear();
            if (!s.TakeIncrementally(bytes, deadline)) {
                return std::nullopt;
            }
        }
        return DecodeSelectionText(bytes, charset);
    }
    return std::nullopt;
}

bool XClipboardLink::HandOff(std::string_view utf8, std::chrono::milliseconds bound) {
    State& s = *state_;
    s.DropWaiting();
    if (XGetSelectionOwner(s.display, s.atom[kManager]) == None) {
        return false;
    }
    XSetSelectionOwner(s.display, s.atom[kClipboard], s.window, CurrentTime);
    // XSetSelectionOwner does not report whether it took effect, so the server is asked who owns
    // the selection now.
    if (XGetSelectionOwner(s.display, s.atom[kClipboard]) != s.window) {
        return false;
    }
    // The targets we ask it to keep.
    const Atom kept[] = {s.atom[kUtf8String], XA_STRING};
    // Xlib takes format 32 data as an array of longs, also where a long has 64 bits, and Atom is
    // of that size. The list must be in place before the request below names its property.
    XChangeProperty(s.display, s.window, s.atom[kTransfer], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(kept), static_cast<int>(std::size(kept)));
    XConvertSelection(s.display, s.atom[kManager], s.atom[kSaveTargets], s.atom[kTransfer], s.window,
                      CurrentTime);
    XFlush(s.display);
    const Clock::time_point deadline = Clock::now() + bound;
    XEvent event;
    // The manager fetches the text by sending requests to us as owner before it reports back, so
    // they are answered inside the wait. Waiting for the report alone would hold both sides up
    // until the deadline.
    while (s.NextEvent(event, deadline)) {
        if (event.type == SelectionRequest && event.xselectionrequest.owner == s.window &&
            event.xselectionrequest.selection == s.atom[kClipboard]) {
            AnswerSelectionRequest(s.display, event.xselectionrequest, utf8);
            XFlush(s.display);
        } else if (event.type == SelectionNotify && event.xselection.requestor == s.window &&
                   event.xselection.selection == s.atom[kManager]) {
            // The manager's report ends the wait; a property of None means that it refused or
            // failed to save.
            return event.xselection.property != None;
        }
    }
    return false;
}

}  // namespace platform
