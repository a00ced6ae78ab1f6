/*
 * Makes, sizes and places a caption that is a child of the container but owned by the caller's
 * pointer.
 */
#include "client/ui/ChildCaption.h"

#include "client/ui/TextLines.h"
#include "client/ui/WidgetContainer.h"

namespace client {

WideText& EnsureChildCaption(WidgetContainer& owner, std::unique_ptr<WideText>& caption) {
    if (!caption) {
        caption = std::make_unique<WideText>();
        owner.AddChild(caption.get());
    }
    return *caption;
}

void FitChildCaption(WideText& caption, std::int32_t fixedWidth) {
    caption.SetFontForText(0);
    // The font is set before this measurement. A fixedWidth of 80 gives 80 however long the text
    // is; 0 gives the text's own width.
    const std::int32_t width = fixedWidth != 0 ? fixedWidth : caption.GetTextWidth();
    caption.SetSize(width, caption.GetTextHeight());
    caption.SetLayoutMode(kLayoutOneLineCut);
}

void PlaceChildCaption(WideText& caption, std::int32_t x, std::int32_t y, std::int32_t horizontalAnchor,
                       std::int32_t verticalAnchor) {
    caption.SetOffset(x, y);
    caption.SetHorizontalAnchor(horizontalAnchor);
    caption.SetVerticalAnchor(verticalAnchor);
}

}  // namespace client
