// The furniture file: any text loads; every defined slot belongs to a defined
// island type and gives a mesh of 149 to 212.
#include <cstddef>
#include <cstdint>

#include "client/world/FurnitureTable.h"
#include "client/world/WorldSeams.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

// Reports each mesh as loaded, so GetSlot is not turned down because a mesh is missing and the
// checks below depend on the table's text alone.
class EveryMesh final : public client::WorldPresentation {
public:
    bool IsMeshLoaded(std::int32_t) const override { return true; }
    bool ThreeDSoundRunning() const override { return false; }
    bool IsThreeDSoundLoaded(std::int32_t) const override { return false; }
    void RemoveAnimatedInstance(std::int32_t, std::int32_t) override {}
    void DestroyParticleSystem(std::int32_t) override {}
    void StopVoice(std::int32_t) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made once per process; the text under test comes through LoadText and is not written to this
    // folder.
    static const std::string kNowhere = fuzz::FreshFolder("furniture_file").string();
    client::FurnitureTable table(kNowhere);
    table.LoadText(fuzz::AsText(data, size));
    fuzz::Check(table.TypesDefined() <= client::FurnitureTable::kTypes, "more island types than there are");
    EveryMesh meshes;
    // Types count from 1. GetSlot takes the type negated and GetEntry takes it as it is, so type 3
    // is asked for as -3 and looked up as 3.
    for (std::int32_t type = 1; type <= client::FurnitureTable::kTypes; ++type) {
        for (std::int32_t slot = 0; slot < client::FurnitureTable::kSlots; ++slot) {
            client::Vector3 place;
            std::int32_t mesh = 0;
            // Code 63 is the top of the mesh range, 149 + 63 = 212. Slots the text left undefined
            // return false and are skipped.
            if (table.GetSlot(-type, slot, 63, place, mesh, &meshes)) {
                fuzz::Check(table.GetEntry(type).defined, "a slot of an undefined type");
                fuzz::Check(mesh == 212, "code 63 is not mesh 212");
            }
        }
    }
    return 0;
}
