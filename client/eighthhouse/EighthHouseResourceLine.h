/*
 * Declares a widget that shows one offer and carries the data needed to order it. Whoever owns the
 * line pushes prices and amounts in; the line compares them and can be asked whether either
 * payment is covered. It takes no action on a purchase itself, as clicks on its button go to the
 * listener given at construction.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "client/ui/WidgetContainer.h"

namespace client {

class AnsiText;
class Button;
class ButtonListener;
class Image;

// An offer: a label, its price in both payment resources and a buy button.
// The first price is paid from the window's second amount, the second price
// from its first amount.
class EighthHouseResourceLine : public WidgetContainer {
public:
    EighthHouseResourceLine(std::int32_t kind, ButtonListener* listener, std::string_view label,
                            float firstPrice, float secondPrice, std::int32_t classId, std::int32_t extra);
    // Defined in the .cpp, where the widget classes are complete; the unique_ptr members could not
    // destroy the types that are only declared here.
    ~EighthHouseResourceLine() override;

    void SetSize(std::int32_t width, std::int32_t height) override;

    void SetPrices(float first, float second);
    // Colours each price by whether the matching amount covers it (equal is enough).
    void SetAmounts(float first, float second);
    void SetBuyButtonVisible(bool visible);
    void SetBuyTip(std::string_view text);
    void SetLabel(std::string_view text);
    void SetSelected(std::int32_t selected);

    // The held amounts follow the order of the prices, not that of the window: the first one
    // compared here is the window's second amount. Callers of SetAmounts must pass them swapped in
    // this way.
    bool CoversFirst() const { return heldFirst_ >= firstPrice_; }
    bool CoversSecond() const { return heldSecond_ >= secondPrice_; }
    float FirstPrice() const { return firstPrice_; }
    float SecondPrice() const { return secondPrice_; }
    // Class id, extra and kind have no setter, so they keep their constructor values for the life
    // of the line.
    std::int32_t ClassId() const { return classId_; }
    std::int32_t Extra() const { return extra_; }
    std::int32_t Kind() const { return kind_; }
    std::int32_t Selected() const { return selected_; }
    const std::string& Description() const { return description_; }
    void SetDescription(std::string_view text);

    // Gives a changeable button even from a const line, for instance to compare it with the button
    // a listener was called with.
    Button& GetBuyButton() const { return *buyButton_; }
    const AnsiText& GetLabel() const { return *label_; }
    const AnsiText& GetFirstPriceText() const { return *firstPriceText_; }
    const AnsiText& GetSecondPriceText() const { return *secondPriceText_; }
    const Image& GetBackground() const { return *background_; }
    const Image& GetWideBadge() const { return *badgeWide_; }
    const Image& GetSmallBadge() const { return *badgeSmall_; }

private:
    std::uint32_t KindColour() const;

    std::string description_;
    // The line owns its widgets through these pointers, while the container is handed only raw
    // pointers to them as children.
    std::unique_ptr<AnsiText> label_;
    std::unique_ptr<Image> background_;
    std::unique_ptr<Button> buyButton_;
    std::unique_ptr<AnsiText> firstPriceText_;
    std::unique_ptr<AnsiText> secondPriceText_;
    std::unique_ptr<Image> badgeWide_;
    std::unique_ptr<Image> badgeSmall_;
    // Starting below zero means that even a price of 0 is not covered until SetAmounts has been
    // called with real amounts.
    float heldFirst_ = -1.0f;
    float heldSecond_ = -1.0f;
    float firstPrice_ = 0.0f;
    float secondPrice_ = 0.0f;
    std::int32_t classId_ = 0;
    std::int32_t extra_ = 0;
    std::int32_t kind_ = 0;
    std::int32_t selected_ = 0;
};

}  // namespace client
