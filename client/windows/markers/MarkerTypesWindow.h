#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "client/ui/InfoWindow.h"
#include "client/ui/UiListeners.h"

namespace client {

class AnsiText;
class Button;
class ClientTheatre;
class ColourDropDown;

// Chooses the colour (marker type) of the automatic markers for each kind of
// grid square. Choices reach the client database only when applied.
class MarkerTypesWindow : public InfoWindow, public ButtonListener, public WindowListener {
public:
    static constexpr std::int32_t kRows = 5;

    // The theatre may be null: the choosers then hold black swatches.
    explicit MarkerTypesWindow(ClientTheatre* theatre);
    ~MarkerTypesWindow() override;

    // Title and body divide at the split (at least the widest label + 24).
    void SetPosition(std::int32_t split, std::int32_t width, std::int32_t height);
    void Show(bool shown);
    // Each chooser shows the colour of its square kind's current type.
    void Refresh();
    void BringToFront();
    using InfoWindow::BringToFront;
    // Its colour lists may hang outside it.
    bool HoldsPointer() const override;
    std::int32_t MinimumSplit() const { return minimumSplit_; }
    ColourDropDown& GetChooser(std::int32_t row) const {
        return *rows_.at(static_cast<std::size_t>(row)).chooser;
    }
    // The square kind (SquareAttitude) a row sets.
    static std::int32_t RowAttitude(std::int32_t row);
    Button& GetApplyButton() const { return *apply_; }
    Button& GetCancelButton() const { return *cancel_; }

    void OnButtonClicked(Button* button) override;
    void OnWindowActivated(Window* window) override;
    void OnWindowCloseRequested(Window* window) override;

private:
    struct Row {
        std::unique_ptr<AnsiText> label;
        std::unique_ptr<ColourDropDown> chooser;
    };

    void Apply();
    void Cancel();

    ClientTheatre* theatre_;
    std::array<Row, kRows> rows_;
    std::unique_ptr<Button> apply_;
    std::unique_ptr<Button> cancel_;
    std::int32_t minimumSplit_ = 0;
};

}  // namespace client
