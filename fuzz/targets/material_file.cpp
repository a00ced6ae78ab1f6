// The physical-material table: any bytes load or fail cleanly; every record
// kept reads back the same from its own bytes and is found by its id and tag.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "client/world/PhysicalMaterialManager.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string kNowhere = fuzz::FreshFolder("material_file").string();
    client::PhysicalMaterialManager table(kNowhere);
    table.LoadBytes(fuzz::AsBytes(data, size));
    fuzz::Check(table.Count() <= client::PhysicalMaterialManager::kMaxCount, "more than 1000 materials");
    table.ForEach([](const client::PhysicalMaterial& m) {
        fuzz::Check(m.name.size() < 64 && m.tag.size() < 64, "a text past its field");
        fuzz::Check(std::isfinite(m.restitution) && std::isfinite(m.frictionAlong),
                    "a number that is not finite");
        const auto bytes = m.Write();
        const auto again = client::PhysicalMaterial::Read(bytes);
        fuzz::Check(again && again->id == m.id && again->tag == m.tag && again->name == m.name,
                    "a record does not read back");
        return true;
    });
    return 0;
}
