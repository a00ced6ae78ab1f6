/*
 * Finds installed fonts through fontconfig and turns their characters into coverage bitmaps with
 * FreeType. Open goes from family and weight to a file and then to a face; the face needs
 * SetLineHeight or SetPixelSize before Render gives usable glyphs. FallbackFaces keeps a ranked
 * list of other fonts and opens one when a character first calls for it. Both searches share one
 * fontconfig configuration and build their request in the same way.
 */
#include "client/display/FreeTypeFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace client {

// Gives up one reference; fontconfig frees the set when the last one is gone.
struct CharSetDeleter {
    void operator()(FcCharSet* characters) const { FcCharSetDestroy(characters); }
};

namespace {

// Weights are reduced to two steps: 600 and above ask for bold, anything below for regular.
constexpr std::int32_t kBoldWeight = 600;

struct ConfigDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
// Destroying the set also destroys the patterns in it, so whatever must outlive it has to be
// copied.
struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

// Scanning the installed fonts is costly: one configuration serves every face.
FcConfig* FontConfiguration() {
    // Built on first use and kept until the program ends. If loading fails, the null stays, and
    // FacePattern then refuses each request.
    static std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
    return config.get();
}

// What the fonts are asked for: the family at the weight, upright, scalable;
// null when fontconfig cannot make it.
PatternPtr FacePattern(FcConfig* config, const std::string& family, std::int32_t weight) {
    PatternPtr pattern(FcPatternCreate());
    if (config == nullptr || !pattern) {
        return nullptr;
    }
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, weight >= kBoldWeight ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // Fontconfig expects both substitutions before a match or sort: first the configured rules,
    // then defaults for whatever is still unset.
    if (!FcConfigSubstitute(config, pattern.get(), FcMatchPattern)) {
        return nullptr;
    }
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

// The file and face index fontconfig matches for the family and weight.
bool FindFaceFile(const std::string& family, std::int32_t weight, std::string& file, int& index) {
    FcConfig* config = FontConfiguration();
    PatternPtr pattern = FacePattern(config, family, weight);
    if (!pattern) {
        return false;
    }
    FcResult result = FcResultNoMatch;
    // Fontconfig returns the nearest font it has, so the match may belong to another family than
    // the one asked for.
    PatternPtr match(FcFontMatch(config, pattern.get(), &result));
    if (!match || result != FcResultMatch) {
        return false;
    }
    FcChar8* path = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch || path == nullptr) {
        return false;
    }
    // The path belongs to the match pattern, which is destroyed on return, so the text is copied.
    file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) != FcResultMatch) {
        // A pattern without an index means the first face in the file.
        index = 0;
    }
    return true;
}

// Rounds 26.6 fixed point, in which 64 units make a pixel, to the nearest pixel. Example: 100
// units are 1.56 pixels, and (100 + 32) >> 6 gives 2.
std::int32_t RoundPixels(FT_Pos value26_6) {
    return static_cast<std::int32_t>((value26_6 + 32) >> 6);
}

}  // namespace

// Null when no file matches or the file cannot be used. The family name kept in the face is the
// font's own, which may differ from `family`.
std::unique_ptr<FreeTypeFace> FreeTypeFace::Open(const std::string& family, std::int32_t weight) {
    std::string file;
    int index = 0;
    if (!FindFaceFile(family, weight, file, index)) {
        return nullptr;
    }
    return OpenFile(file, index);
}

// Each face gets a FreeType library of its own, so faces can be destroyed in any order. Every
// failure path frees what was opened before it.
std::unique_ptr<FreeTypeFace> FreeTypeFace::OpenFile(const std::string& file, int index) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.c_str(), index, &face) != 0) {
        FT_Done_FreeType(library);
        return nullptr;
    }
    // Bitmap-only fonts cannot be set to an arbitrary height, and a std::string cannot be built
    // from a null family name.
    if (!FT_IS_SCALABLE(face) || face->family_name == nullptr) {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        return nullptr;
    }
    return std::unique_ptr<FreeTypeFace>(new FreeTypeFace(library, face, face->family_name));
}

