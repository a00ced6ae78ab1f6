// AnimationSet objects of a .x file into keyframed animation sets.
#include <cmath>
#include <limits>

#include "platform/gfx/XFileMeshDecoder.h"

namespace platform::xfiledetail {

namespace {

// The values are those in the file. 3 is not among them and is refused by DecodeKey as unknown.
enum KeyType : std::uint32_t { kRotation = 0, kScale = 1, kPosition = 2, kMatrix = 4 };

// Checked reads over a key object's flat values.
struct KeyReader {
    const XFileData& object;
    XFileError* error;
    // Shared by all reads and moved only by a successful Number, so a failed read leaves it on the
    // offending value.
    std::size_t pos = 0;

    bool Number(double& out, const char* what) {
        if (pos >= object.Values().size() || object.Values()[pos].kind != XFileValue::Kind::Number) {
            DecodeError(object, std::string("missing ") + what, error);
            return false;
        }
        out = object.Values()[pos++].number;
        return true;
    }
    bool Whole(std::uint32_t& out, const char* what) {
        double d = 0.0;
        if (!Number(d, what)) {
            return false;
        }
        // Must come before the cast, which is undefined for a double outside the target's range.
        // 2.5 fails the floor test, and so does NaN, which is unequal even to itself; 4294967295
        // still passes.
        if (d < 0.0 || d > 4294967295.0 || d != std::floor(d)) {
            DecodeError(object, std::string(what) + " is not a whole number from 0", error);
            return false;
        }
        out = static_cast<std::uint32_t>(d);
        return true;
    }
    bool Floats(float* out, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) {
            double d = 0.0;
            if (!Number(d, "key value")) {
                return false;
            }
            // Written as a negated comparison so that NaN, for which every ordering is false, is
            // refused along with infinity and values such as 1e39.
            if (!(std::fabs(d) <= std::numeric_limits<float>::max())) {
                DecodeError(object, "key value does not fit a float", error);
                return false;
            }
            out[i] = static_cast<float>(d);
        }
        return true;
    }
};

// Appends to the animation, so several key objects can fill one. Keys read before a failure stay
// in it; the caller then abandons the whole animation.
HRESULT DecodeKey(const XFileData& object, D3DXKeyframedAnimation& animation, XFileError* error) {
    KeyReader r{object, error};
    std::uint32_t type = 0;
    std::uint32_t count = 0;
    if (!r.Whole(type, "key type") || !r.Whole(count, "key count")) {
        return D3DXERR_INVALIDDATA;
    }
    std::uint32_t size = 0;
    switch (type) {
        case kRotation:
            size = 4;
            break;
        case kScale:
        case kPosition:
            size = 3;
            break;
        case kMatrix:
            size = 16;
            break;
        default:
            return DecodeError(object, "unknown key type " + std::to_string(type), error);
    }
    // Each key is a time, a value count and the values.
    if (std::uint64_t{count} * (size + 2) > object.Values().size()) {
        return DecodeError(object, "key count " + std::to_string(count) + " larger than the data that follow",
                           error);
    }
    // Below any time a key can have, so a first key at 0 is accepted.
    float last = -1.0f;
    for (std::uint32_t k = 0; k < count; ++k) {
        std::uint32_t time = 0;
        std::uint32_t values = 0;
        if (!r.Whole(time, "key time") || !r.Whole(values, "key value count")) {
            return D3DXERR_INVALIDDATA;
        }
        // A differing count would shift every later read, and the next key would start in the
        // middle of this one.
        if (values != size) {
            return DecodeError(object,
                               "key " + std::to_string(k) + " has " + std::to_string(values) +
                                   " values, its type " + std::to_string(size),
                               error);
        }
        // Equal times are allowed. The comparison uses floats, as the keys do: 16777217 followed
        // by 16777216 passes, because both become 16777216.
        if (static_cast<float>(time) < last) {
            return DecodeError(object, "key " + std::to_string(k) + " goes back in time", error);
        }
        last = static_cast<float>(time);
        float v[16] = {};
        if (!r.Floats(v, size)) {
            return D3DXERR_INVALIDDATA;
        }
        const auto t = static_cast<float>(time);
        switch (type) {
            // D3DXQUATERNION takes x, y, z, w, so 1, 0, 0, 0 in the file becomes (0, 0, 0, 1), the
            // identity.
            case kRotation:
                // The file writes w first.
                animation.rotationKeys.push_back({t, D3DXQUATERNION(v[1], v[2], v[3], v[0])});
                break;
            case kScale:
                animation.scaleKeys.push_back({t, D3DXVECTOR3(v[0], v[1], v[2])});
                break;
            case kPosition:
                animation.translationKeys.push_back({t, D3DXVECTOR3(v[0], v[1], v[2])});
                break;
            // Only kMatrix arrives here, as the first switch has turned away unknown types.
            default: {
                D3DXKEY_MATRIX key;
                key.Time = t;
                std::copy(v, v + 16, &key.Value.m[0][0]);
                animation.matrixKeys.push_back(key);
                break;
            }
        }
    }
    return S_OK;
}

// The first usable value in document order wins. One outside 1 to 1e9 is passed over and the
// search goes on.
double TicksPerSecond(const XFileDocument& doc) {
    for (const auto& object : doc.Objects()) {
        if (object->TemplateId() == DXFILEOBJ_AnimTicksPerSecond && !object->Values().empty() &&
            object->Values()[0].kind == XFileValue::Kind::Number && object->Values()[0].number >= 1.0 &&
            object->Values()[0].number <= 1e9) {
            return object->Values()[0].number;
        }
    }
    return kDefaultTicksPerSecond;
}

}  // namespace

