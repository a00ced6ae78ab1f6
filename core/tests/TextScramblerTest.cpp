/*
 * Checks XOR scrambling with a one-byte key, for strings in memory and for whole files. The letter
 * form writes two printable letters per byte and so survives any byte value, while the raw form
 * can produce a zero byte that ends the text early. The file form works line by line and can write
 * a hex report, which the tests collect in a temporary stream and read back.
 */
#include "core/TextScrambler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "tests/support/TempDir.h"

namespace {

TEST(XorToLetters, TwoLettersPerByte) {
    char out[16];
    // 'A' ^ 0 = 0x41 -> E b
    ASSERT_TRUE(core::XorToLetters("A", out, 0x00, sizeof out));
    EXPECT_STREQ(out, "Eb");
    // 'c' (0x63) ^ 0x22 = 0x41
    ASSERT_TRUE(core::XorToLetters("c", out, 0x22, sizeof out));
    EXPECT_STREQ(out, "Eb");
    ASSERT_TRUE(
        core::XorToLetters("\xff"
                           "k",
                           out, 0x6b, sizeof out));
    EXPECT_STREQ(out, "JeAa");  // 0xff ^ 0x6b = 0x94; a byte equal to the key becomes Aa
    ASSERT_TRUE(core::XorToLetters("", out, 0x5a, 1));
    EXPECT_STREQ(out, "");
}

// Five bytes need ten letters and a terminator, so 11 is just enough. The size is checked before
// the first write, which leaves the old text whole on refusal.
TEST(XorToLetters, NeedsTwiceTheLengthPlusOne) {
    char out[16] = "same";
    EXPECT_TRUE(core::XorToLetters("abcde", out, 0x11, 11));
    std::strcpy(out, "same");
    EXPECT_FALSE(core::XorToLetters("abcde", out, 0x11, 10));
    EXPECT_STREQ(out, "same");
    EXPECT_FALSE(core::XorToLetters(nullptr, out, 0x11, 10));
}

// Decoding undoes both steps: E and b give 4 and 1, thus 0x41, and 0x41 ^ 0x22 is 0x63, the letter
// c.
TEST(LettersFromXor, ReversesXorToLetters) {
    char out[8];
    ASSERT_TRUE(core::LettersFromXor("Eb", out, 0x22, sizeof out));
    EXPECT_STREQ(out, "c");

    const std::string text = "1|2|3|gate \x80\xfe text";
    char letters[128];
    char back[64];
    ASSERT_TRUE(core::XorToLetters(text.c_str(), letters, 0xA7, sizeof letters));
    ASSERT_TRUE(core::LettersFromXor(letters, back, 0xA7, sizeof back));
    EXPECT_EQ(back, text);
}

TEST(LettersFromXor, RefusesBadInputWithoutWriting) {
    struct Case {
        const char* letters;
        std::size_t outSize;
    };
    // Several of these begin with the valid pair Eb, so the whole input must be checked before
    // anything is written.
    const Case cases[] = {
        {"EbE", 8},   // odd
        {"EbEb", 2},  // needs 3
        {"Qa", 8},    // high letter past 'P'
        {"Eq", 8},    // low letter past 'p'
        {"eB", 8},    // wrong case
        {"Eb\r", 8},
    };
    for (const auto& c : cases) {
        char out[8] = "same";
        EXPECT_FALSE(core::LettersFromXor(c.letters, out, 0x22, c.outSize)) << c.letters;
        EXPECT_STREQ(out, "same");
    }
    char out[8];
    EXPECT_TRUE(core::LettersFromXor("EbEb", out, 0x00, 3));
    EXPECT_STREQ(out, "AA");
}

TEST(XorText, KeyByteEndsTheText) {
    char out[8];
    ASSERT_TRUE(core::XorText("abc", out, 0x01, sizeof out));
    EXPECT_STREQ(out, "`cb");
    // K ^ K is 0 and acts as a terminator, so y is lost to a reader of the string and only the
    // first character, 0x78 ^ 0x4B = 0x33, remains.
    ASSERT_TRUE(core::XorText("xKy", out, 'K', sizeof out));
    EXPECT_EQ(std::string(out), std::string(1, 'x' ^ 'K'));
    EXPECT_FALSE(core::XorText("abc", out, 0x01, 3));
    EXPECT_EQ(core::XorValues(0xF0F0F0F0u, 0x0FF00FF0u), 0xFF00FF00u);
}

// unique_ptr calls this only for a non-null pointer, so a failed tmpfile never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string ReadAll(std::FILE* file) {
    // The stream stands at its end after the report is written, and C requires a repositioning
    // between writing and reading.
    std::rewind(file);
    std::string out;
    char buffer[256];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        out.append(buffer, got);
    }
    return out;
}

TEST(XorFile, ScramblesLinesAndReports) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "in.txt", "ab\r\nc\n");
    std::unique_ptr<std::FILE, FileCloser> report(std::tmpfile());
    ASSERT_TRUE(report);

    std::string in = (dir / "in.txt").string();
    std::string out = (dir / "out.txt").string();
    // The line end is scrambled too: 0x0A ^ 0x01 is 0x0B. That is why each report line ends in 0b.
    EXPECT_EQ(core::XorFile(in.c_str(), out.c_str(), true, 0x01, report.get()), core::XorFileResult::Ok);
    // Lines are read in text mode (CRLF arrives as LF); a scrambled LF would
    // go out as CRLF, here none is left.
    EXPECT_EQ(testsupport::ReadFile(dir / "out.txt"),
              "`c\x0b"
              "b\x0b");
    EXPECT_EQ(ReadAll(report.get()), "60630b\n620b\nProcessed 2 lines from " + in + ": OK\n");

    // Scrambling again with the same key restores the text.
    std::string again = (dir / "again.txt").string();
    // The restored LF goes out as CRLF, so the second line, which began with a bare LF, comes back
    // with CRLF.
    EXPECT_EQ(core::XorFile(out.c_str(), again.c_str(), false, 0x01), core::XorFileResult::Ok);
    EXPECT_EQ(testsupport::ReadFile(dir / "again.txt"), "ab\r\nc\r\n");
}

TEST(XorFile, ResultCodes) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "in.txt", "line\n");
    std::string in = (dir / "in.txt").string();
    std::string missing = (dir / "missing.txt").string();
    std::string badOut = (dir / "no" / "out.txt").string();

    EXPECT_EQ(core::XorFile(nullptr, nullptr, false, 1), core::XorFileResult::NoInput);
    EXPECT_EQ(core::XorFile(missing.c_str(), nullptr, false, 1), core::XorFileResult::NoInput);
    EXPECT_EQ(core::XorFile(in.c_str(), badOut.c_str(), false, 1), core::XorFileResult::NoOutput);
    // A null output path is allowed and means that no file is written; a null input path is an
    // error.
    EXPECT_EQ(core::XorFile(in.c_str(), nullptr, false, 1), core::XorFileResult::Ok);

    std::unique_ptr<std::FILE, FileCloser> report(std::tmpfile());
    // On Linux /dev/full opens normally but fails on writing, which separates WriteFailed from
    // NoOutput. The report still gets its closing line.
    EXPECT_EQ(core::XorFile(in.c_str(), "/dev/full", true, 1, report.get()),
              core::XorFileResult::WriteFailed);
    EXPECT_NE(ReadAll(report.get()).find(": FAIL\n"), std::string::npos);
}

}  // namespace
