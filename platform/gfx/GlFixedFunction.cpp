/*
 * Turns Direct3D 9 fixed-function state into inputs for a GLSL program. Upload writes the uniform
 * groups selected by a dirty mask into whichever program is in use, so the shader must be bound
 * first. VariantKey reduces the same state to a compact key, and VariantConstants writes such a
 * key out as lines of name and GLSL value. Fog modes, the alpha test and several stage fields are
 * derived in both Upload and VariantKey and have to change together. Matrices keep Direct3D's row
 * storage and reach GL untransposed.
 */
#include "platform/gfx/GlFixedFunction.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstring>

namespace platform {

namespace {

// Writes the diagonal alone; the other twelve entries have to come zeroed from D3DMATRIX's own
// initialisation.
D3DMATRIX Identity() {
    D3DMATRIX m;
    for (int i = 0; i < 4; ++i) {
        m.m[i][i] = 1.0f;
    }
    return m;
}

// a * b in Direct3D's row-vector sense: a applied first.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX out;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a.m[row][k] * b.m[k][column];
            }
            out.m[row][column] = sum;
        }
    }
    return out;
}

// The inverse transpose of the upper 3x3 block, row by row: what normals are
// multiplied by. A singular block leaves the block itself.
std::array<float, 9> NormalMatrix(const D3DMATRIX& m) {
    // Cofactors divided by the determinant are the inverse transpose. For a scale of 2 along x the
    // cofactor diagonal is 1, 2, 2 and the determinant 2, giving 0.5, 1, 1, which keeps normals
    // perpendicular to the stretched surface.
    const auto a = [&](int r, int c) { return m.m[r][c]; };
    std::array<float, 9> cofactors = {
        a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1), a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2),
        a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0), a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2),
        a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0), a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1),
        a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1), a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2),
        a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0),
    };
    const float determinant = a(0, 0) * cofactors[0] + a(0, 1) * cofactors[1] + a(0, 2) * cofactors[2];
    // A zero scale on an axis lands here; dividing would fill the result with infinities or NaNs.
    if (determinant == 0.0f || !std::isfinite(determinant)) {
        return {a(0, 0), a(0, 1), a(0, 2), a(1, 0), a(1, 1), a(1, 2), a(2, 0), a(2, 1), a(2, 2)};
    }
    for (float& value : cofactors) {
        value /= determinant;
    }
    return cofactors;
}

// Row vector times matrix, with row 3 as the translation: under a move by (0, 0, 5) the point (1,
// 2, 3) becomes (1, 2, 8). No w is computed, so m must be affine.
void TransformPoint(const D3DVECTOR& p, const D3DMATRIX& m, float out[3]) {
    for (int c = 0; c < 3; ++c) {
        out[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + m.m[3][c];
    }
}

// Leaves out row 3, since a direction does not shift with the origin, and normalises so that
// scaling in m does not change its length. A zero vector stays zero instead of being divided by 0.
void TransformDirection(const D3DVECTOR& d, const D3DMATRIX& m, float out[3]) {
    for (int c = 0; c < 3; ++c) {
        out[c] = d.x * m.m[0][c] + d.y * m.m[1][c] + d.z * m.m[2][c];
    }
    const float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    if (length > 0.0f) {
        for (int c = 0; c < 3; ++c) {
            out[c] /= length;
        }
    }
}

// Unpacks 0xAARRGGBB into RGBA order: 0x80FF0000 gives 1, 0, 0, 0.502.
void ColourOf(D3DCOLOR colour, float out[4]) {
    out[0] = static_cast<float>((colour >> 16) & 0xFFu) / 255.0f;
    out[1] = static_cast<float>((colour >> 8) & 0xFFu) / 255.0f;
    out[2] = static_cast<float>(colour & 0xFFu) / 255.0f;
    out[3] = static_cast<float>(colour >> 24) / 255.0f;
}

void UniformColour(GLint location, const D3DCOLORVALUE& c) {
    glUniform4f(location, c.r, c.g, c.b, c.a);
}

void UniformMatrix(GLint location, const D3DMATRIX& m) {
    // Rows go in as GL columns, so `M * v` in the shader is Direct3D's v * M.
    glUniformMatrix4fv(location, 1, GL_FALSE, &m.m[0][0]);
}

GLint Flag(std::uint32_t value) {
    return value != 0 ? 1 : 0;
}

}  // namespace

