/*
 * Loads single meshes from X file text, from a file and from an already parsed document, then
 * checks geometry, materials, adjacency and error messages. Load gathers the loader's outputs in
 * one Loaded value, also on failure, so a test can look at the error as well as the result.
 * Element and Attributes read vertex vectors and face material indices back out of the mesh's
 * buffers. Later tests take a loaded mesh further through sorting, subset drawing, cloning and
 * retyping, and the recorded device calls show what a draw really issued.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/gfx/D3DXMesh.h"
#include "platform/gfx/D3DXMeshAccess.h"
#include "platform/gfx/Math.h"
#include "platform/gfx/RecordingCalls.h"
#include "platform/gfx/tests/RecordingFixture.h"
#include "platform/gfx/tests/XFileFixtures.h"
#include "tests/support/TempDir.h"

namespace platform {
namespace {

using namespace platform::testing;

struct Loaded {
    // Starts as a failure, so a result that was never assigned cannot pass for success.
    HRESULT result = E_FAIL;
    std::shared_ptr<D3DXMesh> mesh;
    std::vector<D3DXMATERIAL> materials;
    std::vector<std::uint32_t> adjacency;
    std::uint32_t materialCount = 0;
    XFileError error;
};

class D3DXMeshLoadTest : public RecordingFixture {
protected:
    // Does not assert on the result, because several tests expect a failure. Callers must check
    // result before they dereference mesh.
    Loaded Load(std::string_view text) {
        Loaded out;
        out.result =
            D3DXLoadMeshFromXInMemory(text, D3DXMESH_SYSTEMMEM, *device, &out.adjacency, &out.materials,
                                      nullptr, &out.materialCount, out.mesh, &out.error);
        return out;
    }

    // Finds the first element with this usage and reads three floats from its offset in each
    // vertex. A missing element gives an empty vector, so check the layout before indexing into
    // the result.
    static std::vector<D3DXVECTOR3> Element(D3DXMesh& mesh, std::uint8_t usage) {
        const auto decl = meshdetail::DeclOf(mesh);
        const D3DVERTEXELEMENT9* e = meshdetail::FindElement(decl, usage, 0);
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(meshdetail::ReadVertices(mesh, bytes));
        return e == nullptr ? std::vector<D3DXVECTOR3>{}
                            : meshdetail::Positions(bytes, mesh.GetNumBytesPerVertex(), e->Offset);
    }
    // Gives one material index for each face, in face order.
    static std::vector<std::uint32_t> Attributes(D3DXMesh& mesh) {
        std::vector<std::uint32_t> ids;
        EXPECT_TRUE(meshdetail::ReadAttributes(mesh, ids));
        return ids;
    }
};

TEST_F(D3DXMeshLoadTest, FramesAreAppliedPolygonsFannedAndShortMaterialListsRepeatTheirLastIndex) {
    Loaded quad = Load(kQuadInFrame);
    ASSERT_EQ(quad.result, S_OK) << quad.error.text;
    D3DXMesh& mesh = *quad.mesh;
    EXPECT_EQ(mesh.GetFVF(), D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    EXPECT_EQ(mesh.GetNumFaces(), 2u) << "one quad fans into two triangles";
    EXPECT_EQ(mesh.GetNumVertices(), 4u);
    const auto positions = Element(mesh, D3DDECLUSAGE_POSITION);
    EXPECT_EQ(positions[0], D3DXVECTOR3(10, 0, 0)) << "the frame moves the mesh 10 along x";
    EXPECT_EQ(positions[2], D3DXVECTOR3(11, 1, 0));
    // The frame shifts positions but must not shift directions: the normal stays a unit vector
    // along -z although the mesh moved by 10.
    EXPECT_EQ(Element(mesh, D3DDECLUSAGE_NORMAL)[3], D3DXVECTOR3(0, 0, -1));
    EXPECT_EQ(Attributes(mesh), (std::vector<std::uint32_t>{1, 1})) << "both triangles of the one polygon";
    ASSERT_EQ(quad.materialCount, 2u);
    EXPECT_EQ(quad.materials[0].pTextureFilename, "");
    EXPECT_EQ(quad.materials[1].pTextureFilename, "wall.jpg");
    EXPECT_FLOAT_EQ(quad.materials[1].MatD3D.Power, 20.0f);
    EXPECT_FLOAT_EQ(quad.materials[0].MatD3D.Diffuse.r, 0.5f);
    // Each triangle has three entries, one for each edge starting at corner 0, and 0xFFFFFFFF
    // means no neighbour. The fan makes triangles (0,1,2) and (0,2,3): the shared edge 2-0 is the
    // last edge of face 0 and 0-2 the first edge of face 1, hence the 1 and the 0 in the middle.
    EXPECT_EQ(quad.adjacency,
              (std::vector<std::uint32_t>{0xFFFFFFFFu, 0xFFFFFFFFu, 1, 0, 0xFFFFFFFFu, 0xFFFFFFFFu}))
        << "the two halves of the quad share their diagonal";
}

TEST_F(D3DXMeshLoadTest, OtherExportersFilesLoad) {
    Loaded cube = Load(kCubeExporterA);
    ASSERT_EQ(cube.result, S_OK) << cube.error.text;
    EXPECT_EQ(cube.mesh->GetNumFaces(), 12u);
    // Each of the 8 corners belongs to 3 sides with different normals, and a vertex can hold only
    // one normal, so 8 * 3 = 24 vertices result.
    EXPECT_EQ(cube.mesh->GetNumVertices(), 24u) << "corners split where the face normals differ";
    const auto positions = Element(*cube.mesh, D3DDECLUSAGE_POSITION);
    D3DXVECTOR3 low;
    D3DXVECTOR3 high;
    ASSERT_EQ(D3DXComputeBoundingBox(positions.data(), 24, sizeof(D3DXVECTOR3), &low, &high), D3D_OK);
    // A cube from -1 to 1 becomes -2 to 2 under the inner scale; the outer move then turns z into
    // 3 to 7. Applying the move before the scale would give 8 to 12 instead.
    EXPECT_EQ(low, D3DXVECTOR3(-2, -2, 3)) << "nested frames: scaled by 2, then moved 5 along z";
    EXPECT_EQ(high, D3DXVECTOR3(2, 2, 7));
    ASSERT_EQ(cube.materialCount, 2u);
    EXPECT_FLOAT_EQ(cube.materials[0].MatD3D.Diffuse.r, 1.0f) << "material taken by GUID reference";
    EXPECT_EQ(cube.materials[1].pTextureFilename, "blue.jpg") << "material taken by name";
    EXPECT_EQ(Attributes(*cube.mesh), (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}));
    for (const D3DXVECTOR3& n : Element(*cube.mesh, D3DDECLUSAGE_NORMAL)) {
        EXPECT_NEAR(D3DXVec3Length(&n), 1.0f, 1e-5f) << "normals stay unit length under the scaling frame";
    }

    // Rewrites the text with carriage returns before the line feeds, so the same content also
    // covers files with Windows line endings.
    std::string crlf;
    for (char c : kExporterC) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    Loaded roof = Load(crlf);
    ASSERT_EQ(roof.result, S_OK) << roof.error.text;
    EXPECT_EQ(roof.mesh->GetFVF(), D3DFVF_XYZ | D3DFVF_TEX1);
    EXPECT_EQ(Element(*roof.mesh, D3DDECLUSAGE_POSITION)[0], D3DXVECTOR3(0, 0, 0.5f));
    ASSERT_EQ(roof.materialCount, 1u);
    // The literal stands for two backslashes in the name, so the loader keeps the pair and does
    // not reduce it to one.
    EXPECT_EQ(roof.materials[0].pTextureFilename, "maps\\\\roof tiles.jpg")
        << "the name as the file writes it";

    Loaded wedge = Load(kTriangleExporterB);
    ASSERT_EQ(wedge.result, S_OK) << wedge.error.text;
    EXPECT_EQ(wedge.mesh->GetFVF(), D3DFVF_XYZ) << "no normals, no texture coordinates in the file";
    EXPECT_EQ(wedge.mesh->GetNumFaces(), 4u);
    EXPECT_EQ(wedge.materialCount, 1u);
}

TEST_F(D3DXMeshLoadTest, SeveralMeshesMergeWithTheirMaterialsInOrder) {
    // Skips the 16 characters of the second text's header, \"xof 0302txt 0032\", because a header
    // belongs only at the start of a file.
    const std::string text = std::string(kTriangleExporterB) + std::string(kQuadInFrame.substr(16));
    Loaded both = Load(text);
    ASSERT_EQ(both.result, S_OK) << both.error.text;
    EXPECT_EQ(both.mesh->GetNumFaces(), 6u);
    EXPECT_EQ(both.materialCount, 3u);
    // Material indices are shifted by the number of materials that came before. The first mesh
    // brings 4 faces and 1 material, so the quad's local index 1 becomes 1 + 1 = 2.
    EXPECT_EQ(Attributes(*both.mesh), (std::vector<std::uint32_t>{0, 0, 0, 0, 2, 2}));
    EXPECT_EQ(both.mesh->GetFVF(), D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1) << "the richer layout wins";
}

// One broken input: body is pasted between the braces of a Mesh object, and textPart has to appear
// somewhere in the error message.
struct BadMesh {
    const char* name;
    const char* body;  // a Mesh object's inside
    const char* textPart;
};

TEST_F(D3DXMeshLoadTest, BadCountsAndIndicesFailWithTheLine) {
    // Each body starts from a small mesh and spoils one count, index or value. Indices start at 0,
    // so with 3 vertices the valid range is 0..2 and 3 is the first bad one. The count cases
    // announce more entries than the body supplies, such as 99 vertices with one present. New
    // cases should expect wording specific enough that another error cannot satisfy it.
    const BadMesh cases[] = {
        {"vertex index", "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,3;;", "vertex index 3 out of range 0..2"},
        {"face count", "3; 0;0;0;, 1;0;0;, 0;1;0;; 7; 3; 0,1,2;;", "face count 7 larger than the data"},
        {"vertex count", "99; 0;0;0;; 1; 3; 0,0,0;;", "vertex count 99 larger than the data"},
        {"negative count", "-3; 0;0;0;; 0;;", "vertex count -3"},
        {"fractional index", "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1.5,2;;", "vertex index 1.5"},
        {"two corners", "3; 0;0;0;, 1;0;0;, 0;1;0;; 2; 2; 0,1;, 4; 0,1,2,0;;", "a face of 2 corners"},
        {"normal faces",
         "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; }",
         "2 normal faces for 1 faces"},
        {"normal corners",
         "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; MeshNormals { 1; 0;0;1;; 1; 4;0,0,0,0;; }",
         "normal face 0 has 4 corners"},
        {"normal index", "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; MeshNormals { 1; 0;0;1;; 1; 3;0,1,0;; }",
         "vertex index 1 out of range 0..0"},
        {"texture coordinates",
         "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; MeshTextureCoords { 2; 0;0;, 1;1;; }",
         "2 texture coordinates for 3 vertices"},
        {"material index",
         "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; MeshMaterialList { 1; 1; 1;; Material { 1;1;1;1;; 0; "
         "0;0;0;; 0;0;0;; } }",
         "material index 1 out of range 0..0"},
        {"too many face materials",
         "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; MeshMaterialList { 1; 2; 0,0;; Material { 1;1;1;1;; 0; "
         "0;0;0;; 0;0;0;; } }",
         "2 face materials for 1 faces"},
        {"missing materials", "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; MeshMaterialList { 3; 1; 2;; }",
         "lists 3 materials but has 0"},
        {"short material",
         "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; } }",
         "missing specular colour"},
        {"skinned vertex",
         "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; SkinWeights { \"Bone\"; 1; 5; 1.0; "
         "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }",
         "skinned vertex 5 out of range 0..2"},
        {"skin weight count",
         "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; SkinWeights { \"Bone\"; 50; 0; 1.0; }",
         "weight count 50 larger than the data"},
        {"string for a number", "3; \"x\";0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;;",
         "expected a number for vertex"},
    };
    for (const BadMesh& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = std::string("xof 0302txt 0032\n\nMesh Broken {\n") + c.body + "\n}\n";
        Loaded bad = Load(text);
        EXPECT_EQ(bad.result, D3DXERR_INVALIDDATA);
        // A failed load must not hand out a partly built mesh.
        EXPECT_EQ(bad.mesh, nullptr);
        EXPECT_GE(bad.error.line, 3);
        EXPECT_NE(bad.error.text.find("line "), std::string::npos) << bad.error.text;
        EXPECT_NE(bad.error.text.find(c.textPart), std::string::npos) << bad.error.text;
    }
}

TEST_F(D3DXMeshLoadTest, FilesWithoutFacesAndReferenceLoopsFail) {
    // This text is well formed and merely holds no mesh, which is why it has its own error code
    // instead of D3DXERR_INVALIDDATA.
    Loaded empty = Load("xof 0302txt 0032\nFrame F { }\n");
    EXPECT_EQ(empty.result, D3DXERR_LOADEDMESHHASNODATA);
    // Each frame names the next one twice: the work would double with every level.
    std::string text = "xof 0302txt 0032\n";
    // Forty levels of doubling would reach the mesh in F40 2^40 times, about 1.1 * 10^12, from a
    // text of only 42 lines. The chain has no cycle, so detecting loops alone would not stop it;
    // the loader has to limit the number of objects it visits.
    for (int i = 0; i < 40; ++i) {
        text += "Frame F" + std::to_string(i) + " { {F" + std::to_string(i + 1) + "} {F" +
                std::to_string(i + 1) + "} }\n";
    }
    text += "Frame F40 { Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; } }\n";
    Loaded loop = Load(text);
    EXPECT_EQ(loop.result, D3DXERR_INVALIDDATA);
    EXPECT_NE(loop.error.text.find("too many objects"), std::string::npos) << loop.error.text;
    // A real cycle: following the reference leads back to the same frame, so the load must end
    // with an error and not recurse without end.
    Loaded self = Load("xof 0302txt 0032\nFrame Me { {Me} }\n");
    EXPECT_EQ(self.result, D3DXERR_INVALIDDATA) << self.error.text;
}

TEST_F(D3DXMeshLoadTest, ADocumentReadOnceLoadsAsTheFileDoes) {
    const testsupport::TempDir dir;
    const struct {
        const char* name;
        // Two texts load and two fail, so the comparison covers error results as well as meshes.
        std::string text;
    } cases[] = {
        {"quad", std::string(kQuadInFrame)},
        {"cube", std::string(kCubeExporterA)},
        {"no faces", "xof 0302txt 0032\nFrame F { }\n"},
        {"bad index", "xof 0302txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,7;; }\n"},
    };
    for (const auto& c : cases) {
        const std::string path = (dir / "mesh.x").string();
        // The same path is overwritten for each case, so both loads of a case have to finish
        // before the next one starts.
        testsupport::WriteFile(path, c.text);
        Loaded byFile;
        byFile.result =
            D3DXLoadMeshFromX(path, D3DXMESH_SYSTEMMEM, *device, &byFile.adjacency, &byFile.materials,
                              nullptr, &byFile.materialCount, byFile.mesh, &byFile.error);
        XFileDocument doc;
        XFileError readError;
        // Parsing has to succeed for the failing cases too: a missing mesh or a bad vertex index
        // only shows when the mesh is built from the document.
        ASSERT_EQ(doc.LoadFile(path, &readError), S_OK) << c.name << ": " << readError.text;
        Loaded byDocument;
        byDocument.result = D3DXLoadMeshFromXDocument(
            doc, path, D3DXMESH_SYSTEMMEM, *device, &byDocument.adjacency, &byDocument.materials, nullptr,
            &byDocument.materialCount, byDocument.mesh, &byDocument.error);
        EXPECT_EQ(byDocument.result, byFile.result) << c.name;
        EXPECT_EQ(byDocument.error.text, byFile.error.text) << c.name;
        EXPECT_EQ(byDocument.error.line, byFile.error.line) << c.name;
        EXPECT_EQ(byDocument.adjacency, byFile.adjacency) << c.name;
        EXPECT_EQ(byDocument.materialCount, byFile.materialCount) << c.name;
        // Once both sides agree on having a mesh, testing one pointer below is enough to
        // dereference both.
        ASSERT_EQ(byDocument.mesh != nullptr, byFile.mesh != nullptr) << c.name;
        if (byFile.mesh) {
            EXPECT_EQ(Element(*byDocument.mesh, D3DDECLUSAGE_POSITION),
                      Element(*byFile.mesh, D3DDECLUSAGE_POSITION))
                << c.name;
            EXPECT_EQ(Attributes(*byDocument.mesh), Attributes(*byFile.mesh)) << c.name;
        }
    }
}

TEST_F(D3DXMeshLoadTest, AttributeSortBuildsTheTableAndSubsetsDrawTheirRanges) {
    const char* text =
        "xof 0302txt 0032\nMesh { 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;; 3; 3;0,1,2;, 3;0,2,3;, 3;1,2,3;;"
        " MeshMaterialList { 2; 3; 1,0,1;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }"
        " Material { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; } } }";
    Loaded loaded = Load(text);
    ASSERT_EQ(loaded.result, S_OK) << loaded.error.text;
    D3DXMesh& mesh = *loaded.mesh;
    std::vector<std::uint32_t> adjacencyOut;
    std::vector<std::uint32_t> faceRemap;
    // Faces are ordered by attribute and keep their order within one. Attributes 1, 0, 1 put old
    // face 1 first, followed by old faces 0 and 2. The remap therefore reads {1, 0, 2}, giving the
    // old face for each new position.
    ASSERT_EQ(mesh.OptimizeInplace(D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE, loaded.adjacency.data(),
                                   &adjacencyOut, &faceRemap, nullptr),
              D3D_OK);
    EXPECT_EQ(faceRemap, (std::vector<std::uint32_t>{1, 0, 2}));
    EXPECT_EQ(Attributes(mesh), (std::vector<std::uint32_t>{0, 1, 1}));
    ASSERT_EQ(mesh.AttributeTable().size(), 2u);
    // Attribute 1 covers new faces 1 and 2, so its range starts at face 1 and has 2 faces.
    EXPECT_EQ(mesh.AttributeTable()[1].FaceStart, 1u);
    EXPECT_EQ(mesh.AttributeTable()[1].FaceCount, 2u);
    // The new face 0 (old face 1) borders the old face 0, now face 1.
    EXPECT_EQ(std::count(adjacencyOut.begin(), adjacencyOut.begin() + 3, 1u), 1);

    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // Drops the calls recorded while loading and sorting, so the counts below belong to the two
    // DrawSubset calls alone.
    backend.log().Clear();
    EXPECT_EQ(mesh.DrawSubset(1), D3D_OK);
    EXPECT_EQ(mesh.DrawSubset(7), D3D_OK) << "an attribute without faces draws nothing";
    const auto draws = backend.log().Of<DrawIndexedPrimitiveCall>();
    ASSERT_EQ(draws.size(), 1u);
    // The draw starts at an index, not a face: FaceStart 1 times 3 indices for each face is 3.
    EXPECT_EQ(draws[0].startIndex, 3u);
    EXPECT_EQ(draws[0].primitiveCount, 2u);
    const auto formats = backend.log().Of<SetFVFCall>();
    ASSERT_FALSE(formats.empty());
    EXPECT_EQ(formats[0].fvf, D3DFVF_XYZ);
}

TEST_F(D3DXMeshLoadTest, ClonesConvertLayoutsAndSemanticsCanBeRetyped) {
    Loaded quad = Load(kQuadInFrame);
    ASSERT_EQ(quad.result, S_OK);
    // Offsets add up without gaps: 16 for position, 12 for normal, 12 for tangent and 8 for
    // texture coordinates make the 48 bytes expected below. The source has a three float position
    // and no tangent, so cloning has to widen one element and fill in another.
    const D3DVERTEXELEMENT9 tangentLayout[] = {
        {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
        {0, 16, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
        {0, 28, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},
        {0, 40, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END(),
    };
    std::shared_ptr<D3DXMesh> clone;
    ASSERT_EQ(quad.mesh->CloneMesh(D3DXMESH_MANAGED, tangentLayout, *device, clone), D3D_OK);
    EXPECT_EQ(clone->GetNumBytesPerVertex(), 48u);
    EXPECT_EQ(clone->GetFVF(), 0u) << "a tangent has no flexible format";
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(meshdetail::ReadVertices(*clone, bytes));
    float first[12];
    // Twelve floats cover exactly one 48 byte vertex, and an index is the byte offset divided by
    // 4: position at 0, normal at 4, tangent at 7, texture coordinates at 10.
    std::memcpy(first, bytes.data(), sizeof first);
    EXPECT_EQ(first[0], 10.0f);
    EXPECT_EQ(first[3], 1.0f) << "a widened position gets w = 1";
    EXPECT_EQ(first[6], -1.0f) << "normal z";
    EXPECT_EQ(first[7], 0.0f) << "tangent not in the source: zero";
    EXPECT_EQ(first[11], 1.0f) << "texture v";

    // D3DX_DEFAULT in the binormal place asks for no binormal output, which this layout has no
    // element for.
    ASSERT_EQ(D3DXComputeTangent(*clone, 0, 0, D3DX_DEFAULT, true, nullptr), D3D_OK);
    // bytes is a copy taken before the tangents were computed, so it has to be read again to see
    // them.
    ASSERT_TRUE(meshdetail::ReadVertices(*clone, bytes));
    std::memcpy(first, bytes.data(), sizeof first);
    EXPECT_NEAR(first[7], 1.0f, 1e-5f) << "u grows along +x";

    D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
    ASSERT_EQ(quad.mesh->GetDeclaration(decl), D3D_OK);
    // Element 2 is the texture coordinate. Making it four floats would grow it from 8 to 16 bytes
    // and the vertex from 32 to 40, which relabelling cannot do because it does not move data;
    // CloneMesh is the way to change the layout.
    decl[2].Type = D3DDECLTYPE_FLOAT4;
    EXPECT_EQ(quad.mesh->UpdateSemantics(decl), D3DERR_INVALIDCALL) << "the vertex size may not change";
}

}  // namespace
}  // namespace platform
