// The GLSL of the one program that runs the fixed-function pipeline. Every
// choice the states make is a uniform, so state changes never recompile.

#include "platform/gfx/GlShader.h"

namespace platform {

// The text is also input to GlShader's rewriting of uniforms into constants, which is plain text
// matching: a uniform that may be fixed needs its own line, starting in the first column, with one
// space on either side of the type. Uniform names are looked up as strings, so a renamed one
// silently gets location -1. The outputs must match the fragment shader's inputs in name, type and
// flat qualifier. #version has to come before any other statement, so it directly follows the
// opening of the raw string.
const char* const kGlVertexShaderSource = R"glsl(#version 330 core
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aDiffuse;
layout(location = 3) in vec4 aSpecular;
layout(location = 4) in float aPointSize;
layout(location = 5) in vec4 aTex0;
layout(location = 6) in vec4 aTex1;
layout(location = 7) in vec4 aTex2;
layout(location = 8) in vec4 aTex3;
layout(location = 9) in vec4 aTex4;
layout(location = 10) in vec4 aTex5;
layout(location = 11) in vec4 aTex6;
layout(location = 12) in vec4 aTex7;

uniform bool uPretransformed;
uniform mat4 uWorldView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uViewport;        // x, y, width, height in pixels
uniform vec2 uDepthRange;      // MinZ, MaxZ
uniform vec2 uPixelOffset;     // clip-space shift per unit of w, see below
uniform bool uZeroToOneDepth;  // clip control gives depth 0..1 directly

uniform bool uHasNormal;
uniform bool uHasDiffuse;
uniform bool uHasSpecular;
uniform bool uHasPointSize;

uniform bool uLighting;
uniform bool uNormalizeNormals;
uniform bool uLocalViewer;
uniform bool uSpecularEnable;
uniform bool uColorVertex;
uniform ivec4 uMaterialSource;  // diffuse, specular, ambient, emissive: 0 material, 1 colour 1, 2 colour 2
uniform vec4 uMaterialDiffuse;
uniform vec4 uMaterialAmbient;
uniform vec4 uMaterialSpecular;
uniform vec4 uMaterialEmissive;
uniform float uMaterialPower;
uniform vec4 uAmbient;
uniform int uLightCount;
uniform int uLightType[8];
uniform vec4 uLightDiffuse[8];
uniform vec4 uLightSpecular[8];
uniform vec4 uLightAmbient[8];
uniform vec3 uLightPosition[8];     // view space
uniform vec3 uLightDirection[8];    // view space, normalised, the way the light shines
uniform vec4 uLightAttenuation[8];  // constant, linear, quadratic, range
uniform vec3 uLightSpot[8];         // cos(theta / 2), cos(phi / 2), falloff

uniform int uFogVertexMode;
uniform bool uRangeFog;
uniform vec3 uFogParams;  // start, end, density
uniform float uPointSize;

uniform int uTexSource[8];     // the coordinate set each stage reads
uniform int uTexGen[8];        // 0 pass through, 1 normal, 2 position, 3 reflection, 4 sphere map
uniform int uTexCoordSize[8];  // components of each coordinate set in the vertex
uniform bool uTexTransform[8];
uniform mat4 uTexMatrix[8];

out vec4 vDiffuse;
flat out vec4 vDiffuseFlat;
out vec4 vSpecular;
flat out vec4 vSpecularFlat;
out vec4 vTex[8];
out float vFog;
out float vDepth;

// Pixel centres: Direct3D puts them on whole coordinates, GL half a pixel
// further; the 63/128 (not 1/2) makes edges that land exactly on a centre
// follow Direct3D's top-left rule instead of GL's.
const float kCentre = 63.0 / 128.0;

vec4 MaterialColour(int source, vec4 material) {
    if (!uColorVertex) {
        return material;
    }
    if (source == 1 && uHasDiffuse) {
        return aDiffuse;
    }
    if (source == 2 && uHasSpecular) {
        return aSpecular;
    }
    return material;
}

float FogFactor(int mode, float distance) {
    if (mode == 3) {
        float range = uFogParams.y - uFogParams.x;
        return range != 0.0 ? (uFogParams.y - distance) / range : 1.0;
    }
    if (mode == 1) {
        return exp(-distance * uFogParams.z);
    }
    if (mode == 2) {
        float d = distance * uFogParams.z;
        return exp(-d * d);
    }
    return 1.0;
}

// Direct3D widens a coordinate with n components before a transform: the
// next component is 1, the rest 0 (so 2D coordinates translate by row 3).
vec4 Widen(vec4 c, int n) {
    if (n == 1) {
        return vec4(c.x, 1.0, 0.0, 0.0);
    }
    if (n == 2) {
        return vec4(c.xy, 1.0, 0.0);
    }
    if (n == 3) {
        return vec4(c.xyz, 1.0);
    }
    return c;
}

void main() {
    vec4 diffuseIn = uHasDiffuse ? aDiffuse : vec4(1.0);
    vec4 specularIn = uHasSpecular ? aSpecular : vec4(0.0);
    vec3 viewPos = vec3(0.0);
    vec3 normal = vec3(0.0);
    if (uPretransformed) {
        float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;
        vec2 ndc = vec2((aPosition.x + kCentre - uViewport.x) / uViewport.z * 2.0 - 1.0,
                        1.0 - (aPosition.y + kCentre - uViewport.y) / uViewport.w * 2.0);
        // The depth is written as given, whatever the viewport's depth range.
        float depthSpan = uDepthRange.y - uDepthRange.x;
        float z = depthSpan != 0.0 ? (aPosition.z - uDepthRange.x) / depthSpan : 0.0;
        if (!uZeroToOneDepth) {
            z = z * 2.0 - 1.0;
        }
        gl_Position = vec4(ndc * w, z * w, w);
        vDepth = aPosition.z;
    } else {
        vec4 view = uWorldView * aPosition;
        viewPos = view.xyz;
        vec4 clip = uProjection * view;
        clip.xy += uPixelOffset * clip.w;
        if (!uZeroToOneDepth) {
            clip.z = clip.z * 2.0 - clip.w;
        }
        gl_Position = clip;
        vDepth = viewPos.z;
        if (uHasNormal) {
            normal = uNormalMatrix * aNormal;
            if (uNormalizeNormals && dot(normal, normal) > 0.0) {
                normal = normalize(normal);
            }
        }
    }

    vec4 diffuse = diffuseIn;
    vec4 specular = specularIn;
    if (uLighting && !uPretransformed) {
        vec4 matDiffuse = MaterialColour(uMaterialSource.x, uMaterialDiffuse);
        vec4 matSpecular = MaterialColour(uMaterialSource.y, uMaterialSpecular);
        vec4 matAmbient = MaterialColour(uMaterialSource.z, uMaterialAmbient);
        vec4 matEmissive = MaterialColour(uMaterialSource.w, uMaterialEmissive);
        vec3 ambientSum = uAmbient.rgb;
        vec3 diffuseSum = vec3(0.0);
        vec3 specularSum = vec3(0.0);
        vec3 toViewer = uLocalViewer && dot(viewPos, viewPos) > 0.0 ? normalize(-viewPos) : vec3(0.0, 0.0, -1.0);
        for (int i = 0; i < 8; ++i) {
            if (i >= uLightCount) {
                break;
            }
            vec3 toLight;
            float strength = 1.0;
            if (uLightType[i] == 3) {
                toLight = -uLightDirection[i];
            } else {
                vec3 d = uLightPosition[i] - viewPos;
                float dist = length(d);
                if (dist > uLightAttenuation[i].w) {
                    continue;
                }
                toLight = dist > 0.0 ? d / dist : vec3(0.0);
                float falloff = uLightAttenuation[i].x + uLightAttenuation[i].y * dist +
                                uLightAttenuation[i].z * dist * dist;
                strength = falloff > 0.0 ? 1.0 / falloff : 1.0;
                if (uLightType[i] == 2) {
                    float rho = dot(uLightDirection[i], -toLight);
                    if (rho <= uLightSpot[i].y) {
                        strength = 0.0;
                    } else if (rho <= uLightSpot[i].x) {
                        float span = uLightSpot[i].x - uLightSpot[i].y;
                        strength *= pow(clamp((rho - uLightSpot[i].y) / span, 0.0, 1.0), uLightSpot[i].z);
                    }
                }
            }
            ambientSum += uLightAmbient[i].rgb * strength;
            float nDotL = max(dot(normal, toLight), 0.0);
            diffuseSum += uLightDiffuse[i].rgb * nDotL * strength;
            if (uSpecularEnable && nDotL > 0.0) {
                vec3 halfway = normalize(toLight + toViewer);
                float nDotH = max(dot(normal, halfway), 0.0);
                float shine = nDotH > 0.0 ? pow(nDotH, uMaterialPower) : 0.0;
                specularSum += uLightSpecular[i].rgb * shine * strength;
            }
        }
        diffuse = clamp(vec4(matEmissive.rgb + matAmbient.rgb * ambientSum + matDiffuse.rgb * diffuseSum,
                             matDiffuse.a), 0.0, 1.0);
        specular = clamp(vec4(matSpecular.rgb * specularSum, specularIn.a), 0.0, 1.0);
    }
    vDiffuse = diffuse;
    vDiffuseFlat = diffuse;
    vSpecular = specular;
    vSpecularFlat = specular;

    if (uFogVertexMode != 0 && !uPretransformed) {
        float distance = uRangeFog ? length(viewPos) : viewPos.z;
        vFog = clamp(FogFactor(uFogVertexMode, distance), 0.0, 1.0);
    } else {
        vFog = uHasSpecular ? specularIn.a : 1.0;
    }
    gl_PointSize = uHasPointSize ? aPointSize : uPointSize;

    vec4 sets[8] = vec4[8](aTex0, aTex1, aTex2, aTex3, aTex4, aTex5, aTex6, aTex7);
    for (int s = 0; s < 8; ++s) {
        int source = clamp(uTexSource[s], 0, 7);
        vec4 coord = Widen(sets[source], uTexCoordSize[source]);
        if (!uPretransformed) {
            vec3 toEye = uLocalViewer && dot(viewPos, viewPos) > 0.0 ? normalize(-viewPos) : vec3(0.0, 0.0, -1.0);
            if (uTexGen[s] == 1) {
                coord = vec4(normal, 1.0);
            } else if (uTexGen[s] == 2) {
                coord = vec4(viewPos, 1.0);
            } else if (uTexGen[s] == 3) {
                coord = vec4(2.0 * dot(toEye, normal) * normal - toEye, 1.0);
            } else if (uTexGen[s] == 4) {
                vec3 r = reflect(-toEye, normal);
                float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z - 1.0) * (r.z - 1.0));
                coord = m > 0.0 ? vec4(r.x / m + 0.5, -r.y / m + 0.5, 0.0, 1.0) : vec4(0.5, 0.5, 0.0, 1.0);
            }
            if (uTexTransform[s]) {
                coord = uTexMatrix[s] * coord;
            }
        }
        vTex[s] = coord;
    }
}
)glsl";

