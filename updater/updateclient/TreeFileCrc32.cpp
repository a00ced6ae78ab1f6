#include "updater/updateclient/TreeFileCrc32.h"

#include <sys/mman.h>

#include "core/Crc32.h"

namespace updater {

void TreeCrc32::Update(const void* data, std::size_t size) {
    // The tree CRC is the common CRC's register without the final complement.
    if (size != 0) {
        crc_ = ~core::Crc32Update(~crc_, data, size);
    }
}

std::uint32_t TreeCrc32::Of(const void* data, std::size_t size) {
    TreeCrc32 crc;
    crc.Update(data, size);
    return crc.value();
}

bool TreeFileCrc32(int fd, std::uint64_t length, std::uint32_t& crc) {
    if (length == 0) {
        crc = TreeCrc32::kStart;
        return true;
    }
    if (fd < 0 || length > SIZE_MAX) {
        return false;
    }
    const auto size = static_cast<std::size_t>(length);
    // Populated in one call when mapped: faulting page by page costs more than the CRC.
#ifdef MAP_POPULATE
    void* view = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
#else
    void* view = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (view != MAP_FAILED) {
        ::madvise(view, size, MADV_WILLNEED);
    }
#endif
    if (view == MAP_FAILED) {
        return false;
    }
    crc = TreeCrc32::Of(view, size);
    ::munmap(view, size);
    return true;
}

}  // namespace updater
