/*
 * Turns language files into tables of texts, one per slot, and answers look-ups in narrow or wide
 * form. A load reads the whole file and hands its characters to a line reader, which cleans each
 * line and stores the numbered texts through the Language virtuals. Both forms are made at that
 * moment, so a look-up only returns a pointer. The process-wide database starts with empty slots,
 * and a load must follow before a look-up finds a text. Creating or destroying it must not overlap
 * with look-ups, as theDatabase has no lock.
 */
#include "core/LanguageDatabase.h"

#include <atomic>
#include <cstdio>
#include <new>

#include "core/TextConvert.h"
#include "platform/base/PathResolver.h"
#include "platform/base/WholeFile.h"

namespace core {
namespace {

constexpr const char* kBadString = "BadString";
constexpr const char16_t* kBadStringW = u"BadString";
constexpr const char* kNoFriendly = "(No Friendly)";
constexpr std::size_t kMaxWideFriendlyName = 127;

// Set by the constructor and cleared by the destructor of any LanguageDatabase, so it tells that
// one was constructed, not that a file was loaded.
std::atomic<bool> loadStatus{false};
std::unique_ptr<LanguageDatabase> theDatabase;

template <typename Char>
using Text = std::basic_string<Char>;
template <typename Char>
using TextView = std::basic_string_view<Char>;

template <typename Char>
bool IsBelowBlank(Char ch) {
    // Plain char may be signed, where bytes 128-255 are negative and would pass as control
    // characters without the cast.
    return static_cast<std::make_unsigned_t<Char>>(ch) < 32;
}

// Tab to blank, CR or LF ends the line, "//" ends it at the first '/', other
// control characters and '|' become blanks. Everything else stays, 128-255 included.
template <typename Char>
Text<Char> CleanLine(TextView<Char> raw) {
    Text<Char> line;
    line.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        Char ch = raw[i];
        if (ch == Char('\r') || ch == Char('\n')) {
            break;
        }
        // The first '/' is already in the line when the second one is seen, so it is taken back:
        // "s5:a//b" gives "s5:a". Blanks before the "//" stay.
        if (ch == Char('/') && i > 0 && raw[i - 1] == Char('/')) {
            line.pop_back();
            break;
        }
        if (ch == Char('|') || IsBelowBlank(ch)) {
            ch = Char(' ');
        }
        line.push_back(ch);
    }
    return line;
}

template <typename Char>
bool IsDigit(Char ch) {
    return ch >= Char('0') && ch <= Char('9');
}

// The decimal number at the start; saturates instead of overflowing (any
// value that large is out of range anyway).
template <typename Char>
std::int64_t LeadingNumber(TextView<Char> text) {
    std::int64_t value = 0;
    for (Char ch : text) {
        if (!IsDigit(ch)) {
            break;
        }
        value = value * 10 + (ch - Char('0'));
        // Tested after each digit, so value is at most INT32_MAX before the next multiplication
        // and the 64-bit product cannot overflow.
        if (value > INT32_MAX) {
            return INT32_MAX;
        }
    }
    return value;
}

// Only text is folded to lower case, so ascii must be passed in lower case or it never matches.
template <typename Char>
bool EqualsAsciiIgnoreCase(TextView<Char> text, std::string_view ascii) {
    if (text.size() != ascii.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        Char ch = text[i];
        if (ch >= Char('A') && ch <= Char('Z')) {
            ch = Char(ch - Char('A') + Char('a'));
        }
        if (ch != Char(static_cast<unsigned char>(ascii[i]))) {
            return false;
        }
    }
    return true;
}

std::string FriendlyFromArgument(std::string_view argument) {
    return std::string(argument);
}

std::string FriendlyFromArgument(std::u16string_view argument) {
    // A wide name of 127 characters is kept; at 128 this message itself becomes the friendly name.
    // The narrow overload has no such limit.
    if (argument.size() > kMaxWideFriendlyName) {
        return "! Friendly name too long";
    }
    std::string name;
    for (char16_t ch : argument) {
        // Characters up to 255 keep their value as one byte; higher ones have no single-byte value
        // here and turn into '.'.
        name.push_back(ch > 255 ? '.' : static_cast<char>(ch));
    }
    return name;
}

// The two overloads let the templated reader pick SetAnsi or SetWide by its character type. A
// language of the other kind inherits the refusing base version, which the reader would report as
// an illegal entry.
bool StoreText(Language& language, std::int32_t id, std::string_view text) {
    return language.SetAnsi(id, text);
}

bool StoreText(Language& language, std::int32_t id, std::u16string_view text) {
    return language.SetWide(id, text);
}

// Reads the lines of one language file into the language. Bad lines are
// reported and skipped; the rest of the file is still read.
template <typename Char>
class LanguageFileReader {
public:
    using Report = std::function<void(std::int32_t line, std::string_view message)>;

