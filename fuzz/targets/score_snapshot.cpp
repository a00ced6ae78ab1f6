// A stored score snapshot: the input is the registry value's letters. Whatever
// they hold, a snapshot read back from them writes a text within its limit
// that reads back to the same figures.
#include <cstdint>
#include <string>

#include "client/windows/views/ScoreSnapshot.h"
#include "core/TextScrambler.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

bool Same(const client::ScoreSnapshot& a, const client::ScoreSnapshot& b) {
    return a.t == b.t && a.s == b.s && a.r == b.r && a.i == b.i && a.o == b.o && a.kg == b.kg &&
           a.kr == b.kr && a.bg == b.bg && a.br == b.br && a.ip == b.ip && a.ir == b.ir;
}

void Check(const std::string& text) {
    client::ScoreSnapshot read;
    if (client::ParseSnapshotText(text, read) == client::SnapshotRead::Failed) {
        fuzz::Check(text.size() > client::ScoreSnapshot::kTextLimit, "only an overlong text fails");
        return;
    }
    const std::string again = client::FormatSnapshotText(read, 32767, 0);
    fuzz::Check(again.size() <= client::ScoreSnapshot::kTextLimit, "the written text stays within its limit");
    client::ScoreSnapshot reread;
    fuzz::Check(client::ParseSnapshotText(again, reread) == client::SnapshotRead::Ok,
                "its own text reads back");
    fuzz::Check(Same(read, reread), "the same figures come back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(fuzz::AsText(data, size));
    Check(input);
    std::string text(input.size() / 2 + 1, '\0');
    if (core::LettersFromXor(input.c_str(), text.data(), 0x5B, text.size())) {
        Check(text.c_str());
    }
    return 0;
}
