#pragma once

#include "client/ui/WidgetContainer.h"

namespace client {

// The panel of a colour drop-down's other swatches, a child of the desktop.
class ColourDropDownPanel : public WidgetContainer {};

}  // namespace client
