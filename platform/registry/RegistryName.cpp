/*
 * Turns key names into folder names and back, and escapes text to printable ASCII. Names compare
 * through one fold table, so spellings that differ only in case lead to the same folder.
 * FolderName folds, then escapes, then shortens a long result to a prefix and a hash;
 * FromFolderName undoes the escaping but cannot restore case or a shortened name.
 */
#include "platform/registry/RegistryName.h"

#include <array>
#include <cstdint>

#include "platform/registry/RegistryTypes.h"

namespace platform {
namespace {

constexpr std::array<unsigned char, 256> MakeFoldTable() {
    std::array<unsigned char, 256> table{};
    for (int i = 0; i < 256; ++i) {
        table[i] = static_cast<unsigned char>(i);
    }
    for (int c = 'A'; c <= 'Z'; ++c) {
        table[c] = static_cast<unsigned char>(c + 32);
    }
    // Latin-1 capitals, except the multiplication sign.
    for (int c = 0xC0; c <= 0xDE; ++c) {
        if (c != 0xD7) {
            table[c] = static_cast<unsigned char>(c + 32);
        }
    }
    // Š Œ Ž Ÿ of Windows-1252.
    table[0x8A] = 0x9A;
    table[0x8C] = 0x9C;
    table[0x8E] = 0x9E;
    table[0x9F] = 0xFF;
    return table;
}

// Built at compile time, so folding does not depend on the process's locale.
constexpr auto kFold = MakeFoldTable();

// Bytes kept as they are in a folder name (after folding, so no capitals).
bool IsFolderSafe(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        return true;
    }
    // '%', '~' and '@' are missing because they mark an escape, a hashed name and an internal
    // file; in a key name they become %25, %7E and %40.
    constexpr std::string_view kSafe = " !#$&'()+,-.;=[]^_{}";
    return kSafe.find(static_cast<char>(c)) != std::string_view::npos;
}

constexpr char kHex[] = "0123456789ABCDEF";

void AppendEscaped(std::string& out, unsigned char c) {
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::uint64_t Fnv1a64(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// A file name may hold 255 bytes; long escaped names keep a readable prefix.
constexpr std::size_t kMaxPlainFolder = 200;
// The longest shortened name is 180 + 1 + 16 = 197 bytes.
constexpr std::size_t kHashedPrefix = 180;
constexpr char kHashMark = '~';

}  // namespace

std::string RegistryName::Fold(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        c = static_cast<char>(kFold[static_cast<unsigned char>(c)]);
    }
    return folded;
}

bool RegistryName::Equal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (kFold[static_cast<unsigned char>(a[i])] != kFold[static_cast<unsigned char>(b[i])]) {
            return false;
        }
    }
    return true;
}

std::optional<std::vector<std::string>> RegistryName::SplitKeyPath(std::string_view path) {
    std::vector<std::string> parts;
    if (path.empty()) {
        return parts;
    }
    std::size_t start = 0;
    while (true) {
        std::size_t end = path.find('\\', start);
        std::string_view part = path.substr(start, end == std::string_view::npos ? end : end - start);
        // A leading, trailing or doubled backslash gives an empty part, and one bad part refuses
        // the whole path.
        if (part.empty() || part.size() > reg::kMaxKeyNameLength) {
            return std::nullopt;
        }
        parts.emplace_back(part);
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

std::string RegistryName::FolderName(std::string_view component) {
    std::string folded = Fold(component);
    std::string out;
    out.reserve(folded.size());
    for (std::size_t i = 0; i < folded.size(); ++i) {
        auto c = static_cast<unsigned char>(folded[i]);
        // A leading dot is escaped, so the keys "." and ".." become "%2E" and "%2E." and cannot
        // name the folder itself or its parent.
        if (IsFolderSafe(c) && !(i == 0 && c == '.')) {
            out += static_cast<char>(c);
        } else {
            AppendEscaped(out, c);
        }
    }
    if (out.size() <= kMaxPlainFolder) {
        return out;
    }
    // With '%' at index 179 the cut falls to 179, and with '%' at index 178 to 178; a triple
    // starting at 177 ends at 179 and fits whole.
    std::size_t cut = kHashedPrefix;
    // Never split a %XX triple.
    if (out[cut - 1] == '%') {
        cut -= 1;
    } else if (out[cut - 2] == '%') {
        cut -= 2;
    }
    out.resize(cut);
    out += kHashMark;
    // The hash covers the whole folded name, so long names that share a prefix get different
    // folders unless the hashes collide, and case makes no difference.
    std::uint64_t hash = Fnv1a64(folded);
    for (int shift = 60; shift >= 0; shift -= 4) {
        out += kHex[(hash >> shift) & 0x0F];
    }
    return out;
}

bool RegistryName::IsHashedFolder(std::string_view folder) {
    // FolderName escapes '~' in a key name, so among the names it makes only shortened ones
    // contain it.
    return folder.find(kHashMark) != std::string_view::npos;
}

std::optional<std::string> RegistryName::FromFolderName(std::string_view folder) {
    if (folder.empty() || folder.front() == '@' || IsHashedFolder(folder)) {
        return std::nullopt;
    }
    std::string name;
    for (std::size_t i = 0; i < folder.size(); ++i) {
        auto c = static_cast<unsigned char>(folder[i]);
        if (c == '%') {
            // "ab%4" has 2 bytes left at the '%', too few for a triple.
            if (folder.size() - i < 3) {
                return std::nullopt;
            }
            int high = HexValue(folder[i + 1]);
            int low = HexValue(folder[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            // %7E gives 7 * 16 + 14 = 126, which is '~'.
            name += static_cast<char>(high * 16 + low);
            i += 2;
        } else if (IsFolderSafe(c)) {
            name += static_cast<char>(c);
        } else {
            return std::nullopt;
        }
    }
    return name;
}

std::string RegistryName::EscapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        // '%' is escaped so that UnescapeText can tell it from an escape, and '"' so that the
        // result can stand between quotes.
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '%') {
            AppendEscaped(out, c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::optional<std::string> RegistryName::UnescapeText(std::string_view token) {
    std::string out;
    out.reserve(token.size());
    for (std::size_t i = 0; i < token.size(); ++i) {
        // Bytes other than '%' pass as they are, unlike in FromFolderName, which refuses those
        // outside the folder-safe set.
        if (token[i] != '%') {
            out += token[i];
            continue;
        }
        if (token.size() - i < 3) {
            return std::nullopt;
        }
        int high = HexValue(token[i + 1]);
        int low = HexValue(token[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

}  // namespace platform
