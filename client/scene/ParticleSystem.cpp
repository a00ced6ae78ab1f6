/*
 * Runs one particle system from birth to draw. A template gets its resources in CreateResources, a
 * live system takes its own uses of them in CopyFromTemplate, and Release gives them back.
 * Simulate then ages and moves the living particles and hands dead ones to Birth, while Render has
 * BuildQuads turn the living ones into triangles and sends these to the device. Both halves share
 * the particle array, where age below lifespan is the sole test for being alive. Simulate must
 * have run before Render can mark a one-shot system as finished.
 */
#include "client/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "client/display/EffectMaterial.h"
#include "client/display/EffectMaterialManager.h"
#include "client/display/TextureManager.h"
#include "client/scene/ParticleLogCodes.h"
#include "client/scene/SkyDefinition.h"
#include "core/ClientMessageLog.h"
#include "platform/base/RandomGenerator.h"
#include "platform/gfx/Math.h"

namespace client {

using namespace platform;

namespace {

// Rand yields 0 to 32767, so this factor maps a draw onto 0 to 1 with both ends reachable.
constexpr float kRandScale = 3.0518509e-5f;    // 1 / 32767
constexpr float kJitterScale = 1.5259255e-5f;  // 0.5 / 32767
// Birth multiplies the drawn mass by this to get the fall step: a mass of 2 adds 0.392 to the z
// velocity on each Simulate call.
constexpr float kFallPerMass = 0.196f;

float Draw() {
    return static_cast<float>(Rand());
}

// The clamp comes after the draw, so a base of 0.9 with variance 0.3 can draw 1.2 and still gives
// 1.0. The colour deltas in Birth rely on this range.
float ColourChannel(float base, float variance) {
    return std::clamp(ParticleVariance(base, variance), 0.0f, 1.0f);
}

D3DXVECTOR4 DrawColour(const D3DXVECTOR4& base, const D3DXVECTOR4& variance) {
    D3DXVECTOR4 colour;
    colour.x = ColourChannel(base.x, variance.x);
    colour.y = ColourChannel(base.y, variance.y);
    colour.z = ColourChannel(base.z, variance.z);
    colour.w = ColourChannel(base.w, variance.w);
    return colour;
}

// The rotation whose forward axis (0, 0, 1) is `direction` (a unit vector).
D3DXQUATERNION ForwardRotation(const D3DXVECTOR3& direction) {
    // The cross product below vanishes when both vectors are parallel, so a direction within 0.01
    // of the z axis takes y as its up vector instead. For (0, 0, 1) this gives x = (1, 0, 0) and y
    // = (0, 1, 0), which is the identity rotation.
    const D3DXVECTOR3 up = std::fabs(std::fabs(direction.z) - 1.0f) < 0.01f ? D3DXVECTOR3(0.0f, 1.0f, 0.0f)
                                                                            : D3DXVECTOR3(0.0f, 0.0f, -1.0f);
    D3DXVECTOR3 x;
    D3DXVec3Cross(&x, &up, &direction);
    D3DXVec3Normalize(&x, &x);
    D3DXVECTOR3 y;
    // Both inputs are unit length and perpendicular, so y needs no normalising of its own.
    D3DXVec3Cross(&y, &direction, &x);
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    // The axes go into the rows because D3DX transforms row vectors; Steer reads the forward axis
    // back from the third row.
    m.m[0][0] = x.x;
    m.m[0][1] = x.y;
    m.m[0][2] = x.z;
    m.m[1][0] = y.x;
    m.m[1][1] = y.y;
    m.m[1][2] = y.z;
    m.m[2][0] = direction.x;
    m.m[2][1] = direction.y;
    m.m[2][2] = direction.z;
    D3DXQUATERNION q;
    D3DXQuaternionRotationMatrix(&q, &m);
    return q;
}

// Gives false and leaves `unit` untouched when the vector is too short or not finite, so callers
// must test the result before using it.
bool UnitOf(const D3DXVECTOR3& v, D3DXVECTOR3& unit) {
    const float length = D3DXVec3Length(&v);
    // Written as a negated comparison so that a NaN length is refused too.
    if (!(length > 1e-6f) || !std::isfinite(length)) {
        return false;
    }
    unit = v / length;
    return true;
}

}  // namespace

// Draws evenly from base - variance to base + variance: base 10 and variance 2 give 8 for a draw
// of 0 and 12 for a draw of 32767. One random number is used even when the variance is zero, so
// adding or dropping a call shifts the draws that follow.
float ParticleVariance(float base, float variance) {
    const float low = base - variance;
    return low + Draw() * ((base + variance) - low) * kRandScale;
}

float ParticleRange(float low, float high) {
    return low + Draw() * (high - low) * kRandScale;
}

void ParticleSystem::ResetParameters(const std::string& defaultName, std::int32_t defaultSystemId) {
    // Must come first: it returns the texture and material to their managers. With old handles
    // still set, CreateResources would keep them and not load the new files.
    Release();
    ownerValue = -1;
    velocity = velocityVariance = D3DXVECTOR3{};
    acceleration = accelerationVariance = 0.0f;
    initialColour = initialColourVariance = finalColour = finalColourVariance = D3DXVECTOR4{};
    middleColour = middleColourVariance = D3DXVECTOR4{};
    middleColourGiven = false;
    device = nullptr;
    textureFile = kDefaultTexture;
    lifespan = lifespanVariance = 0.0f;
    particleCount = 0;
    name = defaultName;
    effectFile = kDefaultEffect;
    author = "Unknown_Author";
    parentId = 0;
    systemId = defaultSystemId;
    instanceId = -1;
    groupId = 0;
    emitterType = EmitterType::Point;
    emitterPosition = emitterDirection = D3DXVECTOR3{};
    mass = massVariance = 0.0f;
    oneShot = finished = false;
    rangeMin = rangeMax = D3DXVECTOR3{};
    rangeType = RangeType::Box;
    destination = D3DXVECTOR3{};
    startChance = 0.0f;
    destinationOn = false;
    arrivalDistance = 0.0f;
    steeringFactor = 1.0f;
    destinationBehaviour = DestinationBehaviour::Die;
    wireframe = steerTowardsDestination = false;
    absoluteDestination = true;
    rotationOn = false;
    spinStart = spinEnd = spinVariance = 0.0f;
    scaleStart = scaleEnd = D3DXVECTOR3{};
    scaleVariance = 0.0f;
    scalingOn = simulated = alignXY = false;
}

// A failed texture or material load is logged and leaves an empty handle, but does not stop the
// rest. Handles that are already set are kept, so a second call loads only what is still absent.
void ParticleSystem::CreateResources(Direct3DDevice9* newDevice) {
    device = newDevice;
    // A negative count is treated as zero, as it would otherwise turn into a huge unsigned size.
    particles.assign(static_cast<std::size_t>(std::max(particleCount, 0)), Particle{});
    TextureManager* textures = TheTextureManager();
    if (texture.IsNone() && textures != nullptr) {
        const std::string path = std::string(kTextureFolder) + textureFile;
        if (!textures->LoadTexture(texture, path.c_str(), true, true, false, 0, 1)) {
            texture = ResourceHandle{};
            core::ClientMessageLog::Log(core::TheLog(), kLogParticleTexture, 0, "system:%s texname:%s",
                                        name.c_str(), textureFile.c_str());
        }
    }
    EffectMaterialManager* materials = TheEffectMaterialManager();
    if (!material.IsNone() || materials == nullptr) {
        return;
    }
    NamedFileRecord record;
    record.name = "ParticlesMaterial";
    record.fileName = effectFile;
    record.tag = systemId;
    // The material takes over one use of each texture it is given; the template keeps its own.
    if (textures != nullptr && textures->AddRef(texture)) {
        record.textures[0] = texture;
    }
    if (!materials->LoadMaterial(material, record)) {
        material = ResourceHandle{};
        core::ClientMessageLog::Log(core::TheLog(), kLogParticleMaterial, 0,
                                    "system:%s, material:%s, effect:%s", name.c_str(), record.name.c_str(),
                                    effectFile.c_str());
    }
}

// Makes this system an independent live copy. Particles start out unborn, and the vertex buffer is
// not shared but created by the first Render that needs it. The instance id and owner are left at
// -1 for the caller to fill in.
void ParticleSystem::CopyFromTemplate(const ParticleSystem& source) {
    // Gives up whatever this system held before its handles are replaced. It also clears the
    // particles, so it has to precede the assign below.
    Release();
    particleCount = source.particleCount;
    particles.assign(static_cast<std::size_t>(std::max(particleCount, 0)), Particle{});
    velocity = source.velocity;
    velocityVariance = source.velocityVariance;
    acceleration = source.acceleration;
    accelerationVariance = source.accelerationVariance;
    initialColour = source.initialColour;
    initialColourVariance = source.initialColourVariance;
    finalColour = source.finalColour;
    finalColourVariance = source.finalColourVariance;
    middleColour = source.middleColour;
    middleColourVariance = source.middleColourVariance;
    middleColourGiven = source.middleColourGiven;
    device = source.device;
    textureFile = source.textureFile;
    lifespan = source.lifespan;
    lifespanVariance = source.lifespanVariance;
    name = source.name;
    effectFile = source.effectFile;
    author = source.author;
    parentId = source.parentId;
    systemId = source.systemId;
    groupId = source.groupId;
    emitterType = source.emitterType;
    emitterPosition = source.emitterPosition;
    emitterDirection = source.emitterDirection;
    mass = source.mass;
    massVariance = source.massVariance;
    oneShot = source.oneShot;
    finished = false;
    rangeMin = source.rangeMin;
    rangeMax = source.rangeMax;
    rangeType = source.rangeType;
    destination = source.destination;
    startChance = source.startChance;
    destinationOn = source.destinationOn;
    arrivalDistance = source.arrivalDistance;
    steeringFactor = source.steeringFactor;
    destinationBehaviour = source.destinationBehaviour;
    wireframe = source.wireframe;
    steerTowardsDestination = source.steerTowardsDestination;
    absoluteDestination = source.absoluteDestination;
    rotationOn = source.rotationOn;
    spinStart = source.spinStart;
    spinEnd = source.spinEnd;
    spinVariance = source.spinVariance;
    scaleStart = source.scaleStart;
    scaleEnd = source.scaleEnd;
    scaleVariance = source.scaleVariance;
    scalingOn = source.scalingOn;
    simulated = false;
    alignXY = source.alignXY;
    instanceId = -1;
    ownerValue = -1;
    if (!source.texture.IsNone()) {
        TextureManager* textures = TheTextureManager();
        // The handle is taken over only once AddRef has succeeded, because Release later gives
        // back one use for a handle that is set. On failure the handle stays empty and the copy
        // goes on without the texture.
        if (textures != nullptr && textures->AddRef(source.texture)) {
            texture = source.texture;
        } else {
            core::ClientMessageLog::Log(core::TheLog(), kLogParticleReference, 0,
                                        "tex [%-ld:%-ld] addref fail", static_cast<long>(source.texture.slot),
                                        static_cast<long>(source.texture.serial));
        }
    }
    if (!source.material.IsNone()) {
        EffectMaterialManager* materials = TheEffectMaterialManager();
        if (materials != nullptr && materials->AddRef(source.material)) {
            material = source.material;
        } else {
            core::ClientMessageLog::Log(
                core::TheLog(), kLogParticleReference, 0, "mat [%-ld:%-ld] addref fail",
                static_cast<long>(source.material.slot), static_cast<long>(source.material.serial));
        }
    }
}

// Can be called repeatedly: each handle is emptied after its use is returned, so the destructor
// does nothing more after an earlier call. If a manager no longer exists, the handle is simply
// dropped.
void ParticleSystem::Release() {
    particles.clear();
    if (!texture.IsNone()) {
        if (TextureManager* textures = TheTextureManager()) {
            textures->ReleaseIfLoaded(texture);
        }
        texture = ResourceHandle{};
    }
    if (!material.IsNone()) {
        if (EffectMaterialManager* materials = TheEffectMaterialManager()) {
            materials->Release(material);
        }
        material = ResourceHandle{};
    }
    privateVertices.clear();
    // clear() alone keeps the capacity, so the shrink asks for the memory back as well.
    privateVertices.shrink_to_fit();
    vertexBuffer.reset();
}

// Turns a particle's velocity part of the way towards the target. `heading` replaces the velocity
// as the starting direction; Simulate passes the direction to the target itself, so both ends of
// the blend agree and the particle points straight at the target. Without it the turn is gradual
// and grows with age.
void ParticleSystem::Steer(Particle& particle, const D3DXVECTOR3& target, const D3DXVECTOR3* heading) const {
    if (particle.arrived) {
        return;
    }
    const D3DXVECTOR3 position = particle.origin + particle.offset;
    const D3DXVECTOR3 toTarget = target - position;
    if (D3DXVec3Length(&toTarget) < arrivalDistance) {
        // The particle is still turned once more in this call; from the next call on, the early
        // return leaves its velocity alone.
        particle.arrived = true;
    }
    D3DXVECTOR3 from;
    D3DXVECTOR3 to;
    // A particle standing still or sitting on its target has no direction to turn.
    if (!UnitOf(heading != nullptr ? *heading : particle.velocity, from) || !UnitOf(toTarget, to)) {
        return;
    }
    const D3DXQUATERNION a = ForwardRotation(from);
    const D3DXQUATERNION b = ForwardRotation(to);
    D3DXQUATERNION q;
    // The blend weight grows over the particle's life: age 1 of lifespan 4 with a steering factor
    // of 1 turns a quarter of the way. Simulate steers only living particles, so the lifespan is
    // above zero here.
    D3DXQuaternionSlerp(&q, &a, &b, particle.age / particle.lifespan * steeringFactor);
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, &q);
    // The result is a unit vector, so steering replaces the old speed with one unit per call,
    // before the fall step and the acceleration factor are applied.
    particle.velocity = D3DXVECTOR3(m.m[2][0], m.m[2][1], m.m[2][2]);
}

