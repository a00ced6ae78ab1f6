/*
 * Scrambles text by XOR with a one-byte key, as raw bytes or as letter pairs, and does the same to
 * a text file line by line. The key that scrambled a text also restores it, because XOR undoes
 * itself. The buffer functions test pointers, room and input before the first write, so a failed
 * call changes nothing. XorFile passes each line through FoldCrLf and XorText, then to the hex
 * report and PutTextMode, as far as these are asked for.
 */
#include "core/TextScrambler.h"

#include <string>

#include "platform/base/PathResolver.h"

#include <cstring>
#include <memory>

namespace core {
namespace {

struct FileCloser {
    // unique_ptr calls this only for a non-null pointer, so a failed fopen never reaches fclose.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Line buffer of XorFile: lines of up to 1022 characters with their line end.
constexpr std::size_t kLineBufferSize = 1024;
// fgets counts the terminator, so one read brings at most 1022 characters. A longer line arrives
// in pieces, and each piece is counted as a line.
constexpr int kLineReadSize = 1023;

// Text-mode read: a CRLF line end arrives as LF.
void FoldCrLf(char* line) {
    std::size_t length = std::strlen(line);
    if (length >= 2 && line[length - 2] == '\r' && line[length - 1] == '\n') {
        line[length - 2] = '\n';
        line[length - 1] = '\0';
    }
}

// Text-mode write of a terminated text: LF goes out as CRLF.
bool PutTextMode(const char* text, std::FILE* out) {
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n' && std::fputc('\r', out) == EOF) {
            return false;
        }
        if (std::fputc(static_cast<unsigned char>(*p), out) == EOF) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool XorToLetters(const char* text, char* out, std::uint8_t key, std::size_t outSize) {
    if (text == nullptr || out == nullptr) {
        return false;
    }
    std::size_t length = std::strlen(text);
    if (outSize < 2 * length + 1) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        auto value = static_cast<std::uint8_t>(static_cast<std::uint8_t>(text[i]) ^ key);
        // With key 0x05, 'H' (0x48) becomes 0x4D and is written "En": 'A' + 4, then 'a' + 13.
        // Upper case followed by lower case lets the reader notice a pair that is out of step.
        out[2 * i] = static_cast<char>('A' + (value >> 4));
        out[2 * i + 1] = static_cast<char>('a' + (value & 0x0F));
    }
    out[2 * length] = '\0';
    return true;
}

bool LettersFromXor(const char* letters, char* out, std::uint8_t key, std::size_t outSize) {
    if (letters == nullptr || out == nullptr) {
        return false;
    }
    std::size_t count = std::strlen(letters);
    if (count % 2 != 0 || outSize < count / 2 + 1) {
        return false;
    }
    // Stored letters come from files and the registry: only what XorToLetters
    // writes is accepted, checked before anything is written.
    for (std::size_t i = 0; i < count; i += 2) {
        if (letters[i] < 'A' || letters[i] > 'P' || letters[i + 1] < 'a' || letters[i + 1] > 'p') {
            return false;
        }
    }
    for (std::size_t i = 0; i < count; i += 2) {
        // "En" gives 4 * 16 + 13 = 0x4D, and key 0x05 turns it back into 'H'. Both letters are
        // read before the byte is stored at or before their place, so out may be the letters
        // buffer itself.
        auto value = static_cast<std::uint8_t>((letters[i] - 'A') * 16 + (letters[i + 1] - 'a'));
        out[i / 2] = static_cast<char>(value ^ key);
    }
    out[count / 2] = '\0';
    return true;
}

bool XorText(const char* text, char* out, std::uint8_t key, std::size_t outSize) {
    if (text == nullptr || out == nullptr) {
        return false;
    }
    std::size_t length = std::strlen(text);
    if (outSize < length + 1) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        out[i] = static_cast<char>(static_cast<std::uint8_t>(text[i]) ^ key);
    }
    out[length] = '\0';
    return true;
}

XorFileResult XorFile(const char* inputName, const char* outputName, bool verbose, std::uint8_t key,
                      std::FILE* verboseOut) {
    if (inputName == nullptr) {
        return XorFileResult::NoInput;
    }
    // The input is opened first: mode "w" empties an existing output file, which must not happen
    // when there is nothing to read.
    FilePtr input(std::fopen(platform::PathResolver::Resolve(inputName).c_str(), "r"));
    if (!input) {
        return XorFileResult::NoInput;
    }
    FilePtr output;
    if (outputName != nullptr) {
        output.reset(std::fopen(platform::PathResolver::Resolve(outputName).c_str(), "w"));
        if (!output) {
            return XorFileResult::NoOutput;
        }
    }
    std::FILE* report = verboseOut != nullptr ? verboseOut : stdout;

    char line[kLineBufferSize];
    // As large as the line buffer, so XorText has room for whatever fgets delivers and its result
    // can be ignored.
    char scrambled[kLineBufferSize];
    std::int32_t lines = 0;
    bool ok = true;
    while (std::fgets(line, kLineReadSize, input.get()) != nullptr) {
        // The line end is scrambled with the rest, so it is folded first; lines read in one piece
        // then give the same bytes from LF and CRLF files.
        FoldCrLf(line);
        ++lines;
        (void)XorText(line, scrambled, key, sizeof scrambled);
        if (verbose) {
            for (const char* p = scrambled; *p != '\0'; ++p) {
                std::fprintf(report, "%02x", static_cast<unsigned char>(*p));
            }
            std::fprintf(report, "\n");
        }
        if (output && !PutTextMode(scrambled, output.get())) {
            ok = false;
            break;
        }
    }
    // Closing writes out what is still buffered, so a full disk may show only here. release()
    // hands the file over, otherwise the deleter would close it a second time.
    if (output && std::fclose(output.release()) != 0) {
        ok = false;
    }
    if (verbose) {
        std::fprintf(report, "Processed %-d lines from %s: %s\n", lines, inputName, ok ? "OK" : "FAIL");
    }
    return ok ? XorFileResult::Ok : XorFileResult::WriteFailed;
}

}  // namespace core
