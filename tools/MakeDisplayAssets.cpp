// Writes the display's own pictures into the assets folder: the four bitmap
// fonts (atlases and glyph tables, rendered from the stand-in face), the
// marching-ants pattern and the markers of the view overlay.
//
//   MakeDisplayAssets <assets folder>
//
// The glyph tables keep the rows the client's layout depends on at their
// fixed places; every other glyph takes its face's width, squeezed where a
// row must end at a fixed place.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client/display/BitmapGlyphTable.h"
#include "client/display/FreeTypeFace.h"
#include "core/TextConvert.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageFile.h"

namespace {

using client::FreeTypeFace;
using client::Glyph;

constexpr int kFirst = 32;
constexpr int kLast = 255;
// Rows wrap at this width, and each atlas in Plans() is exactly as wide. Lay never looks at the
// atlas width itself, so the two must change together.
constexpr int kRowWidth = 256;
constexpr const char* kFace = "DejaVu Sans";

// A glyph whose place and width are fixed.
struct Anchor {
    int code;
    int x;
    int y;
    int width;
};

// The anchors must stand in ascending code order, the first at kFirst and the last at kLast. Lay
// fills in only the codes between neighbouring anchors, and MakeFont then draws and lists every
// code in that range.
struct FontPlan {
    const char* tableFile;
    int pixelSize;
    int weight;
    int height;
    // The limits hold for the glyphs between the anchors; an anchor keeps its own width whatever
    // they say.
    int minWidth;
    int maxWidth;
    // Added to y only when drawing. The glyph table keeps y counted from the font's own top, so
    // code 65 of mediumfont2 is listed at y 0 but drawn at y 128.
    int originY;
    std::vector<Anchor> anchors;
};

// The fonts of one atlas are drawn on the same canvas, so their rows must not meet: mediumfont's
// last row ends at 96 + 16 = 112, and mediumfont2 begins at 128.
struct AtlasPlan {
    const char* textureFile;
    int width;
    int height;
    std::vector<FontPlan> fonts;
};

const std::vector<AtlasPlan>& Plans() {
    static const std::vector<AtlasPlan> plans = {
        {"smallfont.png",
         256,
         64,
         {{"smallfont.glyphs",
           9,
           400,
           12,
           2,
           10,
           0,
           {{32, 0, 0, 2}, {38, 26, 0, 6}, {65, 146, 0, 7}, {97, 80, 12, 5}, {255, 98, 48, 5}}}}},
        {"mediumfont.png",
         256,
         256,
         {{"mediumfont.glyphs", 13, 400, 16, 3, 14, 0, {{32, 0, 0, 3}, {65, 201, 0, 9}, {255, 51, 96, 7}}},
          {"mediumfont2.glyphs",
           13,
           700,
           16,
           4,
           15,
           128,
           {{32, 0, 0, 4}, {65, 234, 0, 10}, {255, 17, 112, 8}}}}},
        {"largefont.png",
         256,
         256,
         {{"largefont.glyphs",
           19,
           400,
           23,
           4,
           21,
           0,
           {{32, 0, 0, 6}, {65, 73, 23, 13}, {255, 182, 207, 10}}}}},
    };
    return plans;
}

// Windows-1252 codes without a character.
bool Undefined(int code) {
    return code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D;
}

char32_t CharacterOf(int code) {
    return core::AnsiCharToWide(static_cast<unsigned char>(code));
}

// Both vectors are indexed by the code itself, so they need kLast + 1 entries. The natural widths
// stay as measured while Lay works on the chosen ones.
struct Metrics {
    std::vector<double> natural;  // advance in pixels, by code
    std::vector<int> width;       // chosen width, by code
};

// Moves the widths of glyphs [first, last] by single pixels until they add
// up to `target`, taking first from those furthest from their natural width.
bool Settle(Metrics& m, int first, int last, int target, int minWidth, int maxWidth) {
    int sum = 0;
    for (int c = first; c <= last; ++c) {
        sum += m.width[c];
    }
    // Each pass brings the sum one pixel nearer to the target, so the loop ends either on the
    // target or when no glyph can move.
    while (sum != target) {
        const int step = sum < target ? 1 : -1;
        int best = -1;
        double bestError = 0;
        for (int c = first; c <= last; ++c) {
            const int next = m.width[c] + step;
            if (next < minWidth || next > maxWidth) {
                continue;
            }
            // Negative when the step brings the glyph nearer to its natural width. When widening,
            // width 5 with natural 5.4 gives -0.4 and width 6 with natural 5.6 gives 0.4, so the
            // first one grows. On a tie the lowest code is taken.
            const double error = step * (m.width[c] - m.natural[c]);
            if (best < 0 || error < bestError) {
                best = c;
                bestError = error;
            }
        }
        // Every glyph stands at its limit, or the range is empty and the target is not 0. The
        // widths moved so far stay changed, so the caller must give up on this layout.
        if (best < 0) {
            return false;
        }
        m.width[best] += step;
        sum += step;
    }
    return true;
}

// Places the codes [first, last] in rows from (x, row) on, at most `rows`
// rows further; returns false when they do not fit.
bool Flow(const Metrics& m, int first, int last, int x, int rows) {
    // Counts the wraps, not the rows filled: with `rows` 0 everything must fit in what is left of
    // the starting row. An empty range always fits.
    int row = 0;
    for (int c = first; c <= last; ++c) {
        // A glyph that ends exactly at 256 still belongs to the row.
        if (x + m.width[c] > kRowWidth) {
            x = 0;
            if (++row > rows) {
                return false;
            }
        }
        x += m.width[c];
    }
    return true;
}

// Works in two passes: first it chooses the widths, one stretch between two anchors at a time,
// then it walks the codes once more to give them positions. On failure it returns false with the
// reason in `error`, and the glyphs are not to be used.
bool Lay(const FontPlan& plan, const Metrics& natural, std::vector<Glyph>& glyphs, std::string& error) {
    Metrics m = natural;
    for (int c = kFirst; c <= kLast; ++c) {
        m.width[c] = std::clamp(static_cast<int>(std::lround(m.natural[c])), plan.minWidth, plan.maxWidth);
    }
    for (const Anchor& anchor : plan.anchors) {
        // Comes after the clamping above, so the fixed width wins over both the measured width and
        // the limits.
        m.width[anchor.code] = anchor.width;
    }
    glyphs.assign(kLast + 1, Glyph{});
    for (std::size_t a = 0; a + 1 < plan.anchors.size(); ++a) {
        const Anchor& from = plan.anchors[a];
        const Anchor& to = plan.anchors[a + 1];
        const int first = from.code + 1;
        const int last = to.code - 1;
        const int start = from.x + from.width;
        // The number of rows from one anchor down to the next. In smallfont, code 97 at y 12 and
        // code 255 at y 48 are (48 - 12) / 12 = 3 rows apart.
        const int rows = (to.y - from.y) / plan.height;
        if (rows == 0) {
            // Both anchors share a row, so the glyphs between them must fill the gap exactly. In
            // smallfont the codes 33 to 37 start at x 2 and must end at 26, so their widths have
            // to add up to 24.
            if (!Settle(m, first, last, to.x - start, plan.minWidth, plan.maxWidth)) {
                error = "cannot fit the codes before " + std::to_string(to.code);
                return false;
            }
        } else {
            // The last row: the run of codes ending before the anchor whose
            // widths come closest to its place, then settled onto it exactly.
            int lastRowFirst = to.code;
            int sum = 0;
            // Collects the last row backwards from the anchor for as long as it is not wider than
            // the anchor's x.
            while (lastRowFirst > first && sum + m.width[lastRowFirst - 1] <= to.x) {
                sum += m.width[--lastRowFirst];
            }
            // Takes one glyph more when overshooting is the smaller error. With the anchor at 80,
            // a sum of 77 and a next width of 5, the row would be 2 too wide instead of 3 too
            // narrow, so the glyph joins and Settle removes the 2 pixels.
            if (lastRowFirst > first && to.x - sum > (sum + m.width[lastRowFirst - 1]) - to.x) {
                sum += m.width[--lastRowFirst];
            }
            // The last row starts at x 0, so its target is the anchor's x itself, not the distance
            // from `start`. An empty last row has nothing to settle.
            if (lastRowFirst <= last && !Settle(m, lastRowFirst, last, to.x, plan.minWidth, plan.maxWidth)) {
                error = "cannot fit the last row before " + std::to_string(to.code);
                return false;
            }
            // The rows before it take the rest, as wide as they still fit.
            const Metrics settled = m;
            // Bisects the scale of the natural widths: lo moves up to a scale that fits, hi moves
            // down to one that does not. The first trial is (0.2 + 2.0) / 2 = 1.1.
            double lo = 0.2;
            double hi = 2.0;
            for (int i = 0; i < 40; ++i) {
                const double scale = (lo + hi) / 2;
                // Each trial starts from the settled widths and changes only the codes before the
                // last row, which must keep its exact sum.
                Metrics trial = settled;
                for (int c = first; c < lastRowFirst; ++c) {
                    trial.width[c] = std::clamp(static_cast<int>(std::lround(m.natural[c] * scale)),
                                                plan.minWidth, plan.maxWidth);
                }
                (Flow(trial, first, lastRowFirst - 1, start, rows - 1) ? lo : hi) = scale;
            }
            // Uses lo, the largest scale found to fit, not the last one tried, which may have
            // overflowed.
            for (int c = first; c < lastRowFirst; ++c) {
                m.width[c] = std::clamp(static_cast<int>(std::lround(m.natural[c] * lo)), plan.minWidth,
                                        plan.maxWidth);
            }
            // Needed because 0.2 is where lo starts and is never tried in the search: if every
            // trial overflowed, lo still holds it and only this check notices.
            if (!Flow(m, first, lastRowFirst - 1, start, rows - 1)) {
                error = "the rows before " + std::to_string(to.code) + " overflow";
                return false;
            }
        }
    }
    // Positions: anchors as fixed, the rest flowing between them.
    for (std::size_t a = 0; a + 1 < plan.anchors.size(); ++a) {
        const Anchor& from = plan.anchors[a];
        const Anchor& to = plan.anchors[a + 1];
        int x = from.x;
        int y = from.y;
        glyphs[from.code] = Glyph{from.x, from.y, from.width, plan.height};
        x += from.width;
        // Codes of the last row start so that they end at the anchor.
        int lastRowFirst = to.code;
        // Finds the start of the last row again from the final widths. They were settled to add up
        // to the anchor's x, so walking back until the sum reaches it stops at the same code as
        // before.
        for (int sum = 0; to.y != from.y && sum < to.x;) {
            sum += m.width[--lastRowFirst];
        }
        if (to.y != from.y && lastRowFirst == to.code) {
            x = 0;
            y = to.y;
        }
        for (int c = from.code + 1; c < to.code; ++c) {
            // The last row is begun by its code and not by overflow, since the row before it may
            // have room left.
            if (c == lastRowFirst && to.y != from.y) {
                x = 0;
                y = to.y;
            } else if (x + m.width[c] > kRowWidth) {
                x = 0;
                y += plan.height;
            }
            glyphs[c] = Glyph{x, y, m.width[c], plan.height};
            x += m.width[c];
        }
        // The running position must arrive exactly on the next anchor. Any disagreement between
        // the two passes ends here as an error instead of reaching the glyph table.
        if (x != to.x || y != to.y) {
            error = "code " + std::to_string(to.code) + " misplaced at " + std::to_string(x) + "," +
                    std::to_string(y);
            return false;
        }
    }
    // The last anchor is never the `from` of a pair, so the loop above has not placed it.
    const Anchor& final = plan.anchors.back();
    glyphs[final.code] = Glyph{final.x, final.y, final.width, plan.height};
    return true;
}

struct Canvas {
    int width;
    int height;
    std::vector<std::uint32_t> pixels;