// Redraws the random properties of a particle and puts it back at the emitter. It does not move
// the particle, which first travels on the next Simulate call. `negateNext` belongs to the caller
// and carries the alternation from one birth to the next.
void ParticleSystem::Birth(Particle& particle, bool& negateNext) {
    // The draw may be zero or negative when the variance reaches the base; such a particle is
    // never alive and comes up for birth again on the next call unless the system is one-shot.
    particle.lifespan = ParticleVariance(lifespan, lifespanVariance);
    switch (emitterType) {
        case EmitterType::Directional:
        case EmitterType::Bidirectional:
            // The direction scales the base speed per axis, but the variance is added unscaled.
            // Direction (0, 0, -1) with velocity (5, 5, 5) gives a base of (0, 0, -5), and x and y
            // still scatter by their own variance.
            particle.velocity.x = ParticleVariance(emitterDirection.x * velocity.x, velocityVariance.x);
            particle.velocity.y = ParticleVariance(emitterDirection.y * velocity.y, velocityVariance.y);
            particle.velocity.z = ParticleVariance(emitterDirection.z * velocity.z, velocityVariance.z);
            if (emitterType == EmitterType::Bidirectional) {
                // Simulate starts the flag as true, so the first birth of a call is reversed, the
                // second is not, and so on in turn.
                if (negateNext) {
                    particle.velocity = -particle.velocity;
                }
                negateNext = !negateNext;
            }
            break;
        case EmitterType::Point:
            particle.velocity.x = ParticleVariance(velocity.x, velocityVariance.x);
            particle.velocity.y = ParticleVariance(velocity.y, velocityVariance.y);
            particle.velocity.z = ParticleVariance(velocity.z, velocityVariance.z);
            break;
    }
    if (rotationOn) {
        // A base of exactly zero means no spin at that end of life, whatever the variance is.
        particle.spinStart = spinStart == 0.0f ? 0.0f : ParticleVariance(spinStart, spinVariance);
        particle.spinEnd = spinEnd == 0.0f ? 0.0f : ParticleVariance(spinEnd, spinVariance);
    }
    particle.spinAngle = 0.0f;
    if (scalingOn) {
        particle.scaleStart.x = ParticleVariance(scaleStart.x, scaleVariance);
        particle.scaleStart.y = ParticleVariance(scaleStart.y, scaleVariance);
        particle.scaleEnd.x = ParticleVariance(scaleEnd.x, scaleVariance);
        particle.scaleEnd.y = ParticleVariance(scaleEnd.y, scaleVariance);
    }
    particle.acceleration = ParticleVariance(acceleration, accelerationVariance);
    particle.initialColour = DrawColour(initialColour, initialColourVariance);
    const D3DXVECTOR4 middle = DrawColour(middleColour, middleColourVariance);
    // The colour is kept as a start and two steps, so BuildQuads only has to scale and add. Both
    // steps use the same drawn middle colour, which makes the two halves of the fade meet without
    // a jump.
    particle.firstDelta = middle - particle.initialColour;
    const D3DXVECTOR4 final = DrawColour(finalColour, finalColourVariance);
    particle.secondDelta = final - middle;
    if (rangeType == RangeType::Sphere || rangeType == RangeType::Cylinder) {
        // For these shapes the range is read as polar values: x bounds the radius, y the angle in
        // the xy plane and z the angle from the z axis, both in radians.
        const float r = ParticleRange(rangeMin.x, rangeMax.x);
        const float a = ParticleRange(rangeMin.y, rangeMax.y);
        const float b = ParticleRange(rangeMin.z, rangeMax.z);
        particle.offset = D3DXVECTOR3(r * std::sin(b) * std::cos(a), r * std::sin(b) * std::sin(a),
                                      rangeType == RangeType::Sphere ? r * std::cos(b) : 10.0f);
    } else {
        particle.offset.x = ParticleRange(rangeMin.x, rangeMax.x);
        particle.offset.y = ParticleRange(rangeMin.y, rangeMax.y);
        particle.offset.z = ParticleRange(rangeMin.z, rangeMax.z);
    }
    particle.age = 0.0f;
    particle.fallStep = ParticleVariance(mass, massVariance) * kFallPerMass;
    // The start point is scattered by a quarter of the starting scale to either side: a scale of 4
    // gives -1 to 1, and without scaling it is -0.25 to 0.25. The z scatter has that last range in
    // both cases.
    const float sx = scalingOn ? 0.25f * particle.scaleStart.x : 0.25f;
    const float sy = scalingOn ? 0.25f * particle.scaleStart.y : 0.25f;
    const float jx = ParticleRange(-sx, sx);
    const float jy = ParticleRange(-sy, sy);
    const float jz = Draw() * kJitterScale - 0.25f;
    // The emitter position is fixed into the particle here, so moving the emitter later affects
    // new births and leaves particles in flight where they are.
    particle.origin = emitterPosition + D3DXVECTOR3(jx, jy, jz);
    // A reborn particle has to lose its arrival mark, or Steer would ignore it for its whole next
    // life.
    particle.arrived = false;
    particle.born = true;
}

