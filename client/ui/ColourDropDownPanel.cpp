/*
 * Tracks whether the pointer is inside, updating the flag before the container handles the event.
 */
#include "client/ui/ColourDropDownPanel.h"

namespace client {

bool ColourDropDownPanel::OnMouseEnter(MouseEvent event) {
    pointerInside_ = true;
    return WidgetContainer::OnMouseEnter(event);
}

bool ColourDropDownPanel::OnMouseLeave(MouseEvent event) {
    pointerInside_ = false;
    return WidgetContainer::OnMouseLeave(event);
}

}  // namespace client