    LanguageFileReader(Language& language, Report report) : language_(language), report_(std::move(report)) {}

    void ReadAll(TextView<Char> content) {
        std::int32_t number = 0;
        while (!content.empty()) {
            std::size_t end = content.find(Char('\n'));
            TextView<Char> raw = content.substr(0, end);
            // A last line without LF is still read: find gives npos, substr takes the rest, and
            // the whole remainder is removed so that the loop ends.
            content.remove_prefix(end == TextView<Char>::npos ? content.size() : end + 1);
            ++number;
            // Measured on the raw line, so a trailing CR and a "//" remark count towards the
            // limit.
            if (raw.size() > LanguageDatabase::kMaxLine) {
                report_(number, "Line too long; cut to 1023 characters");
                raw = raw.substr(0, LanguageDatabase::kMaxLine);
            }
            // The cleaned line is a temporary that lives only until ReadLine returns. ReadLine and
            // its helpers work on views of it, so whatever they keep must be copied.
            if (!ReadLine(number, CleanLine<Char>(raw))) {
                return;
            }
        }
    }

private:
    // False when the line ends the file (#end).
    bool ReadLine(std::int32_t number, TextView<Char> line) {
        if (line.empty()) {
            return true;
        }
        // A text line needs 's', a digit and a colon somewhere after it. Lines that match neither
        // this nor '#' are skipped without a report, which lets free text stand in a file.
        if (line[0] == Char('s') && line.size() > 1 && IsDigit(line[1]) &&
            line.find(Char(':')) != TextView<Char>::npos) {
            ReadText(number, line);
            return true;
        }
        if (line[0] == Char('#')) {
            return ReadCommand(number, line);
        }
        return true;
    }

    void ReadText(std::int32_t number, TextView<Char> line) {
        // The number ends at the first non-digit and the text starts after the first colon:
        // "s12x:a:b" stores "a:b" under 12. Whatever stands between the digits and the colon is
        // ignored.
        std::int64_t id = LeadingNumber(line.substr(1));
        TextView<Char> text = line.substr(line.find(Char(':')) + 1);
        // "s12:" stores nothing and is not reported; a text stored earlier under 12 stays.
        if (text.empty()) {
            return;
        }
        // The identifier's range is checked by the language: 2999 is the last one taken, while
        // 3000 or a saturated number comes back false.
        if (!StoreText(language_, static_cast<std::int32_t>(id), text)) {
            report_(number, "Illegal string entry");
        }
    }

