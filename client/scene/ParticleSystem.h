#pragma once

// One particle system: the same record is a template read from the
// definition files and a live system copied from it. A live system owns a
// fixed array of particles that are re-born at the emitter and drawn as
// camera-facing quads. Up is -z: particles fall along +z.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/display/ResourceHandle.h"
#include "client/display/Vertices.h"
#include "platform/gfx/Direct3DDevice9.h"
#include "platform/gfx/MathTypes.h"

namespace client {

class DisplaySystem;

struct Particle {
    float age = 0.0f;
    float lifespan = 0.0f;
    platform::D3DXVECTOR3 velocity{};
    float fallStep = 0.0f;
    float acceleration = 0.0f;
    platform::D3DXVECTOR4 secondDelta{};
    platform::D3DXVECTOR4 firstDelta{};
    platform::D3DXVECTOR4 initialColour{};
    platform::D3DXVECTOR3 offset{};
    platform::D3DXVECTOR3 origin{};
    bool arrived = false;
    // Born at least once: a one-shot particle that has been born stays dead.
    bool born = false;
    float spinStart = 0.0f;
    float spinEnd = 0.0f;
    float spinAngle = 0.0f;
    platform::D3DXVECTOR3 scaleStart{};
    platform::D3DXVECTOR3 scaleEnd{};
};

enum class EmitterType : std::int32_t { Directional = 0, Bidirectional = 1, Point = 2 };
enum class RangeType : std::int32_t { Sphere = 0, Cylinder = 1, Box = 2 };
enum class DestinationBehaviour : std::int32_t { Die = 0, Continue = 1, NextPoint = 2 };

struct ParticleSystem {
    static constexpr std::size_t kNameSize = 128;
    static constexpr std::size_t kTextureNameSize = 260;
    static constexpr std::int32_t kVerticesPerParticle = 6;
    static constexpr const char* kDefaultEffect = "assets\\effects\\particles.fx";
    static constexpr const char* kDefaultTexture = "generic.dds";
    static constexpr const char* kTextureFolder = "Assets\\ParticleSystems\\Textures\\";

    ParticleSystem() = default;
    ~ParticleSystem() { Release(); }
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // Every parameter back to a fresh slot's value (name and system id given).
    void ResetParameters(const std::string& defaultName, std::int32_t defaultSystemId);
    // The particle array, texture and material of a template that ended well.
    void CreateResources(platform::Direct3DDevice9* newDevice);
    // A live copy: every parameter, one more use of the texture and material.
    void CopyFromTemplate(const ParticleSystem& source);
    void Release();

    // Advances every particle by `seconds`.
    void Simulate(float seconds);
    // Builds and draws the quads; `up` and `right` are the camera's unit axes.
    // Returns the number of living particles drawn.
    std::int32_t Render(const platform::D3DXVECTOR3& up, const platform::D3DXVECTOR3& right,
                        const platform::D3DXMATRIX& world);
    // Writes the quads of the living particles into `out` (six vertices each)
    // and returns how many particles were living.
    std::int32_t BuildQuads(const platform::D3DXVECTOR3& up, const platform::D3DXVECTOR3& right,
                            std::vector<WorldVertex>& out);

    std::vector<Particle> particles;
    std::int32_t ownerValue = -1;
    platform::D3DXVECTOR3 velocity{};
    platform::D3DXVECTOR3 velocityVariance{};
    float acceleration = 0.0f;
    float accelerationVariance = 0.0f;
    platform::D3DXVECTOR4 initialColour{};
    platform::D3DXVECTOR4 initialColourVariance{};
    platform::D3DXVECTOR4 finalColour{};
    platform::D3DXVECTOR4 finalColourVariance{};
    platform::D3DXVECTOR4 middleColour{};
    platform::D3DXVECTOR4 middleColourVariance{};
    bool middleColourGiven = false;
    platform::Direct3DDevice9* device = nullptr;
    ResourceHandle texture;
    std::string textureFile = kDefaultTexture;
    float lifespan = 0.0f;
    float lifespanVariance = 0.0f;
    std::int32_t particleCount = 0;
    std::string name;
    std::string effectFile = kDefaultEffect;
    std::string author = "Unknown_Author";
    std::int32_t parentId = 0;
    std::int32_t systemId = -1;
    std::int32_t instanceId = -1;
    std::int32_t groupId = 0;
    EmitterType emitterType = EmitterType::Point;
    platform::D3DXVECTOR3 emitterPosition{};
    platform::D3DXVECTOR3 emitterDirection{};
    float mass = 0.0f;
    float massVariance = 0.0f;
    bool oneShot = false;
    bool finished = false;
    platform::D3DXVECTOR3 rangeMin{};
    platform::D3DXVECTOR3 rangeMax{};
    RangeType rangeType = RangeType::Box;
    platform::D3DXVECTOR3 destination{};
    float startChance = 0.0f;
    bool destinationOn = false;
    float arrivalDistance = 0.0f;
    float steeringFactor = 1.0f;
    DestinationBehaviour destinationBehaviour = DestinationBehaviour::Die;
    bool wireframe = false;
    bool steerTowardsDestination = false;
    bool absoluteDestination = true;
    bool rotationOn = false;
    float spinStart = 0.0f;
    float spinEnd = 0.0f;
    float spinVariance = 0.0f;
    platform::D3DXVECTOR3 scaleStart{};
    platform::D3DXVECTOR3 scaleEnd{};
    float scaleVariance = 0.0f;
    bool scalingOn = false;
    bool simulated = false;
    bool alignXY = false;
    ResourceHandle material;
    std::vector<WorldVertex> privateVertices;
    std::shared_ptr<platform::Direct3DVertexBuffer9> vertexBuffer;

private:
    void Steer(Particle& particle, const platform::D3DXVECTOR3& target,
               const platform::D3DXVECTOR3* heading) const;
    void Birth(Particle& particle, bool& negateNext);
};

// The random draws of births (the process-wide 15-bit generator).
float ParticleVariance(float base, float variance);
float ParticleRange(float low, float high);

}  // namespace client
