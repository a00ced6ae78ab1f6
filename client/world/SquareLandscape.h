#pragma once

#include <memory>
#include <string_view>

#include "client/scene/LandscapeCollision.h"
#include "client/world/LandscapeQuery.h"

namespace client {

// The landscape of a grid square as the dynamics query it: the scene's
// landscape holder, loaded with the world's material table.
class SquareLandscape final : public LandscapeQuery {
public:
    explicit SquareLandscape(LandscapeEnvironment environment)
        : holder_(std::make_unique<LandscapeCollision>(std::move(environment))) {}

    bool Load(std::string_view fileName) { return holder_->Load(fileName); }
    LandscapeCollision& Holder() { return *holder_; }

    std::int32_t Query(const DoubleVector& start, const DoubleVector& end, DoubleVector& hit,
                       DoubleVector& offset, double& squaredDistance, LandscapeContact& triangle,
                       std::uint32_t& triangleIndex, PhysicalMaterial& material) const override;

private:
    std::unique_ptr<LandscapeCollision> holder_;
};

}  // namespace client