    bool ReadCommand(std::int32_t number, TextView<Char> line) {
        // A blank must follow the command word even when it takes no argument. "#end " stops the
        // reading, but a bare "#end" is reported and the reading goes on. A tab serves as well,
        // since CleanLine has made it a blank.
        std::size_t blank = line.find(Char(' '));
        if (blank == TextView<Char>::npos) {
            report_(number, "Illegal # command");
            return true;
        }
        TextView<Char> word = line.substr(0, blank);
        TextView<Char> argument = line.substr(blank);
        while (!argument.empty() && argument.front() == Char(' ')) {
            argument.remove_prefix(1);
        }
        if (EqualsAsciiIgnoreCase(word, "#friendly_name")) {
            if (argument.empty()) {
                report_(number, "Illegal # command");
            } else {
                language_.SetFriendlyName(FriendlyFromArgument(argument));
            }
            return true;
        }
        if (EqualsAsciiIgnoreCase(word, "#end")) {
            return false;
        }
        // These three are accepted but have no effect; they are listed only so that they are not
        // reported.
        if (!EqualsAsciiIgnoreCase(word, "#wide") && !EqualsAsciiIgnoreCase(word, "#revision") &&
            !EqualsAsciiIgnoreCase(word, "#language_code")) {
            report_(number, "Illegal # command");
        }
        return true;
    }

    Language& language_;
    Report report_;
};

}  // namespace

const char* Language::GetAnsi(std::int32_t) const {
    return kBadString;
}

const char16_t* Language::GetWide(std::int32_t) const {
    return kBadStringW;
}

void Language::AddMemory(std::size_t length) {
    // Matches a narrow copy of length + 1 bytes plus a wide copy of 2 x (length + 1): 10
    // characters count 33. Nothing is subtracted when a text is replaced.
    memoryCount_ += static_cast<std::int32_t>(3 * length + 3);
}

// All entries are made here and the vector is never resized, so an identifier in range can be used
// as an index, and storing one text does not move the others.
StoredLanguage::StoredLanguage(std::int32_t slot) : Language(slot), entries_(kMaxStrings) {}

bool StoredLanguage::Holds(std::int32_t id) const {
    return id >= 0 && id < kMaxStrings && entries_[static_cast<std::size_t>(id)].present;
}

const char* StoredLanguage::GetAnsi(std::int32_t id) const {
    return Holds(id) ? entries_[static_cast<std::size_t>(id)].narrow.c_str() : kBadString;
}

const char16_t* StoredLanguage::GetWide(std::int32_t id) const {
    return Holds(id) ? entries_[static_cast<std::size_t>(id)].wide.c_str() : kBadStringW;
}

// The caller must have checked the range of id, as it is used as an index unchecked. Replacing a
// text lowers count_ before raising it again, so a repeated identifier counts once.
bool StoredLanguage::Store(std::int32_t id, std::string narrow, std::u16string wide, std::size_t ownLength) {
    Entry& entry = entries_[static_cast<std::size_t>(id)];
    if (entry.present) {
        entry = Entry{};
        --count_;
    }
    entry.narrow = std::move(narrow);
    entry.wide = std::move(wide);
    entry.present = true;
    ++count_;
    AddMemory(ownLength);
    return true;
}

bool AnsiLanguage::SetAnsi(std::int32_t id, std::string_view text) {
    // The size limit also keeps the length plus terminator within the 32-bit count given to the
    // conversion.
    if (id < 0 || id >= kMaxStrings || text.size() > LanguageDatabase::kMaxFileBytes) {
        return false;
    }
    try {
        std::string narrow(text);
        // One unit more than the text leaves room for the terminator; the resize below removes it
        // again so that both forms have the same length.
        std::u16string wide(text.size() + 1, u'\0');
        AnsiToWideCopy(narrow.c_str(), wide.data(), static_cast<std::int32_t>(wide.size()));
        wide.resize(text.size());
        return Store(id, std::move(narrow), std::move(wide), text.size());
    } catch (const std::bad_alloc&) {
        // The copies are allocated before Store is called, so running out of memory leaves the
        // earlier text of this identifier in place.
        return false;
    }
}

