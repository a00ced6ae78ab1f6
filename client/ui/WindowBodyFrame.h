#pragma once

#include "client/ui/SplitFrame.h"

namespace client {

// A window body.
class WindowBodyFrame final : public SplitFrame {
public:
    WindowBodyFrame();
};

}  // namespace client
