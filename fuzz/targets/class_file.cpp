// The class file client.MAL: any bytes load or fail cleanly; a loaded table
// holds exactly the records the file has room for, with texts inside their fields.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "client/world/MalClassTable.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    client::MalClassTable table;
    if (!table.LoadBytes(fuzz::AsBytes(data, size))) {
        fuzz::Check(table.Count() == 0, "a refused class file leaves records");
        return 0;
    }
    const std::size_t room = (size - client::MalClassTable::kHeaderSize) / client::MalClassRecord::kSize;
    fuzz::Check(static_cast<std::size_t>(table.Count()) <= room, "more classes than the file holds");
    for (std::int32_t id = 0; id < table.Count(); ++id) {
        fuzz::Check(std::strlen(table.GetClassName(id)) < 65, "a class name past its field");
        fuzz::Check(std::strlen(table.GetClassText3(id)) < 130, "a third text past its field");
        const client::MalClassRecord* record = table.GetClassRecord(id);
        fuzz::Check(record->intProperties.size() <= 30 && record->floatProperties.size() <= 30,
                    "a key list longer than thirty keys");
        std::int32_t value = 0;
        float slot = 0.0f;
        table.GetIntProperty(id, 11, value);
        table.GetSlotValue(id, 19, slot);
    }
    return 0;
}
