/*
 * Turns the tutorial text file of the current language into page and popup records. LoadFile
 * fetches the bytes and hands them to Read, which decodes them into lines and dispatches on the
 * command word. ReadPage and ReadPopup pick keys out of the rest of the command line through
 * NumberKey and TextKey, and ReadPage also takes the following lines from the same line source as
 * its body. Bad entries are logged and counted while reading goes on. Records are appended to the
 * caller's vectors, and any textures they hold stay loaded until ReleaseTextures.
 */
#include "client/ui/TutorialFile.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "client/ui/HelpMarkup.h"
#include "client/ui/UiRenderer.h"
#include "client/ui/UiTexts.h"
#include "client/ui/Widget.h"
#include "core/ClientMessageLog.h"
#include "core/TextEdit.h"
#include "platform/base/PathResolver.h"
#include "platform/base/WholeFile.h"

namespace client {
namespace {

using core::ClientMessageLog;
using core::TheLog;

// Folds A to Z only, which is enough for the command words: "#EndPage" equals "#endpage". Key
// names are looked up without folding and must match in case.
bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char16_t c) {
            return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
        };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Where a key's value starts: after its first occurrence, blanks, ':' and blanks.
std::optional<std::size_t> ValueStart(std::u16string_view rest, std::u16string_view key) {
    // Only the first occurrence is tried; if no ':' follows it, the key counts as missing.
    std::size_t at = rest.find(key);
    if (at == std::u16string_view::npos) {
        return std::nullopt;
    }
    at += key.size();
    while (at < rest.size() && rest[at] == u' ') {
        ++at;
    }
    if (at >= rest.size() || rest[at] != u':') {
        return std::nullopt;
    }
    ++at;
    while (at < rest.size() && (rest[at] == u' ' || rest[at] == u'\t')) {
        ++at;
    }
    // May equal rest.size() when nothing follows the ':', so callers check the position before
    // reading from it.
    return at;
}

std::optional<std::uint64_t> Digits(std::u16string_view text, std::size_t at, unsigned base) {
    return ReadMarkupDigits<char16_t>(text, at, base);
}

// A bubble picture's side from the file, kept to a size a bubble can show.
std::int32_t PictureSide(std::optional<std::int64_t> value) {
    constexpr std::int64_t kLargest = 1024;
    // A missing value gives 128, 0 gives 1 and 5000 gives 1024. Clamping happens in 64 bits,
    // before the narrowing cast.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value.value_or(128), 1, kLargest));
}

}  // namespace

// The file's lines as the reader takes them: decoded from UTF-16LE (an odd
// last byte ignored), at most 767 characters each, cleaned.
class TutorialFileReader::Lines {
public:
    explicit Lines(std::string_view bytes) {
        units_.reserve(bytes.size() / 2);
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            // Low byte first: bytes 0x41 0x00 give 0x0041. The casts to uint8_t stop a byte above
            // 0x7F from being sign-extended into the high half.
            units_.push_back(static_cast<char16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                   static_cast<std::uint8_t>(bytes[i + 1]) << 8));
        }
    }
    bool HasMark() const { return !units_.empty() && units_[0] == 0xFEFF; }
    // Call only after HasMark returned true, since it skips the first unit whatever that is.
    void SkipMark() { at_ = 1; }
    // The next cleaned line; nothing at the end of the file.
    std::optional<std::u16string> Next() {
        if (at_ >= units_.size()) {
            return std::nullopt;
        }
        std::size_t end = at_;
        // The line break counts towards the limit. A line of 800 units comes back as two lines,
        // 767 and 33 long, and Number() counts both.
        while (end < units_.size() && end - at_ < kLineLimit) {
            if (units_[end++] == u'\n') {
                break;
            }
        }
        std::u16string line(units_.begin() + static_cast<std::ptrdiff_t>(at_),
                            units_.begin() + static_cast<std::ptrdiff_t>(end));
        at_ = end;
        ++number_;
        // The stripper edits a zero-terminated buffer in place. Resizing to the first zero
        // afterwards drops both the added terminator and whatever was cut off.
        line.push_back(u'\0');
        core::StripCommentLineW(line.data());
        line.resize(std::char_traits<char16_t>::length(line.c_str()));
        return line;
    }
    std::int32_t Number() const { return number_; }