// Takes ownership of both handles; the destructor frees them.
FreeTypeFace::FreeTypeFace(FT_LibraryRec_* library, FT_FaceRec_* face, std::string familyName)
    : library_(library), face_(face), familyName_(std::move(familyName)) {}

FreeTypeFace::~FreeTypeFace() {
    // The face goes first, because closing the library destroys its faces and would leave this
    // pointer dangling.
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
}

// Sizes the face so that ascent plus descent equals `height`. Example: em 1000, ascender 950,
// descender -250 and height 24 give 1200 units, an em of 20 pixels, ascent 19 and descent 5.
bool FreeTypeFace::SetLineHeight(std::int32_t height) {
    // FreeType stores the descender as a negative number, so subtracting it adds the two parts.
    // The check below also rules out division by zero.
    const std::int32_t units = face_->ascender - face_->descender;
    if (height <= 0 || units <= 0) {
        return false;
    }
    // The em square that makes ascent plus descent the asked height.
    const double pixels = static_cast<double>(height) * face_->units_per_EM / units;
    const auto size = static_cast<FT_F26Dot6>(std::lround(pixels * 64.0));
    // At 72 dpi a point equals a pixel, so the size can be given directly in 64ths of a pixel. The
    // width 0 means the same as the height.
    if (FT_Set_Char_Size(face_, 0, size, 72, 72) != 0) {
        return false;
    }
    ReadSizeMetrics();
    // Hinting may round the two parts up; the line keeps the asked height.
    ascent_ = static_cast<std::int32_t>(
        std::lround(static_cast<double>(height) * face_->ascender / static_cast<double>(units)));
    // Taking the remainder, instead of rounding separately, keeps the sum exact.
    descent_ = height - ascent_;
    return true;
}

// Here the number is the em square, not the line, so ascent plus descent may come to more or less
// than `pixels`.
bool FreeTypeFace::SetPixelSize(std::int32_t pixels) {
    if (pixels <= 0 || FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels)) != 0) {
        return false;
    }
    ReadSizeMetrics();
    return true;
}

// Reads the size now set on the face, so it must follow a successful size call. The descent is
// stored as a positive distance below the baseline.
void FreeTypeFace::ReadSizeMetrics() {
    ascent_ = RoundPixels(face_->size->metrics.ascender);
    descent_ = -RoundPixels(face_->size->metrics.descender);
}

// FreeType reserves index 0 for the missing glyph.
bool FreeTypeFace::HasGlyph(char32_t character) const {
    return FT_Get_Char_Index(face_, character) != 0;
}

// A character the font lacks still succeeds and gives the font's missing-glyph shape, so ask
// HasGlyph first where that matters.
bool FreeTypeFace::Render(char32_t character, GlyphBitmap& glyph) {
    glyph = GlyphBitmap{};
    if (FT_Load_Char(face_, character, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
        return false;
    }
    // FreeType reuses this slot for the next character loaded, hence the pixels are copied out
    // below.
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.advance = RoundPixels(slot->advance.x);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = bitmap.width;
    glyph.height = bitmap.rows;
    // Characters such as the space have no pixels but keep their advance.
    if (bitmap.width == 0 || bitmap.rows == 0) {
        return true;
    }
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
        return false;
    }
    // Rows are packed without padding, one byte per pixel, whatever the pitch of the source.
    glyph.coverage.resize(static_cast<std::size_t>(bitmap.width) * bitmap.rows);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        // A negative pitch means the rows are stored bottom-up.
        const unsigned stride = static_cast<unsigned>(std::abs(bitmap.pitch));
        const unsigned stored = bitmap.pitch >= 0 ? row : bitmap.rows - 1 - row;
        const unsigned char* source = bitmap.buffer + static_cast<std::size_t>(stored) * stride;
        std::uint8_t* target = glyph.coverage.data() + static_cast<std::size_t>(row) * bitmap.width;
        for (unsigned x = 0; x < bitmap.width; ++x) {
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                // Grey levels other than 256 are scaled to the full byte.
                const unsigned levels = bitmap.num_grays > 1 ? bitmap.num_grays - 1u : 255u;
                // With 256 levels the value is unchanged. With 17 levels, a source value of 8
                // becomes 8 * 255 / 16 = 127.
                target[x] = static_cast<std::uint8_t>(std::min(255u, source[x] * 255u / levels));
            } else {
                // One bit per pixel, highest bit first: x = 10 reads byte 1 with mask 0x20.
                target[x] = (source[x / 8] & (0x80u >> (x % 8))) != 0 ? 0xFF : 0x00;
            }
        }
    }
    return true;
}