HRESULT DecodeAnimationSets(const XFileDocument& doc, std::vector<std::shared_ptr<D3DXAnimationSet>>& sets,
                            XFileError* error) {
    // On failure, sets completed before the bad one remain in the vector, so callers must look at
    // the result first.
    sets.clear();
    const double ticks = TicksPerSecond(doc);
    for (const auto& object : doc.Objects()) {
        if (!(object->TemplateId() == TID_D3DRMAnimationSet)) {
            continue;
        }
        auto set = std::make_shared<D3DXAnimationSet>(object->GetName(), ticks, D3DXPLAY_LOOP);
        for (const XFileChild& child : object->Children()) {
            if (child.target == nullptr || !(child.target->TemplateId() == TID_D3DRMAnimation)) {
                continue;
            }
            const XFileData& source = *child.target;
            D3DXKeyframedAnimation animation;
            for (const XFileChild& part : source.Children()) {
                // Keys and the frame reference may come in either order. The first reference with
                // a non-empty name names the animation; later ones are decoded if they lead to a
                // key object.
                if (part.IsReference() && animation.name.empty()) {
                    // Without a resolved target, the name written in the reference is used
                    // instead.
                    animation.name = part.target != nullptr ? part.target->GetName() : part.referenceName;
                } else if (part.target != nullptr && part.target->TemplateId() == TID_D3DRMAnimationKey) {
                    if (HRESULT hr = DecodeKey(*part.target, animation, error); FAILED(hr)) {
                        return hr;
                    }
                }
            }
            // An animation that names no frame moves nothing.
            if (!animation.name.empty() && FAILED(set->AddAnimation(std::move(animation)))) {
                // DecodeKey checks order only within one key object. Two of the same type, one
                // ending at 100 and the next starting at 0, both pass there, which leaves the
                // joined list for AddAnimation to judge. The error cites source because the
                // animation has been moved from.
                return DecodeError(source, "keys out of time order", error);
            }
        }
        // A set is kept even if none of its animations was added.
        sets.push_back(std::move(set));
    }
    return S_OK;
}

}  // namespace platform::xfiledetail
