// The launcher's Windows bitmap files: any bytes decode or give nothing; a
// decoded picture is valid and survives the encoder's round trip.
#include <cstdint>

#include "fuzz/support/FuzzSupport.h"
#include "launcher/BitmapFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto picture = launcher::BitmapFile::Decode(fuzz::AsBytes(data, size));
    if (!picture) {
        return 0;
    }
    fuzz::Check(picture->IsValid(), "a decoded picture is valid");
    std::string encoded = launcher::BitmapFile::Encode(*picture);
    auto again =
        launcher::BitmapFile::Decode({reinterpret_cast<const std::uint8_t*>(encoded.data()), encoded.size()});
    fuzz::Check(again && *again == *picture, "bitmap round trip");
    return 0;
}
