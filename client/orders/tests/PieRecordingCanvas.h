/*
 * Turns drawing calls into lines of text in one log, so that a test can compare a whole frame as
 * strings. The menu's calls come in through the outer class, and the range map's through a nested
 * recorder that writes back into its owner's log, so the order between the two kinds of drawing is
 * kept. Questions about size get fixed or settable answers instead of measured ones, which makes
 * layouts repeat exactly. Some arguments are dropped on the way, and a test cannot see a change in
 * those.
 */
#pragma once

// A canvas that writes each of the menu's drawing calls as one line of text,
// with fixed glyph metrics: every character is 6 pixels wide.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "client/orders/PieCanvas.h"
#include "client/world/EventCanvas.h"
#include "tests/support/CallLog.h"

namespace pietest {

class PieRecordingCanvas final : public client::PieCanvas, public testsupport::CallLog {
public:
    static constexpr std::int32_t kGlyphWidth = 6;

    // Has to be asked for, because declaring the copy constructor below takes away the implicit
    // default one.
    PieRecordingCanvas() = default;
    // Copies keep their own map recorder.
    PieRecordingCanvas(const PieRecordingCanvas& other) : CallLog(other), viewHeight(other.viewHeight) {}
    // Written by hand because the map recorder holds a reference, which cannot be assigned. Only
    // the log and the height are taken over; the map recorder here goes on writing to this object.
    PieRecordingCanvas& operator=(const PieRecordingCanvas& other) {
        CallLog::operator=(other);
        viewHeight = other.viewHeight;
        return *this;
    }

    void Rectangle(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::uint32_t c0,
                   std::uint32_t c1) override {
        // The second colour is written only when it is not 0, so a plain rectangle gives a line
        // with one colour and a shaded one a line with two.
        Note("rect " + Corners(l, t, r, b) + " " + Hex(c0) + (c1 != 0 ? " " + Hex(c1) : ""));
    }
    void BorderedRectangle(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::uint32_t fill,
                           std::uint32_t border) override {
        Note("bordered " + Corners(l, t, r, b) + " " + Hex(fill) + " " + Hex(border));
    }
    void Box(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::uint32_t c) override {
        Note("box " + Corners(l, t, r, b) + " " + Hex(c));
    }
    void Line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t c) override {
        Note("line " + Corners(x0, y0, x1, y1) + " " + Hex(c));
    }
    void Triangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                  std::int32_t y2, std::uint32_t c) override {
        Note("tri " + Corners(x0, y0, x1, y1) + "," + std::to_string(x2) + "," + std::to_string(y2) + " " +
             Hex(c));
    }
    void BevelPanel(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t c0,
                    std::uint32_t c1, float opacity) override {
        // Two decimals keep float noise out of the comparison: 0.756 is written as 0.76. A longer
        // text would be cut to fit the buffer, not run past it.
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(opacity));
        // The last two of the four numbers are width and height here, not the right and bottom
        // edges as in the rectangle lines.
        Note("bevel " + Corners(x, y, w, h) + " " + Hex(c0) + " " + Hex(c1) + " " + text);
    }
    void Text(std::string_view text, std::int32_t font, std::int32_t x, std::int32_t y, std::int32_t,
              std::uint32_t c) override {
        // The font number is joined to the word unless it is 0: font 0 gives "text", font 2 gives
        // "text2". The unnamed argument is not recorded.
        Note("text" + (font != 0 ? std::to_string(font) : std::string()) + " " + std::to_string(x) + "," +
             std::to_string(y) + " " + Hex(c) + " " + std::string(text));
    }
    std::int32_t TextWidth(std::string_view text, std::int32_t) override {
        // Counts bytes and ignores the font, so "Order" is 5 * 6 = 30 wide in every font, and a
        // character of two bytes counts twice.
        return kGlyphWidth * static_cast<std::int32_t>(text.size());
    }
    void SheetBlit(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t c,
                   std::int32_t sx, std::int32_t sy) override {
        Note("blit " + Corners(x0, y0, x1, y1) + " " + Hex(c) + " from " + std::to_string(sx) + "," +
             std::to_string(sy));
    }
    void HoverText(std::int32_t x, std::int32_t y, std::string_view text) override {
        Note("hover " + std::to_string(x) + "," + std::to_string(y) + " " + std::string(text));
    }
    void Flush() override { Note("flush"); }
    void ThreeColourTriangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                             std::int32_t x2, std::int32_t y2, std::uint32_t c0, std::uint32_t c1,
                             std::uint32_t c2) override {
        Note("tri3 " + Corners(x0, y0, x1, y1) + "," + std::to_string(x2) + "," + std::to_string(y2) + " " +
             Hex(c0) + " " + Hex(c1) + " " + Hex(c2));
    }
    std::int32_t ViewHeight() override { return viewHeight; }
    // Points at a member, so it is never null and is valid only as long as this canvas lives.
    client::EventCanvas* MapCanvas() override { return &map_; }

    // Open to tests, which can set it before drawing; both the menu's canvas and the map's report
    // this value.
    std::int32_t viewHeight = 768;

private:
    // The range map's drawing, noted among the menu's calls with a "map " prefix.
    class MapRecorder final : public client::EventCanvas {
    public:
        explicit MapRecorder(PieRecordingCanvas& owner) : owner_(owner) {}
        void FillRectangle(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::uint32_t c0,
                           std::uint32_t) override {
            owner_.Note("map rect " + Corners(l, t, r, b) + " " + Hex(c0));
        }
        void Frame(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::uint32_t c) override {
            owner_.Note("map frame " + Corners(l, t, r, b) + " " + Hex(c));
        }
        void Line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t c,
                  std::uint32_t) override {
            owner_.Note("map line " + Corners(x0, y0, x1, y1) + " " + Hex(c));
        }
        void Text(std::string_view text, std::int32_t x, std::int32_t y, std::int32_t,
                  std::uint32_t c) override {
            owner_.Note("map text " + std::to_string(x) + "," + std::to_string(y) + " " + Hex(c) + " " +
                        std::string(text));
        }
        void HoverText(std::int32_t x, std::int32_t y, std::string_view text) override {
            owner_.Note("map hover " + std::to_string(x) + "," + std::to_string(y) + " " + std::string(text));
        }
        // No world point is ever on screen, and the two outputs are left as the caller had them.
        bool Project(const client::Vector3&, float&, float&) override { return false; }
        std::int32_t ViewWidth() const override { return 1024; }
        std::int32_t ViewHeight() const override { return owner_.viewHeight; }

    private:
        PieRecordingCanvas& owner_;
    };
    // Copying does not mention this member, so this initialiser also runs for a copy and ties its
    // recorder to the new canvas, not to the one copied from.
    MapRecorder map_{*this};
};

}  // namespace pietest
