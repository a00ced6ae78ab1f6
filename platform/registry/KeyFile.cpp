/*
 * Turns the text of a key's value file into an ordered list of lines and back. Load reads the file
 * and gives it to Parse, which hands each line that is neither blank nor a comment to ParseLine,
 * where LineCursor takes it apart token by token. Lookups and changes scan the list and compare
 * names with RegistryName::Equal. Changes stay in memory until Save writes the result of Serialize
 * over the old file.
 */
#include "platform/registry/KeyFile.h"

#include <cerrno>
#include <charconv>

#include "platform/base/AtomicFile.h"
#include "platform/base/WholeFile.h"
#include "platform/registry/RegistryName.h"
#include "platform/registry/RegistryTypes.h"

namespace platform {
namespace {

constexpr std::string_view kKeyWord = "KEY";
constexpr std::string_view kSzWord = "REG_SZ";
constexpr std::string_view kDwordWord = "REG_DWORD";
// Begins with '#', so the next load takes the kept line for an ordinary comment and does not
// report it again.
constexpr std::string_view kDamagedPrefix = "# damaged: ";

// Reads the tokens of one line left to right; any mismatch fails the line.
class LineCursor {
public:
    explicit LineCursor(std::string_view line) : line_(line) {}

    // Returns an empty view, without moving, when the cursor is at a blank or at the end. A line
    // with a blank in front thus has an empty first word, which matches no keyword, and ends up as
    // damaged.
    std::string_view Word() {
        std::size_t start = pos_;
        while (pos_ < line_.size() && line_[pos_] != ' ' && line_[pos_] != '\t') {
            ++pos_;
        }
        return line_.substr(start, pos_ - start);
    }

    bool Blanks() {
        std::size_t start = pos_;
        SkipBlanks();
        return pos_ > start;
    }

    // The next quote always closes the token, so a quote inside the text has to be written as an
    // escape. The cursor is already past the closing quote when the unescaping is done.
    std::optional<std::string> Quoted() {
        if (pos_ >= line_.size() || line_[pos_] != '"') {
            return std::nullopt;
        }
        std::size_t close = line_.find('"', pos_ + 1);
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        std::string_view token = line_.substr(pos_ + 1, close - pos_ - 1);
        pos_ = close + 1;
        return RegistryName::UnescapeText(token);
    }

    // Takes digits only, so a sign fails. 4294967295 is accepted, while 4294967296 makes
    // from_chars report a range error. For "12x" it returns 12 and stops at the x; the caller's
    // AtEnd check then refuses the line.
    std::optional<std::uint32_t> Number() {
        std::size_t start = pos_;
        while (pos_ < line_.size() && line_[pos_] >= '0' && line_[pos_] <= '9') {
            ++pos_;
        }
        std::uint32_t value = 0;
        auto [end, ec] = std::from_chars(line_.data() + start, line_.data() + pos_, value);
        if (pos_ == start || ec != std::errc() || end != line_.data() + pos_) {
            return std::nullopt;
        }
        return value;
    }

    bool AtEnd() {
        SkipBlanks();
        return pos_ == line_.size();
    }

private:
    void SkipBlanks() {
        while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t')) {
            ++pos_;
        }
    }

    std::string_view line_;
    std::size_t pos_ = 0;
};

std::string TextToken(std::string_view text) {
    std::string token = "\"";
    token += RegistryName::EscapeText(text);
    token += '"';
    return token;
}

}  // namespace

KeyFile::LoadResult KeyFile::Load(const std::filesystem::path& folder, const RegistryIssueSink& sink,
                                  KeyFile& out, int& error) {
    // Cleared before anything can fail, so that a caller never goes on with values from an earlier
    // load.
    out = KeyFile();
    error = 0;
    const std::filesystem::path path = folder / kFileName;
    std::string text;
    const ReadFileResult read =
        ReadWholeFile(path.string(), kMaxFileSize, text, WhenLarger::Refuse, Links::Refuse);
    error = read.error;
    LoadResult result = LoadResult::Loaded;
    if (read.status == ReadFileStatus::TooLarge) {
        result = LoadResult::TooLarge;
    } else if (!read.ok()) {
        // A file that does not exist is told apart from one that cannot be read, since a key
        // without a value file need not be an error.
        result = read.error == ENOENT ? LoadResult::Missing : LoadResult::Failed;
    }
    if (result == LoadResult::TooLarge && sink) {
        sink({path.string(), 0, "key file larger than 64 MiB; not read"});
    }
    if (result == LoadResult::Loaded) {
        // Damaged lines do not change the result: it is still Loaded, and only the sink hears of
        // them.
        out = Parse(text, path.string(), sink);
    }
    return result;
}

