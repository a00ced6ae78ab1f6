/*
 * Formats the arguments of each drawing or viewport call into a string and hands it to Note, so a
 * test can compare text instead of pixels. Projection and the view size are answered by fixed
 * rules and leave no line. The wording and field order are therefore what a test matches against.
 */
#pragma once

// A canvas that writes every drawing call as one line of text, for the tests
// of what the world's 2D maps and lists draw.

#include <cstdint>
#include <string>
#include <string_view>

#include "client/world/EventCanvas.h"
#include "tests/support/CallLog.h"

namespace worldtest {

// Every drawing call as one line of text.
class RecordingCanvas final : public client::EventCanvas, public testsupport::CallLog {
public:
    void FillRectangle(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::uint32_t c0,
                       std::uint32_t c1) override {
        Note("rect " + Corners(l, t, r, b) + " " + Hex(c0) + " " + Hex(c1));
    }
    void Frame(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::uint32_t c) override {
        Note("frame " + Corners(l, t, r, b) + " " + Hex(c));
    }
    void OpenCornerFrame(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b,
                         std::uint32_t c) override {
        Note("open frame " + Corners(l, t, r, b) + " " + Hex(c));
    }
    void Line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t c0,
              std::uint32_t c1) override {
        // The second colour is written only when it differs from the first, so a plain line ends
        // in one colour and a shaded one in two.
        Note("line " + Corners(x0, y0, x1, y1) + " " + Hex(c0) + (c1 != c0 ? " " + Hex(c1) : ""));
    }
    // The unnamed fourth number is left out of the line, so a test cannot see it.
    void Text(std::string_view text, std::int32_t x, std::int32_t y, std::int32_t, std::uint32_t c) override {
        Note("text " + std::to_string(x) + "," + std::to_string(y) + " " + Hex(c) + " " + std::string(text));
    }
    void HoverText(std::int32_t, std::int32_t, std::string_view text) override {
        Note("hover " + std::string(text));
    }
    bool Project(const client::Vector3& world, float& x, float& y) override {
        // World units pass straight through as screen units: (30, 40, -1) gives x 30, y 40. A
        // positive z fails and leaves x and y untouched.
        if (world.z > 0.0f) {
            return false;  // behind the camera, for the tests
        }
        x = world.x;
        y = world.y;
        return true;
    }
    void Triangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                  std::int32_t y2, std::uint32_t c) override {
        // Corners takes two points, so the third is appended after a comma.
        Note("tri " + Corners(x0, y0, x1, y1) + "," + std::to_string(x2) + "," + std::to_string(y2) + " " +
             Hex(c));
    }
    bool PushViewport(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) override {
        Note("viewport " + Corners(l, t, r, b));
        return true;
    }
    void PopViewport() override { Note("viewport restored"); }
    std::int32_t ViewWidth() const override { return 800; }
    std::int32_t ViewHeight() const override { return 600; }
};

}  // namespace worldtest
