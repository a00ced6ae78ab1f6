#pragma once

#include "client/ui/WidgetContainer.h"

namespace client {

// The panel of a colour drop-down's other swatches, a child of the desktop.
class ColourDropDownPanel : public WidgetContainer {
public:
    bool IsPointerInside() const { return pointerInside_; }

    bool OnMouseEnter(MouseEvent event) override;
    bool OnMouseLeave(MouseEvent event) override;

private:
    bool pointerInside_ = false;
};

}  // namespace client
