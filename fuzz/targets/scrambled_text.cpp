// Scrambled texts: letter decoding of any text, the letter and XOR round
// trips, and the line-by-line file scrambler.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/TextScrambler.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    std::uint8_t key = data[0];
    std::string text(fuzz::AsText(data + 1, size - 1));
    const std::string terminated = text.c_str();  // the functions read up to the first NUL

    std::vector<char> plain(terminated.size() / 2 + 1);
    (void)core::LettersFromXor(text.c_str(), plain.data(), key, plain.size());

    // A byte equal to the key scrambles to 0 and ends the text, so the round
    // trips hold only for texts without it.
    bool keyFree = terminated.find(static_cast<char>(key)) == std::string::npos;
    std::vector<char> letters(terminated.size() * 2 + 1);
    fuzz::Check(core::XorToLetters(text.c_str(), letters.data(), key, letters.size()), "letters fit");
    std::vector<char> back(terminated.size() + 1);
    fuzz::Check(core::LettersFromXor(letters.data(), back.data(), key, back.size()), "letters decode");
    fuzz::Check(!keyFree || terminated == back.data(), "letter round trip");

    std::vector<char> scrambled(terminated.size() + 1);
    fuzz::Check(core::XorText(text.c_str(), scrambled.data(), key, scrambled.size()), "scrambled text fits");
    if (keyFree) {
        std::vector<char> again(terminated.size() + 1);
        fuzz::Check(core::XorText(scrambled.data(), again.data(), key, again.size()), "XOR again");
        fuzz::Check(terminated == again.data(), "XOR round trip");
    }

    auto folder = fuzz::FreshFolder("scrambled_text");
    fuzz::WriteFile(folder / "in.txt", text);
    std::FILE* sink = std::fopen("/dev/null", "w");
    (void)core::XorFile((folder / "in.txt").c_str(), (folder / "out.txt").c_str(), true, key, sink);
    if (sink != nullptr) {
        std::fclose(sink);
    }
    return 0;
}
