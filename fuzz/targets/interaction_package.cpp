// An interaction package file, read from the text and from a file: the
// mapped actions are of the four event kinds and every found action is one
// of the package's.
#include <cstdint>

#include "client/hunting/InteractionPackage.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    client::InteractionPackage package(1, 2, client::AgentId{1, 1},
                                       fuzz::FreshFolder("interaction_package").string());
    const bool loaded = package.LoadText(fuzz::AsText(data, size));
    fuzz::Check(loaded == package.IsLoaded() && loaded == !package.Actions().empty(),
                "loaded without an action or the other way round");
    for (const auto& action : package.Actions()) {
        fuzz::Check(action.eventKind >= 0 && action.eventKind <= 3, "an action of an unknown event kind");
        fuzz::Check(action.dataKind >= 0 && action.dataKind <= 4, "an action of an unknown data kind");
        client::InteractionPackage::Found found;
        const client::ARInputEvent event{
            action.eventKind, (action.modifiers & 3) | client::ARInputEvent::kFirstPress, action.key};
        fuzz::Check(package.FindAction(event, found), "a mapped action that no event finds");
    }
    return 0;
}
