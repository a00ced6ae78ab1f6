// Text .x files: the reader, the .x object search, the flattened mesh load
// and the frame hierarchy load over any bytes, on a recording device. A mesh
// that loads has every index inside its vertices and every attribute inside
// its materials; a hierarchy gives back every frame and container it made.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/XFileSearch.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/gfx/D3DXFrame.h"
#include "platform/gfx/D3DXMeshAccess.h"
#include "platform/gfx/Direct3D9.h"
#include "platform/gfx/RecordingBackend.h"

namespace {

// Hands out frames and mesh containers as raw pointers and keeps one shared count of those still
// out. Each create adds one and each destroy takes one off, so a hierarchy given back in full
// leaves live at 0.
class CountingAllocator : public platform::ID3DXAllocateHierarchy {
public:
    platform::HRESULT CreateFrame(const char* name, platform::D3DXFRAME** frame) override {
        auto made = std::make_unique<platform::D3DXFRAME>();
        // A frame may come without a name; it is stored as an empty one.
        made->Name = name != nullptr ? name : "";
        *frame = made.release();
        ++live;
        return platform::S_OK;
    }
    platform::HRESULT CreateMeshContainer(const char*, const platform::D3DXMESHDATA* data,
                                          const platform::D3DXMATERIAL* materials, const void*,
                                          std::uint32_t count, const std::uint32_t* adjacency,
                                          std::shared_ptr<platform::D3DXSkinInfo> skin,
                                          platform::D3DXMESHCONTAINER** container) override {
        // Copies the materials and adjacency into the container, so it does not depend on the
        // caller's arrays after the call. The data and its mesh must not be null, since both are
        // read here.
        auto made = std::make_unique<platform::D3DXMESHCONTAINER>();
        made->MeshData = *data;
        made->pMaterials.assign(materials, materials + count);
        // Adjacency holds three entries a face, one for each edge of a triangle: 12 faces copy 36
        // entries.
        made->pAdjacency.assign(adjacency, adjacency + data->pMesh->GetNumFaces() * 3);
        made->pSkinInfo = std::move(skin);
        *container = made.release();
        ++live;
        return platform::S_OK;
    }
    // Takes the pointer back into a unique_ptr, which deletes it on return. One call lowers the
    // count by one, so every child frame needs a call of its own.
    platform::HRESULT DestroyFrame(platform::D3DXFRAME* frame) override {
        std::unique_ptr<platform::D3DXFRAME> owned(frame);
        --live;
        return platform::S_OK;
    }
    platform::HRESULT DestroyMeshContainer(platform::D3DXMESHCONTAINER* container) override {
        std::unique_ptr<platform::D3DXMESHCONTAINER> owned(container);
        --live;
        return platform::S_OK;
    }
    int live = 0;
};

// Opens one device on the first call and shares it among all later inputs. The statics are built
// in the order backend, d3d, device and destroyed in reverse, so the device goes before what made
// it.
platform::Direct3DDevice9& Device() {
    static platform::RecordingBackend backend;
    static std::unique_ptr<platform::Direct3D9> d3d = backend.CreateDirect3D(31);
    static std::unique_ptr<platform::Direct3DDevice9> device = [] {
        // The sink drops its entries and the backend's log is off, because both live on across all
        // inputs.
        d3d->SetLogSink([](const platform::GfxLogEntry&) {});
        backend.log().SetEnabled(false);
        platform::D3DPRESENT_PARAMETERS params;
        params.BackBufferWidth = 64;
        params.BackBufferHeight = 64;
        params.BackBufferFormat = platform::D3DFMT_X8R8G8B8;
        params.SwapEffect = platform::D3DSWAPEFFECT_DISCARD;
        params.Windowed = true;
        std::unique_ptr<platform::Direct3DDevice9> made;
        (void)d3d->CreateDevice(0, platform::D3DDEVTYPE_HAL, nullptr,
                                platform::D3DCREATE_HARDWARE_VERTEXPROCESSING, params, made);
        return made;
    }();
    // The result of CreateDevice is dropped above, so a failure shows up here as a null device.
    fuzz::Check(device != nullptr, "the recording device opens");
    return *device;
}

}  // namespace

// Parses the text first and stops at a refusal, so the two loaders see only text the reader has
// accepted. They are given the text again, not the parsed document, and each does its own reading.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    platform::XFileDocument doc;
    platform::XFileError error;
    if (platform::FAILED(doc.Parse(text, &error))) {
        fuzz::Check(doc.Objects().empty() && !error.text.empty(), "a refusal has a reason and keeps nothing");
        return 0;
    }
    for (const auto& object : doc.Objects()) {
        (void)core::FindFrameTransformMatrix(object.get());
    }

    std::shared_ptr<platform::D3DXMesh> mesh;
    std::vector<platform::D3DXMATERIAL> materials;
    std::uint32_t count = 0;
    // A mesh that does not load is no failure, and the hierarchy load below is still tried.
    if (platform::SUCCEEDED(platform::D3DXLoadMeshFromXInMemory(text, platform::D3DXMESH_SYSTEMMEM, Device(),
                                                                nullptr, &materials, nullptr, &count, mesh,
                                                                nullptr))) {
        std::vector<std::uint32_t> indices;
        std::vector<std::uint32_t> attributes;
        fuzz::Check(platform::meshdetail::ReadIndices(*mesh, indices) &&
                        platform::meshdetail::ReadAttributes(*mesh, attributes),
                    "a loaded mesh can be read");
        for (std::uint32_t i : indices) {
            // An index equal to the vertex count is already outside: with 24 vertices the last
            // good index is 23.
            fuzz::Check(i < mesh->GetNumVertices(), "indices stay inside the vertices");
        }
        for (std::uint32_t a : attributes) {
            // An attribute is the place of a face's material in the list, so with two materials
            // only 0 and 1 pass. The count the loader reports must also match the list it filled.
            fuzz::Check(a < count && count == materials.size(), "attributes stay inside the materials");
        }
    }

    // Stands outside the block because the deleter of root keeps its address and calls it when the
    // block ends.
    CountingAllocator allocator;
    {
        platform::D3DXFramePtr root(nullptr, platform::D3DXFrameDeleter{&allocator});
        std::shared_ptr<platform::D3DXAnimationController> controller;
        // A load can succeed and still leave the controller null, so both are tested before it is
        // used. Track 0 is then given a null set first and a real one after, to try both.
        if (platform::SUCCEEDED(platform::D3DXLoadMeshHierarchyFromXInMemory(
                text, 0, Device(), &allocator, nullptr, root, controller, nullptr)) &&
            controller) {
            (void)controller->SetTrackAnimationSet(0, nullptr);
            std::shared_ptr<platform::D3DXAnimationSet> set;
            if (platform::SUCCEEDED(controller->GetAnimationSet(0, set))) {
                (void)controller->SetTrackAnimationSet(0, set);
                (void)controller->SetTrackEnable(0, true);
                (void)controller->AdvanceTime(0.5, nullptr);
            }
        }
    }
    // Valid only after the block has closed and root has given its frames back. It holds for a
    // failed load too: what was made before the failure must also be returned. One frame with one
    // container counts up to 2 and back to 0.
    fuzz::Check(allocator.live == 0, "every frame and container goes back to the allocator");
    return 0;
}
