#pragma once

#include <cstdint>
#include <memory>

#include "client/ui/WideText.h"

namespace client {

class WidgetContainer;

// The one-line caption that buttons and check boxes keep as a child widget.

// Makes the caption on first use and adds it to the owner's children.
WideText& EnsureChildCaption(WidgetContainer& owner, std::unique_ptr<WideText>& caption);
// Sizes the caption to its text, or to fixedWidth when that is not 0, cut to one line.
void FitChildCaption(WideText& caption, std::int32_t fixedWidth);
// Places the caption at an offset with its anchors.
void PlaceChildCaption(WideText& caption, std::int32_t x, std::int32_t y, std::int32_t horizontalAnchor,
                       std::int32_t verticalAnchor);

}  // namespace client
