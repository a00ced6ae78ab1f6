#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "client/eighthhouse/EighthHousePage.h"

namespace client {

class AnsiText;
class EighthHouseFramedPanel;
class EighthHouseResourceLine;

// A map of the world right of the list: distance, bearing and price from the
// gate to the point under the pointer; a click locks an affordable point and
// offers to buy it.
class DistanceBearingPage : public EighthHousePage {
public:
    // Price per km in the second amount's resource; the first pays eight times as much.
    static constexpr float kCostPerKm = 0.045f;

    DistanceBearingPage(EighthHouseWindow& owner, std::int32_t pageHeight, std::string_view title,
                        std::string_view caption);
    ~DistanceBearingPage() override;

    void SetSize(std::int32_t width, std::int32_t height) override;
    void Draw(ClipRect clip) override;
    bool OnLeftButtonDown(MouseEvent event) override;
    void OnShown() override;
    void Reset() override;
    void OnAmountsChanged(float secondAmount, float firstAmount) override;
    void OnButtonClicked(Button* button) override;

    bool HasCandidate() const { return hasCandidate_; }
    bool Locked() const;
    const AnsiText& GetDistanceText() const { return *distanceText_; }
    const AnsiText& GetBearingText() const { return *bearingText_; }
    const AnsiText& GetCostText() const { return *costText_; }
    EighthHouseResourceLine& GetLockLine() const { return *lockLine_; }
    EighthHouseFramedPanel& GetCancelPanel() const { return *cancelPanel_; }
    const AnsiText& GetLockNote() const { return *lockNote_; }

private:
    void ShowPoint(float distance, float bearing, std::int32_t gateX, std::int32_t gateY,
                   std::int32_t pointerX, std::int32_t pointerY);
    void HideLock();

    std::unique_ptr<AnsiText> distanceLabel_;
    std::unique_ptr<AnsiText> bearingLabel_;
    std::unique_ptr<AnsiText> costLabel_;
    std::unique_ptr<AnsiText> distanceText_;
    std::unique_ptr<AnsiText> bearingText_;
    std::unique_ptr<AnsiText> costText_;
    std::unique_ptr<EighthHouseResourceLine> lockLine_;
    std::unique_ptr<AnsiText> lockNote_;
    std::unique_ptr<EighthHouseFramedPanel> cancelPanel_;
    // A point of the map: km and degrees from the gate, the gate's and the pointer's screen places.
    struct MapPoint {
        float distance = 0.0f;
        float bearing = 0.0f;
        std::int32_t gateX = 0;
        std::int32_t gateY = 0;
        std::int32_t pointX = 0;
        std::int32_t pointY = 0;
    };
    bool hasCandidate_ = false;
    MapPoint candidate_;
    float candidateCost_ = 0.0f;
    MapPoint locked_;
    float secondAmount_ = 0.0f;
    float firstAmount_ = 0.0f;
};

}  // namespace client
