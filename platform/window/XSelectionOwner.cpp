/*
 * Answers other programs' requests for a selection's text: the text goes into a property of the
 * requestor's window, then a SelectionNotify names that property, or None for a refusal.
 * AnswerSelectionRequest interns the atoms, sets an XErrorTrap and writes a single target directly
 * or a MULTIPLE list pair by pair. X errors arrive some time after the request that caused them,
 * so the trap synchronises with the server before it is set, read or removed, and it records a
 * failure in a flag shared by the process.
 */
#include "platform/window/XSelectionOwner.h"

#include <X11/Xatom.h>

#include <array>
#include <string>
#include <vector>

#include "platform/window/SelectionText.h"

namespace platform {
namespace {

// Room a ChangeProperty request needs besides its data.
constexpr long kRequestHead = 64;

// Global because Xlib passes its error handler no pointer of ours; setting a trap clears it.
bool gTrapped = false;

extern "C" int SwallowError(Display*, XErrorEvent*) {
    gTrapped = true;
    return 0;
}

enum AtomIndex : std::size_t { kTargets, kMultiple, kUtf8String, kText, kPlainUtf8, kAtomPair, kAtomCount };
// In the order of AtomIndex: XInternAtoms fills the atoms by their position in this list.
constexpr std::array<const char*, kAtomCount> kAtomNames{
    "TARGETS", "MULTIPLE", "UTF8_STRING", "TEXT", "text/plain;charset=utf-8", "ATOM_PAIR"};

struct Atoms {
    explicit Atoms(Display* display) {
        XInternAtoms(display, const_cast<char**>(kAtomNames.data()), static_cast<int>(kAtomCount), False,
                     atom.data());
    }
    std::array<Atom, kAtomCount> atom{};
};

// The largest text one ChangeProperty request carries.
long MaxPropertyBytes(Display* display) {
    // Both limits count four-byte units, and the extended one is 0 when the server lacks
    // BIG-REQUESTS. A limit of 65535 units gives 65535 * 4 - 64 = 262076 bytes of text.
    long units = XExtendedMaxRequestSize(display);
    if (units == 0) {
        units = XMaxRequestSize(display);
    }
    return units * 4 - kRequestHead;
}

// Writes `target`'s form of the text into the requestor's property; false for a target we do not give.
bool WriteTarget(Display* display, const Atoms& atoms, Window requestor, Atom target, Atom property,
                 std::string_view utf8) {
    const auto& a = atoms.atom;
    if (property == None) {
        return false;
    }
    if (target == a[kTargets]) {
        const Atom targets[] = {a[kTargets], a[kMultiple],  a[kUtf8String],
                                a[kText],    a[kPlainUtf8], XA_STRING};
        XChangeProperty(display, requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets),
                        static_cast<int>(std::size(targets)));
        return true;
    }
    // Declared outside the branch because `bytes` may view it until the XChangeProperty call at
    // the end.
    std::string latin1;
    std::string_view bytes = utf8;
    Atom type = a[kUtf8String];
    if (target == XA_STRING) {
        latin1 =
            EncodeSelectionText(DecodeSelectionText(utf8, SelectionCharset::Utf8), SelectionCharset::Latin1);
        bytes = latin1;
        type = XA_STRING;
    } else if (target == a[kPlainUtf8]) {
        type = target;
    } else if (target != a[kUtf8String] && target != a[kText]) {
        return false;
    }
    if (static_cast<long>(bytes.size()) > MaxPropertyBytes(display)) {
        return false;  // no incremental transfer for texts this large
    }
    XChangeProperty(display, requestor, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return true;
}

// MULTIPLE: the requestor's property lists (target, property) pairs; each
// pair we cannot give gets None for its property, and the list is written back.
bool WriteMultiple(Display* display, const Atoms& atoms, Window requestor, Atom property,
                   std::string_view utf8) {
    if (property == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, two for each pair; a longer list leaves `after` above 0,
    // which ReadSelectionPairs is told.
    if (XGetWindowProperty(display, requestor, property, 0, 2 * static_cast<long>(kMaxSelectionPairs), False,
                           AnyPropertyType, &type, &format, &count, &after, &data) != Success) {
        return false;
    }
    std::optional<std::vector<SelectionPair>> pairs;
    if (data != nullptr) {
        // Xlib hands 32-bit items to the client as longs.
        pairs = ReadSelectionPairs(format, {reinterpret_cast<const unsigned long*>(data), count}, after > 0);
        XFree(data);
    }
    if (!pairs) {
        return false;
    }
    std::vector<Atom> answered;
    for (const auto& [target, into] : *pairs) {
        // A MULTIPLE within the list is refused, so answers never nest. A list of (STRING, P) and
        // (unknown, Q) goes back as (STRING, P) and (unknown, None).
        const bool given =
            target != atoms.atom[kMultiple] && WriteTarget(display, atoms, requestor, target, into, utf8);
        answered.push_back(target);
        answered.push_back(given ? into : None);
    }
    XChangeProperty(display, requestor, property, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(answered.data()),
                    static_cast<int>(answered.size()));
    return true;
}

// Tells the requestor where its answer is: None when refused.
void Reply(Display* display, const XSelectionRequestEvent& request, Atom property) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.property = property;
    reply.time = request.time;
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
}

}  // namespace

// Synchronises first so that errors of earlier requests still go to the handler that was in place
// for them.
XErrorTrap::XErrorTrap(Display* display) : display_(display) {
    XSync(display_, False);
    gTrapped = false;
    kept_ = XSetErrorHandler(&SwallowError);
}

// Late errors of the trapped requests must arrive before the kept handler is back, or it would
// receive them.
XErrorTrap::~XErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(kept_);
}

bool XErrorTrap::Failed() {
    XSync(display_, False);
    return gTrapped;
}

void AnswerSelectionRequest(Display* display, const XSelectionRequestEvent& request, std::string_view utf8) {
    const Atoms atoms(display);
    // A requestor of the old kind names no property: the target's name is used.
    const Atom property = request.property != None ? request.property : request.target;
    XErrorTrap trap(display);
    // MULTIPLE gets the property as sent, without the fallback, since its pairs are read from
    // there.
    const bool given = request.target == atoms.atom[kMultiple]
                           ? WriteMultiple(display, atoms, request.requestor, request.property, utf8)
                           : WriteTarget(display, atoms, request.requestor, request.target, property, utf8);
    // Failed() waits until the server has handled the writes, so the requestor hears of a property
    // only after that. One failed write refuses a whole MULTIPLE.
    Reply(display, request, given && !trap.Failed() ? property : None);
}

void RefuseSelectionRequest(Display* display, const XSelectionRequestEvent& request) {
    XErrorTrap trap(display);
    Reply(display, request, None);
}

}  // namespace platform
