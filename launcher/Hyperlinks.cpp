/*
 * Keeps a flat list of the dialog controls that act as web links and opens the address of one when
 * it is clicked. Entries are keyed by the dialog's serial and the control id. Attaching goes
 * through the same search as clicks and lookups, which keeps it to one entry per pair. Entries
 * stay until the dialog's links are removed.
 */
#include "launcher/Hyperlinks.h"

#include <algorithm>

#include "launcher/WebAddress.h"
#include "platform/dialog/Dialog.h"

namespace launcher {

// The pointer leads into links_, so it holds only until an attach or a removal changes the vector.
Hyperlinks::Link* Hyperlinks::Find(const platform::Dialog& dialog, std::int32_t controlId) {
    const std::uint32_t serial = dialog.Serial();
    const auto link = std::find_if(links_.begin(), links_.end(), [&](const Link& l) {
        return l.dialog == serial && l.control == controlId;
    });
    return link == links_.end() ? nullptr : &*link;
}

// Shares the search above; casting const away is harmless because that search changes nothing.
const Hyperlinks::Link* Hyperlinks::Find(const platform::Dialog& dialog, std::int32_t controlId) const {
    return const_cast<Hyperlinks*>(this)->Find(dialog, controlId);
}

void Hyperlinks::AttachHyperlink(const platform::Dialog& dialog, std::int32_t controlId,
                                 std::string_view address) {
    if (Link* link = Find(dialog, controlId)) {
        link->address = address;
        return;
    }
    links_.push_back({dialog.Serial(), controlId, std::string(address)});
}

bool Hyperlinks::OnCommand(platform::Dialog& dialog, std::int32_t controlId, std::uint32_t code) {
    const Link* link = Find(dialog, controlId);
    // A link's notifications other than a click also give false, which leaves them to the caller.
    if (link == nullptr || code != platform::BN_CLICKED) {
        return false;
    }
    // A true result means the page did not open; the click counts as handled either way.
    if (OpenWebAddress(launcher_, link->address)) {
        dialog.MessageBox(kOpenFailedText, kCaption, platform::MessageBoxButtons::Ok,
                          platform::MessageBoxIcon::Warning);
    }
    return true;
}

void Hyperlinks::RemoveHyperlinks(const platform::Dialog& dialog) {
    const std::uint32_t serial = dialog.Serial();
    std::erase_if(links_, [serial](const Link& link) { return link.dialog == serial; });
}

// An empty optional means no link, which differs from a link whose address is empty.
std::optional<std::string> Hyperlinks::AddressOf(const platform::Dialog& dialog,
                                                 std::int32_t controlId) const {
    const Link* link = Find(dialog, controlId);
    return link ? std::optional<std::string>(link->address) : std::nullopt;
}

}  // namespace launcher
