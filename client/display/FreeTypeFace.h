#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/display/GlyphSource.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace client {

// A scalable face that fontconfig found and FreeType opened, sized by its
// line height as the Unicode fonts ask for it.
class FreeTypeFace {
public:
    // fontconfig's best match for the family at the weight (400 regular, 700
    // bold); null when it finds nothing FreeType can open as a scalable face.
    static std::unique_ptr<FreeTypeFace> Open(const std::string& family, std::int32_t weight);
    ~FreeTypeFace();
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    // The family of the face actually opened.
    const std::string& FamilyName() const { return familyName_; }
    FT_FaceRec_* Handle() const { return face_; }

    // Sizes the face so that its ascent plus descent is `height` pixels.
    [[nodiscard]] bool SetLineHeight(std::int32_t height);
    // Sizes the face by its em square in pixels.
    [[nodiscard]] bool SetPixelSize(std::int32_t pixels);
    std::int32_t Ascent() const { return ascent_; }
    std::int32_t Descent() const { return descent_; }

    // Renders one character in 8-bit coverage with light hinting; a
    // character the face lacks gives its replacement glyph.
    [[nodiscard]] bool Render(char32_t character, GlyphBitmap& glyph);
    // True when the face has a glyph of its own for the character.
    bool HasGlyph(char32_t character) const;

    // Opens one face of a font file (index: the face within the file).
    static std::unique_ptr<FreeTypeFace> OpenFile(const std::string& file, int index);

private:
    FreeTypeFace(FT_LibraryRec_* library, FT_FaceRec_* face, std::string familyName);
    void ReadSizeMetrics();

    FT_LibraryRec_* library_;
    FT_FaceRec_* face_;
    std::string familyName_;
    std::int32_t ascent_ = 0;
    std::int32_t descent_ = 0;
};

// The faces fontconfig ranks for a family and weight (its sorted list, best
// first), for the characters the family's own face lacks. A face is opened,
// at the line height given, only when a character first needs it.
class FallbackFaces {
public:
    FallbackFaces(const std::string& family, std::int32_t weight, std::int32_t lineHeight);
    ~FallbackFaces();
    FallbackFaces(const FallbackFaces&) = delete;
    FallbackFaces& operator=(const FallbackFaces&) = delete;

    // The first ranked face with a glyph of its own for the character; null when none has one.
    FreeTypeFace* FaceFor(char32_t character);

private:
    struct Candidates;
    std::unique_ptr<Candidates> candidates_;
    std::int32_t lineHeight_;
};

}  // namespace client
