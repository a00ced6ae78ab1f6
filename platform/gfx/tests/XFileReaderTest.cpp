/*
 * Pins down what XFileDocument makes of .x text: which headers it accepts, the tree of objects it
 * builds, how references find their targets, and which line and message a failure reports. Tests
 * parse the shared fixture texts or short ones written in place, then walk from Objects() or
 * FindByName() through Children() down to the values. Table tests use a new document per case, and
 * SCOPED_TRACE names the case that failed.
 */
#include "platform/gfx/XFileReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/tests/XFileFixtures.h"

namespace platform {
namespace {

using namespace platform::testing;

// Flattens the object's own numbers in file order, leaving out strings and the numbers of child
// objects. Tests compare the doubles exactly, which works because the expected values are small
// whole numbers.
std::vector<double> Numbers(const XFileData& object) {
    std::vector<double> out;
    for (const XFileValue& v : object.Values()) {
        if (v.kind == XFileValue::Kind::Number) {
            out.push_back(v.number);
        }
    }
    return out;
}

struct HeaderCase {
    const char* header;
    HRESULT result;
    const char* textPart;
};

TEST(XFileReaderTest, HeadersAreCheckedAndOtherFormatsRefusedByName) {
    const HeaderCase cases[] = {
        {"xof 0302txt 0032", S_OK, ""},
        {"xof 0303txt 0064", S_OK, ""},
        {"xof 0303bin 0032", D3DXFERR_BADFILETYPE, "binary"},
        {"xof 0303tzip0032", D3DXFERR_BADFILETYPE, "compressed .x files are not supported (format \"tzip\")"},
        {"xof 0303bzip0032", D3DXFERR_BADFILETYPE, "compressed .x files are not supported (format \"bzip\")"},
        {"xof 0201txt 0032", D3DXFERR_BADFILEVERSION, "0201"},
        {"xof 0302txt 0016", D3DXFERR_BADFILEFLOATSIZE, "0016"},
        {"xyz 0302txt 0032", D3DXFERR_BADFILETYPE, "xof"},
        {"xof 03", D3DXFERR_BADFILETYPE, "xof"},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.header);
        XFileDocument doc;
        XFileError error;
        const std::string header = c.header;
        // All headers in the table except "xof 03" have 16 characters and get a Header object
        // behind them, so the last check can tell an accepted file, which has an object, from a
        // refused one, which must have none.
        const std::string body = header.size() == 16 ? "\nHeader { 1; 0; 1; }\n" : "";
        EXPECT_EQ(doc.Parse(header + body, &error), c.result);
        EXPECT_NE(error.text.find(c.textPart), std::string::npos) << error.text;
        EXPECT_EQ(doc.Objects().empty(), c.result != S_OK);
    }
    XFileDocument doc;
    // A header with no objects behind it is still a valid file. The float size comes from its last
    // four digits, so 0064 gives 64.
    ASSERT_EQ(doc.Parse("xof 0303txt 0064\n"), S_OK);
    EXPECT_EQ(doc.FloatSize(), 64);
}

TEST(XFileReaderTest, ObjectsKeepNamesGuidsValuesAndChildrenWithTemplatesSkipped) {
    XFileDocument doc;
    XFileError error;
    ASSERT_EQ(doc.Parse(kQuadInFrame, &error), S_OK) << error.text;
    EXPECT_EQ(doc.DeclaredTemplates(), (std::vector<std::string>{"Vector", "FrameTransformMatrix"}));
    ASSERT_EQ(doc.Objects().size(), 1u);
    const XFileData& frame = *doc.Objects()[0];
    EXPECT_EQ(frame.TemplateName(), "Frame");
    EXPECT_EQ(frame.GetName(), "Plate");
    // The text never declares a Frame template, yet the object carries the standard id: built-in
    // templates work without a declaration.
    EXPECT_TRUE(frame.TemplateId() == TID_D3DRMFrame);
    // Lines count from 1 at the xof line; the two templates and the blank lines after them fill 2
    // to 13.
    EXPECT_EQ(frame.Line(), 14);
    ASSERT_EQ(frame.Children().size(), 2u);
    D3DXMATRIX m;
    ASSERT_TRUE(frame.Children()[0].target->ReadMatrix(m));
    // The sixteen numbers fill the matrix row by row, so m[3][0] is the thirteenth, the x
    // translation.
    EXPECT_EQ(m.m[3][0], 10.0f);

    const XFileData& mesh = *frame.Children()[1].object;
    EXPECT_EQ(mesh.GetName(), "PlateMesh");
    // One vertex count, 4 x 3 coordinates, one face count and the face "4; 0, 1, 2, 3" make 19
    // numbers. Those of the normals, texture coordinates and materials stay with the child
    // objects.
    EXPECT_EQ(Numbers(mesh), (std::vector<double>{4, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 4, 0, 1, 2, 3}));
    const XFileData* bricks = doc.FindByName("Bricks");
    ASSERT_NE(bricks, nullptr);
    const XFileData& texture = *bricks->Children()[0].object;
    EXPECT_TRUE(texture.TemplateId() == TID_D3DRMTextureFilename);
    ASSERT_EQ(texture.Values().size(), 1u);
    EXPECT_EQ(texture.Values()[0].kind, XFileValue::Kind::String);
    EXPECT_EQ(texture.Strings()[0], "wall.jpg");
}

TEST(XFileReaderTest, ReferencesResolveByNameAndByGuidAndUnknownObjectsAreKept) {
    XFileDocument doc;
    XFileError error;
    ASSERT_EQ(doc.Parse(kCubeExporterA, &error), S_OK) << error.text;
    EXPECT_EQ(doc.FloatSize(), 64);
    const XFileData* red = doc.FindByName("Red");
    ASSERT_NE(red, nullptr);
    ASSERT_TRUE(red->HasId());
    EXPECT_EQ(FormatGuid(red->GetId()), "{11111111-2222-3333-4444-555555555555}");

    const XFileData* box = doc.FindByName("Box");
    ASSERT_NE(box, nullptr);
    // Box holds its matrix and then the mesh; the mesh holds its normals and then the material
    // list, hence index 1 twice.
    const XFileData& list = *box->Children()[1].object->Children()[1].object;
    ASSERT_TRUE(list.TemplateId() == TID_D3DRMMeshMaterialList);
    ASSERT_EQ(list.Children().size(), 2u);
    EXPECT_TRUE(list.Children()[0].IsReference());
    EXPECT_TRUE(list.Children()[0].referenceHasId);
    EXPECT_EQ(list.Children()[0].target, red);
    EXPECT_EQ(list.Children()[1].referenceName, "Blue");
    EXPECT_EQ(list.Children()[1].target, doc.FindByName("Blue"));

    // Parsing again replaces the earlier objects, so red, box and list are not used past this
    // point.
    ASSERT_EQ(doc.Parse(kTriangleExporterB, &error), S_OK) << error.text;
    const XFileData& wedge = *doc.Objects()[0];
    const XFileData& extras = *wedge.Children()[1].object;
    EXPECT_EQ(extras.TemplateName(), "VendorExtras");
    EXPECT_TRUE(extras.TemplateId() == GUID{}) << "a template nobody declared has no GUID";

    // An unresolved name is not a parse error: the reference stays in the child list, so callers
    // have to check target before following it.
    ASSERT_EQ(doc.Parse("xof 0302txt 0032\nMaterial M { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; { Missing } }\n"), S_OK);
    EXPECT_EQ(doc.Objects()[0]->Children()[0].target, nullptr) << "a reference to nothing has no target";
}

TEST(XFileReaderTest, SeparatorStylesGiveTheSameValues) {
    // Each text must yield the count 3 and then 1 to 9, whether values are split by commas,
    // semicolons, both or just spaces, and however a number is spelled: ".6e1" is 6 and "9." is 9.
    const char* styles[] = {
        "xof 0302txt 0032\nV { 3; 1.0; 2.0; 3.0;, 4.0; 5.0; 6.0;, 7.0; 8.0; 9.0;; }",
        "xof 0302txt 0032\nV { 3;\n1.0;2.0;3.0;,\n4.0;5.0;6.0;,\n7.0;8.0;9.0;; }",
        "xof 0302txt 0032\nV{3;1,2,3,4,5,6,7,8,9;}",
        "xof 0302txt 0032\nV {\n 3,\n 1.0 2.0 3.0 , 4e0 5.0E+0 .6e1 ;\n 7 8.000 9. ,; }",
        "xof 0302txt 0032\n// comment\nV { # inline\n 3; 1;2;3;,4;5;6;,7;8;9;;\n} // after",
    };
    for (const char* text : styles) {
        SCOPED_TRACE(text);
        XFileDocument doc;
        XFileError error;
        ASSERT_EQ(doc.Parse(text, &error), S_OK) << error.text;
        EXPECT_EQ(Numbers(*doc.Objects()[0]), (std::vector<double>{3, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    }
}

struct BadText {
    const char* text;
    int line;
    const char* textPart;
};

TEST(XFileReaderTest, BadTextFailsWithItsLine) {
    const BadText cases[] = {
        {"xof 0302txt 0032\nFrame A {\n  1;\n", 2, "Frame is not closed"},
        {"xof 0302txt 0032\nFrame A {\n  1; @\n}\n", 3, "unexpected character '@'"},
        {"xof 0302txt 0032\nFrame A {\n\n  1.2.3;\n}\n", 4, "bad number"},
        {"xof 0302txt 0032\nFrame A {\n  \"open\n}\n", 3, "unterminated string"},
        {"xof 0302txt 0032\ntemplate T {\n <1-2>\n", 2, "not closed"},
        {"xof 0302txt 0032\nFrame A <zz> {\n}\n", 2, "bad GUID"},
        {"xof 0302txt 0032\nFrame A {\n { }\n}\n", 3, "bad reference"},
        {"xof 0302txt 0032\n}\n", 2, "expected a template or a data object"},
        {"xof 0302txt 0032\nFrame A B C {\n}\n", 2, "expected '{'"},
        {"xof 0302txt 0032\nV { 1e999; }\n", 2, "out of range"},
    };
    for (const BadText& c : cases) {
        SCOPED_TRACE(c.text);
        XFileDocument doc;
        XFileError error;
        EXPECT_EQ(doc.Parse(c.text, &error), D3DXFERR_PARSEERROR);
        EXPECT_EQ(error.line, c.line);
        EXPECT_NE(error.text.find("line " + std::to_string(c.line)), std::string::npos) << error.text;
        EXPECT_NE(error.text.find(c.textPart), std::string::npos) << error.text;
        // Nothing read before the error is kept, not even a Frame that had already been opened.
        EXPECT_TRUE(doc.Objects().empty());
    }
}

TEST(XFileReaderTest, NestingDeeperThanTheLimitIsRefused) {
    std::string text = "xof 0302txt 0032\n";
    // The <= makes kMaxDepth + 1 nested frames, one more than the constant. The second loop closes
    // them all, so depth is the only thing wrong with the text.
    for (int i = 0; i <= XFileDocument::kMaxDepth; ++i) {
        text += "Frame {\n";
    }
    for (int i = 0; i <= XFileDocument::kMaxDepth; ++i) {
        text += "}\n";
    }
    XFileDocument doc;
    XFileError error;
    EXPECT_EQ(doc.Parse(text, &error), D3DXFERR_PARSEERROR);
    EXPECT_NE(error.text.find("nested too deeply"), std::string::npos);
}

TEST(XFileReaderTest, MissingFileIsReportedWithItsPath) {
    XFileDocument doc;
    XFileError error;
    EXPECT_EQ(doc.LoadFile("no/such/file.x", &error), D3DXFERR_FILENOTFOUND);
    EXPECT_NE(error.text.find("no/such/file.x"), std::string::npos);
}

}  // namespace
}  // namespace platform
