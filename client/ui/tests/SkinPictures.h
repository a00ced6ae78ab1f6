// The skin pictures the asset scripts wrote into the source tree, under what
// the toolkit builds from them: every region a widget tree cuts (its pictures,
// its frames' pieces and what it blitted while drawn on the recording
// renderer), read texel by texel. Only for test programs that link the image
// decoders.
#pragma once

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "client/ui/CheckBox.h"
#include "client/ui/Image.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/RecordingUiRenderer.h"
#include "client/ui/WidgetContainer.h"
#include "platform/base/PathResolver.h"
#include "tests/support/SourcePicture.h"
#include "tests/support/TempDir.h"

namespace uitest {

// One texel rectangle that the code cuts from a skin texture.
struct SkinCut {
    std::string texture;  // the path the code loads, lower case
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::string where;  // the widget that cuts it
    // The centre of a frame: a frame may leave its body open on purpose.
    bool frameCentre = false;

    friend bool operator<(const SkinCut& a, const SkinCut& b) {
        return std::tie(a.texture, a.x, a.y, a.width, a.height) <
               std::tie(b.texture, b.x, b.y, b.width, b.height);
    }
};

inline std::string WidgetKind(const client::Widget& widget) {
    const std::u16string& name = widget.GetName();
    if (!name.empty()) {
        return std::string(name.begin(), name.end());
    }
    int status = 0;
    char* plain = abi::__cxa_demangle(typeid(widget).name(), nullptr, nullptr, &status);
    std::string kind = status == 0 && plain != nullptr ? plain : typeid(widget).name();
    std::free(plain);
    return kind;
}

// Every picture and frame piece of the tree under `root`, hidden ones too.
inline void CollectCuts(const client::Widget& root, const client::RecordingUiRenderer& renderer,
                        std::vector<SkinCut>& out, const std::string& parent = {}) {
    const std::string where = parent.empty() ? WidgetKind(root) : parent + " > " + WidgetKind(root);
    if (const auto* image = dynamic_cast<const client::Image*>(&root)) {
        const std::string path = renderer.PathOf(image->GetTexture());
        if (!path.empty() && !image->GetStretch()) {
            out.push_back({path, image->GetSourceX(), image->GetSourceY(), image->GetWidth(),
                           image->GetHeight(), where, false});
        }
    }
    if (const auto* frame = dynamic_cast<const client::NinePieceFrame*>(&root)) {
        for (std::int32_t i = 0; i < client::NinePieceFrame::kPieceCount; ++i) {
            const client::NinePieceFrame::Piece& piece = frame->GetPiece(i);
            const std::string path = renderer.PathOf(piece.texture);
            if (!path.empty()) {
                out.push_back({path, piece.x0, piece.y0, piece.Width(), piece.Height(),
                               where + " piece " + std::to_string(i), i == 8});
            }
        }
    }
    if (const auto* container = dynamic_cast<const client::WidgetContainer*>(&root)) {
        for (const client::Widget* child : container->GetChildren()) {
            CollectCuts(*child, renderer, out, where);
        }
    }
}

// The regions blitted from a texture region (not a whole texture) since the
// renderer's calls were last cleared.
inline void CollectBlits(const client::RecordingUiRenderer& renderer, std::vector<SkinCut>& out) {
    for (const client::RecordingUiRenderer::Call& blit : renderer.Blits()) {
        const std::string path = renderer.PathOf(blit.texture);
        if (!path.empty() && !blit.wholeTexture) {
            out.push_back(
                {path, blit.srcX, blit.srcY, blit.x1 - blit.x0, blit.y1 - blit.y0, "a blit", false});
        }
    }
}

// The relative luminance of an sRGB colour (0 black to 1 white).
inline double Luminance(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    const auto linear = [](std::uint8_t channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

// How well a text of one ARGB colour reads on a texel tinted by another: the
// ratio of the lighter luminance to the darker, each plus 0.05 (1 to 21).
inline double Contrast(std::uint32_t text, const std::array<std::uint8_t, 4>& texel, std::uint32_t tint) {
    const auto channel = [](std::uint32_t colour, int shift) {
        return static_cast<std::uint8_t>(colour >> shift);
    };
    const auto tinted = [&](std::size_t i, int shift) {
        return static_cast<std::uint8_t>(texel[i] * channel(tint, shift) / 255);
    };
    const double a = Luminance(channel(text, 16), channel(text, 8), channel(text, 0));
    const double b = Luminance(tinted(0, 16), tinted(1, 8), tinted(2, 0));
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The shipped pictures, each decoded once.
class ShippedSkins {
public:
    // The picture a path of the code names, or null when it is not shipped.
    const testsupport::SourcePicture* Picture(const std::string& texture) {
        auto found = pictures_.find(texture);
        if (found == pictures_.end()) {
            const std::string assets = (testsupport::SourceDir() / "assets").string();
            // The code's paths start with the installation's "assets" folder.
            const std::string inside = texture.substr(texture.find('\\') + 1);
            const std::string file = platform::PathResolver::Resolve(inside, assets);
            auto picture = std::make_unique<testsupport::SourcePicture>(
                file.substr(std::min(file.size(), assets.size() + 1)));
            found = pictures_.emplace(texture, picture->ok ? std::move(picture) : nullptr).first;
        }
        return found->second.get();
    }

    // Empty when the region lies inside its picture and holds a painted
    // (not fully transparent) texel; otherwise what is wrong with it.
    std::string Fault(const SkinCut& cut) {
        std::ostringstream where;
        where << cut.texture << " (" << cut.x << ", " << cut.y << ") " << cut.width << " x " << cut.height
              << " cut by " << cut.where;
        const testsupport::SourcePicture* picture = Picture(cut.texture);
        if (picture == nullptr) {
            return where.str() + ": the picture is not shipped";
        }
        if (cut.width <= 0 || cut.height <= 0) {
            return {};
        }
        if (cut.x < 0 || cut.y < 0 || cut.x + cut.width > static_cast<std::int32_t>(picture->picture.width) ||
            cut.y + cut.height > static_cast<std::int32_t>(picture->picture.height)) {
            return where.str() + ": the region leaves the picture";
        }
        if (cut.frameCentre) {
            return {};
        }
        for (const auto& texel : picture->Region(cut.x, cut.y, cut.width, cut.height)) {
            if (texel[3] != 0) {
                return {};
            }
        }
        return where.str() + ": every texel is transparent";
    }

    // Every fault of the cuts, each region once.
    std::vector<std::string> Faults(const std::vector<SkinCut>& cuts) {
        std::vector<std::string> faults;
        std::set<SkinCut> seen;
        for (const SkinCut& cut : cuts) {
            if (seen.insert(cut).second) {
                if (std::string fault = Fault(cut); !fault.empty()) {
                    faults.push_back(std::move(fault));
                }
            }
        }
        return faults;
    }

    // The lowest contrast of a text colour over the region's painted texels,
    // tinted as the code tints them; 21 when none is painted.
    double WorstContrast(const SkinCut& cut, std::uint32_t tint, std::uint32_t text) {
        const testsupport::SourcePicture* picture = Picture(cut.texture);
        if (picture == nullptr) {
            ADD_FAILURE() << cut.texture << " is not shipped";
            return 0.0;
        }
        double worst = 21.0;
        for (const auto& texel : picture->Region(cut.x, cut.y, cut.width, cut.height)) {
            if (texel[3] != 0) {
                worst = std::min(worst, Contrast(text, texel, tint));
            }
        }
        return worst;
    }

    // Whether the box's current look shows a mark inside its border: an
    // empty box is one colour within, a ticked one is not.
    bool ShowsTick(const client::CheckBox& box, const client::RecordingUiRenderer& renderer) {
        std::vector<const client::Image*> looks;
        for (const client::Widget* child : box.GetChildren()) {
            if (const auto* image = dynamic_cast<const client::Image*>(child)) {
                looks.push_back(image);
            }
        }
        const std::size_t look = static_cast<std::size_t>(box.GetLook());
        if (look >= looks.size()) {
            ADD_FAILURE() << "the box has no picture for look " << look;
            return false;
        }
        const testsupport::SourcePicture* picture = Picture(renderer.PathOf(looks[look]->GetTexture()));
        if (picture == nullptr) {
            ADD_FAILURE() << "the box's skin is not shipped";
            return false;
        }
        constexpr std::int32_t kBorder = 3;
        const auto inside =
            picture->Region(looks[look]->GetSourceX() + kBorder, looks[look]->GetSourceY() + kBorder,
                            looks[look]->GetWidth() - 2 * kBorder, looks[look]->GetHeight() - 2 * kBorder);
        for (const auto& texel : inside) {
            if (texel != inside.front()) {
                return true;
            }
        }
        return false;
    }

private:
    std::map<std::string, std::unique_ptr<testsupport::SourcePicture>> pictures_;
};

}  // namespace uitest
