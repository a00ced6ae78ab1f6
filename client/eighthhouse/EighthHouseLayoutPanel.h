#pragma once

#include <cstdint>
#include <memory>

#include "client/ui/WidgetContainer.h"
#include "client/windows/common/HeldArrows.h"

namespace client {

class AnsiText;
class Image;

// The amount bar: an amount between 0 and a maximum, chosen by holding one of
// two arrows; the longer an arrow is held, the faster the amount moves.
class EighthHouseLayoutPanel : public WidgetContainer {
public:
    using enum HeldArrows::State;

    EighthHouseLayoutPanel(std::int32_t resourceType, float maximum);
    ~EighthHouseLayoutPanel() override;

    void SetSize(std::int32_t width, std::int32_t height) override;
    void Draw(ClipRect clip) override;
    bool OnMouseOver(MouseEvent event) override;
    bool OnMouseLeave(MouseEvent event) override;
    bool OnLeftButtonDown(MouseEvent event) override;
    bool OnLeftButtonUp(MouseEvent event) override;

    void SetMaximum(float value);
    void SetAmountText(float value);
    void Reset();
    // A typed amount, kept between 0 and the maximum.
    void SetAmount(float value);

    float Amount() const { return amount_; }
    float Maximum() const { return maximum_; }
    std::int32_t GetMode() const { return arrows_.GetState(); }
    const AnsiText& GetAmountText() const { return *amountText_; }
    const AnsiText& GetMaximumText() const { return *maximumText_; }
    const Image& GetIncreaseArrow() const { return *increaseArrow_; }
    const Image& GetDecreaseArrow() const { return *decreaseArrow_; }

private:
    HeldArrows arrows_;
    float maximum_ = 0.0f;
    float amount_ = 0.0f;
    std::int32_t resourceType_ = 0;
    std::unique_ptr<AnsiText> maximumText_;
    std::unique_ptr<AnsiText> amountText_;
    std::unique_ptr<Image> background_;
    std::unique_ptr<Image> increaseArrow_;
    std::unique_ptr<Image> decreaseArrow_;
    std::unique_ptr<Image> icon_;
};

}  // namespace client