private:
    std::vector<char16_t> units_;
    std::size_t at_ = 0;
    std::int32_t number_ = 0;
};

std::string TutorialFilePath(const std::string& folder, std::int32_t language) {
    char name[64];
    // Language 7 gives "_InteractiveTutorial_007.wtxt".
    std::snprintf(name, sizeof name, "_InteractiveTutorial_%03d.wtxt", static_cast<int>(language));
    return folder.empty() ? std::string(name) : folder + "\\" + name;
}

// A result of 0 can mean a failed read or a file that held no accepted pages; only the log tells
// them apart.
std::int32_t TutorialFileReader::LoadFile(const std::string& folder, std::vector<TutorialPage>& pages,
                                          std::vector<TutorialPopup>& popups) {
    const std::string path = TutorialFilePath(folder, UiLanguageSlot());
    std::string bytes;
    const platform::ReadFileResult read =
        platform::ReadWholeFile(platform::PathResolver::Resolve(path), kFileLimit, bytes);
    // Tested before the general failure so that an oversized file gets its own message.
    if (read.status == platform::ReadFileStatus::TooLarge) {
        ClientMessageLog::Log(TheLog(), kLogTutorialFile, 0, "tutorial file too large");
        return 0;
    }
    if (!read.ok()) {
        ClientMessageLog::Log(TheLog(), kLogTutorialFile, 0, "no tutorial file %s", path.c_str());
        return 0;
    }
    return Read(bytes, pages, popups);
}

// Appends without clearing, so a second call on the same vectors adds to the first result.
// Accepted popups show up in the log line but not in the return value.
std::int32_t TutorialFileReader::Read(std::string_view bytes, std::vector<TutorialPage>& pages,
                                      std::vector<TutorialPopup>& popups) {
    Lines lines(bytes);
    if (!lines.HasMark()) {
        ClientMessageLog::Log(TheLog(), kLogTutorialFile, 0, "tutorial file without byte-order mark");
        return 0;
    }
    lines.SkipMark();
    std::int32_t pageCount = 0;
    std::int32_t popupCount = 0;
    std::int32_t errors = 0;
    while (auto line = lines.Next()) {
        if (line->empty()) {
            continue;
        }
        // "#popup id:5" splits into "#popup" and "id:5". Without a space, the whole line is the
        // command and hasRest is false. A tab does not separate them.
        const std::size_t blank = line->find(u' ');
        const std::u16string_view command = std::u16string_view(*line).substr(0, blank);
        // Leaving the command out matters for key lookup: "page" would otherwise be found first
        // inside "#pagecontent".
        const std::u16string_view rest = blank == std::u16string::npos
                                             ? std::u16string_view()
                                             : std::u16string_view(*line).substr(blank + 1);
        const bool hasRest = blank != std::u16string::npos;
        if ((*line)[0] != u'#') {
            ClientMessageLog::Log(TheLog(), kLogTutorialBadLine, 0, "line %d",
                                  static_cast<int>(lines.Number()));
            ++errors;
        } else if (EqualsIgnoreCase(command, u"#end")) {
            // Leaves the loop, not the method, so the summary is still logged; lines after "#end"
            // are not read.
            break;
        } else if (EqualsIgnoreCase(command, u"#popup")) {
            if (hasRest && ReadPopup(rest, popups)) {
                ++popupCount;
            } else {
                ClientMessageLog::Log(TheLog(), kLogTutorialPopupRefused, 0, "popup refused");
                ++errors;
            }
        } else if (EqualsIgnoreCase(command, u"#pagecontent")) {
            // A refused page has taken none of its body lines. They pass through this loop next,
            // where the non-empty ones without '#' count as errors too.
            if (hasRest && ReadPage(rest, lines, pages)) {
                ++pageCount;
            } else {
                ClientMessageLog::Log(TheLog(), kLogTutorialPageRefused, 0, "page refused");
                ++errors;
            }
        } else {
            ClientMessageLog::Log(TheLog(), kLogTutorialBadLine, 0, "unknown command");
            ++errors;
        }
    }
    ClientMessageLog::Log(TheLog(), 0, 0, "tutorial: %d pages, %d popups, %d errors",
                          static_cast<int>(pageCount), static_cast<int>(popupCount),
                          static_cast<int>(errors));
    return pageCount;
}