    // Starts as fully transparent white. Drawing changes only the alpha in the top byte.
    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0x00FFFFFFu) {}
    // White with the coverage as alpha; the vertex colour tints it.
    void Cover(int x, int y, std::uint32_t coverage) {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return;
        }
        std::uint32_t& pixel = pixels[static_cast<std::size_t>(y) * width + x];
        // The stronger coverage wins where drawings overlap: 72 over 150 leaves 150. The cap at
        // 255 keeps the value within its byte when it is shifted into place.
        const std::uint32_t alpha = std::max(pixel >> 24, std::min(coverage, 255u));
        pixel = alpha << 24 | 0x00FFFFFFu;
    }
    bool Write(const std::string& path) const {
        platform::Image image;
        // The first call fills the image, so the order matters: the file is written only after the
        // conversion has succeeded.
        return platform::Image::FromArgb(static_cast<std::uint32_t>(width),
                                         static_cast<std::uint32_t>(height), pixels,
                                         image) == platform::ImageStatus::Ok &&
               platform::WritePngFile(path, image) == platform::ImageStatus::Ok;
    }
};

// Draws the glyph of `code` into its cell, squeezed to the cell's width.
void RenderGlyph(FreeTypeFace& face, int code, const Glyph& cell, int originY, double natural, int baseline,
                 Canvas& canvas) {
    // The cell stays empty in the atlas but keeps its place and width in the table.
    if (Undefined(code) || !face.HasGlyph(CharacterOf(code))) {
        return;
    }
    // Only ever narrows: a glyph of natural width 10 in a cell of 8 is scaled by 0.8, while one
    // narrower than its cell keeps its shape.
    const double squeeze = natural > cell.width ? cell.width / natural : 1.0;
    // FreeType takes the matrix in 16.16 fixed point, where 0x10000 is 1.0; the height is
    // therefore left alone and 0.8 becomes 52429.
    FT_Matrix matrix{static_cast<FT_Fixed>(std::lround(squeeze * 65536.0)), 0, 0, 0x10000};
    FT_Set_Transform(face.Handle(), &matrix, nullptr);
    client::GlyphBitmap bitmap;
    const bool rendered = face.Render(CharacterOf(code), bitmap);
    // The transform stays with the face until it is replaced, so it is reset before the result is
    // looked at. Otherwise a failed glyph would pass its squeeze on.
    FT_Set_Transform(face.Handle(), nullptr, nullptr);
    if (!rendered) {
        return;
    }
    // Centres a narrow glyph: natural width 7 in a cell of 9 starts one pixel in. A squeezed glyph
    // fills its cell and starts at the cell's left edge.
    const int pen = cell.x + static_cast<int>(std::lround((cell.width - natural * squeeze) / 2));
    // The bitmap's top counts upwards from the baseline, while y grows downwards: a cell at y 12
    // with origin 0, baseline 10 and top 7 puts the first row at 15.
    const int top = cell.y + originY + baseline - bitmap.top;
    for (std::uint32_t row = 0; row < bitmap.height; ++row) {
        for (std::uint32_t column = 0; column < bitmap.width; ++column) {
            const int x = pen + bitmap.left + static_cast<int>(column);
            const int y = top + static_cast<int>(row);
            // Nothing leaks into the neighbouring cells.
            if (x < cell.x || x >= cell.x + cell.width || y < cell.y + originY ||
                y >= cell.y + originY + cell.height) {
                continue;
            }
            canvas.Cover(x, y, bitmap.coverage[row * bitmap.width + column]);
        }
    }
}

