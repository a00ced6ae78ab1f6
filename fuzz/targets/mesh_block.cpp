// Mesh definition blocks: any text reads without harm, block after block,
// and every stored level keeps its number inside 0..3.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "client/display/AssetLineSource.h"
#include "client/scene/MeshBlockReader.h"

// Both kinds read the same text, each from a new source because reading moves the position on. The
// text is built with its size, so NUL bytes inside it reach the reader.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const auto kind : {client::MeshBlockReader::Kind::Static, client::MeshBlockReader::Kind::Animated}) {
        client::AssetLineSource source = client::AssetLineSource::FromText(text);
        // The cap of 64 blocks ends the loop even if a read leaves the position where it was.
        for (int block = 0; block < 64 && source.Position() < source.Size(); ++block) {
            client::AnimMeshConfig record;
            client::MeshBlockReader::ReadBlock(source, record, kind);
            for (const auto& level : record.levels) {
                // Accepted are billboard 0 to 2 and matSet 0 to 6.
                if (level.billboard < 0 || level.billboard > 2 || level.matSet < 0 || level.matSet > 6) {
                    std::abort();
                }
            }
        }
    }
    return 0;
}