std::optional<std::int64_t> TutorialFileReader::NumberKey(std::u16string_view rest, std::u16string_view key,
                                                          bool isUnsigned) {
    const auto start = ValueStart(rest, key);
    if (!start) {
        return std::nullopt;
    }
    std::size_t at = *start;
    if (at >= rest.size() || !(rest[at] == u'-' || (rest[at] >= u'0' && rest[at] <= u'9'))) {
        return std::nullopt;
    }
    // The sign is taken off before the base is chosen, so "-0x10" reads as -16.
    const bool negative = rest[at] == u'-';
    if (negative) {
        ++at;
    }
    std::optional<std::uint64_t> value;
    // "0x1F" is read in base 16 as 31, "010" in base 8 as 8, and "12" in base 10.
    if (at + 1 < rest.size() && rest[at] == u'0' && (rest[at + 1] == u'x' || rest[at + 1] == u'X')) {
        value = Digits(rest, at + 2, 16);
    } else if (at < rest.size() && rest[at] == u'0') {
        value = Digits(rest, at, 8);
    } else {
        value = Digits(rest, at, 10);
    }
    if (!value) {
        return std::nullopt;
    }
    // Keeps the low 32 bits, with a minus sign wrapping around: "-1" gives 0xFFFFFFFF. Colours
    // need this path, because 0xFF000000 is above the signed limit tested below.
    if (isUnsigned) {
        const auto bits = static_cast<std::uint32_t>(*value);
        return static_cast<std::int64_t>(negative ? 0u - bits : bits);
    }
    const std::int64_t signedValue =
        negative ? -static_cast<std::int64_t>(*value) : static_cast<std::int64_t>(*value);
    // -2147483648 passes and 2147483648 is refused, so callers can cast the result to int32
    // without loss.
    if (signedValue < std::numeric_limits<std::int32_t>::min() ||
        signedValue > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return signedValue;
}

std::optional<std::u16string> TutorialFileReader::TextKey(std::u16string_view rest, std::u16string_view key) {
    const auto start = ValueStart(rest, key);
    if (!start || *start >= rest.size() || rest[*start] != u'"') {
        return std::nullopt;
    }
    // The value ends at the next quote; there is no escape for a quote inside it. Two quotes with
    // nothing between give an empty text, not a missing one, and so replace a default.
    const std::size_t close = rest.find(u'"', *start + 1);
    if (close == std::u16string_view::npos) {
        return std::nullopt;
    }
    return std::u16string(rest.substr(*start + 1, close - *start - 1));
}

// The match is exact, including case: "large" in the Unicode set gives 4 + 3 = 7, while "Large" is
// logged and gives 4.
std::int32_t TutorialFileReader::ParseFontName(std::u16string_view word, bool unicode) {
    static constexpr std::u16string_view kWords[] = {u"small", u"medium", u"mediumbold", u"large"};
    const std::int32_t base = unicode ? 4 : 0;
    for (std::int32_t i = 0; i < 4; ++i) {
        if (word == kWords[i]) {
            return base + i;
        }
    }
    ClientMessageLog::Log(TheLog(), kLogTutorialFontWord, 0, "unknown font word");
    return base;
}

// Separators, colons and ".." are refused so that the name cannot lead out of the picture folder.
// A zero character is refused because the path is passed on as a C string, which would end there.
ResourceHandle TutorialFileReader::LoadPicture(std::u16string_view name) const {
    // Only a plain file name inside the picture folder.
    const bool plain = !name.empty() && name != u"." && name.find(u"..") == std::u16string_view::npos &&
                       name.find_first_of(u"/\\:") == std::u16string_view::npos &&
                       name.find(u'\0') == std::u16string_view::npos;
    ResourceHandle handle;
    if (plain) {
        const std::string path = pictureFolder_ + "\\" + NarrowWide(name, '?');
        ResourceHandle loaded;
        if (TheUiRenderer().LoadTexture(loaded, path.c_str(), false, false, false, 0, 0)) {
            return loaded;
        }
    }
    ClientMessageLog::Log(TheLog(), kLogTutorialPicture, 0, "tutorial picture not loaded");
    // Reached for a refused name and for a failed load alike; the caller gets a default handle and
    // keeps its record.
    return handle;
}

// Only the page number is required. Keys that are missing leave the defaults of TutorialPage in
// place, such as the title "<un-titled page>".
bool TutorialFileReader::ReadPage(std::u16string_view rest, Lines& lines, std::vector<TutorialPage>& pages) {
    const auto number = NumberKey(rest, u"page", false);
    if (!number) {
        return false;
    }
    TutorialPage page;
    page.number = static_cast<std::int32_t>(*number);
    if (auto text = TextKey(rest, u"navtext")) {
        page.navigationText = std::move(*text);
    }
    if (auto text = TextKey(rest, u"title")) {
        page.title = std::move(*text);
    }
    if (const auto word = TextKey(rest, u"unicodefont")) {
        page.unicodeFont = ParseFontName(*word, true);
    }
    if (const auto word = TextKey(rest, u"ansifont")) {
        page.ansiFont = ParseFontName(*word, false);
    }
    if (const auto colour = NumberKey(rest, u"textcolour", true)) {
        page.textColour = static_cast<std::uint32_t>(*colour);
    }
    if (const auto colour = NumberKey(rest, u"backgroundcolour", true)) {
        page.backgroundColour = static_cast<std::uint32_t>(*colour);
    }
    if (const auto graphic = TextKey(rest, u"graphic")) {
        page.graphic = LoadPicture(*graphic);
        // Offsets are read only along with a graphic; without one they stay 0.
        page.graphicX = static_cast<std::int32_t>(NumberKey(rest, u"x_offset", false).value_or(0));
        page.graphicY = static_cast<std::int32_t>(NumberKey(rest, u"y_offset", false).value_or(0));
    }
    // The body runs to "#endpage" or the end of the file, so "#popup" or "#end" inside it is taken
    // as text. Empty lines are kept as line breaks.
    while (auto line = lines.Next()) {
        if (EqualsIgnoreCase(*line, u"#endpage")) {
            break;
        }
        page.text += *line;
        page.text += u'\n';
    }
    pages.push_back(std::move(page));
    return true;
}

// The kinds are tried in a fixed order, so a line with both literaltext and popupimage becomes a
// literal popup. A line without an id or without one of the three kinds is refused before anything
// is appended.
bool TutorialFileReader::ReadPopup(std::u16string_view rest, std::vector<TutorialPopup>& popups) {
    const auto id = NumberKey(rest, u"id", false);
    if (!id) {
        return false;
    }
    TutorialPopup popup;
    popup.id = static_cast<std::int32_t>(*id);
    if (auto text = TextKey(rest, u"literaltext")) {
        popup.kind = TutorialPopup::kLiteral;
        popup.text = std::move(*text);
    } else if (const auto classId = NumberKey(rest, u"textfromclass", false)) {
        popup.kind = TutorialPopup::kClassText;
        // The text is the same marker for each class popup; classId carries the actual choice.
        popup.text = u"<class_POPUP>";
        popup.classId = static_cast<std::int32_t>(*classId);
    } else if (auto name = TextKey(rest, u"popupimage")) {
        popup.kind = TutorialPopup::kPicture;
        popup.picture = LoadPicture(*name);
        // The name is moved only after LoadPicture has read it; the other way round it would load
        // from a moved-from string.
        popup.text = std::move(*name);
        popup.x = static_cast<std::int32_t>(NumberKey(rest, u"x_offset", false).value_or(0));
        popup.y = static_cast<std::int32_t>(NumberKey(rest, u"y_offset", false).value_or(0));
        popup.width = PictureSide(NumberKey(rest, u"width", false));
        popup.height = PictureSide(NumberKey(rest, u"height", false));
    } else {
        return false;
    }
    popups.push_back(std::move(popup));
    return true;
}

// Handles are reset after release, so a second call finds nothing left to release. The records
// themselves stay in the vectors, and those without a picture are ignored by ReleaseIfLoaded.
void TutorialFileReader::ReleaseTextures(std::vector<TutorialPage>& pages,
                                         std::vector<TutorialPopup>& popups) {
    UiRenderer& renderer = TheUiRenderer();
    for (TutorialPage& page : pages) {
        renderer.ReleaseIfLoaded(page.graphic);
        page.graphic = ResourceHandle{};
    }
    for (TutorialPopup& popup : popups) {
        renderer.ReleaseIfLoaded(popup.picture);
        popup.picture = ResourceHandle{};
    }
}

}  // namespace client