KeyFile KeyFile::Parse(std::string_view text, const std::string& fileName, const RegistryIssueSink& sink) {
    KeyFile file;
    std::uint32_t lineNumber = 0;
    while (!text.empty()) {
        // Counts blank and comment lines too, so the reported number matches the line in a text
        // editor.
        ++lineNumber;
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a line feed. Then end is npos, and end + 1 would wrap to 0,
        // remove nothing and keep the loop running for ever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Every CR before the line end goes, not just one: a kept line that
        // ended in CR would otherwise lose one at each save.
        while (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // Blank lines are not stored, so they are gone after the next save.
        if (line.find_first_not_of(" \t") == std::string_view::npos) {
            continue;
        }
        if (line.front() == '#') {
            file.lines_.push_back({false, {}, std::string(line)});
            continue;
        }
        std::string why;
        if (!file.ParseLine(line, why)) {
            if (sink) {
                sink({fileName, lineNumber, "damaged line skipped: " + why});
            }
            // Stored at its own place in the list, so it keeps its position among its neighbours:
            // a line reading REG_SZ broken is saved as "# damaged: REG_SZ broken".
            file.lines_.push_back({false, {}, std::string(kDamagedPrefix) + std::string(line)});
        }
    }
    return file;
}

// Changes the object only after the whole line has passed, so a refused line leaves nothing half
// set. On false, why holds the reason for the report.
bool KeyFile::ParseLine(std::string_view line, std::string& why) {
    LineCursor cursor(line);
    std::string_view word = cursor.Word();
    if (!cursor.Blanks()) {
        why = "no name after the line's first word";
        return false;
    }
    std::optional<std::string> name = cursor.Quoted();
    if (!name) {
        why = "name is not a well-formed quoted text";
        return false;
    }
    if (word == kKeyWord) {
        // The first valid KEY line wins; a later one is kept as a damaged line instead of
        // replacing the name.
        if (displayName_ || name->size() > reg::kMaxKeyNameLength || !cursor.AtEnd()) {
            why = "second, over-long or malformed KEY line";
            return false;
        }
        displayName_ = std::move(*name);
        return true;
    }
    if (name->size() > reg::kMaxValueNameLength) {
        why = "value name too long";
        return false;
    }
    Value value;
    value.name = std::move(*name);
    if (!cursor.Blanks()) {
        why = "no data after the name";
        return false;
    }
    if (word == kSzWord) {
        std::optional<std::string> data = cursor.Quoted();
        // The limit counts the text after unescaping, not its longer form in the file.
        if (!data || data->size() > reg::kMaxValueDataSize) {
            why = "REG_SZ data is not a well-formed quoted text";
            return false;
        }
        value.type = reg::REG_SZ;
        value.text = std::move(*data);
    } else if (word == kDwordWord) {
        std::optional<std::uint32_t> number = cursor.Number();
        if (!number) {
            why = "REG_DWORD data is not a number from 0 to 4294967295";
            return false;
        }
        value.type = reg::REG_DWORD;
        value.number = *number;
    } else {
        why = "unknown type word";
        return false;
    }
    if (!cursor.AtEnd()) {
        why = "text after the data";
        return false;
    }
    // Going through Set keeps names unique. With REG_DWORD "n" 1 followed later by REG_DWORD "n"
    // 2, one line is left, at the first one's place, with the value 2.
    Set(std::move(value));
    return true;
}

std::string KeyFile::Serialize() const {
    std::string out;
    // The display name is held apart from the lines, so it is written first wherever its KEY line
    // stood before.
    if (displayName_) {
        out += kKeyWord;
        out += ' ';
        out += TextToken(*displayName_);
        out += '\n';
    }
    for (const Line& line : lines_) {
        if (!line.isValue) {
            out += line.comment;
        } else if (line.value.type == reg::REG_DWORD) {
            out += kDwordWord;
            out += ' ';
            out += TextToken(line.value.name);
            out += ' ';
            out += std::to_string(line.value.number);
        } else {
            out += kSzWord;
            out += ' ';
            out += TextToken(line.value.name);
            out += ' ';
            out += TextToken(line.value.text);
        }
        out += '\n';
    }
    return out;
}

int KeyFile::Save(const std::filesystem::path& folder) const {
    return AtomicFileWriter::Replace((folder / kFileName).string(), Serialize(), 0600).value();
}

// The pointer leads into lines_. Set, Remove, RemoveAllValues or a new Load into this object can
// make it invalid or change what it shows, so copy the value if it is needed longer.
const KeyFile::Value* KeyFile::Find(std::string_view name) const {
    for (const Line& line : lines_) {
        if (line.isValue && RegistryName::Equal(line.value.name, name)) {
            return &line.value;
        }
    }
    return nullptr;
}

void KeyFile::Set(Value value) {
    for (Line& line : lines_) {
        if (line.isValue && RegistryName::Equal(line.value.name, value.name)) {
            // The stored name has to be moved out before the next line overwrites it, or the
            // caller's spelling would replace it.
            value.name = std::move(line.value.name);
            line.value = std::move(value);
            return;
        }
    }
    lines_.push_back({true, std::move(value), {}});
}

bool KeyFile::Remove(std::string_view name) {
    for (auto it = lines_.begin(); it != lines_.end(); ++it) {
        if (it->isValue && RegistryName::Equal(it->value.name, name)) {
            // One erase is enough because Set never adds a second value of an equal name. It also
            // invalidates the iterator, so the loop must end here.
            lines_.erase(it);
            return true;
        }
    }
    return false;
}

// Comments, kept damaged lines and the display name survive this.
void KeyFile::RemoveAllValues() {
    std::erase_if(lines_, [](const Line& line) { return line.isValue; });
}

// Gives the values in file order, as pointers with the same short life as the one from Find.
std::vector<const KeyFile::Value*> KeyFile::Values() const {
    std::vector<const Value*> values;
    for (const Line& line : lines_) {
        if (line.isValue) {
            values.push_back(&line.value);
        }
    }
    return values;
}

}  // namespace platform
