#include "client/display/HardwareReport.h"

#include <utility>

namespace client {

HardwareReport::HardwareReport(std::string folder) : folder_(std::move(folder)) {}

std::string HardwareReport::Path() const {
    if (folder_.empty()) {
        return std::string(kFileName);
    }
    return folder_ + "/" + std::string(kFileName);
}

void HardwareReport::Create() {
    Close();
    // A report that cannot be written is not a reason to stop the start-up.
    (void)writer_.Open(Path(), platform::CrlfWriter::OpenMode::Truncate);
}

void HardwareReport::OpenForAppend() {
    Close();
    (void)writer_.Open(Path(), platform::CrlfWriter::OpenMode::Append);
}

void HardwareReport::Close() {
    if (writer_.IsOpen()) {
        writer_.Close();
    }
}

void HardwareReport::Write(std::string_view text) {
    if (writer_.IsOpen()) {
        writer_.Write(text);
    }
}

}  // namespace client