// Living particles are steered, aged and moved; dead ones may be born. Only the age depends on
// `seconds`: velocity, fall step and acceleration apply once per call.
void ParticleSystem::Simulate(float seconds) {
    bool negateNext = true;
    D3DXVECTOR3 target = destination;
    if (!absoluteDestination) {
        // A relative destination moves with the emitter: emitter (10, 0, 0) and destination (0, 0,
        // -5) give the target (10, 0, -5).
        target += emitterPosition;
    }
    for (Particle& particle : particles) {
        // A new particle has age 0 and lifespan 0, fails this test and so goes on to the birth
        // code below.
        if (particle.age < particle.lifespan) {
            if (destinationOn) {
                D3DXVECTOR3 heading;
                const D3DXVECTOR3* headingPointer = nullptr;
                if (steerTowardsDestination &&
                    UnitOf(target - (particle.origin + particle.offset), heading)) {
                    headingPointer = &heading;
                }
                switch (destinationBehaviour) {
                    case DestinationBehaviour::Die:
                        if (particle.arrived) {
                            // Steer marks the arrival in one call and the particle is ended in the
                            // next. Pushing the age past the lifespan is enough, as BuildQuads
                            // then skips it and the next call may bear it again.
                            particle.age = particle.lifespan + 1.0f;
                        }
                        Steer(particle, target, headingPointer);
                        break;
                    case DestinationBehaviour::Continue:
                        if (!particle.arrived) {
                            Steer(particle, target, headingPointer);
                        }
                        break;
                    case DestinationBehaviour::NextPoint:
                        Steer(particle, target, headingPointer);
                        break;
                }
            }
            particle.age += seconds;
            // The order matters: the fall step is added first, then the sum is scaled, then the
            // particle moves. Velocity z 1, fall step 0.5 and acceleration 0.5 give a move of
            // 0.75. Acceleration is thus a factor, where 1 keeps the speed and 0 stops the
            // particle.
            particle.velocity.z += particle.fallStep;
            particle.velocity *= particle.acceleration;
            particle.offset += particle.velocity;
            continue;
        }
        if (oneShot && particle.born) {
            continue;
        }
        const float r = Draw() * kRandScale;
        // The chance holds back first births only and is the share of calls in which an unborn
        // particle keeps waiting: 0 lets it start at once, 0.9 skips about nine calls in ten. This
        // spreads the births out instead of releasing the whole array together.
        if (r < startChance && !particle.born) {
            continue;
        }
        Birth(particle, negateNext);
    }
    simulated = true;
}