// Stages run in order as a cascade. current starts as the diffuse colour and temp as 0; a stage
// writes its result to temp when uResultArg is 5, otherwise to current. Only current leaves the
// loop, so what the last stage puts in temp is lost. Clamping after each stage means a sum such as
// 0.75 + 0.5 reaches the next stage as 1, not 1.25. With uStageCount 0 the diffuse colour passes
// straight through. Colours arrive both smooth and flat because a uniform cannot switch how an
// input is interpolated.
const char* const kGlFragmentShaderSource = R"glsl(#version 330 core
in vec4 vDiffuse;
flat in vec4 vDiffuseFlat;
in vec4 vSpecular;
flat in vec4 vSpecularFlat;
in vec4 vTex[8];
in float vFog;
in float vDepth;

out vec4 fragColour;

uniform sampler2D uTex2D[8];
uniform samplerCube uTexCube[8];
uniform bool uStageCube[8];
uniform int uStageCount;
uniform ivec4 uColorStage[8];  // operation, argument 1, argument 2, argument 0
uniform ivec4 uAlphaStage[8];
uniform int uResultArg[8];
uniform vec4 uStageConstant[8];
uniform vec4 uBumpMatrix[8];     // 00, 01, 10, 11
uniform vec2 uBumpLuminance[8];  // scale, offset
uniform int uProjectedDivide[8];  // 1-based component the coordinate is divided by; 0 none
uniform vec4 uTextureFactor;
uniform bool uFlatShading;
uniform bool uSpecularAdd;
uniform bool uFogEnable;
uniform int uFogTableMode;
uniform vec3 uFogParams;  // start, end, density
uniform vec3 uFogColour;
uniform int uAlphaFunc;
uniform float uAlphaRef;

