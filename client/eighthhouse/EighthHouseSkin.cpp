#include "client/eighthhouse/EighthHouseSkin.h"

namespace client {

std::uint32_t PieResourceColour(std::int32_t index) {
    // Indices 4 and 5 are the two payment resources; the others are the pie menu's.
    switch (index) {
        case 4:
            return 0xFFB070FFu;
        case 5:
            return 0xFF40A0FFu;
        default:
            return 0;
    }
}

}  // namespace client