bool WriteTable(const std::string& path, const char* textureFile, const std::vector<Glyph>& glyphs) {
    // Binary mode keeps the line ends a bare newline on every platform.
    std::ofstream out(path, std::ios::binary);
    out << "# Glyphs of " << textureFile
        << ": code x y width height (texels). Written by MakeDisplayAssets.\n";
    for (int c = kFirst; c <= kLast; ++c) {
        out << c << ' ' << glyphs[c].x << ' ' << glyphs[c].y << ' ' << glyphs[c].width << ' '
            << glyphs[c].height << '\n';
    }
    // A failed open leaves the stream in its failed state, so it is reported here too.
    return static_cast<bool>(out);
}

// Measures the face, lays the cells out, draws them and writes the table. The picture stays in the
// caller's canvas, because another font may still be drawn on it.
bool MakeFont(const FontPlan& plan, const char* textureFile, const std::string& folder, Canvas& canvas) {
    std::unique_ptr<FreeTypeFace> face = FreeTypeFace::Open(kFace, plan.weight);
    if (!face || !face->SetPixelSize(plan.pixelSize)) {
        std::fprintf(stderr, "%s: no face %s\n", plan.tableFile, kFace);
        return false;
    }
    Metrics natural{std::vector<double>(kLast + 1, 0.0), std::vector<int>(kLast + 1, 0)};
    for (int c = kFirst; c <= kLast; ++c) {
        // The fallback for a code without a character or one the face cannot load: it still takes
        // part in the layout with the smallest width.
        natural.natural[c] = plan.minWidth;
        if (Undefined(c) || FT_Load_Char(face->Handle(), CharacterOf(c), FT_LOAD_TARGET_LIGHT) != 0) {
            continue;
        }
        // FreeType gives the advance in 64ths of a pixel, so 352 is 5.5 pixels. The fraction is
        // kept for the layout to scale and compare.
        natural.natural[c] = face->Handle()->glyph->advance.x / 64.0;
    }
    std::vector<Glyph> glyphs;
    std::string error;
    if (!Lay(plan, natural, glyphs, error)) {
        std::fprintf(stderr, "%s: %s\n", plan.tableFile, error.c_str());
        return false;
    }
    // Centres ascent plus descent in the cell. With height 16, ascent 12 and descent 3, the one
    // spare pixel is halved to 0 and the baseline lies at 12.
    const int baseline = (plan.height - face->Ascent() - face->Descent()) / 2 + face->Ascent();
    for (int c = kFirst; c <= kLast; ++c) {
        RenderGlyph(*face, c, glyphs[c], plan.originY, natural.natural[c], baseline, canvas);
    }
    // The '&' marker right of the last glyph: an underline as wide as the widest glyph.
    int widest = 0;
    for (int c = kFirst; c <= kLast; ++c) {
        widest = std::max(widest, glyphs[c].width);
    }
    const Glyph& last = glyphs[kLast];
    // Kept on the cell's last row at the lowest: height 12 with baseline 10 would give 12, which
    // is cut to 11.
    const int underline = std::min(plan.height - 1, baseline + 1 + plan.height / 12);
    for (int x = 0; x < widest; ++x) {
        for (int thick = 0; thick < std::max(1, plan.height / 12); ++thick) {
            // The marker gets no line in the table; it begins where the cell of the last code
            // ends, and that space must stay free in the plan.
            canvas.Cover(last.x + last.width + x, last.y + plan.originY + underline + thick, 255);
        }
    }
    return WriteTable(folder + "/" + plan.tableFile, textureFile, glyphs);
}

