/*
 * Supplies the plate's constructor, which hands FramedContainer an Eighth House frame in the given
 * colour and centred captions.
 */
#include "client/windows/common/EighthHouseButton.h"

#include "client/ui/NinePieceFrame.h"
#include "client/ui/OvlUIFactory.h"

namespace client {

EighthHouseButton::EighthHouseButton(std::uint32_t frameColour)
    : FramedContainer(OvlUIFactory::MakeEighthHouseFrame(frameColour), Caption::Centred) {}

}  // namespace client
