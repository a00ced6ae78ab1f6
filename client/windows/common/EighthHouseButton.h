#pragma once

#include <cstdint>

#include "client/ui/FramedContainer.h"

namespace client {

// A framed caption plate in the Eighth House frame: the dialogs', the chat
// panel's and the pie panels' plate too.
class EighthHouseButton final : public FramedContainer {
public:
    explicit EighthHouseButton(std::uint32_t frameColour);
};

}  // namespace client
