#pragma once

// A canvas that writes every drawing call as one line of text, for the tests
// of what the world's 2D maps and lists draw.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "client/world/EventCanvas.h"

namespace worldtest {

// Every drawing call as one line of text.
class RecordingCanvas final : public client::EventCanvas {
public:
    void FillRectangle(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::uint32_t c0,
                       std::uint32_t c1) override {
        Note("rect " + Box(l, t, r, b) + " " + Hex(c0) + " " + Hex(c1));
    }
    void Frame(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::uint32_t c) override {
        Note("frame " + Box(l, t, r, b) + " " + Hex(c));
    }
    void OpenCornerFrame(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b,
                         std::uint32_t c) override {
        Note("open frame " + Box(l, t, r, b) + " " + Hex(c));
    }
    void Line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t c0,
              std::uint32_t c1) override {
        Note("line " + Box(x0, y0, x1, y1) + " " + Hex(c0) + (c1 != c0 ? " " + Hex(c1) : ""));
    }
    void Text(std::string_view text, std::int32_t x, std::int32_t y, std::int32_t, std::uint32_t c) override {
        Note("text " + std::to_string(x) + "," + std::to_string(y) + " " + Hex(c) + " " + std::string(text));
    }
    void HoverText(std::int32_t, std::int32_t, std::string_view text) override {
        Note("hover " + std::string(text));
    }
    bool Project(const client::Vector3& world, float& x, float& y) override {
        if (world.z > 0.0f) {
            return false;  // behind the camera, for the tests
        }
        x = world.x;
        y = world.y;
        return true;
    }
    void Triangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                  std::int32_t y2, std::uint32_t c) override {
        Note("tri " + Box(x0, y0, x1, y1) + "," + std::to_string(x2) + "," + std::to_string(y2) + " " +
             Hex(c));
    }
    bool PushViewport(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) override {
        Note("viewport " + Box(l, t, r, b));
        return true;
    }
    void PopViewport() override { Note("viewport restored"); }
    std::int32_t ViewWidth() const override { return 800; }
    std::int32_t ViewHeight() const override { return 600; }

    bool Has(const std::string& call) const {
        for (const std::string& c : calls) {
            if (c == call) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> Starting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& c : calls) {
            if (c.rfind(prefix, 0) == 0) {
                out.push_back(c);
            }
        }
        return out;
    }

    std::vector<std::string> calls;

private:
    static std::string Box(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
        return std::to_string(a) + "," + std::to_string(b) + "-" + std::to_string(c) + "," +
               std::to_string(d);
    }
    static std::string Hex(std::uint32_t c) {
        char text[16];
        std::snprintf(text, sizeof text, "%08X", c);
        return text;
    }
    void Note(std::string call) { calls.push_back(std::move(call)); }
};

}  // namespace worldtest
