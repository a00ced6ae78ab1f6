/*
 * Builds the push buttons, labels and colour choosers that the marker windows share, so that they
 * look alike. The caller owns what it gets back and still has to add it to a window. A new chooser
 * has no marker colours until FillMarkerColours is run on it.
 */
#include "client/windows/markers/MarkerWindowParts.h"

#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/ColourDropDown.h"
#include "client/ui/Image.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/SkinTexture.h"
#include "client/world/ClientDatabase.h"

namespace client {

std::unique_ptr<Button> MakeMarkerPushButton(std::string_view caption) {
    // The light look of the skin's 64 x 13 buttons carries the dark caption;
    // the dark pressed look takes a white one.
    auto button = OvlUIFactory::MakePushButton({.captions = {0xFF094A87u, 0xFFFFFFFFu, 0xFF094A87u},
                                                .tint = 0xFFFFFFFFu,
                                                .lightTint = 0xFFD8E4ECu,
                                                .captionVertical = kAnchorCentre});
    button->SetCaption(caption);
    return button;
}

std::unique_ptr<AnsiText> MakeMarkerLabel(std::string_view text, std::int32_t x, std::int32_t y) {
    auto label = std::make_unique<AnsiText>();
    label->SetText(text);
    label->SetColour(kMarkerLabelColour);
    label->SetOffset(x, y);
    // The width depends on the text set above; 12 is a starting height that FitHeight then
    // adjusts.
    label->SetSize(label->GetTextWidth() + 2, 12);
    label->FitHeight();
    return label;
}

std::unique_ptr<ColourDropDown> MakeMarkerChooser(std::int32_t y) {
    auto chooser = std::make_unique<ColourDropDown>();
    chooser->SetSize(30, 14);
    chooser->SetHorizontalAnchor(kAnchorFar);
    // Counted from the far edge: in a window 260 wide the chooser spans x = 220 to 250.
    chooser->SetOffset(10, y);
    return chooser;
}

void FillMarkerColours(ColourDropDown& chooser, bool haveDatabase) {
    for (std::int32_t type = 0; type < ClientDatabase::kTypes; ++type) {
        chooser.AddColour(haveDatabase ? ClientDatabase::MarkerTypeColour(type) : 0u);
    }
}

}  // namespace client
