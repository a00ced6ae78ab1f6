#include "core/XFileSearch.h"

namespace core {

using platform::XFileData;

const XFileData* GetNextChildData(const XFileData& object, std::size_t& cursor) {
    const auto& children = object.Children();
    if (cursor >= children.size()) {
        return nullptr;
    }
    return children[cursor++].target;
}

const XFileData* FindFrameTransformMatrix(const XFileData* object) {
    if (object == nullptr) {
        return nullptr;
    }
    const platform::GUID& type = object->TemplateId();
    if (type == platform::TID_D3DRMFrameTransformMatrix) {
        return object;
    }
    if (!(type == platform::TID_D3DRMMesh) && !(type == platform::TID_D3DRMFrame) &&
        !(type == platform::TID_D3DRMMeshMaterialList)) {
        return nullptr;
    }
    std::size_t cursor = 0;
    while (const XFileData* child = GetNextChildData(*object, cursor)) {
        if (const XFileData* found = FindFrameTransformMatrix(child)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace core
