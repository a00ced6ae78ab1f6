#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client/ui/ColourDropDownPanel.h"
#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"

namespace client {

class ColourSwatch;

// Lets the player pick one colour from a list: the chosen swatch shows in
// the drop-down; clicking it opens a panel of the other swatches below it.
// It owns all its swatches and the panel.
class ColourDropDown : public WidgetContainer, public ButtonListener {
public:
    ColourDropDown();
    ~ColourDropDown() override;

    // A new swatch on the panel; call SelectColour to show one.
    void AddColour(std::uint32_t colour);
    // Shows the first listed swatch of exactly that colour and closes the
    // panel; nothing when no listed swatch has it.
    void SelectColour(std::uint32_t colour);
    // 0xFFFFFFFF (-1) when nothing is selected, as while the panel is open.
    std::uint32_t GetSelectedColour() const;
    bool IsPointerOverPanel() const { return panel_->IsPointerInside(); }
    bool IsOpen() const { return panel_->IsVisible(); }
    void RaisePanel();
    ColourDropDownPanel& GetPanel() const { return *panel_; }
    ColourSwatch* GetSelected() const { return selected_.get(); }
    // The swatches on the panel, in list order.
    std::vector<ColourSwatch*> GetListed() const;

    void SetSize(std::int32_t width, std::int32_t height) override;
    void Draw(ClipRect clip) override;
    void OnButtonClicked(Button* button) override;

private:
    void LayoutSwatches();
    // The selected swatch goes back to the end of the list, on the panel.
    void ReturnSelectedToList();
    void Choose(std::size_t listed);
    void OpenPanel();

    std::unique_ptr<ColourSwatch> selected_;
    std::vector<std::unique_ptr<ColourSwatch>> listed_;
    std::unique_ptr<ColourDropDownPanel> panel_;
};

}  // namespace client
