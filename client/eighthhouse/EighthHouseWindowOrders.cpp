// Orders through the gate, their replies, the price lookup and the 3-D scene.
#include <algorithm>
#include <cmath>
#include <string>

#include "client/eighthhouse/EighthHousePages.h"
#include "client/eighthhouse/EighthHouseScene.h"
#include "client/eighthhouse/EighthHouseWindow.h"
#include "client/ui/UiTexts.h"
#include "client/world/ClientTheatre.h"

namespace client {
namespace {

constexpr std::int32_t kAcceptedText = 502;
constexpr std::size_t kStatusChars = 255;
constexpr std::int32_t kPriceProperty = 53;
constexpr std::int32_t kAlternatePriceProperty = 54;
constexpr double kDiscSeconds = 3.0;
// A sixteenth of a full turn in radians, 2 pi / 16, so it has to change together with
// kDiscSegments.
constexpr float kDiscStep = 0.3926998f;
constexpr float kDiscRadius = 2.2f;
constexpr std::int32_t kDiscSegments = 16;

}  // namespace

// Lets one order through at a time. The conditions are tested left to right, so the command is
// sent only for a valid order and a gate that the theatre still finds. orderPending_ is set only
// once the send succeeds and is cleared by OnOrderReply; any other outcome shows the same gate
// message.
bool EighthHouseWindow::OrderThroughGate(std::uint32_t order, std::uint32_t value1, std::uint32_t value2,
                                         std::uint32_t value3) {
    if (orderPending_) {
        ShowStatus("Order already pending", true);
        return false;
    }
    ClientTheatre* theatre = Theatre();
    if (order <= kHighestOrder && !gate_.IsNone() && theatre != nullptr &&
        theatre->FindAgent(gate_) != nullptr && theatre->SendAgentCMD(gate_, order, value1, value2, value3)) {
        orderPending_ = true;
        ShowStatus("Order pending...", false);
        return true;
    }
    ShowStatus("Gate cannot be found!", true);
    return false;
}

bool EighthHouseWindow::OnOrderReply(bool accepted, std::string_view reason, AgentId agent) {
    if (agent != gate_) {
        return false;
    }
    std::string text = accepted ? UiText(kAcceptedText) : "Failed: " + std::string(reason) + ".";
    // Only shortens: the smaller of the two sizes is used, so a short text is not padded.
    text.resize(std::min(text.size(), kStatusChars));
    ShowStatus(text, !accepted);
    orderPending_ = false;
    return true;
}

// A missing theatre, a missing property and a price of 0 or less all lead to the fallback.
float LookUpObjectPrice(const ClientTheatre* theatre, std::int32_t classId, bool alternate, float fallback) {
    float price = 0.0f;
    if (theatre != nullptr &&
        theatre->ClassTable().GetFloatProperty(classId, alternate ? kAlternatePriceProperty : kPriceProperty,
                                               price) &&
        price > 0.0f) {
        return price;
    }
    return fallback;
}

// Falls in a straight line from 1 at opening through about 0.5 at 1.5 seconds to 0 at 3.
float EighthHouseWindow::DiscAlpha(double seconds) {
    const float alpha = 1.0f - 0.33333334f * static_cast<float>(seconds);
    return seconds < kDiscSeconds && alpha > 0.0f ? alpha : 0.0f;
}

void EighthHouseWindow::Draw3D() {
    scene_.DrawScene();
    // The stopwatch runs until Update stops it after 3.5 seconds, so for the last half second the
    // alpha is 0 and no disc is drawn.
    if (visitStopwatch_.IsRunning()) {
        const float alpha = DiscAlpha(visitStopwatch_.Seconds());
        if (alpha > 0.0f) {
            DrawFadingDisc(alpha);
        }
    }
}

void EighthHouseWindow::DrawFadingDisc(float alpha) {
    // The alpha goes into the top byte over a fixed cyan, with the centre half as opaque as the
    // rim: alpha 1 gives 0xFF00FFFF and 0x7F00FFFF.
    const std::uint32_t rim = static_cast<std::uint32_t>(alpha * 255.0f) << 24 | 0x00FFFFu;
    const std::uint32_t centre = static_cast<std::uint32_t>(alpha * 0.5f * 255.0f) << 24 | 0x00FFFFu;
    platform::D3DXVECTOR3 eye{};
    if (!scene_.CameraPosition(eye)) {
        return;
    }
    const platform::D3DXVECTOR3 middle(eye.x - 2.0f, eye.y, eye.z - 2.0f);
    const auto rimPoint = [&eye](float angle) {
        return platform::D3DXVECTOR3(eye.x - 2.0f, kDiscRadius * std::sin(angle),
                                     kDiscRadius * std::cos(angle) - 2.0f);
    };
    for (std::int32_t i = 0; i < kDiscSegments; ++i) {
        const float from = static_cast<float>(i) * kDiscStep;
        // The last segment closes the ring at exactly 0.
        const float to = i + 1 == kDiscSegments ? 0.0f : static_cast<float>(i + 1) * kDiscStep;
        scene_.Triangle(middle, rimPoint(from), rimPoint(to), centre, rim, rim);
    }
    scene_.FlushTriangles();
}

}  // namespace client