// A transform that was not set reads as identity, so callers need no check of their own.
D3DMATRIX GlDeviceState::Transform(std::uint32_t state) const {
    const auto it = transforms.find(state);
    return it != transforms.end() ? it->second : Identity();
}

// The first disabled stage ends the cascade: with stages 0, 1 and 3 enabled and 2 disabled, the
// count is 2. The bound is tested first, so a full cascade does not read past the array.
std::uint32_t GlDeviceState::ActiveStages() const {
    std::uint32_t count = 0;
    while (count < kMaxTextureStages && stage[count][D3DTSS_COLOROP] != D3DTOP_DISABLE) {
        ++count;
    }
    return count;
}

// Uniform values belong to a program, so one that has not been fed yet needs the bits of all
// groups, not just of what changed since the last draw. Groups overlap: a transform change also
// rewrites the lights and the stages, which carry data taken from matrices. cubeStages holds one
// bit per texture stage.
void GlFixedFunction::Upload(const GlShader& shader, const GlDeviceState& state, const GlVertexLayout& layout,
                             std::uint32_t cubeStages, bool zeroToOneDepth, std::uint32_t dirty) {
    const auto& rs = state.render;
    if (dirty & (kGlDirtyTransforms | kGlDirtyViewport)) {
        const D3DMATRIX worldView = Multiply(state.Transform(D3DTS_WORLD), state.Transform(D3DTS_VIEW));
        UniformMatrix(shader[GlUniform::WorldView], worldView);
        UniformMatrix(shader[GlUniform::Projection], state.Transform(D3DTS_PROJECTION));
        const std::array<float, 9> normal = NormalMatrix(worldView);
        glUniformMatrix3fv(shader[GlUniform::NormalMatrix], 1, GL_FALSE, normal.data());
        const D3DVIEWPORT9& vp = state.viewport;
        glUniform4f(shader[GlUniform::Viewport], static_cast<float>(vp.X), static_cast<float>(vp.Y),
                    static_cast<float>(vp.Width), static_cast<float>(vp.Height));
        glUniform2f(shader[GlUniform::DepthRange], vp.MinZ, vp.MaxZ);
        // 63/64 of a pixel in clip units (two per viewport side): see kCentre in the shader.
        constexpr float kShift = 63.0f / 64.0f;
        // A pixel spans 2 / Width clip units, so the shift is just under half a pixel: at Width
        // 640 it is 0.984375 / 640, about 0.00154, against 0.003125 for a pixel. y is negated
        // because clip space points up while viewport rows run down.
        glUniform2f(shader[GlUniform::PixelOffset], kShift / static_cast<float>(vp.Width),
                    -kShift / static_cast<float>(vp.Height));
        // Written in this group alone, so a changed zeroToOneDepth reaches the program when the
        // transform or viewport bit is set.
        glUniform1i(shader[GlUniform::ZeroToOneDepth], zeroToOneDepth ? 1 : 0);
    }
    // Light positions and directions are sent in view space, so a new view matrix outdates them
    // even if no light changed.
    if (dirty & (kGlDirtyLights | kGlDirtyTransforms)) {
        const D3DMATRIX view = state.Transform(D3DTS_VIEW);
        // Zeroed because the arrays are uploaded whole, including the slots past count.
        GLint types[kGlMaxActiveLights] = {};
        float diffuse[kGlMaxActiveLights][4] = {};
        float specular[kGlMaxActiveLights][4] = {};
        float ambient[kGlMaxActiveLights][4] = {};
        float position[kGlMaxActiveLights][3] = {};
        float direction[kGlMaxActiveLights][3] = {};
        float attenuation[kGlMaxActiveLights][4] = {};
        float spot[kGlMaxActiveLights][3] = {};
        GLint count = 0;
        for (const auto& [index, slot] : state.lights) {
            // Enabled lights beyond the limit are dropped, in the container's order.
            if (!slot.enabled || count == static_cast<GLint>(kGlMaxActiveLights)) {
                continue;
            }
            const D3DLIGHT9& light = slot.light;
            // Enabled lights are packed: indices 0, 3 and 7 fill slots 0, 1 and 2, so the first
            // LightCount slots have no gaps.
            const auto i = static_cast<std::size_t>(count++);
            types[i] = static_cast<GLint>(light.Type);
            const D3DCOLORVALUE* colours[3] = {&light.Diffuse, &light.Specular, &light.Ambient};
            float(*targets[3])[4] = {diffuse, specular, ambient};
            for (int c = 0; c < 3; ++c) {
                targets[c][i][0] = colours[c]->r;
                targets[c][i][1] = colours[c]->g;
                targets[c][i][2] = colours[c]->b;
                targets[c][i][3] = colours[c]->a;
            }
            TransformPoint(light.Position, view, position[i]);
            TransformDirection(light.Direction, view, direction[i]);
            attenuation[i][0] = light.Attenuation0;
            attenuation[i][1] = light.Attenuation1;
            attenuation[i][2] = light.Attenuation2;
            attenuation[i][3] = light.Range;
            // Theta and Phi are full cone angles, hence the halves. A cosine can be compared
            // directly with a dot product: a Phi of 60 degrees becomes cos 30, about 0.866.
            spot[i][0] = std::cos(light.Theta * 0.5f);
            spot[i][1] = std::cos(light.Phi * 0.5f);
            spot[i][2] = light.Falloff;
        }
        glUniform1i(shader[GlUniform::LightCount], count);
        glUniform1iv(shader[GlUniform::LightType], kGlMaxActiveLights, types);
        glUniform4fv(shader[GlUniform::LightDiffuse], kGlMaxActiveLights, &diffuse[0][0]);
        glUniform4fv(shader[GlUniform::LightSpecular], kGlMaxActiveLights, &specular[0][0]);
        glUniform4fv(shader[GlUniform::LightAmbient], kGlMaxActiveLights, &ambient[0][0]);
        glUniform3fv(shader[GlUniform::LightPosition], kGlMaxActiveLights, &position[0][0]);
        glUniform3fv(shader[GlUniform::LightDirection], kGlMaxActiveLights, &direction[0][0]);
        glUniform4fv(shader[GlUniform::LightAttenuation], kGlMaxActiveLights, &attenuation[0][0]);
        glUniform3fv(shader[GlUniform::LightSpot], kGlMaxActiveLights, &spot[0][0]);
    }
    if (dirty & kGlDirtyMaterial) {
        const D3DMATERIAL9& material = state.material;
        UniformColour(shader[GlUniform::MaterialDiffuse], material.Diffuse);
        UniformColour(shader[GlUniform::MaterialAmbient], material.Ambient);
        UniformColour(shader[GlUniform::MaterialSpecular], material.Specular);
        UniformColour(shader[GlUniform::MaterialEmissive], material.Emissive);
        glUniform1f(shader[GlUniform::MaterialPower], material.Power);
    }
    if (dirty & kGlDirtyRender) {
        glUniform1i(shader[GlUniform::Lighting], Flag(rs[D3DRS_LIGHTING]));
        glUniform1i(shader[GlUniform::NormalizeNormals], Flag(rs[D3DRS_NORMALIZENORMALS]));
        glUniform1i(shader[GlUniform::LocalViewer], Flag(rs[D3DRS_LOCALVIEWER]));
        glUniform1i(shader[GlUniform::SpecularEnable], Flag(rs[D3DRS_SPECULARENABLE]));
        // Same render state as SpecularEnable above; of the two, only SpecularAdd has a
        // counterpart in the variant key.
        glUniform1i(shader[GlUniform::SpecularAdd], Flag(rs[D3DRS_SPECULARENABLE]));
        glUniform1i(shader[GlUniform::ColorVertex], Flag(rs[D3DRS_COLORVERTEX]));
        glUniform4i(shader[GlUniform::MaterialSource], static_cast<GLint>(rs[D3DRS_DIFFUSEMATERIALSOURCE]),
                    static_cast<GLint>(rs[D3DRS_SPECULARMATERIALSOURCE]),
                    static_cast<GLint>(rs[D3DRS_AMBIENTMATERIALSOURCE]),
                    static_cast<GLint>(rs[D3DRS_EMISSIVEMATERIALSOURCE]));
        float colour[4];
        // One buffer serves three uniforms, because glUniform copies the data during the call.
        ColourOf(rs[D3DRS_AMBIENT], colour);
        glUniform4fv(shader[GlUniform::Ambient], 1, colour);
        ColourOf(rs[D3DRS_TEXTUREFACTOR], colour);
        glUniform4fv(shader[GlUniform::TextureFactor], 1, colour);
        ColourOf(rs[D3DRS_FOGCOLOR], colour);
        glUniform3fv(shader[GlUniform::FogColour], 1, colour);
        const bool fog = rs[D3DRS_FOGENABLE] != 0;
        // Values above D3DFOG_LINEAR are not fog modes and count as none.
        const auto tableMode =
            static_cast<GLint>(rs[D3DRS_FOGTABLEMODE] <= D3DFOG_LINEAR ? rs[D3DRS_FOGTABLEMODE] : 0);
        const auto vertexMode =
            static_cast<GLint>(rs[D3DRS_FOGVERTEXMODE] <= D3DFOG_LINEAR ? rs[D3DRS_FOGVERTEXMODE] : 0);
        // Table (pixel) fog wins over vertex fog when both are set.
        glUniform1i(shader[GlUniform::FogEnable], fog ? 1 : 0);
        glUniform1i(shader[GlUniform::FogTableMode], fog ? tableMode : 0);
        // With LINEAR (3) in both states, the table mode goes out as 3 and the vertex mode as 0.
        glUniform1i(shader[GlUniform::FogVertexMode], fog && tableMode == 0 ? vertexMode : 0);
        glUniform1i(shader[GlUniform::RangeFog], Flag(rs[D3DRS_RANGEFOGENABLE]));
        // These states hold a float's bit pattern in an integer; a numeric cast would turn 1.0,
        // stored as 0x3F800000, into 1065353216.
        glUniform3f(shader[GlUniform::FogParams], BitsToFloat(rs[D3DRS_FOGSTART]),
                    BitsToFloat(rs[D3DRS_FOGEND]), BitsToFloat(rs[D3DRS_FOGDENSITY]));
        glUniform1f(shader[GlUniform::PointSize], BitsToFloat(rs[D3DRS_POINTSIZE]));
        glUniform1i(shader[GlUniform::FlatShading], rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? 1 : 0);
        // A disabled alpha test is sent as ALWAYS, which passes each pixel, so no separate on/off
        // flag is needed.
        glUniform1i(shader[GlUniform::AlphaFunc], rs[D3DRS_ALPHATESTENABLE] != 0
                                                      ? static_cast<GLint>(rs[D3DRS_ALPHAFUNC])
                                                      : static_cast<GLint>(D3DCMP_ALWAYS));
        // The reference keeps its 0 to 255 scale: 0x80 goes out as 128.0, and higher bits are cut
        // off.
        glUniform1f(shader[GlUniform::AlphaRef], static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFFu));
    }
    if (dirty & kGlDirtyVertex) {
        glUniform1i(shader[GlUniform::Pretransformed], layout.pretransformed ? 1 : 0);
        // A negative layout field marks an element the vertices lack.
        glUniform1i(shader[GlUniform::HasNormal], layout.normal >= 0 ? 1 : 0);
        glUniform1i(shader[GlUniform::HasDiffuse], layout.diffuse >= 0 ? 1 : 0);
        glUniform1i(shader[GlUniform::HasSpecular], layout.specular >= 0 ? 1 : 0);
        glUniform1i(shader[GlUniform::HasPointSize], layout.pointSize >= 0 ? 1 : 0);
        GLint sizes[8];
        for (std::uint32_t set = 0; set < 8; ++set) {
            // Sets the layout lacks are reported as two components, so all eight entries are
            // defined.
            sizes[set] = set < layout.textureSets ? layout.textureComponents[set] : 2;
        }
        glUniform1iv(shader[GlUniform::TexCoordSize], 8, sizes);
    }
    // The transform bit is tested for the texture matrices, which travel with the stage arrays.
    if (dirty & (kGlDirtyStages | kGlDirtyTransforms)) {
        GLint colourStages[kMaxTextureStages][4];
        GLint alphaStages[kMaxTextureStages][4];
        GLint results[kMaxTextureStages];
        GLint sources[kMaxTextureStages];
        GLint generators[kMaxTextureStages];
        GLint transformed[kMaxTextureStages];
        GLint divide[kMaxTextureStages];
        float constants[kMaxTextureStages][4];
        float bump[kMaxTextureStages][4];
        float luminance[kMaxTextureStages][2];
        float matrices[kMaxTextureStages][16];
        for (std::uint32_t i = 0; i < kMaxTextureStages; ++i) {
            const auto& st = state.stage[i];
            // Operation first, then arguments 1, 2 and 0. VariantKey packs the same order, and the
            // two must agree.
            colourStages[i][0] = static_cast<GLint>(st[D3DTSS_COLOROP]);
            colourStages[i][1] = static_cast<GLint>(st[D3DTSS_COLORARG1]);
            colourStages[i][2] = static_cast<GLint>(st[D3DTSS_COLORARG2]);
            colourStages[i][3] = static_cast<GLint>(st[D3DTSS_COLORARG0]);
            alphaStages[i][0] = static_cast<GLint>(st[D3DTSS_ALPHAOP]);
            alphaStages[i][1] = static_cast<GLint>(st[D3DTSS_ALPHAARG1]);
            alphaStages[i][2] = static_cast<GLint>(st[D3DTSS_ALPHAARG2]);
            alphaStages[i][3] = static_cast<GLint>(st[D3DTSS_ALPHAARG0]);
            // The mask strips the modifier bits and leaves the register selector.
            results[i] = static_cast<GLint>(st[D3DTSS_RESULTARG] & D3DTA_SELECTMASK);
            sources[i] = static_cast<GLint>(st[D3DTSS_TEXCOORDINDEX] & 0xFFFFu);
            // The low half of TEXCOORDINDEX picks the coordinate set, the high half the generator:
            // 0x00020001 is set 1 with generator 2. Generators above 4 fall back to 0.
            const std::uint32_t generator = st[D3DTSS_TEXCOORDINDEX] >> 16;
            generators[i] = generator <= 4 ? static_cast<GLint>(generator) : 0;
            const std::uint32_t flags = st[D3DTSS_TEXTURETRANSFORMFLAGS];
            // The low byte is the component count, and PROJECTED is a bit above it: COUNT3 with
            // PROJECTED is 259, so count and divide are both 3, while COUNT3 alone is transformed
            // with divide 0. Counts outside 2 to 4 turn the divide off.
            const std::uint32_t count = flags & 0xFFu;
            transformed[i] = count != D3DTTFF_DISABLE ? 1 : 0;
            divide[i] =
                (flags & D3DTTFF_PROJECTED) && count >= 2 && count <= 4 ? static_cast<GLint>(count) : 0;
            ColourOf(st[D3DTSS_CONSTANT], constants[i]);
            bump[i][0] = BitsToFloat(st[D3DTSS_BUMPENVMAT00]);
            bump[i][1] = BitsToFloat(st[D3DTSS_BUMPENVMAT01]);
            bump[i][2] = BitsToFloat(st[D3DTSS_BUMPENVMAT10]);
            bump[i][3] = BitsToFloat(st[D3DTSS_BUMPENVMAT11]);
            luminance[i][0] = BitsToFloat(st[D3DTSS_BUMPENVLSCALE]);
            luminance[i][1] = BitsToFloat(st[D3DTSS_BUMPENVLOFFSET]);
            const D3DMATRIX matrix = state.Transform(D3DTS_TEXTURE0 + i);
            // Sixteen floats in row order, as UniformMatrix sends them, so GL_FALSE suits this
            // upload too.
            std::memcpy(matrices[i], &matrix.m[0][0], sizeof(matrices[i]));
        }
        glUniform1i(shader[GlUniform::StageCount], static_cast<GLint>(state.ActiveStages()));
        glUniform4iv(shader[GlUniform::ColorStage], kMaxTextureStages, &colourStages[0][0]);
        glUniform4iv(shader[GlUniform::AlphaStage], kMaxTextureStages, &alphaStages[0][0]);
        glUniform1iv(shader[GlUniform::ResultArg], kMaxTextureStages, results);
        glUniform1iv(shader[GlUniform::TexSource], kMaxTextureStages, sources);
        glUniform1iv(shader[GlUniform::TexGen], kMaxTextureStages, generators);
        glUniform1iv(shader[GlUniform::TexTransform], kMaxTextureStages, transformed);
        glUniform1iv(shader[GlUniform::ProjectedDivide], kMaxTextureStages, divide);
        glUniform4fv(shader[GlUniform::StageConstant], kMaxTextureStages, &constants[0][0]);
        glUniform4fv(shader[GlUniform::BumpMatrix], kMaxTextureStages, &bump[0][0]);
        glUniform2fv(shader[GlUniform::BumpLuminance], kMaxTextureStages, &luminance[0][0]);
        glUniformMatrix4fv(shader[GlUniform::TexMatrix], kMaxTextureStages, GL_FALSE, &matrices[0][0]);
    }
    if (dirty & kGlDirtyTextures) {
        GLint cube[kMaxTextureStages];
        for (std::uint32_t i = 0; i < kMaxTextureStages; ++i) {
            // Bit i stands for stage i: a mask of 5 marks stages 0 and 2.
            cube[i] = (cubeStages >> i) & 1u ? 1 : 0;
        }
        glUniform1iv(shader[GlUniform::StageCube], kMaxTextureStages, cube);
    }
}

}  // namespace platform

