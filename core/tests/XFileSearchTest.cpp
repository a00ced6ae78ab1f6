/*
 * Parses small text X files from strings and checks two things: which matrix the search picks, and
 * how children are listed. The table cases carry different x translations, so the number FoundX
 * returns tells which matrix won, or -1 when the search gave null. The second test steps through a
 * frame's children with a cursor and compares pointers with the document's own objects.
 */
#include "core/XFileSearch.h"

#include <gtest/gtest.h>

#include <string>

namespace core {
namespace {

using platform::XFileData;
using platform::XFileDocument;

// The placeholder is the thirteenth of sixteen values, so row 3, column 0, which FoundX reads back
// as m[3][0].
constexpr const char* kMatrix = "FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, %d,0,0,1;; }";

std::string Matrix(int x) {
    char text[128];
    std::snprintf(text, sizeof text, kMatrix, x);
    return text;
}

// The x translation of the matrix found beneath the named top-level object; -1 for none.
int FoundX(const std::string& body, const char* object) {
    XFileDocument doc;
    platform::XFileError error;
    EXPECT_EQ(doc.Parse("xof 0302txt 0032\n" + body, &error), platform::S_OK) << error.text;
    // A null start gives a null result, as the last check of the first test asserts, so -1 alone
    // does not tell a missing start object from a search that found nothing.
    const XFileData* found = FindFrameTransformMatrix(doc.FindByName(object));
    if (found == nullptr) {
        return -1;
    }
    platform::D3DXMATRIX m;
    EXPECT_TRUE(found->ReadMatrix(m));
    return static_cast<int>(m.m[3][0]);
}

struct SearchCase {
    const char* what;
    std::string body;
    // An empty start selects the branch that begins at the first top-level object, because the
    // bare matrix has no name to look up; x is not read in that case.
    const char* start;
    int x;
};

TEST(XFileSearchTest, FindsTheFirstMatrixThroughFramesMeshesAndMaterialLists) {
    const std::string mesh = "Mesh M { 1; 0;0;0;; 0;; }";
    const SearchCase cases[] = {
        {"the object itself", Matrix(3), "", -1},
        {"a frame's own matrix", "Frame F { " + Matrix(1) + " }", "F", 1},
        {"a mesh without a matrix first, the matrix second",
         "Frame F { Mesh M { 1; 0;0;0;; 0;; } " + Matrix(2) + " }", "F", 2},
        {"depth first: a nested frame's matrix before a later sibling's",
         "Frame F { Frame G { " + Matrix(4) + " } " + Matrix(5) + " }", "F", 4},
        {"inside a mesh's material list",
         "Mesh M { 1; 0;0;0;; 0;; MeshMaterialList { 0; 0;; " + Matrix(6) + " } }", "M", 6},
        {"not inside an animation set", "AnimationSet A { " + Matrix(7) + " }", "A", -1},
        {"not through another template", "Frame F { Animation A { " + Matrix(8) + " } }", "F", -1},
        {"a reference to a frame is followed", "Frame G { " + Matrix(9) + " } Frame F { {G} }", "F", 9},
        {"a reference to nothing ends the search", "Frame F { {Nobody} " + Matrix(10) + " }", "F", -1},
        {"a frame naming itself ends", "Frame F { {F} }", "F", -1},
        {"nothing at all", "Frame F { " + mesh + " }", "F", -1},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.start[0] == '\0') {
            XFileDocument doc;
            ASSERT_EQ(doc.Parse("xof 0302txt 0032\n" + c.body), platform::S_OK);
            // The search must hand back the very object it was given, so pointers are compared
            // rather than translations.
            EXPECT_EQ(FindFrameTransformMatrix(doc.Objects()[0].get()), doc.Objects()[0].get());
            continue;
        }
        EXPECT_EQ(FoundX(c.body, c.start), c.x);
    }
    EXPECT_EQ(FindFrameTransformMatrix(nullptr), nullptr);
}

TEST(XFileSearchTest, ChildrenComeAsDataObjectsWithReferencesResolved) {
    XFileDocument doc;
    ASSERT_EQ(doc.Parse("xof 0302txt 0032\nMaterial Red { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; }\n"
                        "Frame F { {Red} Frame G { } {Missing} Frame H { } }\n"),
              platform::S_OK);
    const XFileData& frame = *doc.FindByName("F");
    std::size_t cursor = 0;
    EXPECT_EQ(GetNextChildData(frame, cursor), doc.FindByName("Red"));
    EXPECT_EQ(GetNextChildData(frame, cursor), doc.FindByName("G"));
    // A null does not always mean the end: the unresolved reference still uses up its place,
    // moving the cursor from 2 to 3, which is why the next call yields H.
    EXPECT_EQ(GetNextChildData(frame, cursor), nullptr) << "a reference to nothing is neither";
    EXPECT_EQ(GetNextChildData(frame, cursor), doc.FindByName("H"));
    EXPECT_EQ(GetNextChildData(frame, cursor), nullptr);
    // The call that ran off the end left the cursor at the child count, four, so a caller can tell
    // the end from an unresolved reference by the cursor.
    EXPECT_EQ(cursor, 4u);
}

}  // namespace
}  // namespace core
