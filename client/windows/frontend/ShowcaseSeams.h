#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace client {

class MalClassTable;
class MeshViewHost;

// What the log-on showcase asks of the session's help: it keeps a share of
// the showcase's class table for the rest of the session, gives a class's
// help text, and hosts the model view (meshes, camera and viewport).
class ShowcaseServices {
public:
    virtual ~ShowcaseServices() = default;
    virtual void ShareClassTable(std::shared_ptr<const MalClassTable> table) = 0;
    virtual std::string GetHelpText(std::int32_t classId) = 0;
    // Null: no model is drawn and no mesh counts as loaded.
    virtual MeshViewHost* MeshHost() = 0;
};

}  // namespace client