namespace platform {

// Leaves out differences that do not matter, so fewer distinct keys arise: stages past the cascade
// keep the key's defaults, and fog modes are 0 while fog is off. Matrices, colours and the alpha
// reference are not part of the key; Upload sends them as uniforms.
GlVariantKey GlFixedFunction::VariantKey(const GlDeviceState& state, const GlVertexLayout& layout,
                                         std::uint32_t cubeStages) {
    static_assert(kMaxTextureStages == 8, "the key's stage arrays and the constants' GLSL arrays");
    const auto& rs = state.render;
    GlVariantKey key;
    key.pretransformed = layout.pretransformed;
    // Pretransformed vertices are not lit, so the render state is ignored for them; Upload sends
    // it unfiltered.
    key.lighting = !layout.pretransformed && rs[D3DRS_LIGHTING] != 0;
    key.hasNormal = layout.normal >= 0;
    key.hasDiffuse = layout.diffuse >= 0;
    key.hasSpecular = layout.specular >= 0;
    key.fog = rs[D3DRS_FOGENABLE] != 0;
    // Same clamping and same table-over-vertex rule as in Upload.
    const std::uint32_t tableMode = rs[D3DRS_FOGTABLEMODE] <= D3DFOG_LINEAR ? rs[D3DRS_FOGTABLEMODE] : 0;
    const std::uint32_t vertexMode = rs[D3DRS_FOGVERTEXMODE] <= D3DFOG_LINEAR ? rs[D3DRS_FOGVERTEXMODE] : 0;
    key.fogTableMode = static_cast<std::uint8_t>(key.fog ? tableMode : 0);
    key.fogVertexMode = static_cast<std::uint8_t>(key.fog && tableMode == 0 ? vertexMode : 0);
    key.flatShading = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    key.specularAdd = rs[D3DRS_SPECULARENABLE] != 0;
    key.alphaFunc = rs[D3DRS_ALPHATESTENABLE] != 0 ? rs[D3DRS_ALPHAFUNC] : std::uint32_t{D3DCMP_ALWAYS};
    const std::uint32_t stages = state.ActiveStages();
    key.stageCount = static_cast<std::uint8_t>(stages);
    for (std::uint32_t i = 0; i < stages && i < kMaxTextureStages; ++i) {
        const auto& st = state.stage[i];
        const auto value = [&](D3DTEXTURESTAGESTATETYPE type) { return static_cast<std::int32_t>(st[type]); };
        key.colourStages[i] = {value(D3DTSS_COLOROP), value(D3DTSS_COLORARG1), value(D3DTSS_COLORARG2),
                               value(D3DTSS_COLORARG0)};
        key.alphaStages[i] = {value(D3DTSS_ALPHAOP), value(D3DTSS_ALPHAARG1), value(D3DTSS_ALPHAARG2),
                              value(D3DTSS_ALPHAARG0)};
        key.resultArgs[i] = static_cast<std::uint8_t>(st[D3DTSS_RESULTARG] & D3DTA_SELECTMASK);
        const std::uint32_t flags = st[D3DTSS_TEXTURETRANSFORMFLAGS];
        const std::uint32_t count = flags & 0xFFu;
        key.projectedDivide[i] =
            static_cast<std::uint8_t>((flags & D3DTTFF_PROJECTED) && count >= 2 && count <= 4 ? count : 0);
        // Bits of inactive stages are left out: mask 12 with three active stages becomes 4, so a
        // cube texture bound past the cascade does not produce another key.
        if ((cubeStages >> i) & 1u) {
            key.cubeStages = static_cast<std::uint8_t>(key.cubeStages | 1u << i);
        }
    }
    return key;
}

// Depends on the key alone, so equal keys give identical text. Each constant takes one line with a
// GLSL literal, for example uFogTableMode=3.
std::string GlFixedFunction::VariantConstants(const GlVariantKey& key) {
    const auto flag = [](bool on) { return on ? "true" : "false"; };
    std::string text;
    text.reserve(512);
    text += "uPretransformed=" + std::string(flag(key.pretransformed)) + "\n";
    text += "uLighting=" + std::string(flag(key.lighting)) + "\n";
    text += "uHasNormal=" + std::string(flag(key.hasNormal)) + "\n";
    text += "uHasDiffuse=" + std::string(flag(key.hasDiffuse)) + "\n";
    text += "uHasSpecular=" + std::string(flag(key.hasSpecular)) + "\n";
    text += "uFogEnable=" + std::string(flag(key.fog)) + "\n";
    // to_string widens the uint8_t and prints digits, not a character.
    text += "uFogTableMode=" + std::to_string(key.fogTableMode) + "\n";
    text += "uFogVertexMode=" + std::to_string(key.fogVertexMode) + "\n";
    text += "uFlatShading=" + std::string(flag(key.flatShading)) + "\n";
    text += "uSpecularAdd=" + std::string(flag(key.specularAdd)) + "\n";
    text += "uAlphaFunc=" + std::to_string(key.alphaFunc) + "\n";
    text += "uStageCount=" + std::to_string(key.stageCount) + "\n";
    // The array sizes are spelled out as 8; the static_assert in VariantKey stops the build if
    // kMaxTextureStages changes.
    std::string colour = "ivec4[8](";
    std::string alpha = "ivec4[8](";
    std::string result = "int[8](";
    std::string divide = "int[8](";
    std::string cube = "bool[8](";
    const auto vector = [](const std::array<std::int32_t, 4>& v) {
        return "ivec4(" + std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]) +
               "," + std::to_string(v[3]) + ")";
    };
    for (std::uint32_t i = 0; i < kMaxTextureStages; ++i) {
        // The last stage gets the closing bracket in place of a comma. Inactive stages are written
        // too, with the key's defaults, because a GLSL int[8] constructor needs exactly eight
        // values.
        const char* comma = i + 1 < kMaxTextureStages ? "," : ")";
        colour += vector(key.colourStages[i]) + comma;
        alpha += vector(key.alphaStages[i]) + comma;
        result += std::to_string(key.resultArgs[i]) + comma;
        divide += std::to_string(key.projectedDivide[i]) + comma;
        cube += std::string(flag(((key.cubeStages >> i) & 1u) != 0)) + comma;
    }
    text += "uColorStage=" + colour + "\n";
    text += "uAlphaStage=" + alpha + "\n";
    text += "uResultArg=" + result + "\n";
    text += "uProjectedDivide=" + divide + "\n";
    text += "uStageCube=" + cube + "\n";
    return text;
}

}  // namespace platform