// Sampler arrays take constant indices only, hence one case per stage.
vec4 Sample(int stage, vec4 c) {
    switch (stage) {
        case 0: return uStageCube[0] ? texture(uTexCube[0], c.xyz) : texture(uTex2D[0], c.xy);
        case 1: return uStageCube[1] ? texture(uTexCube[1], c.xyz) : texture(uTex2D[1], c.xy);
        case 2: return uStageCube[2] ? texture(uTexCube[2], c.xyz) : texture(uTex2D[2], c.xy);
        case 3: return uStageCube[3] ? texture(uTexCube[3], c.xyz) : texture(uTex2D[3], c.xy);
        case 4: return uStageCube[4] ? texture(uTexCube[4], c.xyz) : texture(uTex2D[4], c.xy);
        case 5: return uStageCube[5] ? texture(uTexCube[5], c.xyz) : texture(uTex2D[5], c.xy);
        case 6: return uStageCube[6] ? texture(uTexCube[6], c.xyz) : texture(uTex2D[6], c.xy);
        case 7: return uStageCube[7] ? texture(uTexCube[7], c.xyz) : texture(uTex2D[7], c.xy);
    }
    return vec4(1.0);
}

vec4 Argument(int arg, int stage, vec4 current, vec4 diffuse, vec4 specular, vec4 tex, vec4 temp) {
    vec4 v;
    int select = arg & 15;
    if (select == 0) {
        v = diffuse;
    } else if (select == 1) {
        v = current;
    } else if (select == 2) {
        v = tex;
    } else if (select == 3) {
        v = uTextureFactor;
    } else if (select == 4) {
        v = specular;
    } else if (select == 5) {
        v = temp;
    } else if (select == 6) {
        v = uStageConstant[stage];
    } else {
        v = vec4(1.0);
    }
    if ((arg & 32) != 0) {
        v = v.aaaa;
    }
    if ((arg & 16) != 0) {
        v = vec4(1.0) - v;
    }
    return v;
}

