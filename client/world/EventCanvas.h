#pragma once

#include <cstdint>
#include <string_view>

#include "client/world/WorldTypes.h"
#include "platform/gfx/D3DTypes.h"

namespace client {

class DisplaySystem;

// The few 2D drawing calls the recent-event list makes, so that the list can
// be drawn by the display or recorded by a test.
class EventCanvas {
public:
    virtual ~EventCanvas() = default;
    // Left corners in `colour`, right ones in `rightColour`.
    virtual void FillRectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                               std::uint32_t colour, std::uint32_t rightColour) = 0;
    virtual void Frame(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                       std::uint32_t colour) = 0;
    // The same frame without its four corner pixels.
    virtual void OpenCornerFrame(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                                 std::uint32_t colour) {
        Frame(left, top, right, bottom, colour);
    }
    virtual void Line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                      std::uint32_t colour0, std::uint32_t colour1) = 0;
    virtual void Text(std::string_view text, std::int32_t x, std::int32_t y, std::int32_t maxWidth,
                      std::uint32_t colour) = 0;
    virtual void HoverText(std::int32_t x, std::int32_t y, std::string_view text) = 0;
    // False when the point lies behind the camera; else the point becomes its
    // screen position (x, y), on the screen or not.
    virtual bool Project(const Vector3& world, float& x, float& y) = 0;
    virtual std::int32_t ViewWidth() const = 0;
    virtual std::int32_t ViewHeight() const = 0;
    // A filled triangle in one colour.
    virtual void Triangle(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                          std::uint32_t) {}
    // Drawing is confined to the rectangle until PopViewport; false when it cannot be.
    virtual bool PushViewport(std::int32_t, std::int32_t, std::int32_t, std::int32_t) { return false; }
    virtual void PopViewport() {}
};

// Draws through the display object's named calls.
class DisplayEventCanvas final : public EventCanvas {
public:
    explicit DisplayEventCanvas(DisplaySystem& display) : display_(display) {}
    void FillRectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                       std::uint32_t colour, std::uint32_t rightColour) override;
    void Frame(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
               std::uint32_t colour) override;
    void OpenCornerFrame(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                         std::uint32_t colour) override;
    void Line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t colour0,
              std::uint32_t colour1) override;
    void Text(std::string_view text, std::int32_t x, std::int32_t y, std::int32_t maxWidth,
              std::uint32_t colour) override;
    void HoverText(std::int32_t x, std::int32_t y, std::string_view text) override;
    bool Project(const Vector3& world, float& x, float& y) override;
    std::int32_t ViewWidth() const override;
    std::int32_t ViewHeight() const override;
    void Triangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                  std::int32_t y2, std::uint32_t colour) override;
    bool PushViewport(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) override;
    void PopViewport() override;

private:
    DisplaySystem& display_;
    platform::D3DVIEWPORT9 saved_{};
    bool pushed_ = false;
};

}  // namespace client
