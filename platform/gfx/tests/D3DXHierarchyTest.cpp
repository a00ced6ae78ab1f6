/*
 * Loads frame hierarchies from X file text and checks the resulting frames, skin data, animation
 * and blended meshes. The fixture's Load passes a counting allocator to the loader, which calls it
 * to create each frame and mesh container; the finished tree lands in root and the animation
 * controller next to it. Tests then advance the controller, which rewrites the frames' local
 * matrices, and Combine derives the accumulated matrices from those. Comparing made and destroyed
 * counts shows whether ownership came back, both after a normal release and after a failed load.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/gfx/D3DXFrame.h"
#include "platform/gfx/D3DXMeshAccess.h"
#include "platform/gfx/Math.h"
#include "platform/gfx/tests/RecordingFixture.h"
#include "platform/gfx/tests/XFileFixtures.h"

namespace platform {
namespace {

using namespace platform::testing;

constexpr float kTolerance = 1e-5f;

// Compares cell by cell with EXPECT, so one mismatch still lets the remaining cells and the
// calling test report.
void ExpectMatrixNear(const D3DXMATRIX& a, const D3DXMATRIX& b) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(a.m[r][c], b.m[r][c], kTolerance) << "row " << r << " column " << c;
        }
    }
}

// A caller's frame with a field of its own, as callers extend it.
struct TestFrame : D3DXFRAME {
    // The local matrix times those of the ancestors. Combine fills it, so it is stale after the
    // local matrices change until Combine runs again.
    D3DXMATRIX combined;
};

// Counts what it makes and gives back, and can refuse the n-th container.
class CountingAllocator : public ID3DXAllocateHierarchy {
public:
    // Makes a TestFrame behind the D3DXFRAME pointer, which is what allows Combine to cast back.
    // Ownership leaves through newFrame and returns through DestroyFrame. A null name becomes an
    // empty string.
    HRESULT CreateFrame(const char* name, D3DXFRAME** newFrame) override {
        auto frame = std::make_unique<TestFrame>();
        frame->Name = name != nullptr ? name : "";
        *newFrame = frame.release();
        ++framesMade;
        return S_OK;
    }
    // A refusal returns before anything is made or counted, so newContainer stays untouched and
    // the made and destroyed counts can still match. Otherwise the materials and adjacency are
    // copied into the container, and the caller's arrays need not outlive the call.
    HRESULT CreateMeshContainer(const char* name, const D3DXMESHDATA* meshData, const D3DXMATERIAL* materials,
                                const void*, std::uint32_t numMaterials, const std::uint32_t* adjacency,
                                std::shared_ptr<D3DXSkinInfo> skinInfo,
                                D3DXMESHCONTAINER** newContainer) override {
        if (refuseContainers) {
            return E_OUTOFMEMORY;
        }
        auto c = std::make_unique<D3DXMESHCONTAINER>();
        c->Name = name != nullptr ? name : "";
        c->MeshData = *meshData;
        c->pMaterials.assign(materials, materials + numMaterials);
        c->NumMaterials = numMaterials;
        // Adjacency holds three entries for each face, one for each edge, so a mesh of 2 faces
        // copies 6 values.
        c->pAdjacency.assign(adjacency, adjacency + meshData->pMesh->GetNumFaces() * 3);
        c->pSkinInfo = std::move(skinInfo);
        *newContainer = c.release();
        ++containersMade;
        return S_OK;
    }
    // Frees just this one frame and does not walk to its children or siblings; whoever releases a
    // tree has to call it for each frame. The object is a TestFrame deleted through its base,
    // which in C++ requires a virtual destructor on D3DXFRAME.
    HRESULT DestroyFrame(D3DXFRAME* frame) override {
        std::unique_ptr<D3DXFRAME> owned(frame);
        ++framesDestroyed;
        return S_OK;
    }
    HRESULT DestroyMeshContainer(D3DXMESHCONTAINER* container) override {
        std::unique_ptr<D3DXMESHCONTAINER> owned(container);
        ++containersDestroyed;
        return S_OK;
    }

    bool refuseContainers = false;
    int framesMade = 0;
    int framesDestroyed = 0;
    int containersMade = 0;
    int containersDestroyed = 0;
};

class D3DXHierarchyTest : public RecordingFixture {
protected:
    // Results go into the fixture's members, so a second Load in the same test writes over root,
    // controller and error.
    HRESULT Load(std::string_view text) {
        return D3DXLoadMeshHierarchyFromXInMemory(text, D3DXMESH_MANAGED, *device, &allocator, nullptr, root,
                                                  controller, &error);
    }
    // Combined matrices, parents first: the local matrix stays as it is.
    static void Combine(D3DXFRAME* frame, const D3DXMATRIX& parent) {
        for (; frame != nullptr; frame = frame->pFrameSibling) {
            auto* own = static_cast<TestFrame*>(frame);
            own->combined = frame->TransformationMatrix * parent;
            Combine(frame->pFrameFirstChild, own->combined);
        }
    }
    static D3DXMATRIX Identity() {
        D3DXMATRIX m;
        return *D3DXMatrixIdentity(&m);
    }

    // Must stay declared before root: members are destroyed in reverse order, and root's deleter
    // still calls the allocator while it gives the tree back.
    CountingAllocator allocator;
    D3DXFramePtr root{nullptr, D3DXFrameDeleter{&allocator}};
    std::shared_ptr<D3DXAnimationController> controller;
    XFileError error;
};

TEST_F(D3DXHierarchyTest, FramesMeshesAndSkinComeThroughTheAllocator) {
    ASSERT_EQ(Load(kSkinnedFigure), S_OK) << error.text;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name, "Hip");
    ASSERT_NE(root->pFrameFirstChild, nullptr);
    EXPECT_EQ(root->pFrameFirstChild->Name, "Knee");
    EXPECT_EQ(D3DXFrameFind(root.get(), "Knee"), root->pFrameFirstChild);
    EXPECT_EQ(D3DXFrameFind(root.get(), "knee"), nullptr) << "names match exactly";
    EXPECT_EQ(D3DXFrameNumNamedMatrices(root.get()), 2u);

    const D3DXMESHCONTAINER* container = root->pMeshContainer;
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->Name, "Leg");
    EXPECT_EQ(container->NumMaterials, 1u);
    EXPECT_EQ(container->pMaterials[0].pTextureFilename, "skin.png");
    EXPECT_EQ(container->pAdjacency.size(), 6u);
    const D3DXSkinInfo& skin = *container->pSkinInfo;
    ASSERT_EQ(skin.GetNumBones(), 2u);
    EXPECT_STREQ(skin.GetBoneName(1), "Knee");
    // With row vectors the translation sits in the last row, so m[3][0] is the shift along x.
    EXPECT_EQ(skin.GetBoneOffsetMatrix(1)->m[3][0], -1.0f);
    // Two bones have indices 0 and 1; an index past the end yields null instead of a name.
    EXPECT_EQ(skin.GetBoneName(2), nullptr);
    std::uint32_t vertices[4];
    float weights[4];
    // The count has to be confirmed first, because GetBoneInfluence fills arrays that hold only 4
    // entries here.
    ASSERT_EQ(skin.GetNumBoneInfluences(1), 2u);
    ASSERT_EQ(skin.GetBoneInfluence(1, vertices, weights), D3D_OK);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(meshdetail::ReadVertices(*container->MeshData.pMesh, bytes));
    const auto positions = meshdetail::Positions(bytes, container->MeshData.pMesh->GetNumBytesPerVertex(), 0);
    // The influence list holds vertex indices, so each one has to be looked up in the mesh to see
    // which part of the figure the bone moves.
    EXPECT_EQ(positions[vertices[0]].y, 2.0f) << "the knee moves the upper vertices";
    EXPECT_EQ(positions[vertices[1]].y, 2.0f);

    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetNumAnimationSets(), 2u);
    EXPECT_EQ(controller->GetMaxNumTracks(), 2u);
    std::shared_ptr<D3DXAnimationSet> bend;
    ASSERT_EQ(controller->GetAnimationSetByName("Bend", bend), D3D_OK);
    EXPECT_DOUBLE_EQ(bend->GetPeriod(), 2.0) << "60 ticks at 30 a second";

    // Releasing the tree frees the container and skin that the pointers above refer to, so nothing
    // may use them after this line. The counts are only comparable once it has run.
    root.reset();
    EXPECT_EQ(allocator.framesDestroyed, allocator.framesMade);
    EXPECT_EQ(allocator.containersDestroyed, allocator.containersMade);
}

TEST_F(D3DXHierarchyTest, AFailedLoadGivesEverythingBack) {
    allocator.refuseContainers = true;
    EXPECT_EQ(Load(kSkinnedFigure), E_OUTOFMEMORY);
    EXPECT_EQ(root, nullptr);
    // Without this, the equality below would also hold at 0 == 0. It shows that frames already
    // existed when the container was refused.
    EXPECT_GT(allocator.framesMade, 0);
    EXPECT_EQ(allocator.framesDestroyed, allocator.framesMade);
    EXPECT_NE(error.text.find("refused the mesh container"), std::string::npos) << error.text;

    allocator.refuseContainers = false;
    // Clears the message of the first failure, so the search below can only match text from the
    // second load.
    error = {};
    std::string bad(kSkinnedFigure);
    bad.replace(bad.find("0;4;0.707107"), 3, "0;5;");
    EXPECT_EQ(Load(bad), D3DXERR_INVALIDDATA);
    EXPECT_NE(error.text.find("has 5 values"), std::string::npos) << error.text;
}

TEST_F(D3DXHierarchyTest, ASetAtTheBindPoseLeavesTheFigureUnchanged) {
    ASSERT_EQ(Load(kSkinnedFigure), S_OK) << error.text;
    D3DXFRAME* knee = D3DXFrameFind(root.get(), "Knee");
    // These are copies on purpose: AdvanceTime writes into TransformationMatrix, and a reference
    // would compare the matrix with itself.
    const D3DXMATRIX hipBind = root->TransformationMatrix;
    const D3DXMATRIX kneeBind = knee->TransformationMatrix;

    std::shared_ptr<D3DXAnimationSet> walk;
    ASSERT_EQ(controller->GetAnimationSetByName("Walk", walk), D3D_OK);
    ASSERT_EQ(controller->SetTrackAnimationSet(0, walk), D3D_OK);
    ASSERT_EQ(controller->SetTrackEnable(0, true), D3D_OK);
    // Steps are increments, so the poses are sampled at 0, 0.3, 0.8 and 1.7 seconds.
    for (double step : {0.0, 0.3, 0.5, 0.9}) {
        ASSERT_EQ(controller->AdvanceTime(step, nullptr), D3D_OK);
        ExpectMatrixNear(knee->TransformationMatrix, kneeBind);
        ExpectMatrixNear(root->TransformationMatrix, hipBind);
    }
    // Every skinned vertex stays where the file put it: offset x combined is the identity.
    Combine(root.get(), Identity());
    const D3DXSkinInfo& skin = *root->pMeshContainer->pSkinInfo;
    for (std::uint32_t bone = 0; bone < skin.GetNumBones(); ++bone) {
        // Bones and frames are linked only by name. The offset matrix is applied first, taking a
        // vertex into the bone's space, and the combined matrix then carries it back into the
        // figure; at the bind pose the two cancel out.
        const auto* frame = static_cast<TestFrame*>(D3DXFrameFind(root.get(), skin.GetBoneName(bone)));
        ExpectMatrixNear(*skin.GetBoneOffsetMatrix(bone) * frame->combined, Identity());
    }
}

TEST_F(D3DXHierarchyTest, RotationsSlerpAndLoopAtTheLastKey) {
    ASSERT_EQ(Load(kSkinnedFigure), S_OK) << error.text;
    D3DXFRAME* knee = D3DXFrameFind(root.get(), "Knee");
    std::shared_ptr<D3DXAnimationSet> bend;
    ASSERT_EQ(controller->GetAnimationSetByName("Bend", bend), D3D_OK);
    // Uses the second track, the last one available, since the controller reports two.
    ASSERT_EQ(controller->SetTrackAnimationSet(1, bend), D3D_OK);
    ASSERT_EQ(controller->SetTrackEnable(1, true), D3D_OK);
    struct Step {
        double by;
        float degrees;
    };
    // Keys: no turn at 0 s, half a turn about z at 2 s; the set loops after 2 s.
    const Step steps[] = {{1.0, 90.0f}, {0.5, 135.0f}, {1.0, 45.0f}, {2.0, 45.0f}};
    // The times add up to 1.0, 1.5, 2.5 and 4.5 seconds. At 90 degrees a second the first two give
    // 90 and 135; the others wrap modulo 2 to 0.5 seconds and give 45 both times.
    for (const Step& s : steps) {
        ASSERT_EQ(controller->AdvanceTime(s.by, nullptr), D3D_OK);
        D3DXMATRIX rotation;
        D3DXMATRIX translation;
        D3DXMatrixRotationZ(&rotation, D3DXToRadian(s.degrees));
        D3DXMatrixTranslation(&translation, 0.0f, 1.0f, 0.0f);
        // The turn comes first and the shift second, so the knee rotates about its own joint and
        // stays 1 above the hip.
        ExpectMatrixNear(knee->TransformationMatrix, rotation * translation);
    }
    // The controller's clock keeps the full sum of the steps; only the position inside the set
    // wraps.
    EXPECT_NEAR(controller->GetTime(), 4.5, 1e-9);
    // Hip is not in this set: it keeps its matrix.
    ExpectMatrixNear(root->TransformationMatrix, Identity());
}

TEST_F(D3DXHierarchyTest, SkinsBecomeIndexedBlendedMeshesSplitByPalette) {
    ASSERT_EQ(Load(kSkinnedFigure), S_OK) << error.text;
    const D3DXMESHCONTAINER& c = *root->pMeshContainer;
    std::vector<D3DXBONECOMBINATION> combinations;
    std::shared_ptr<D3DXMesh> skinned;
    std::uint32_t influences = 0;
    std::uint32_t count = 0;
    ASSERT_EQ(c.pSkinInfo->ConvertToIndexedBlendedMesh(
                  *c.MeshData.pMesh, D3DXMESH_MANAGED | D3DXMESHOPT_VERTEXCACHE, 4, c.pAdjacency.data(),
                  nullptr, nullptr, nullptr, &influences, &count, combinations, skinned),
              D3D_OK);
    EXPECT_EQ(influences, 1u);
    ASSERT_EQ(count, 1u);
    // The list is padded to the palette size of 4, so unused slots must be skipped when bone
    // matrices are set.
    EXPECT_EQ(combinations[0].BoneId, (std::vector<std::uint32_t>{0, 1, kUnusedBone, kUnusedBone}));
    EXPECT_EQ(combinations[0].FaceCount, 2u);
    // With one influence the weight is always 1 and is not stored: the single beta holds the four
    // index bytes, directly after the 12 byte position.
    EXPECT_EQ(skinned->GetFVF(), D3DFVF_XYZB1 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(meshdetail::ReadVertices(*skinned, bytes));
    const std::uint32_t stride = skinned->GetNumBytesPerVertex();
    for (std::uint32_t v = 0; v < skinned->GetNumVertices(); ++v) {
        float y = 0.0f;
        // Position starts the vertex, so y is the float at byte 4, and byte 12 is the first blend
        // index. That index points into the palette, not into the skin's bone list, although the
        // two agree here.
        std::memcpy(&y, bytes.data() + v * stride + 4, 4);
        const std::uint8_t paletteEntry = bytes[v * stride + 12];
        EXPECT_EQ(paletteEntry, y > 1.0f ? 1 : 0) << "upper vertices follow the knee";
    }

    // The retyped blend indices still have a flexible format.
    D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
    ASSERT_EQ(skinned->GetDeclaration(decl), D3D_OK);
    for (std::uint32_t i = 0; !IsDeclEnd(decl[i]); ++i) {
        if (decl[i].Usage == D3DDECLUSAGE_BLENDINDICES) {
            // Both types take 4 bytes, so offsets and vertex size stay the same, and
            // UpdateSemantics can relabel the data without converting it.
            decl[i].Type = D3DDECLTYPE_D3DCOLOR;
        }
    }
    ASSERT_EQ(skinned->UpdateSemantics(decl), D3D_OK);
    EXPECT_EQ(skinned->GetFVF(), D3DFVF_XYZB1 | D3DFVF_LASTBETA_D3DCOLOR | D3DFVF_NORMAL);

    EXPECT_EQ(c.pSkinInfo->ConvertToIndexedBlendedMesh(*c.MeshData.pMesh, D3DXMESH_MANAGED, 1, nullptr,
                                                       nullptr, nullptr, nullptr, &influences, &count,
                                                       combinations, skinned),
              D3DXERR_TOOMANYINFLUENCES)
        << "a face on two bones cannot draw with a palette of one";
}

TEST_F(D3DXHierarchyTest, PalettesSplitFacesIntoCombinations) {
    // Two separate triangles, one on each of two bones, with a palette of one.
    const char* text =
        "xof 0302txt 0032\nFrame F { Mesh M { 6; 0;0;0;, 1;0;0;, 0;1;0;, 5;0;0;, 6;0;0;, 5;1;0;;"
        " 2; 3;0,2,1;, 3;3,5,4;;"
        " SkinWeights { \"A\"; 3; 0,1,2; 0.5,0.5,0.5; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }"
        " SkinWeights { \"B\"; 3; 3,4,5; 1,1,1; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }"
        " SkinWeights { \"C\"; 1; 0; 0.5; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } } }";
    // Vertex 0 is shared by bones A (0) and C (2), so the first triangle needs both, and the
    // second needs only B (1). Three bones do not fit a palette of 2, which forces two
    // combinations.
    ASSERT_EQ(Load(text), S_OK) << error.text;
    const D3DXMESHCONTAINER& c = *root->pMeshContainer;
    std::vector<D3DXBONECOMBINATION> combinations;
    std::shared_ptr<D3DXMesh> skinned;
    std::uint32_t influences = 0;
    std::uint32_t count = 0;
    ASSERT_EQ(c.pSkinInfo->ConvertToIndexedBlendedMesh(*c.MeshData.pMesh, 0, 2, nullptr, nullptr, nullptr,
                                                       nullptr, &influences, &count, combinations, skinned),
              D3D_OK);
    EXPECT_EQ(influences, 2u) << "vertex 0 has A and C";
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(combinations[0].BoneId, (std::vector<std::uint32_t>{0, 2}));
    EXPECT_EQ(combinations[1].BoneId, (std::vector<std::uint32_t>{1, kUnusedBone}));
    EXPECT_EQ(skinned->GetFVF(), D3DFVF_XYZB2 | D3DFVF_LASTBETA_UBYTE4);
    ASSERT_EQ(skinned->AttributeTable().size(), 2u);
    EXPECT_EQ(skinned->AttributeTable()[1].AttribId, 1u) << "subset c draws combination c";
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(meshdetail::ReadVertices(*skinned, bytes));
    float weight = 0.0f;
    // Two influences store one float weight at byte 12, followed by the index bytes. The last
    // weight is implied as 1 - 0.5, so only the first can be read here.
    std::memcpy(&weight, bytes.data() + 12, 4);
    EXPECT_FLOAT_EQ(weight, 0.5f) << "vertex 0's weights 0.5 and 0.5 stay halves";
}

}  // namespace
}  // namespace platform
