#pragma once

// Helpers of the mesh functions: whole-buffer reads and writes and element
// lookup. Not part of the interface.

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gfx/D3DXMesh.h"

namespace platform::meshdetail {

// The element of a usage and usage index, or null.
const D3DVERTEXELEMENT9* FindElement(const std::vector<D3DVERTEXELEMENT9>& decl, std::uint8_t usage,
                                     std::uint8_t usageIndex);
std::vector<D3DVERTEXELEMENT9> DeclOf(const D3DXMesh& mesh);

// Copies of the vertex bytes and the indices (as 32-bit values); false when a
// lock fails.
bool ReadVertices(D3DXMesh& mesh, std::vector<std::uint8_t>& bytes);
bool WriteVertices(D3DXMesh& mesh, const std::vector<std::uint8_t>& bytes);
bool ReadIndices(D3DXMesh& mesh, std::vector<std::uint32_t>& indices);
bool WriteIndices(D3DXMesh& mesh, const std::vector<std::uint32_t>& indices);
bool ReadAttributes(D3DXMesh& mesh, std::vector<std::uint32_t>& attributes);
bool WriteAttributes(D3DXMesh& mesh, const std::vector<std::uint32_t>& attributes);

inline D3DXVECTOR3 LoadVec3(const std::uint8_t* at) {
    D3DXVECTOR3 v;
    std::memcpy(&v, at, sizeof v);
    return v;
}
inline void StoreVec3(std::uint8_t* at, const D3DXVECTOR3& v) {
    std::memcpy(at, &v, sizeof v);
}

// Positions of all vertices (the first three floats of the position element).
std::vector<D3DXVECTOR3> Positions(const std::vector<std::uint8_t>& bytes, std::uint32_t stride,
                                   std::uint32_t offset);

// Converts one element's value; floats are widened with 0 (and 1 for a
// position's w), other types of equal size are copied as they are.
void ConvertElement(const std::uint8_t* from, const D3DVERTEXELEMENT9& src, std::uint8_t* to,
                    const D3DVERTEXELEMENT9& dst);

}  // namespace platform::meshdetail