// One texture operation on four channels; the alpha of the blend factors
// comes from the diffuse colour, the stage's texture, the texture factor or
// the current colour.
vec4 Operate(int op, vec4 a1, vec4 a2, vec4 a0, float diffuseA, float textureA, float currentA) {
    if (op == 2) return a1;
    if (op == 3) return a2;
    if (op == 4) return a1 * a2;
    if (op == 5) return a1 * a2 * 2.0;
    if (op == 6) return a1 * a2 * 4.0;
    if (op == 7) return a1 + a2;
    if (op == 8) return a1 + a2 - 0.5;
    if (op == 9) return (a1 + a2 - 0.5) * 2.0;
    if (op == 10) return a1 - a2;
    if (op == 11) return a1 + a2 - a1 * a2;
    if (op == 12) return mix(a2, a1, diffuseA);
    if (op == 13) return mix(a2, a1, textureA);
    if (op == 14) return mix(a2, a1, uTextureFactor.a);
    if (op == 15) return a1 + a2 * (1.0 - textureA);
    if (op == 16) return mix(a2, a1, currentA);
    if (op == 18) return vec4(a1.rgb + a1.a * a2.rgb, a1.a);
    if (op == 19) return vec4(a1.rgb * a2.rgb + a1.a, a1.a);
    if (op == 20) return vec4((1.0 - a1.a) * a2.rgb + a1.rgb, a1.a);
    if (op == 21) return vec4((vec3(1.0) - a1.rgb) * a2.rgb + a1.a, a1.a);
    if (op == 24) return vec4(clamp(dot((a1.rgb - 0.5) * 2.0, (a2.rgb - 0.5) * 2.0), 0.0, 1.0));
    if (op == 25) return a0 + a1 * a2;
    if (op == 26) return mix(a2, a1, a0);
    return a1;
}

float Fog(int mode, float distance) {
    if (mode == 3) {
        float range = uFogParams.y - uFogParams.x;
        return range != 0.0 ? (uFogParams.y - distance) / range : 1.0;
    }
    if (mode == 1) {
        return exp(-distance * uFogParams.z);
    }
    if (mode == 2) {
        float d = distance * uFogParams.z;
        return exp(-d * d);
    }
    return 1.0;
}