// A 16 x 16 pattern of bright dashes and dim gaps, repeating along u.
bool MakeAnts(const std::string& folder) {
    Canvas canvas(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Half of the width is dash and half is gap, so the pattern joins up when it is
            // repeated.
            canvas.Cover(x, y, x < 8 ? 255 : 72);
        }
    }
    return canvas.Write(folder + "/ants.png");
}

// The cross markers' texture: opaque edges around a lighter middle.
bool MakeCrosshair(const std::string& folder) {
    Canvas canvas(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool edge = x < 3 || y < 3 || x >= 29 || y >= 29;
            canvas.Cover(x, y, edge ? 255 : 150);
        }
    }
    return canvas.Write(folder + "/crosshair.png");
}

// The five flat markers, 32 x 32, centred on (16, 16).
bool MakeFlatMarkers(const std::string& folder) {
    const auto inRing = [](double d, double radius) { return std::fabs(d - radius) < 1.2; };
    // Indexed by `kind`, so the names and the cases of the switch below must stay in the same
    // order.
    const char* names[] = {"2DCrosshair.png", "2DCrosshair2.png", "2DCrosshair3.png", "2DCrosshair4.png",
                           "2DCrosshair5.png"};
    for (int kind = 0; kind < 5; ++kind) {
        Canvas canvas(32, 32);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // Measures from the pixel's centre: columns 15 and 16 give -0.5 and 0.5, which
                // keeps the shapes symmetrical.
                const double dx = x + 0.5 - 16.0;
                const double dy = y + 0.5 - 16.0;
                const double d = std::sqrt(dx * dx + dy * dy);
                bool on = false;
                switch (kind) {
                    case 0:  // corner brackets
                        on = (std::fabs(dx) > 9 && std::fabs(dx) < 12 && std::fabs(dy) > 5 &&
                              std::fabs(dy) < 12) ||
                             (std::fabs(dy) > 9 && std::fabs(dy) < 12 && std::fabs(dx) > 5 &&
                              std::fabs(dx) < 12);
                        break;
                    case 1:  // ring with a cross
                        // The arms are two pixels wide, since only -0.5 and 0.5 lie within 1 of
                        // the axis. They leave the middle open up to a distance of 4.
                        on = inRing(d, 9.0) || ((std::fabs(dx) < 1 || std::fabs(dy) < 1) && d > 4 && d < 13);
                        break;
                    case 2:  // diamond
                        on = std::fabs(std::fabs(dx) + std::fabs(dy) - 10.0) < 1.3;
                        break;
                    case 3:  // triangle
                        // The sides spread from the tip at dy -10, one pixel outwards for every
                        // two rows down, and the second condition draws the base around dy 7.
                        on = (dy < 8 && dy > -10 && std::fabs(std::fabs(dx) * 2 - (dy + 10)) < 2.2) ||
                             (std::fabs(dy - 7) < 1.2 && std::fabs(dx) < 9);
                        break;
                    default:  // small ring
                        on = inRing(d, 5.0);
                        break;
                }
                if (on) {
                    canvas.Cover(x, y, 255);
                }
            }
        }
        if (!canvas.Write(folder + "/" + names[kind])) {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    // The folder must exist already, as opening a table for writing creates no directories.
    const std::string folder = std::string(argv[1]) + "/Textures";
    for (const AtlasPlan& atlas : Plans()) {
        // One canvas serves all fonts of the atlas, so the picture is written only after the last
        // of them is drawn. The tables are written earlier, and a later failure leaves them
        // behind.
        Canvas canvas(atlas.width, atlas.height);
        for (const FontPlan& font : atlas.fonts) {
            if (!MakeFont(font, atlas.textureFile, folder, canvas)) {
                return 1;
            }
        }
        if (!canvas.Write(folder + "/" + atlas.textureFile)) {
            std::fprintf(stderr, "cannot write %s\n", atlas.textureFile);
            return 1;
        }
    }
    if (!MakeAnts(folder) || !MakeCrosshair(folder) || !MakeFlatMarkers(folder)) {
        std::fprintf(stderr, "cannot write the overlay pictures\n");
        return 1;
    }
    return 0;
}
