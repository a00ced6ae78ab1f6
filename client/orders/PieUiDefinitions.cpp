// The installation's menu definition file. The menu takes its entries from
// the compiled tables; the file is read, each line normalised and dropped.
#include <cstdio>
#include <fstream>

#include "client/orders/PieLogCodes.h"
#include "client/orders/PieManager.h"
#include "core/ClientMessageLog.h"
#include "core/TextEdit.h"
#include "platform/base/PathResolver.h"

namespace client {
namespace {

constexpr const char* kDefinitionFile = "Assets\\MUI\\pie_menus.mirelui";
constexpr std::size_t kLineBuffer = 512;

}  // namespace

bool PieManager::LoadUiDefinitions(const std::string& folder) const {
    return ReadUiTextFile(folder.empty() ? std::string(kDefinitionFile) : folder + "\\" + kDefinitionFile);
}

bool PieManager::ReadUiTextFile(const std::string& path) {
    const std::string resolved = platform::PathResolver::Resolve(path);
    std::ifstream in;
    if (!resolved.empty()) {
        in.open(resolved, std::ios::binary);
    }
    if (!in) {
        core::ClientMessageLog::Log(core::TheLog(), kLogPieFileNotFound, 0,
                                    "[textload] - file '%s' not found", path.c_str());
        return false;
    }
    // At most 511 characters a read: a longer line goes on as the next one.
    char line[kLineBuffer];
    while (in.getline(line, kLineBuffer) || in.gcount() > 0) {
        if (in.fail() && !in.eof()) {
            in.clear();
        }
        core::StripCommentLine(line);
        if (in.eof()) {
            break;
        }
    }
    core::ClientMessageLog::Log(core::TheLog(), 0, 0,
                                "PieManager: %-ld classes loaded; %-ld packages; %-ld headers. %-ld errors, "
                                "%-ld warnings - %s",
                                0L, 0L, 0L, 0L, 0L, "OK");
    return true;
}

}  // namespace client