// A candidate starts as a file name and a character set; its face stays null until FaceFor needs
// it.
struct FallbackFaces::Candidates {
    struct Candidate {
        std::string file;
        int index = 0;
        std::unique_ptr<FcCharSet, CharSetDeleter> characters;
        std::unique_ptr<FreeTypeFace> face;
        bool failed = false;
    };
    // Kept in fontconfig's order of preference, since FaceFor takes the first font that fits.
    std::vector<Candidate> ranked;
};

// Collects the candidates without opening their files. If fontconfig fails, the list stays empty
// and FaceFor returns null for any character.
FallbackFaces::FallbackFaces(const std::string& family, std::int32_t weight, std::int32_t lineHeight)
    : candidates_(std::make_unique<Candidates>()), lineHeight_(lineHeight) {
    FcConfig* config = FontConfiguration();
    PatternPtr pattern = FacePattern(config, family, weight);
    if (!pattern) {
        return;
    }
    FcResult result = FcResultNoMatch;
    // Trimmed: a font that adds no character to those ranked before it is left out.
    std::unique_ptr<FcFontSet, FontSetDeleter> sorted(
        FcFontSort(config, pattern.get(), FcTrue, nullptr, &result));
    if (!sorted) {
        return;
    }
    for (int i = 0; i < sorted->nfont; ++i) {
        FcPattern* font = sorted->fonts[i];
        FcChar8* path = nullptr;
        FcCharSet* characters = nullptr;
        FcBool scalable = FcFalse;
        // A font must name its file and its characters. One that does not say whether it is
        // scalable is kept; OpenFile makes the final check.
        if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch || path == nullptr ||
            FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch || characters == nullptr ||
            (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable)) {
            continue;
        }
        Candidates::Candidate candidate;
        candidate.file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(font, FC_INDEX, 0, &candidate.index) != FcResultMatch) {
            candidate.index = 0;
        }
        // Takes a reference of its own, because the sorted set and its patterns are gone when the
        // constructor returns.
        candidate.characters.reset(FcCharSetCopy(characters));
        candidates_->ranked.push_back(std::move(candidate));
    }
}

// Defined here, where Candidates is a complete type, as the unique_ptr needs that to delete it.
FallbackFaces::~FallbackFaces() = default;

// The face returned stays owned by this object and is reused for later characters. Testing the
// character set first avoids opening files that cannot help.
FreeTypeFace* FallbackFaces::FaceFor(char32_t character) {
    for (Candidates::Candidate& candidate : candidates_->ranked) {
        if (candidate.failed || !FcCharSetHasChar(candidate.characters.get(), character)) {
            continue;
        }
        if (!candidate.face) {
            candidate.face = FreeTypeFace::OpenFile(candidate.file, candidate.index);
            // Fallback faces take the same line height as the main font, so their glyphs fit the
            // same line.
            if (!candidate.face || !candidate.face->SetLineHeight(lineHeight_)) {
                candidate.face.reset();
                candidate.failed = true;  // never tried again
                continue;
            }
        }
        // The character set comes from fontconfig, so the opened file is asked as well. If it
        // lacks the glyph the search goes on, and the face stays open for other characters.
        if (candidate.face->HasGlyph(character)) {
            return candidate.face.get();
        }
    }
    return nullptr;
}

}  // namespace client