bool WideLanguage::SetWide(std::int32_t id, std::u16string_view text) {
    if (id < 0 || id >= kMaxStrings || text.size() > LanguageDatabase::kMaxFileBytes) {
        return false;
    }
    try {
        std::u16string wide(text);
        // Same scheme as in SetAnsi with the roles swapped: the file's own form is copied and the
        // narrow one derived, with '?' as the substitute.
        std::string narrow(text.size() + 1, '\0');
        WideToAnsiCopy(wide.c_str(), '?', narrow.data(), static_cast<std::int32_t>(narrow.size()));
        narrow.resize(text.size());
        return Store(id, std::move(narrow), std::move(wide), text.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
}

LanguageDatabase::LanguageDatabase(std::string folderName) : folderName_(std::move(folderName)) {
    loadStatus = true;
}

LanguageDatabase::~LanguageDatabase() {
    loadStatus = false;
}

void LanguageDatabase::Report(std::int32_t number, std::int32_t slot, std::string_view context,
                              std::string_view message, bool isLineNumber) const {
    // The sink is optional, and calling an empty std::function would throw, so without one the
    // message is dropped.
    if (sink_) {
        sink_(number, slot, context, message, isLineNumber);
    }
}

std::string LanguageDatabase::FilePath(std::int32_t slot, const char* extension) const {
    char name[32];
    // Slot 1 gives "_MirelLang_001.ALANG", 20 characters. Callers check the slot first, so the
    // name fits the array.
    std::snprintf(name, sizeof name, "_MirelLang_%03d.%s", static_cast<int>(slot), extension);
    return folderName_ + "\\" + name;
}

bool LanguageDatabase::LoadAll() {
    for (std::int32_t slot = 0; slot < kSlotCount; ++slot) {
        // The WLANG file is tried only when the ALANG file fails, so an ALANG file that can be
        // read wins even if it holds no texts.
        if (!LoadAnsiLanguage(slot)) {
            LoadWideLanguage(slot);
        }
    }
    // A slot whose loads both fail keeps its former language, so on a repeated call true may rest
    // on an earlier load.
    return slots_[kDefaultSlot] != nullptr;
}

bool LanguageDatabase::LoadAnsiLanguage(std::int32_t slot) {
    if (slot < 0 || slot >= kSlotCount) {
        return false;
    }
    std::string path = FilePath(slot, "ALANG");
    std::string bytes;
    // The folder length is tested first, so with an overlong name no read is tried.
    if (folderName_.size() > kMaxFolderName ||
        !platform::ReadWholeFile(platform::PathResolver::Resolve(path), kMaxFileBytes, bytes).ok()) {
        Report(-1, slot, "ANSI Load Filename", path, false);
        Report(-1, slot, "ANSI Load", "Language not loaded due to errors", false);
        return false;
    }
    auto language = std::make_unique<AnsiLanguage>(slot);
    LanguageFileReader<char> reader(*language, [&](std::int32_t line, std::string_view message) {
        Report(line, slot, "ANSI Load", message, true);
    });
    reader.ReadAll(bytes);
    // The slot is changed only after the file has been read. This destroys the former language and
    // ends the life of pointers handed out from it.
    slots_[static_cast<std::size_t>(slot)] = std::move(language);
    return true;
}

bool LanguageDatabase::LoadWideLanguage(std::int32_t slot) {
    if (slot < 0 || slot >= kSlotCount) {
        return false;
    }
    std::string path = FilePath(slot, "WLANG");
    std::string bytes;
    if (folderName_.size() > kMaxFolderName ||
        !platform::ReadWholeFile(platform::PathResolver::Resolve(path), kMaxFileBytes, bytes).ok()) {
        Report(-1, slot, "Wide Load Filename", path, false);
        Report(-1, slot, "Wide Load", "Language not loaded due to errors", false);
        return false;
    }
    // Little-endian units; a last odd byte is not a whole character and is dropped.
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        // The unsigned casts stop bytes above 127 from spreading their sign into the high half: FF
        // FE becomes 0xFEFF.
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    if (units.empty() || units[0] != 0xFEFF) {
        Report(-1, slot, "Wide Load", "Unicode BOM was incorrect (little endian?", false);
        Report(-1, slot, "Wide Load", "Language not loaded due to errors", false);
        return false;
    }
    auto language = std::make_unique<WideLanguage>(slot);
    LanguageFileReader<char16_t> reader(*language, [&](std::int32_t line, std::string_view message) {
        Report(line, slot, "Wide Load", message, true);
    });
    // The byte-order mark is skipped, or the first line would start with it and not be recognised
    // as a text or command.
    reader.ReadAll(std::u16string_view(units).substr(1));
    slots_[static_cast<std::size_t>(slot)] = std::move(language);
    return true;
}

const Language* LanguageDatabase::At(std::int32_t slot) const {
    if (slot < 0 || slot >= kSlotCount) {
        return nullptr;
    }
    return slots_[static_cast<std::size_t>(slot)].get();
}

const char* LanguageDatabase::getANSIString(std::int32_t slot, std::int32_t id) const {
    const Language* language = At(slot);
    // HasAnsi is asked first so that a miss gets reported; GetAnsi alone would return the same
    // "BadString" silently. Slots loaded from a WLANG file answer here too.
    if (language == nullptr || !language->HasAnsi(id)) {
        Report(id, slot, "getANSIString", "String not available", false);
        return kBadString;
    }
    return language->GetAnsi(id);
}

const char16_t* LanguageDatabase::getWIDEString(std::int32_t slot, std::int32_t id) const {
    const Language* language = At(slot);
    if (language == nullptr || !language->HasWide(id)) {
        Report(id, slot, "getWIDEString", "String not available", false);
        return kBadStringW;
    }
    return language->GetWide(id);
}

std::int32_t LanguageDatabase::SlotKind(std::int32_t slot) const {
    // At gives null for a bad slot as well as an empty one, so the range is tested here to tell
    // them apart.
    if (slot < 0 || slot >= kSlotCount) {
        return kBadSlot;
    }
    const Language* language = At(slot);
    if (language == nullptr) {
        return kEmptySlot;
    }
    return language->IsWide() ? kWideSlot : kAnsiSlot;
}

bool LanguageDatabase::SlotHasStrings(std::int32_t slot) const {
    const Language* language = At(slot);
    return language != nullptr && language->StringCount() > 0;
}

std::int32_t LanguageDatabase::CountSlotsOfKind(std::int32_t kind) const {
    std::int32_t count = 0;
    for (std::int32_t slot = 0; slot < kSlotCount; ++slot) {
        if (SlotKind(slot) == kind) {
            ++count;
        }
    }
    return count;
}

std::int32_t LanguageDatabase::BytesUsed() const {
    std::int32_t bytes = 0;
    for (const auto& language : slots_) {
        if (language) {
            // Adds up the load statistics, not the memory really held.
            bytes += language->memoryCount();
        }
    }
    return bytes;
}

const char* LanguageDatabase::FriendlyName(std::int32_t slot) const {
    // Having strings implies that At is not null below. A language with texts but no
    // #friendly_name line gives its default name instead.
    if (!SlotHasStrings(slot)) {
        return kNoFriendly;
    }
    return At(slot)->friendlyName().c_str();
}

bool LanguageDatabase::HasAnsi(std::int32_t slot, std::int32_t id) const {
    const Language* language = At(slot);
    return language != nullptr && language->HasAnsi(id);
}

bool LanguageDatabase::HasWide(std::int32_t slot, std::int32_t id) const {
    const Language* language = At(slot);
    return language != nullptr && language->HasWide(id);
}

bool CreateLanguageDatabase(const std::string& folderName) {
    // The old database must go first: its destructor clears loadStatus, and if it ran after the
    // new constructor the result would be false.
    theDatabase.reset();
    theDatabase = std::make_unique<LanguageDatabase>(folderName);
    return loadStatus;
}

void DestroyLanguageDatabase() {
    theDatabase.reset();
}

LanguageDatabase* TheLanguageDatabase() {
    return theDatabase.get();
}

const char* getANSIString(std::int32_t slot, std::int32_t id) {
    return theDatabase ? theDatabase->getANSIString(slot, id) : kBadString;
}

const char16_t* getWIDEString(std::int32_t slot, std::int32_t id) {
    return theDatabase ? theDatabase->getWIDEString(slot, id) : kBadStringW;
}

}  // namespace core
