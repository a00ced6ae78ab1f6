#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/display/ResourceHandle.h"

namespace client {

// One "#pagecontent" block of the tutorial file.
struct TutorialPage {
    std::int32_t number = 0;
    std::u16string text;
    std::u16string navigationText = u"<not specified>";
    std::u16string title = u"<un-titled page>";
    ResourceHandle graphic;
    std::int32_t unicodeFont = 4;
    std::int32_t ansiFont = 0;
    std::uint32_t textColour = 0xFF00C6FFu;
    std::uint32_t backgroundColour = 0;
    std::int32_t graphicX = 0;
    std::int32_t graphicY = 0;
};

// One "#popup" line: what a link shows in a bubble.
struct TutorialPopup {
    enum Kind : std::int32_t { kLiteral = 0, kClassText = 1, kPicture = 2 };
    std::int32_t id = 0;
    Kind kind = kLiteral;
    std::u16string text;
    std::int32_t classId = 0;
    ResourceHandle picture;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 128;
    std::int32_t height = 128;
};

// Log codes of the tutorial file.
inline constexpr std::uint32_t kLogTutorialFile = 7425;
inline constexpr std::uint32_t kLogTutorialPopupRefused = 7440;
inline constexpr std::uint32_t kLogTutorialPageRefused = 7441;
inline constexpr std::uint32_t kLogTutorialBadLine = 7442;
inline constexpr std::uint32_t kLogTutorialPicture = 7443;
inline constexpr std::uint32_t kLogTutorialFontWord = 7444;

// Reads the tutorial file: UTF-16LE text after a byte-order mark, command
// lines "#pagecontent", "#popup" and "#end" with their keys. Pictures are
// plain file names inside the picture folder, loaded as textures; the caller
// owns the loaded textures (ReleaseTextures).
class TutorialFileReader {
public:
    static constexpr std::size_t kLineLimit = 767;
    static constexpr std::size_t kFileLimit = 4 * 1024 * 1024;

    explicit TutorialFileReader(std::string pictureFolder) : pictureFolder_(std::move(pictureFolder)) {}

    // The number of pages read; 0 (and 7425) without the byte-order mark.
    std::int32_t Read(std::string_view bytes, std::vector<TutorialPage>& pages,
                      std::vector<TutorialPopup>& popups);
    // "Assets\Languages" and the language number give the file's path.
    std::int32_t LoadFile(const std::string& folder, std::vector<TutorialPage>& pages,
                          std::vector<TutorialPopup>& popups);

    // "small" 0, "medium" 1, "mediumbold" 2, "large" 3, +4 for the Unicode set;
    // any other word logs 7444 and gives the smallest font of the set.
    static std::int32_t ParseFontName(std::u16string_view word, bool unicode);
    // A key's number (base 0: "0x" hex, leading 0 octal); nothing when the
    // key is missing, not followed by ':' or its value is unreadable.
    static std::optional<std::int64_t> NumberKey(std::u16string_view rest, std::u16string_view key,
                                                 bool isUnsigned);
    static std::optional<std::u16string> TextKey(std::u16string_view rest, std::u16string_view key);
    static void ReleaseTextures(std::vector<TutorialPage>& pages, std::vector<TutorialPopup>& popups);

private:
    class Lines;
    bool ReadPage(std::u16string_view rest, Lines& lines, std::vector<TutorialPage>& pages);
    bool ReadPopup(std::u16string_view rest, std::vector<TutorialPopup>& popups);
    // A plain file name in the picture folder, loaded; none (and 7443) otherwise.
    ResourceHandle LoadPicture(std::u16string_view name) const;

    std::string pictureFolder_;
};

// The tutorial file of a language in a folder.
std::string TutorialFilePath(const std::string& folder, std::int32_t language);

}  // namespace client
