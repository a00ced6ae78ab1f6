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

namespace {

// References can form loops (a frame naming itself) or name one frame many
// times; the depth and the number of objects looked at are bounded.
constexpr int kMaxSearchDepth = platform::XFileDocument::kMaxDepth;
constexpr int kMaxSearchVisits = 65536;

const XFileData* Search(const XFileData* object, int depth, int& visits) {
    if (object == nullptr || depth > kMaxSearchDepth || ++visits > kMaxSearchVisits) {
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
        if (const XFileData* found = Search(child, depth + 1, visits)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

const XFileData* FindFrameTransformMatrix(const XFileData* object) {
    int visits = 0;
    return Search(object, 0, visits);
}

}  // namespace core
