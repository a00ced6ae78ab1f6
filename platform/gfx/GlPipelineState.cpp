/*
 * Translates Direct3D render and sampler states into GL pipeline state. The small functions at the
 * top map single enum values, with a default for values they don't list. GlRasterState::Apply
 * builds a full set of wanted values from them, compares it with the set last sent, and lets Send
 * issue the GL calls for the parts that differ; after Invalidate, or on first use, everything goes
 * out. GlSamplers::Create must run before its Apply, which sends a stage's parameters to that
 * stage's sampler object without comparing them to earlier ones. All of it needs the GL context to
 * be current.
 */
#include "platform/gfx/GlPipelineState.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/gfx/GlShader.h"

namespace platform {

namespace {

GLenum CompareFunction(std::uint32_t func) {
    switch (func) {
        case D3DCMP_NEVER:
            return GL_NEVER;
        case D3DCMP_LESS:
            return GL_LESS;
        case D3DCMP_EQUAL:
            return GL_EQUAL;
        case D3DCMP_LESSEQUAL:
            return GL_LEQUAL;
        case D3DCMP_GREATER:
            return GL_GREATER;
        case D3DCMP_NOTEQUAL:
            return GL_NOTEQUAL;
        case D3DCMP_GREATEREQUAL:
            return GL_GEQUAL;
        // D3DCMP_ALWAYS lands here together with unlisted values, so an odd state lets fragments
        // pass rather than giving GL an invalid enum.
        default:
            return GL_ALWAYS;
    }
}

GLenum BlendFactor(std::uint32_t blend) {
    switch (blend) {
        case D3DBLEND_ZERO:
            return GL_ZERO;
        case D3DBLEND_SRCCOLOR:
            return GL_SRC_COLOR;
        case D3DBLEND_INVSRCCOLOR:
            return GL_ONE_MINUS_SRC_COLOR;
        case D3DBLEND_SRCALPHA:
            return GL_SRC_ALPHA;
        case D3DBLEND_INVSRCALPHA:
            return GL_ONE_MINUS_SRC_ALPHA;
        case D3DBLEND_DESTALPHA:
            return GL_DST_ALPHA;
        case D3DBLEND_INVDESTALPHA:
            return GL_ONE_MINUS_DST_ALPHA;
        case D3DBLEND_DESTCOLOR:
            return GL_DST_COLOR;
        case D3DBLEND_INVDESTCOLOR:
            return GL_ONE_MINUS_DST_COLOR;
        case D3DBLEND_SRCALPHASAT:
            return GL_SRC_ALPHA_SATURATE;
        case D3DBLEND_BLENDFACTOR:
            return GL_CONSTANT_COLOR;
        case D3DBLEND_INVBLENDFACTOR:
            return GL_ONE_MINUS_CONSTANT_COLOR;
        // Covers D3DBLEND_ONE and whatever is not listed.
        default:
            return GL_ONE;
    }
}

// BOTHSRCALPHA and BOTHINVSRCALPHA as a source factor set the destination too.
void BlendPair(std::uint32_t source, std::uint32_t destination, std::uint32_t& glSource,
               std::uint32_t& glDestination) {
    if (source == D3DBLEND_BOTHSRCALPHA) {
        glSource = GL_SRC_ALPHA;
        glDestination = GL_ONE_MINUS_SRC_ALPHA;
    } else if (source == D3DBLEND_BOTHINVSRCALPHA) {
        glSource = GL_ONE_MINUS_SRC_ALPHA;
        glDestination = GL_SRC_ALPHA;
    } else {
        // Only in this branch does the caller's destination factor count; the two cases above
        // ignore it.
        glSource = BlendFactor(source);
        glDestination = BlendFactor(destination);
    }
}

GLenum BlendEquation(std::uint32_t op) {
    switch (op) {
        case D3DBLENDOP_SUBTRACT:
            return GL_FUNC_SUBTRACT;
        case D3DBLENDOP_REVSUBTRACT:
            return GL_FUNC_REVERSE_SUBTRACT;
        case D3DBLENDOP_MIN:
            return GL_MIN;
        case D3DBLENDOP_MAX:
            return GL_MAX;
        default:
            return GL_FUNC_ADD;
    }
}

GLenum StencilOperation(std::uint32_t op) {
    switch (op) {
        case D3DSTENCILOP_ZERO:
            return GL_ZERO;
        case D3DSTENCILOP_REPLACE:
            return GL_REPLACE;
        // The names cross over: Direct3D's INCRSAT and DECRSAT clamp, which GL calls plain INCR
        // and DECR, while Direct3D's plain INCR and DECR wrap and need the _WRAP forms. Mapping by
        // like names would swap the two behaviours.
        case D3DSTENCILOP_INCRSAT:
            return GL_INCR;
        case D3DSTENCILOP_DECRSAT:
            return GL_DECR;
        case D3DSTENCILOP_INVERT:
            return GL_INVERT;
        case D3DSTENCILOP_INCR:
            return GL_INCR_WRAP;
        case D3DSTENCILOP_DECR:
            return GL_DECR_WRAP;
        default:
            return GL_KEEP;
    }
}

void SetEnabled(GLenum capability, bool enabled) {
    if (enabled) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

GLint AddressMode(std::uint32_t mode, const GlFeatures& features) {
    switch (mode) {
        case D3DTADDRESS_MIRROR:
            return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP:
            return GL_CLAMP_TO_EDGE;
        case D3DTADDRESS_BORDER:
            return GL_CLAMP_TO_BORDER;
        case D3DTADDRESS_MIRRORONCE:
            // Without the mirror-clamp feature this falls back to clamping, which matches inside
            // 0..1 and loses the single mirrored copy on the negative side.
            return features.mirrorClampToEdge ? GL_MIRROR_CLAMP_TO_EDGE : GL_CLAMP_TO_EDGE;
        default:
            return GL_REPEAT;
    }
}

// Relies on the order of the filter values: none and point lie below linear, anisotropic above it.
// Anisotropic filtering therefore counts as linear here, and its degree is set separately on the
// sampler.
bool Linear(std::uint32_t filter) {
    return filter >= D3DTEXF_LINEAR;
}

}  // namespace

void GlRasterState::Apply(const std::array<std::uint32_t, kRenderStateLimit>& rs, std::uint32_t depthBits) {
    Values wanted;
    // Any value but D3DZB_FALSE turns the test on, so D3DZB_USEW acts like D3DZB_TRUE.
    wanted.depthTest = rs[D3DRS_ZENABLE] != D3DZB_FALSE;
    wanted.depthFunc = CompareFunction(rs[D3DRS_ZFUNC]);
    wanted.depthWrite = rs[D3DRS_ZWRITEENABLE] != 0;
    wanted.blend = rs[D3DRS_ALPHABLENDENABLE] != 0;
    BlendPair(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], wanted.blendFactors[0], wanted.blendFactors[1]);
    wanted.blendEquations[0] = BlendEquation(rs[D3DRS_BLENDOP]);
    if (rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0) {
        BlendPair(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], wanted.blendFactors[2],
                  wanted.blendFactors[3]);
        wanted.blendEquations[1] = BlendEquation(rs[D3DRS_BLENDOPALPHA]);
    } else {
        // The alpha slots are always filled, here with the colour values, so Send can use the
        // separate GL calls in both cases and the comparison never sees leftovers.
        wanted.blendFactors[2] = wanted.blendFactors[0];
        wanted.blendFactors[3] = wanted.blendFactors[1];
        wanted.blendEquations[1] = wanted.blendEquations[0];
    }
    wanted.blendColour = rs[D3DRS_BLENDFACTOR];
    // Clockwise triangles are GL's front faces here (glFrontFace(GL_CW)).
    wanted.cull = rs[D3DRS_CULLMODE] == D3DCULL_CW    ? GL_FRONT
                  : rs[D3DRS_CULLMODE] == D3DCULL_CCW ? GL_BACK
                                                      : 0;
    wanted.polygonMode = rs[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                         : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                                   : GL_FILL;
    // Only the four channel bits are kept, so a change in higher bits, such as 0xF to 0x1F, does
    // not cause a resend.
    wanted.colourMask = rs[D3DRS_COLORWRITEENABLE] & 0xFu;
    wanted.stencil = rs[D3DRS_STENCILENABLE] != 0;
    wanted.stencilFront = {CompareFunction(rs[D3DRS_STENCILFUNC]),
                           rs[D3DRS_STENCILREF],
                           rs[D3DRS_STENCILMASK],
                           StencilOperation(rs[D3DRS_STENCILFAIL]),
                           StencilOperation(rs[D3DRS_STENCILZFAIL]),
                           StencilOperation(rs[D3DRS_STENCILPASS]),
                           rs[D3DRS_STENCILWRITEMASK]};
    // Both faces start out equal. Two-sided mode then replaces the function and the three
    // operations; slots 1, 2 and 6 (reference, mask and write mask) stay shared, as Direct3D has
    // one of each for both faces.
    wanted.stencilBack = wanted.stencilFront;
    if (rs[D3DRS_TWOSIDEDSTENCILMODE] != 0) {
        wanted.stencilBack[0] = CompareFunction(rs[D3DRS_CCW_STENCILFUNC]);
        wanted.stencilBack[3] = StencilOperation(rs[D3DRS_CCW_STENCILFAIL]);
        wanted.stencilBack[4] = StencilOperation(rs[D3DRS_CCW_STENCILZFAIL]);
        wanted.stencilBack[5] = StencilOperation(rs[D3DRS_CCW_STENCILPASS]);
    }
    // Direct3D's bias is a depth difference; GL counts steps of the depth buffer.
    wanted.depthBias = BitsToFloat(rs[D3DRS_DEPTHBIAS]) * std::ldexp(1.0f, static_cast<int>(depthBits));
    // With 24 depth bits, a bias of 0.001 has just become 0.001 * 16777216, about 16777 steps. The
    // slope bias multiplies the polygon's depth slope in both APIs and needs no scaling.
    wanted.slopeBias = BitsToFloat(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
    // The application supplies these floats as raw bits, so they can be NaN or infinite. A NaN is
    // unequal to itself and would make the comparison below fail on every call; one bad value
    // drops both biases.
    if (!std::isfinite(wanted.depthBias) || !std::isfinite(wanted.slopeBias)) {
        wanted.depthBias = wanted.slopeBias = 0.0f;
    }
    wanted.multisample = rs[D3DRS_MULTISAMPLEANTIALIAS] != 0;
    if (valid_ && wanted == applied_) {
        return;
    }
    Send(wanted, !valid_);
    // Recorded only after Send, which compares against applied_ and would find no difference if it
    // were overwritten first.
    applied_ = wanted;
    valid_ = true;
}

// `everything` skips the comparisons when GL's state is unknown, since a value equal to the old
// one may still not be what GL holds.
void GlRasterState::Send(const Values& wanted, bool everything) {
    const Values& old = applied_;
    if (everything || wanted.depthTest != old.depthTest) {
        SetEnabled(GL_DEPTH_TEST, wanted.depthTest);
    }
    if (everything || wanted.depthFunc != old.depthFunc) {
        glDepthFunc(wanted.depthFunc);
    }
    if (everything || wanted.depthWrite != old.depthWrite) {
        glDepthMask(wanted.depthWrite ? GL_TRUE : GL_FALSE);
    }
    if (everything || wanted.blend != old.blend) {
        SetEnabled(GL_BLEND, wanted.blend);
    }
    if (everything || wanted.blendFactors != old.blendFactors) {
        glBlendFuncSeparate(wanted.blendFactors[0], wanted.blendFactors[1], wanted.blendFactors[2],
                            wanted.blendFactors[3]);
    }
    if (everything || wanted.blendEquations != old.blendEquations) {
        glBlendEquationSeparate(wanted.blendEquations[0], wanted.blendEquations[1]);
    }
    if (everything || wanted.blendColour != old.blendColour) {
        // Packed as 0xAARRGGBB, while GL takes red, green, blue, alpha: 0x80FF0000 becomes 1.0,
        // 0.0, 0.0 and about 0.5.
        const std::uint32_t c = wanted.blendColour;
        glBlendColor(static_cast<float>((c >> 16) & 0xFFu) / 255.0f,
                     static_cast<float>((c >> 8) & 0xFFu) / 255.0f, static_cast<float>(c & 0xFFu) / 255.0f,
                     static_cast<float>(c >> 24) / 255.0f);
    }
    if (everything || wanted.cull != old.cull) {
        SetEnabled(GL_CULL_FACE, wanted.cull != 0);
        // 0 is this code's mark for no culling and not a GL face, so glCullFace must not receive
        // it. Leaving that state changes `cull` again, which sends the face along with the enable.
        if (wanted.cull != 0) {
            glCullFace(wanted.cull);
        }
    }
    if (everything || wanted.polygonMode != old.polygonMode) {
        glPolygonMode(GL_FRONT_AND_BACK, wanted.polygonMode);
    }
    if (everything || wanted.colourMask != old.colourMask) {
        const std::uint32_t m = wanted.colourMask;
        glColorMask((m & D3DCOLORWRITEENABLE_RED) != 0, (m & D3DCOLORWRITEENABLE_GREEN) != 0,
                    (m & D3DCOLORWRITEENABLE_BLUE) != 0, (m & D3DCOLORWRITEENABLE_ALPHA) != 0);
    }
    if (everything || wanted.stencil != old.stencil) {
        SetEnabled(GL_STENCIL_TEST, wanted.stencil);
    }
    // Takes the seven slots in the order Apply filled them. The reference is cut to 8 bits, so
    // 0x1FF is sent as 0xFF. These values go out even while the stencil test is off, which keeps
    // GL in step with applied_ for when it is enabled.
    const auto sendStencil = [](GLenum face, const std::array<std::uint32_t, 7>& s) {
        glStencilFuncSeparate(face, s[0], static_cast<GLint>(s[1] & 0xFFu), s[2]);
        glStencilOpSeparate(face, s[3], s[4], s[5]);
        glStencilMaskSeparate(face, s[6]);
    };
    if (everything || wanted.stencilFront != old.stencilFront) {
        sendStencil(GL_FRONT, wanted.stencilFront);
    }
    if (everything || wanted.stencilBack != old.stencilBack) {
        sendStencil(GL_BACK, wanted.stencilBack);
    }
    if (everything || wanted.depthBias != old.depthBias || wanted.slopeBias != old.slopeBias) {
        const bool offset = wanted.depthBias != 0.0f || wanted.slopeBias != 0.0f;
        // GL has a separate offset switch for each polygon mode. Setting all three together means
        // a later change of fill mode needs no work here.
        SetEnabled(GL_POLYGON_OFFSET_FILL, offset);
        SetEnabled(GL_POLYGON_OFFSET_LINE, offset);
        SetEnabled(GL_POLYGON_OFFSET_POINT, offset);
        // The slope factor comes first, then the constant number of depth steps.
        glPolygonOffset(wanted.slopeBias, wanted.depthBias);
    }
    if (everything || wanted.multisample != old.multisample) {
        SetEnabled(GL_MULTISAMPLE, wanted.multisample);
    }
}

// ---------------------------------------------------------------------------

GlSamplers::~GlSamplers() {
    // glGenSamplers does not return 0, so a zero first name means Create never ran and there is
    // nothing to delete.
    if (names_[0] != 0) {
        glDeleteSamplers(static_cast<GLsizei>(names_.size()), names_.data());
    }
}

void GlSamplers::Create() {
    glGenSamplers(static_cast<GLsizei>(names_.size()), names_.data());
    for (std::uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        // A bound sampler object overrides the texture's own parameters. Each one sits on two
        // units, so one Apply serves the 2D and the cube texture of a stage, and later parameter
        // changes need no rebinding.
        glBindSampler(stage, names_[stage]);
        glBindSampler(kGlCubeUnitBase + stage, names_[stage]);
    }
}

void GlSamplers::Apply(std::uint32_t stage, const std::array<std::uint32_t, kSamplerStateLimit>& states,
                       const GlFeatures& features) {
    // `stage` indexes the array unchecked and must be below kMaxTextureStages.
    const GLuint sampler = names_[stage];
    const std::uint32_t mag = states[D3DSAMP_MAGFILTER];
    const std::uint32_t min = states[D3DSAMP_MINFILTER];
    const std::uint32_t mip = states[D3DSAMP_MIPFILTER];
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, Linear(mag) ? GL_LINEAR : GL_NEAREST);
    // This plain filter stands when mip filtering is off, and GL then samples without choosing
    // between levels. Otherwise the first word of the GL name is the filter within a level and the
    // last the one between levels: linear min with point mip gives GL_LINEAR_MIPMAP_NEAREST.
    GLint minFilter = Linear(min) ? GL_LINEAR : GL_NEAREST;
    if (mip == D3DTEXF_POINT) {
        minFilter = Linear(min) ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    } else if (mip >= D3DTEXF_LINEAR) {
        minFilter = Linear(min) ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
    if (features.anisotropy) {
        // Either filter being anisotropic is enough. A requested 16 on hardware limited to 8 gives
        // 8, and a state of 0 is raised to 1, the least GL accepts. Without anisotropy 1.0 is
        // still sent, to undo a degree set earlier.
        const bool anisotropic = min == D3DTEXF_ANISOTROPIC || mag == D3DTEXF_ANISOTROPIC;
        const float wanted =
            anisotropic ? static_cast<float>(std::max<std::uint32_t>(states[D3DSAMP_MAXANISOTROPY], 1))
                        : 1.0f;
        glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(wanted, features.maxAnisotropy));
    }
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, AddressMode(states[D3DSAMP_ADDRESSU], features));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, AddressMode(states[D3DSAMP_ADDRESSV], features));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, AddressMode(states[D3DSAMP_ADDRESSW], features));
    const std::uint32_t border = states[D3DSAMP_BORDERCOLOR];
    // Reordered from 0xAARRGGBB to GL's red, green, blue, alpha: 0xFF000000 is opaque black, 0, 0,
    // 0, 1.
    const float colour[4] = {static_cast<float>((border >> 16) & 0xFFu) / 255.0f,
                             static_cast<float>((border >> 8) & 0xFFu) / 255.0f,
                             static_cast<float>(border & 0xFFu) / 255.0f,
                             static_cast<float>(border >> 24) / 255.0f};
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, colour);
    // Another float stored as its bits; NaN or infinity counts as no bias.
    const float bias = BitsToFloat(states[D3DSAMP_MIPMAPLODBIAS]);
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, std::isfinite(bias) ? bias : 0.0f);
    // Despite its name, D3DSAMP_MAXMIPLEVEL is the most detailed level allowed, so it becomes GL's
    // lower LOD limit: 2 keeps levels 0 and 1 from being used. The cap of 1000 keeps it from
    // passing GL's initial upper limit, which is also 1000.
    glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD,
                        static_cast<float>(std::min<std::uint32_t>(states[D3DSAMP_MAXMIPLEVEL], 1000)));
}

}  // namespace platform
