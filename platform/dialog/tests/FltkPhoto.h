#pragma once

// A window drawn off screen, for display tests to look at: other windows on
// the shared display cannot cover it, and its subwindows (a sheet's page) are
// drawn at their places. The including test defines HM_SCREENSHOT_DIR and
// includes stb_image_write.h, with its implementation, before this header.
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog/DialogTypes.h"

// Last: FLTK brings in Xlib, whose macros would break the headers above.
// clang-format off
#include <FL/Fl_Device.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Image_Surface.H>
#include <FL/Fl_Window.H>
#ifdef None
#undef None
#endif
// clang-format on

namespace platform::testing {

struct Photo {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // RGB, rows top down

    Colour At(int x, int y) const {
        const unsigned char* p = pixels.data() + (y * width + x) * 3;
        return {p[0], p[1], p[2]};
    }
    // Dark enough to be text ink.
    bool Ink(int x, int y) const {
        const Colour c = At(x, y);
        return c.red + c.green + c.blue < 3 * 100;
    }
    // Saved beside the test program, for a person to look at.
    bool Save(const std::string& name) const {
        const std::string path = std::string(HM_SCREENSHOT_DIR) + "/" + name;
        return stbi_write_png(path.c_str(), width, height, 3, pixels.data(), width * 3) != 0;
    }
};

inline Photo Photograph(Fl_Window& window) {
    Photo photo;
    photo.width = window.w();
    photo.height = window.h();
    Fl_Image_Surface surface(photo.width, photo.height);
    surface.set_current();
    surface.draw(&window);
    for (int i = 0; i < window.children(); ++i) {
        if (Fl_Window* sub = window.child(i)->as_window(); sub != nullptr && sub->visible()) {
            surface.draw(sub, sub->x(), sub->y());
        }
    }
    std::unique_ptr<Fl_RGB_Image> image(surface.image());
    Fl_Display_Device::display_device()->set_current();
    const auto* bytes = reinterpret_cast<const unsigned char*>(image->data()[0]);
    photo.pixels.assign(bytes, bytes + photo.width * photo.height * 3);
    return photo;
}

}  // namespace platform::testing
