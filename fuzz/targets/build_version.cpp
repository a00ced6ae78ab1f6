// Assets\_build_version as the launcher reads it (four keys) and as the
// installer reads it (every key, quoted values, the version buffer).
#include <cstdint>

#include "fuzz/support/FuzzSupport.h"
#include "launcher/BuildVersion.h"
#include "setup/installer/BuildVersionInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::AsText(data, size);
    launcher::BuildVersion values;
    (void)launcher::ParseBuildVersion(text, values);

    auto info = setup::BuildVersionInfo::Parse(text);
    fuzz::Check(info.versionText().size() <= 61, "the version text fits its buffer");
    std::string address;
    (void)info.GetChatServerAddress(address);
    (void)info.BuildTypeName();
    return 0;
}
