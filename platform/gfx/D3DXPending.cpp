// Entry points whose bodies are still to come: each fails loudly.
#include "platform/gfx/D3DXAnimation.h"
#include "platform/gfx/D3DXFrame.h"
#include "platform/gfx/D3DXMesh.h"
#include "platform/gfx/D3DXSkinInfo.h"
#include "platform/gfx/XFileReader.h"

namespace platform {

// The mesh and adjacency arguments are unnamed and not written, so after E_NOTIMPL the caller's
// shared_ptr still holds whatever it held before. Test the HRESULT, not the pointer, to learn
// whether a shape was made. The other shape functions below follow the same rule.
HRESULT D3DXCreateSphere(Direct3DDevice9&, float, std::uint32_t, std::uint32_t, std::shared_ptr<D3DXMesh>&,
                         std::vector<std::uint32_t>*) {
    return E_NOTIMPL;
}
HRESULT D3DXCreateCylinder(Direct3DDevice9&, float, float, float, std::uint32_t, std::uint32_t,
                           std::shared_ptr<D3DXMesh>&, std::vector<std::uint32_t>*) {
    return E_NOTIMPL;
}
HRESULT D3DXCreateTorus(Direct3DDevice9&, float, float, std::uint32_t, std::uint32_t,
                        std::shared_ptr<D3DXMesh>&, std::vector<std::uint32_t>*) {
    return E_NOTIMPL;
}
HRESULT D3DXCreateBox(Direct3DDevice9&, float, float, float, std::shared_ptr<D3DXMesh>&,
                      std::vector<std::uint32_t>*) {
    return E_NOTIMPL;
}
HRESULT D3DXCreateTeapot(Direct3DDevice9&, std::shared_ptr<D3DXMesh>&, std::vector<std::uint32_t>*) {
    return E_NOTIMPL;
}
// The mesh comes in by non-const reference but is left exactly as it was, so normals already
// stored in it survive the call.
HRESULT D3DXComputeNormals(D3DXMesh&, const std::uint32_t*) {
    return E_NOTIMPL;
}
HRESULT D3DXComputeTangent(D3DXMesh&, std::uint32_t, std::uint32_t, std::uint32_t, bool,
                           const std::uint32_t*) {
    return E_NOTIMPL;
}
// Neither the centre nor the radius is written, so a caller's uninitialised variables stay
// uninitialised after this returns.
HRESULT D3DXComputeBoundingSphere(const D3DXVECTOR3*, std::uint32_t, std::uint32_t, D3DXVECTOR3*, float*) {
    return E_NOTIMPL;
}
HRESULT D3DXComputeBoundingBox(const D3DXVECTOR3*, std::uint32_t, std::uint32_t, D3DXVECTOR3*, D3DXVECTOR3*) {
    return E_NOTIMPL;
}
// The hit flag is not even set to false. Check the HRESULT before reading it, or a stale value may
// be taken for an answer.
HRESULT D3DXIntersect(D3DXMesh&, const D3DXVECTOR3*, const D3DXVECTOR3*, bool*, std::uint32_t*, float*,
                      float*, float*, std::vector<D3DXINTERSECTINFO>*, std::uint32_t*) {
    return E_NOTIMPL;
}
// A bool return has no room for an error code, so the result here equals that of a ray that misses
// the triangle. The three float outputs are not written.
bool D3DXIntersectTri(const D3DXVECTOR3*, const D3DXVECTOR3*, const D3DXVECTOR3*, const D3DXVECTOR3*,
                      const D3DXVECTOR3*, float*, float*, float*) {
    return false;
}

// Stores the vertex count and format as given, and builds bones_ from the bone count alone, so its
// elements start in their default state.
D3DXSkinInfo::D3DXSkinInfo(std::uint32_t vertices, std::uint32_t fvf, std::uint32_t bones)
    : vertices_(vertices), fvf_(fvf), bones_(bones) {}
// With no HRESULT to return, failure is a null pointer. Test it before building a std::string from
// it, because that is undefined for null.
const char* D3DXSkinInfo::GetBoneName(std::uint32_t) const {
    return nullptr;
}
HRESULT D3DXSkinInfo::SetBoneName(std::uint32_t, std::string_view) {
    return E_NOTIMPL;
}
const D3DXMATRIX* D3DXSkinInfo::GetBoneOffsetMatrix(std::uint32_t) const {
    return nullptr;
}
HRESULT D3DXSkinInfo::SetBoneOffsetMatrix(std::uint32_t, const D3DXMATRIX&) {
    return E_NOTIMPL;
}
// A zero count makes a caller that sizes its arrays from this allocate nothing, which agrees with
// GetBoneInfluence writing nothing.
std::uint32_t D3DXSkinInfo::GetNumBoneInfluences(std::uint32_t) const {
    return 0;
}
HRESULT D3DXSkinInfo::GetBoneInfluence(std::uint32_t, std::uint32_t*, float*) const {
    return E_NOTIMPL;
}
HRESULT D3DXSkinInfo::SetBoneInfluence(std::uint32_t, std::uint32_t, const std::uint32_t*, const float*) {
    return E_NOTIMPL;
}
HRESULT D3DXSkinInfo::GetMaxVertexInfluences(std::uint32_t*) const {
    return E_NOTIMPL;
}
HRESULT D3DXSkinInfo::GetMaxFaceInfluences(const D3DXMesh&, std::uint32_t*) const {
    return E_NOTIMPL;
}
HRESULT D3DXSkinInfo::Remap(const std::vector<std::uint32_t>&) {
    return E_NOTIMPL;
}
// The combination list and the skinned mesh are references and keep their earlier contents on this
// return, as do the optional outputs behind the pointers.
HRESULT D3DXSkinInfo::ConvertToIndexedBlendedMesh(const D3DXMesh&, std::uint32_t, std::uint32_t,
                                                  const std::uint32_t*, std::vector<std::uint32_t>*,
                                                  std::vector<std::uint32_t>*, std::vector<std::uint32_t>*,
                                                  std::uint32_t*, std::uint32_t*,
                                                  std::vector<D3DXBONECOMBINATION>&,
                                                  std::shared_ptr<D3DXMesh>&) const {
    return E_NOTIMPL;
}
HRESULT D3DXCreateSkinInfoFVF(std::uint32_t, std::uint32_t, std::uint32_t, std::shared_ptr<D3DXSkinInfo>&) {
    return E_NOTIMPL;
}

// The name is taken by value and moved into place, so a temporary is not copied. The tick rate is
// stored unchecked, zero and negative values included.
D3DXAnimationSet::D3DXAnimationSet(std::string name, double ticksPerSecond, D3DXPLAYBACK_TYPE playback)
    : name_(std::move(name)), ticksPerSecond_(ticksPerSecond), playback_(playback) {}
// Code that wraps or divides a time by the period must allow for zero, since a floating-point
// division by 0.0 gives infinity or NaN.
double D3DXAnimationSet::GetPeriod() const {
    return 0.0;
}
// The position passed in is ignored: 2.5 gives 0.0, just as 0.0 does.
double D3DXAnimationSet::GetPeriodicPosition(double) const {
    return 0.0;
}
const char* D3DXAnimationSet::GetAnimationNameByIndex(std::uint32_t) const {
    return nullptr;
}
HRESULT D3DXAnimationSet::GetAnimationIndexByName(std::string_view, std::uint32_t*) const {
    return E_NOTIMPL;
}
HRESULT D3DXAnimationSet::GetSRT(double, std::uint32_t, D3DXVECTOR3*, D3DXQUATERNION*, D3DXVECTOR3*) const {
    return E_NOTIMPL;
}
// The matrix is not reset to identity, so a caller that ignores the result goes on using the
// transform it had.
HRESULT D3DXAnimationSet::GetTransform(double, std::uint32_t, D3DXMATRIX&) const {
    return E_NOTIMPL;
}
// The animation is a by-value parameter, so one passed with std::move is given up by the caller
// even though the call is refused.
HRESULT D3DXAnimationSet::AddAnimation(D3DXKeyframedAnimation) {
    return E_NOTIMPL;
}

// Three of the limits are kept as plain numbers, while maxTracks goes straight into tracks_.
D3DXAnimationController::D3DXAnimationController(std::uint32_t maxOutputs, std::uint32_t maxSets,
                                                 std::uint32_t maxTracks, std::uint32_t maxEvents)
    : maxOutputs_(maxOutputs), maxSets_(maxSets), maxEvents_(maxEvents), tracks_(maxTracks) {}
// The matrix pointer is not kept, so the caller's matrix may go away after this call.
HRESULT D3DXAnimationController::RegisterAnimationOutput(std::string_view, D3DXMATRIX*) {
    return E_NOTIMPL;
}
// The shared_ptr parameter drops its reference on return, so the caller's own reference is what
// keeps the set alive.
HRESULT D3DXAnimationController::RegisterAnimationSet(std::shared_ptr<D3DXAnimationSet>) {
    return E_NOTIMPL;
}
HRESULT D3DXAnimationController::UnregisterAnimationSet(const D3DXAnimationSet*) {
    return E_NOTIMPL;
}
HRESULT D3DXAnimationController::GetAnimationSet(std::uint32_t, std::shared_ptr<D3DXAnimationSet>&) const {
    return E_NOTIMPL;
}
HRESULT D3DXAnimationController::GetAnimationSetByName(std::string_view,
                                                       std::shared_ptr<D3DXAnimationSet>&) const {
    return E_NOTIMPL;
}
HRESULT D3DXAnimationController::SetTrackAnimationSet(std::uint32_t, std::shared_ptr<D3DXAnimationSet>) {
    return E_NOTIMPL;
}
HRESULT D3DXAnimationController::GetTrackAnimationSet(std::uint32_t,
                                                      std::shared_ptr<D3DXAnimationSet>&) const {
    return E_NOTIMPL;
}
HRESULT D3DXAnimationController::SetTrackPriority(std::uint32_t, D3DXPRIORITY_TYPE) {
    return E_NOTIMPL;
}
HRESULT D3DXAnimationController::SetTrackSpeed(std::uint32_t, float) {
    return E_NOTIMPL;
}
HRESULT D3DXAnimationController::SetTrackWeight(std::uint32_t, float) {
    return E_NOTIMPL;
}
HRESULT D3DXAnimationController::SetTrackPosition(std::uint32_t, double) {
    return E_NOTIMPL;
}
HRESULT D3DXAnimationController::SetTrackEnable(std::uint32_t, bool) {
    return E_NOTIMPL;
}
HRESULT D3DXAnimationController::SetTrackDesc(std::uint32_t, const D3DXTRACK_DESC&) {
    return E_NOTIMPL;
}
HRESULT D3DXAnimationController::GetTrackDesc(std::uint32_t, D3DXTRACK_DESC*) const {
    return E_NOTIMPL;
}
// The return type is a handle, not an HRESULT, so 0 is what signals that no event was queued.
// Check for it before keeping the handle for UnkeyEvent. The other Key methods answer in the same
// way.
D3DXEVENTHANDLE D3DXAnimationController::KeyTrackSpeed(std::uint32_t, float, double, double,
                                                       D3DXTRANSITION_TYPE) {
    return 0;
}
D3DXEVENTHANDLE D3DXAnimationController::KeyTrackWeight(std::uint32_t, float, double, double,
                                                        D3DXTRANSITION_TYPE) {
    return 0;
}
D3DXEVENTHANDLE D3DXAnimationController::KeyTrackPosition(std::uint32_t, double, double) {
    return 0;
}
D3DXEVENTHANDLE D3DXAnimationController::KeyTrackEnable(std::uint32_t, bool, double) {
    return 0;
}
HRESULT D3DXAnimationController::UnkeyEvent(D3DXEVENTHANDLE) {
    return E_NOTIMPL;
}
HRESULT D3DXAnimationController::UnkeyAllTrackEvents(std::uint32_t) {
    return E_NOTIMPL;
}
// The callback handler is not invoked, and no track position changes.
HRESULT D3DXAnimationController::AdvanceTime(double, ID3DXAnimationCallbackHandler*) {
    return E_NOTIMPL;
}
HRESULT D3DXAnimationController::ResetTime() {
    return E_NOTIMPL;
}
HRESULT D3DXAnimationController::CloneAnimationController(std::uint32_t, std::uint32_t, std::uint32_t,
                                                          std::uint32_t,
                                                          std::shared_ptr<D3DXAnimationController>&) const {
    return E_NOTIMPL;
}
HRESULT D3DXCreateAnimationController(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                      std::shared_ptr<D3DXAnimationController>&) {
    return E_NOTIMPL;
}

HRESULT D3DXFrameDestroy(D3DXFRAME*, ID3DXAllocateHierarchy*) {
    return E_NOTIMPL;
}
// Lets a smart pointer free a frame through D3DXFrameDestroy. The allocator is read when the frame
// is released, not when it was made. A deleter has no way to report failure, so the HRESULT is
// dropped on purpose.
void D3DXFrameDeleter::operator()(D3DXFRAME* frame) const {
    (void)D3DXFrameDestroy(frame, allocator);
}
// Null is also the answer for a name that is not in the hierarchy, so a caller can't tell the two
// cases apart.
D3DXFRAME* D3DXFrameFind(const D3DXFRAME*, std::string_view) {
    return nullptr;
}
// A caller that passes this count on as a controller's output limit would ask for zero outputs.
std::uint32_t D3DXFrameNumNamedMatrices(const D3DXFRAME*) {
    return 0;
}
HRESULT D3DXFrameRegisterNamedMatrices(D3DXFRAME*, D3DXAnimationController*) {
    return E_NOTIMPL;
}
HRESULT D3DXFrameCalculateBoundingSphere(const D3DXFRAME*, D3DXVECTOR3*, float*) {
    return E_NOTIMPL;
}
// The XFileError is not filled in, so after a failure there are no details to read from it. The
// frame pointer and the controller keep their old values too.
HRESULT D3DXLoadMeshHierarchyFromX(std::string_view, std::uint32_t, Direct3DDevice9&, ID3DXAllocateHierarchy*,
                                   void*, D3DXFramePtr&, std::shared_ptr<D3DXAnimationController>&,
                                   XFileError*) {
    return E_NOTIMPL;
}
HRESULT D3DXLoadMeshHierarchyFromXInMemory(std::string_view, std::uint32_t, Direct3DDevice9&,
                                           ID3DXAllocateHierarchy*, void*, D3DXFramePtr&,
                                           std::shared_ptr<D3DXAnimationController>&, XFileError*) {
    return E_NOTIMPL;
}

}  // namespace platform
