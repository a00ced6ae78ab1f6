/*
 * Makes the glyph source that draws text with FreeType faces. The factory first passes the asked
 * name through a small substitution table, then opens and sizes the face, and gives null if either
 * step fails. The source asks its main face for each character and turns to the ranked fallbacks
 * only when that face has no glyph, while the name and ascent it reports stay those of the main
 * face.
 */
#include <cctype>

#include "client/display/FreeTypeFace.h"
#include "client/display/GlyphSource.h"

namespace client {

namespace {

// Faces the client asks for that the installation does not carry.
struct StandIn {
    const char* asked;
    const char* used;
};
constexpr StandIn kStandIns[] = {
    {"Arial Unicode MS", "DejaVu Sans"},
};

// Compares without regard to case; the casts are needed because std::tolower is undefined for
// negative char values. The final test rejects a mere prefix, so "Arial" does not match "Arial
// Unicode MS".
bool SameName(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return i == a.size() && b[i] == '\0';
}

// The family's face, and per character the next face of fontconfig's
// ranking that has it; only a character no face has gets the replacement box.
class FreeTypeGlyphSource final : public GlyphSource {
public:
    FreeTypeGlyphSource(std::unique_ptr<FreeTypeFace> face, std::int32_t height, std::int32_t weight)
        : face_(std::move(face)), fallbacks_(face_->FamilyName(), weight, height), height_(height) {}

    const std::string& FaceName() const override { return face_->FamilyName(); }
    std::int32_t LineHeight() const override { return height_; }
    std::int32_t Ascent() const override { return face_->Ascent(); }
    bool Render(char32_t character, GlyphBitmap& glyph) override {
        if (!face_->HasGlyph(character)) {
            if (FreeTypeFace* other = fallbacks_.FaceFor(character)) {
                return other->Render(character, glyph);
            }
        }
        return face_->Render(character, glyph);
    }

private:
    // Must stay declared before fallbacks_, whose initialiser reads face_->FamilyName(): members
    // are built in declaration order.
    std::unique_ptr<FreeTypeFace> face_;
    FallbackFaces fallbacks_;
    std::int32_t height_;
};

}  // namespace

std::string StandInFace(const std::string& face) {
    for (const StandIn& standIn : kStandIns) {
        if (SameName(face, standIn.asked)) {
            return standIn.used;
        }
    }
    return face;
}

std::unique_ptr<GlyphSource> MakeFreeTypeGlyphSource(const std::string& face, std::int32_t height,
                                                     std::int32_t weight) {
    std::unique_ptr<FreeTypeFace> opened = FreeTypeFace::Open(StandInFace(face), weight);
    if (!opened || !opened->SetLineHeight(height)) {
        return nullptr;
    }
    return std::make_unique<FreeTypeGlyphSource>(std::move(opened), height, weight);
}

}  // namespace client
