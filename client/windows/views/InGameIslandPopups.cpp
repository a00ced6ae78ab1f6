#include "client/windows/views/InGameIslandPopups.h"

#include "client/ingame/InGameHost.h"
#include "client/world/ClientTheatre.h"

namespace client {

void InGameIslandPopups::OnViewSettled(ViewType view) {
    // The status map's pop-up belongs to the map alone.
    if (ClientTheatre* theatre = host_.Theatre(); theatre != nullptr && view != kViewEmpire) {
        theatre->CloseIslandPanel();
    }
}

bool InGameIslandPopups::HoldsPointer() const {
    const ClientTheatre* theatre = host_.Theatre();
    return theatre != nullptr && theatre->MapObjectsHoldPointer();
}

}  // namespace client
