#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/D3DTypes.h"
#include "platform/gfx/Direct3D9.h"
#include "platform/gfx/RecordingCalls.h"
#include "platform/gfx/RecordingConfig.h"

namespace platform {

class RecordingCore;

// A fault to inject: calls of kind `kind` (CallKindOf<...>()) for which `when`
// holds (always when empty) pass `skip` times, then answer `result` `times`
// times (kAlways: for ever). A faulted call does nothing but is recorded.
struct RecordingFault {
    static constexpr int kAlways = -1;

    std::size_t kind = 0;
    HRESULT result = E_FAIL;
    int times = 1;
    int skip = 0;
    std::function<bool(const CallArgs&)> when;
};

enum class LossStart { Now, AtNextPresent };

// The headless Direct3D 9 of the tests: a configurable adapter, every call
// recorded, object contents kept, any step made to fail. The backend object is
// the tests' handle; the adapter objects and devices it makes share its state
// and may outlive it.
class RecordingBackend {
public:
    explicit RecordingBackend(RecordingConfig config = {});
    ~RecordingBackend();
    RecordingBackend(const RecordingBackend&) = delete;
    RecordingBackend& operator=(const RecordingBackend&) = delete;

    // Live: changes apply to every later call.
    RecordingConfig& config();
    CallLog& log();

    // The backend's Direct3DCreate9: null when config().failCreate is set or
    // the version is below config().minimumSdkVersion.
    std::unique_ptr<Direct3D9> CreateDirect3D(std::uint32_t sdkVersion);
    // A creator that makes this backend's adapter objects.
    Direct3DCreator Creator();

    // --- Faults
    void Fail(RecordingFault fault);
    template <class Call>
    void FailNext(HRESULT result, int times = 1, int skip = 0) {
        Fail(RecordingFault{CallKindOf<Call>(), result, times, skip, {}});
    }
    // CreateDevice with this vertex-processing flag (D3DCREATE_..._VERTEXPROCESSING)
    // fails with `result` for ever.
    void FailCreateDevice(std::uint32_t vertexProcessing, HRESULT result = D3DERR_NOTAVAILABLE);
    void ClearFaults();

    // Every live device is lost (now, or at its next Present, which then
    // answers D3DERR_DEVICELOST). TestCooperativeLevel answers
    // D3DERR_DEVICELOST `lostPolls` times, then D3DERR_DEVICENOTRESET until a
    // Reset succeeds. D3DPOOL_DEFAULT objects are lost with the device.
    void LoseDevice(int lostPolls, LossStart start = LossStart::AtNextPresent);

    // --- Inspection
    std::size_t LiveDeviceCount() const;
    // D3DPOOL_DEFAULT objects of all devices still referenced by anyone.
    std::size_t LiveDefaultPoolObjects() const;

    // Bytes of a recording object: a buffer, a plain surface or back buffer,
    // or one level (and face) of a texture, rows `pitch` apart. Null for
    // objects of another backend or a level that does not exist.
    static const std::vector<std::uint8_t>* Contents(const Direct3DResource9& object, std::uint32_t level = 0,
                                                     D3DCUBEMAP_FACES face = D3DCUBEMAP_FACE_POSITIVE_X);
    // True for a D3DPOOL_DEFAULT object whose device was lost after it was made.
    static bool IsLost(const Direct3DResource9& object);
    // The depth values of a recording device's automatic depth buffer, row by
    // row (empty without one).
    static std::vector<float> DepthValues(const Direct3DDevice9& device);

private:
    std::shared_ptr<RecordingCore> core_;
};

}  // namespace platform
