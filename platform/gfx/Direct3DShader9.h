#pragma once

namespace platform {

// Programmable-pipeline objects. No backend creates them yet; the fixed
// function pipeline is selected by setting null, as the batchers do.
class Direct3DVertexShader9 {
public:
    virtual ~Direct3DVertexShader9() = default;
};

class Direct3DPixelShader9 {
public:
    virtual ~Direct3DPixelShader9() = default;
};

}  // namespace platform
