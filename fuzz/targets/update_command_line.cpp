// The update client's one argument, five fields ended by '#'. The loggable
// form never shows the password digest.
#include <cstdint>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "updater/updateclient/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::AsText(data, size);
    updater::UpdateCommandLine line;
    bool parsed = line.Parse(text);
    std::string loggable = updater::UpdateCommandLine::Loggable(text);
    if (parsed) {
        for (const std::string* field : {&line.serverHost, &line.installDirectory, &line.skuIdentifier,
                                         &line.playerCid, &line.passwordDigest}) {
            for (char c : *field) {
                fuzz::Check(static_cast<unsigned char>(c) >= 0x20, "no control character in a field");
            }
        }
        // A digest that cannot be told apart from the other fields' text proves nothing.
        if (line.passwordDigest.size() >= 8 &&
            text.find(line.passwordDigest) == text.rfind(line.passwordDigest)) {
            fuzz::Check(loggable.find(line.passwordDigest) == std::string::npos, "no digest in a log line");
        }
    }
    return 0;
}
