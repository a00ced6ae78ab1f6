// The pot is written as the long-published patch set describes it: rim,
// body, lid and bottom are surfaces of revolution, each quarter turn a patch
// whose columns follow a circle through the control points (r, 0), (r, k r),
// (k r, r), (0, r) with k = 0.56; handle and spout are two half tubes each,
// mirrored in y. Coordinates are z-up, the bottom at z = 0.
#include "platform/gfx/D3DXTeapotPatches.h"

#include <array>

#include "platform/gfx/Math.h"

namespace platform {

namespace {

constexpr float kCircle = 0.56f;

struct Profile {
    float r[4];
    float z[4];
};

// Rim, upper and lower body, lid knob and lid, bottom: (radius, height) rows.
constexpr Profile kRevolved[] = {
    {{1.4f, 1.3375f, 1.4375f, 1.5f}, {2.4f, 2.53125f, 2.53125f, 2.4f}},
    {{1.5f, 1.75f, 2.0f, 2.0f}, {2.4f, 1.875f, 1.35f, 0.9f}},
    {{2.0f, 2.0f, 1.5f, 1.5f}, {0.9f, 0.45f, 0.225f, 0.15f}},
    {{0.0f, 0.8f, 0.0f, 0.2f}, {3.15f, 3.15f, 2.85f, 2.7f}},
    {{0.2f, 0.4f, 1.3f, 1.3f}, {2.7f, 2.55f, 2.55f, 2.4f}},
    {{1.5f, 1.5f, 1.425f, 0.0f}, {0.15f, 0.075f, 0.0f, 0.0f}},
};

// A half tube: the curves (x, z) of its two edges in the y = 0 plane and
// the half width of each row.
struct Tube {
    float ax[4];
    float az[4];
    float bx[4];
    float bz[4];
    float width[4];
};

constexpr Tube kTubes[] = {
    // Handle, upper and lower.
    {{-1.6f, -2.3f, -2.7f, -2.7f},
     {2.025f, 2.025f, 2.025f, 1.8f},
     {-1.5f, -2.5f, -3.0f, -3.0f},
     {2.25f, 2.25f, 2.25f, 1.8f},
     {0.3f, 0.3f, 0.3f, 0.3f}},
    {{-2.7f, -2.7f, -2.5f, -2.0f},
     {1.8f, 1.575f, 1.125f, 0.9f},
     {-3.0f, -3.0f, -2.65f, -1.9f},
     {1.8f, 1.35f, 0.9375f, 0.6f},
     {0.3f, 0.3f, 0.3f, 0.3f}},
    // Spout, body and tip.
    {{1.7f, 2.6f, 2.3f, 2.7f},
     {1.275f, 1.275f, 1.95f, 2.25f},
     {1.7f, 3.1f, 2.4f, 3.3f},
     {0.45f, 0.675f, 1.875f, 2.25f},
     {0.66f, 0.66f, 0.25f, 0.25f}},
    {{2.7f, 2.8f, 2.9f, 2.8f},
     {2.25f, 2.325f, 2.325f, 2.25f},
     {3.3f, 3.525f, 3.45f, 3.2f},
     {2.25f, 2.34375f, 2.3625f, 2.25f},
     {0.25f, 0.25f, 0.15f, 0.15f}},
};

D3DXVECTOR3 CentreNormal(const TeapotPatch& patch) {
    // du x dv at (0.5, 0.5) of a bicubic patch, from its control points.
    constexpr float b[4] = {0.125f, 0.375f, 0.375f, 0.125f};
    constexpr float d[4] = {-0.75f, -0.75f, 0.75f, 0.75f};
    D3DXVECTOR3 du;
    D3DXVECTOR3 dv;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            du += patch.points[i][j] * (d[i] * b[j]);
            dv += patch.points[i][j] * (b[i] * d[j]);
        }
    }
    D3DXVECTOR3 n;
    D3DXVec3Cross(&n, &du, &dv);
    return n;
}

D3DXVECTOR3 Centroid(const TeapotPatch& patch) {
    D3DXVECTOR3 sum;
    for (const auto& row : patch.points) {
        for (const D3DXVECTOR3& p : row) {
            sum += p;
        }
    }
    return sum * (1.0f / 16.0f);
}

void Orient(TeapotPatch& patch, const D3DXVECTOR3& outward) {
    const D3DXVECTOR3 n = CentreNormal(patch);
    patch.orientation = D3DXVec3Dot(&n, &outward) < 0.0f ? -1.0f : 1.0f;
}

std::vector<TeapotPatch> MakePatches() {
    std::vector<TeapotPatch> patches;
    constexpr float kColumnX[4] = {1.0f, 1.0f, kCircle, 0.0f};
    constexpr float kColumnY[4] = {0.0f, kCircle, 1.0f, 1.0f};
    for (std::size_t part = 0; part < std::size(kRevolved); ++part) {
        const Profile& profile = kRevolved[part];
        const bool bottom = part + 1 == std::size(kRevolved);
        for (int quarter = 0; quarter < 4; ++quarter) {
            TeapotPatch patch;
            const float c = quarter == 0 || quarter == 3 ? 1.0f : -1.0f;
            const float s = quarter < 2 ? 1.0f : -1.0f;
            for (int i = 0; i < 4; ++i) {
                for (int j = 0; j < 4; ++j) {
                    const float x = kColumnX[j] * profile.r[i];
                    const float y = kColumnY[j] * profile.r[i];
                    patch.points[i][j] = D3DXVECTOR3(c * x, s * y, profile.z[i]);
                }
            }
            const D3DXVECTOR3 centre = Centroid(patch);
            Orient(patch, bottom ? D3DXVECTOR3(0.0f, 0.0f, -1.0f) : D3DXVECTOR3(centre.x, centre.y, 0.0f));
            patches.push_back(patch);
        }
    }
    for (const Tube& tube : kTubes) {
        for (float side : {1.0f, -1.0f}) {
            TeapotPatch patch;
            for (int i = 0; i < 4; ++i) {
                const float w = tube.width[i] * side;
                patch.points[i][0] = D3DXVECTOR3(tube.ax[i], 0.0f, tube.az[i]);
                patch.points[i][1] = D3DXVECTOR3(tube.ax[i], w, tube.az[i]);
                patch.points[i][2] = D3DXVECTOR3(tube.bx[i], w, tube.bz[i]);
                patch.points[i][3] = D3DXVECTOR3(tube.bx[i], 0.0f, tube.bz[i]);
            }
            Orient(patch, D3DXVECTOR3(0.0f, side, 0.0f));
            patches.push_back(patch);
        }
    }
    return patches;
}

}  // namespace

const std::vector<TeapotPatch>& TeapotPatches() {
    static const std::vector<TeapotPatch> patches = MakePatches();
    return patches;
}

}  // namespace platform