std::int32_t ParticleSystem::BuildQuads(const D3DXVECTOR3& up, const D3DXVECTOR3& right,
                                        std::vector<WorldVertex>& out) {
    // Sized for the whole array, with the living particles packed at the front. Entries beyond the
    // returned count are not meaningful.
    out.resize(particles.size() * kVerticesPerParticle);
    D3DXVECTOR3 spinAxis(0.0f, 0.0f, 1.0f);
    if (!alignXY) {
        // The quads spin about the axis perpendicular to the camera's right and up, so they keep
        // facing the viewer; with alignXY they spin about the world z axis instead.
        D3DXVec3Cross(&spinAxis, &right, &up);
        D3DXVec3Normalize(&spinAxis, &spinAxis);
    }
    std::int32_t living = 0;
    for (Particle& particle : particles) {
        if (!(particle.age < particle.lifespan)) {
            continue;
        }
        const float t = particle.age / particle.lifespan;
        D3DXVECTOR4 colour;
        // The first half of life runs from the initial to the middle colour, the second half on to
        // the final one. At t = 0.25 half of the first step is added; at t = 0.75 the whole first
        // step and half of the second.
        if (particle.age <= particle.lifespan / 2.0f) {
            colour = particle.initialColour + particle.firstDelta * std::min(2.0f * t, 1.0f);
        } else {
            colour = particle.initialColour + particle.firstDelta +
                     particle.secondDelta * std::min(2.0f * t - 1.0f, 1.0f);
        }
        const std::uint32_t packed = PackClampedColour(colour);
        const D3DXVECTOR3 p = particle.origin + particle.offset;
        D3DXVECTOR3 r = right;
        D3DXVECTOR3 u = up;
        if (scalingOn) {
            // The axes reach from the centre to the edges, so a scale of 1 gives a quad two units
            // wide. Scale 1 to 3 at half life gives 2.
            r *= particle.scaleStart.x + (particle.scaleEnd.x - particle.scaleStart.x) * t;
            u *= particle.scaleStart.y + (particle.scaleEnd.y - particle.scaleStart.y) * t;
        }
        if (rotationOn) {
            // The angle builds up by one step per call, in radians, so the spin speed follows the
            // number of draws rather than the elapsed time. Start 0.1 and end 0.3 add 0.2 at half
            // life.
            particle.spinAngle += particle.spinStart + (particle.spinEnd - particle.spinStart) * t;
            D3DXMATRIX spin;
            D3DXMatrixRotationAxis(&spin, &spinAxis, particle.spinAngle);
            D3DXVec3TransformNormal(&r, &r, &spin);
            D3DXVec3TransformNormal(&u, &u, &spin);
        }
        auto corner = [packed](const D3DXVECTOR3& at, float cu, float cv) {
            WorldVertex vertex;
            vertex.x = at.x;
            vertex.y = at.y;
            vertex.z = at.z;
            vertex.colour = packed;
            vertex.u = cu;
            vertex.v = cv;
            return vertex;
        };
        const WorldVertex a = corner(p + u - r, 0.0f, 0.0f);
        const WorldVertex b = corner(p + u + r, 1.0f, 0.0f);
        const WorldVertex c = corner(p - u + r, 1.0f, 1.0f);
        const WorldVertex d = corner(p - u - r, 0.0f, 1.0f);
        WorldVertex* six = &out[static_cast<std::size_t>(living) * kVerticesPerParticle];
        // The two triangles share the diagonal from a to c and are wound the same way, so culling
        // treats both halves alike.
        six[0] = a;
        six[1] = c;
        six[2] = d;
        six[3] = a;
        six[4] = b;
        six[5] = c;
        ++living;
    }
    return living;
}

