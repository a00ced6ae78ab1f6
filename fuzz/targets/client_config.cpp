// The client configuration file (mirel_client.config): the whole loader, then
// every getter, plus the quick product-name reader used before it. The
// input's first line is also tried as the value of a vector item: three
// comma-separated parts of plain characters never stop the client.
#include <algorithm>
#include <cstdint>

#include "core/ClientConfig.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto file = fuzz::FreshFolder("client_config") / "fuzz.config";
    fuzz::WriteFile(file, fuzz::AsText(data, size));
    core::ClientConfig config(file.string());
    for (std::int32_t id = -1; id <= 33; ++id) {
        (void)config.GetBool(id);
        (void)config.GetFloat(id);
        (void)config.GetString(id);
        (void)config.GetLong(id);
        (void)config.GetVector(id);
        std::int32_t item = 0;
        for (std::int32_t index = -1; index <= config.GetLongArrayCount(id); ++index) {
            (void)config.GetLongArrayItem(id, index, item);
        }
    }
    (void)core::ReadProductNameFromConfig(file.string());

    std::string_view text = fuzz::AsText(data, size);
    std::string_view value = text.substr(0, text.find('\n'));
    bool plain = value.size() < 200 && std::all_of(value.begin(), value.end(), [](char c) {
                     return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == ' ' || c == ',' ||
                            c == '.' || c == '+' || c == '-';
                 });
    if (plain && std::count(value.begin(), value.end(), ',') == 2 &&
        value.find_first_not_of(' ') != value.npos) {
        fuzz::WriteFile(file,
                        "$ProductName = \"Orvandel\"\n$AttractMeshPosition = " + std::string(value) + "\n");
        core::ClientConfig vector(file.string());
        fuzz::Check(vector.loaded(), "a vector of three parts never fails the load");
    }
    return 0;
}