bool PassesAlphaTest(float alpha) {
    // The hardware compares 8-bit values.
    float a = floor(clamp(alpha, 0.0, 1.0) * 255.0 + 0.5);
    if (uAlphaFunc == 1) return false;
    if (uAlphaFunc == 2) return a < uAlphaRef;
    if (uAlphaFunc == 3) return a == uAlphaRef;
    if (uAlphaFunc == 4) return a <= uAlphaRef;
    if (uAlphaFunc == 5) return a > uAlphaRef;
    if (uAlphaFunc == 6) return a != uAlphaRef;
    if (uAlphaFunc == 7) return a >= uAlphaRef;
    return true;
}

void main() {
    vec4 diffuse = uFlatShading ? vDiffuseFlat : vDiffuse;
    vec4 specular = uFlatShading ? vSpecularFlat : vSpecular;
    vec4 current = diffuse;
    vec4 temp = vec4(0.0);
    vec2 bump = vec2(0.0);
    float luminance = 1.0;
    bool bumped = false;
    for (int i = 0; i < 8; ++i) {
        if (i >= uStageCount) {
            break;
        }
        vec4 coord = vTex[i];
        int divide = uProjectedDivide[i];
        if (divide > 0) {
            float q = coord[divide - 1];
            if (q != 0.0) {
                coord.xyz /= q;
            }
        }
        if (bumped) {
            coord.xy += bump;
        }
        vec4 tex = Sample(i, coord);
        if (bumped) {
            tex.rgb *= luminance;
            bumped = false;
        }
        ivec4 colourStage = uColorStage[i];
        ivec4 alphaStage = uAlphaStage[i];
        vec4 result = current;
        if (colourStage.x == 22 || colourStage.x == 23) {
            // A bump stage perturbs the next stage's coordinates; its colour passes on.
            bump = vec2(uBumpMatrix[i].x * tex.r + uBumpMatrix[i].z * tex.g,
                        uBumpMatrix[i].y * tex.r + uBumpMatrix[i].w * tex.g);
            luminance = colourStage.x == 23 ? clamp(tex.b * uBumpLuminance[i].x + uBumpLuminance[i].y, 0.0, 1.0)
                                            : 1.0;
            bumped = true;
        } else {
            vec4 c1 = Argument(colourStage.y, i, current, diffuse, specular, tex, temp);
            vec4 c2 = Argument(colourStage.z, i, current, diffuse, specular, tex, temp);
            vec4 c0 = Argument(colourStage.w, i, current, diffuse, specular, tex, temp);
            vec4 colour = Operate(colourStage.x, c1, c2, c0, diffuse.a, tex.a, current.a);
            result.rgb = colour.rgb;
            if (colourStage.x == 24) {
                result.a = colour.a;
            }
        }
        // DOTPRODUCT3 writes alpha too; DISABLE and the colour-only operations leave it as it was.
        bool alphaOp = alphaStage.x != 1 && (alphaStage.x < 18 || alphaStage.x > 23);
        if (colourStage.x != 24 && alphaOp) {
            vec4 a1 = Argument(alphaStage.y, i, current, diffuse, specular, tex, temp);
            vec4 a2 = Argument(alphaStage.z, i, current, diffuse, specular, tex, temp);
            vec4 a0 = Argument(alphaStage.w, i, current, diffuse, specular, tex, temp);
            result.a = Operate(alphaStage.x, a1.aaaa, a2.aaaa, a0.aaaa, diffuse.a, tex.a, current.a).a;
        }
        result = clamp(result, 0.0, 1.0);
        if (uResultArg[i] == 5) {
            temp = result;
        } else {
            current = result;
        }
    }
    vec4 colour = current;
    if (uSpecularAdd) {
        colour.rgb = clamp(colour.rgb + specular.rgb, 0.0, 1.0);
    }
    if (uFogEnable) {
        float f = uFogTableMode != 0 ? Fog(uFogTableMode, vDepth) : vFog;
        colour.rgb = mix(uFogColour, colour.rgb, clamp(f, 0.0, 1.0));
    }
    if (uAlphaFunc != 8 && !PassesAlphaTest(colour.a)) {
        discard;
    }
    fragColour = colour;
}
)glsl";

}  // namespace platform