// The quads are built before any device check, so the living count and the finished mark also work
// without a device. Later failures end the drawing but still return that count.
std::int32_t ParticleSystem::Render(const D3DXVECTOR3& up, const D3DXVECTOR3& right,
                                    const D3DXMATRIX& world) {
    const std::int32_t living = BuildQuads(up, right, privateVertices);
    // An empty particle array passes the all_of test, so `simulated` is what keeps such a system
    // from finishing before its first Simulate call.
    if (living == 0 && simulated && oneShot &&
        std::all_of(particles.begin(), particles.end(), [](const Particle& p) { return p.born; })) {
        // Only a one-shot system whose particles have all lived is done; a
        // continuous one with none alive now stays, so its owner's id keeps working.
        finished = true;
    }
    if (device == nullptr) {
        return living;
    }
    EffectMaterialManager* materials = TheEffectMaterialManager();
    EffectMaterial* effectMaterial = materials != nullptr ? materials->GetMaterial(material) : nullptr;
    if (effectMaterial == nullptr) {
        core::ClientMessageLog::Log(core::TheLog(), kLogParticleDefinition, 0,
                                    "unable to resolve effect material");
        return living;
    }
    D3DXEffect* effect = effectMaterial->Effect();
    if (effect == nullptr) {
        core::ClientMessageLog::Log(core::TheLog(), kLogParticleDefinition, 0,
                                    "unable to resolve effect from effect-material");
        return living;
    }
    effectMaterial->SetAutoParameters(world);
    if (particles.empty()) {
        return living;
    }
    // Sized for all particles rather than the living ones, so that one buffer serves every later
    // frame: 10 particles take 60 vertices. The particle array must therefore not grow once the
    // buffer exists.
    const auto bytes =
        static_cast<std::uint32_t>(particles.size() * kVerticesPerParticle * sizeof(WorldVertex));
    if (!vertexBuffer && (FAILED(device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, WorldVertex::kFvf,
                                                            D3DPOOL_MANAGED, vertexBuffer)) ||
                          !vertexBuffer)) {
        vertexBuffer.reset();
        core::ClientMessageLog::Log(core::TheLog(), kLogParticleDefinition, kLogParticleFailContext,
                                    "ZPS ERROR: Error with system %s, could not create vertex buffer",
                                    name.c_str());
        return living;
    }
    device->SetFVF(WorldVertex::kFvf);
    void* data = nullptr;
    if (FAILED(vertexBuffer->Lock(0, 0, &data, 0)) || data == nullptr) {
        return living;
    }
    // Copies only the packed front part that BuildQuads filled in this call.
    std::memcpy(data, privateVertices.data(),
                static_cast<std::size_t>(living) * kVerticesPerParticle * sizeof(WorldVertex));
    vertexBuffer->Unlock();
    device->SetStreamSource(0, vertexBuffer, 0, sizeof(WorldVertex));
    std::uint32_t passes = 0;
    if (living == 0 || FAILED(effect->Begin(passes, 0))) {
        return living;
    }
    for (std::uint32_t pass = 0; pass < passes; ++pass) {
        if (FAILED(effect->BeginPass(pass))) {
            // Leaves the loop rather than the method, because End must still match the successful
            // Begin.
            break;
        }
        device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<std::uint32_t>(2 * living));
        effect->EndPass();
    }
    effect->End();
    return living;
}

}  // namespace client
