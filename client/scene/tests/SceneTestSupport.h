#pragma once

// Writers of the small .x files and effects the scene tests load, and a
// display on the recording device with the built-in effects in place.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "client/display/DisplaySystem.h"
#include "client/display/EffectMaterialManager.h"
#include "client/display/tests/DisplayTestSupport.h"

namespace scenetest {

// One material of a fixture mesh: a texture file name (empty: none) and a colour.
struct FixtureMaterial {
    std::string texture;
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
};

// A text .x file with one frame holding one mesh: a unit quad per material
// (quad i at x = 2i, material i), with normals and texture coordinates. A
// `shift` moves every vertex, so the bounding sphere can lie off the origin.
inline std::string QuadsX(const std::vector<FixtureMaterial>& materials, float shift = 0.0f,
                          const std::string& frame = "Body") {
    std::ostringstream x;
    const std::size_t quads = materials.empty() ? 1 : materials.size();
    x << "xof 0303txt 0032\n// a fixture written by the scene tests\n";
    x << "Frame " << frame << " {\n FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n";
    x << " Mesh {\n  " << quads * 4 << ";\n";
    for (std::size_t q = 0; q < quads; ++q) {
        const float left = static_cast<float>(q) * 2.0f + shift;
        const float corners[4][2] = {
            {left, shift}, {left + 1.0f, shift}, {left + 1.0f, shift + 1.0f}, {left, shift + 1.0f}};
        for (int c = 0; c < 4; ++c) {
            x << "  " << corners[c][0] << ";" << corners[c][1] << ";0;"
              << (q + 1 == quads && c == 3 ? ";" : ",") << "\n";
        }
    }
    x << "  " << quads * 2 << ";\n";
    for (std::size_t q = 0; q < quads; ++q) {
        const std::size_t v = q * 4;
        x << "  3;" << v << "," << v + 1 << "," << v + 2 << ";,\n";
        x << "  3;" << v << "," << v + 2 << "," << v + 3 << ";" << (q + 1 == quads ? ";" : ",") << "\n";
    }
    if (!materials.empty()) {
        x << "  MeshMaterialList {\n   " << materials.size() << ";\n   " << quads * 2 << ";\n";
        for (std::size_t f = 0; f < quads * 2; ++f) {
            x << "   " << f / 2 << (f + 1 == quads * 2 ? ";;\n" : ",\n");
        }
        for (const FixtureMaterial& m : materials) {
            x << "   Material {\n    " << m.r << ";" << m.g << ";" << m.b
              << ";1.0;;\n    20.0;\n    1;1;1;;\n"
              << "    0;0;0;;\n";
            if (!m.texture.empty()) {
                x << "    TextureFilename { \"" << m.texture << "\"; }\n";
            }
            x << "   }\n";
        }
        x << "  }\n";
    }
    x << "  MeshNormals {\n   1;\n   0;0;-1;;\n   " << quads * 2 << ";\n";
    for (std::size_t f = 0; f < quads * 2; ++f) {
        x << "   3;0,0,0;" << (f + 1 == quads * 2 ? ";" : ",") << "\n";
    }
    x << "  }\n  MeshTextureCoords {\n   " << quads * 4 << ";\n";
    for (std::size_t q = 0; q < quads; ++q) {
        x << "   0;0;,\n   1;0;,\n   1;1;,\n   0;1;" << (q + 1 == quads ? ";" : ",") << "\n";
    }
    x << "  }\n }\n}\n";
    return x.str();
}

// An effect that validates on the recording device: matrices, a texture and
// one technique of that name with a fixed-function pass.
inline std::string PlainEffect(const std::string& technique) {
    return "float4x4 W : World; float4x4 V : View; float4x4 P : Projection;\n"
           "texture T0 : EffectTexture0;\n"
           "technique " +
           technique + " { pass P0 { Lighting = FALSE; } }\n";
}

// A display on the recording device whose working folder holds the
// built-in effects 0..10.
class SceneFixture : public displaytest::DisplayFixture {
public:
    SceneFixture() {
        for (int n = 0; n <= 10; ++n) {
            WriteEffect(BuiltInName(n), PlainEffect("TNoShader"));
        }
    }

    static std::string BuiltInName(int n) { return "BuiltIn" + std::to_string(n) + ".fx"; }
    void WriteEffect(const std::string& name, const std::string& text) {
        testsupport::WriteFile(folder() / "assets/effects" / name, text);
    }
    // Writes a file under the working folder; the path comes back.
    std::string Write(const std::string& relative, const std::string& bytes) {
        testsupport::WriteFile(folder() / relative, bytes);
        return (folder() / relative).string();
    }
    std::string Png(const std::string& relative, std::uint32_t argb = 0xFF336699u) {
        return Write(relative, displaytest::PngBytes(4, 4, argb));
    }
    // The folder a level's texture names are put after.
    std::string TexturePath() const { return (folder() / "tex").string() + "/"; }

    // Starts the display; `builtIns` lists the built-in effects to load.
    void StartDisplay(const std::vector<int>& builtIns = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) {
        display.reset();
        display = Make();
        ASSERT_FALSE(display->NotInitialised()) << display->FailureText();
        for (int n : builtIns) {
            const std::string path = "Assets\\Effects\\" + BuiltInName(n);
            ASSERT_TRUE(client::TheEffectMaterialManager()->LoadBuiltIn(n, path.c_str())) << n;
        }
        log.Take();
    }

    std::unique_ptr<client::DisplaySystem> display;
};

}  // namespace scenetest
