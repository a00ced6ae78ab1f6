#include "updater/updateclient/TreeFileCrc32.h"

#include <sys/mman.h>
#include <unistd.h>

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

namespace {

std::size_t PageRounded(std::size_t size) {
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return (size + page - 1) / page * page;
}

// Populated in one call when mapped: faulting page by page costs more than the CRC.
#ifdef MAP_POPULATE
constexpr int kPopulate = MAP_POPULATE;
#else
constexpr int kPopulate = 0;
#endif

void* MapFile(void* at, int fd, std::size_t size, int flags) {
    void* view = ::mmap(at, size, PROT_READ, MAP_PRIVATE | kPopulate | flags, fd, 0);
    if (kPopulate == 0 && view != MAP_FAILED) {
        ::madvise(view, size, MADV_WILLNEED);
    }
    return view;
}

// An inaccessible stretch that keeps the address range ours.
void* Reservation(void* at, std::size_t size, int flags) {
    return ::mmap(at, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | flags, -1, 0);
}

}  // namespace

FileMappingWindow::~FileMappingWindow() {
    Abandon();
}

bool FileMappingWindow::Reserve() {
    if (base_ == nullptr) {
        void* at = Reservation(nullptr, kWindowBytes, 0);
        base_ = at == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(at);
        used_ = 0;
    }
    return base_ != nullptr;
}

void FileMappingWindow::Abandon() {
    if (base_ != nullptr) {
        ::munmap(base_, kWindowBytes);
        base_ = nullptr;
        used_ = 0;
    }
}

void FileMappingWindow::Clear() {
    if (base_ != nullptr && used_ != 0) {
        // Replaced in one call, so the range stays ours; failing that, let it go.
        if (Reservation(base_, used_, MAP_FIXED) == MAP_FAILED) {
            Abandon();
        }
        used_ = 0;
    }
}

const std::uint8_t* FileMappingWindow::Map(int fd, std::size_t size) {
    if (fd < 0 || size == 0) {
        return nullptr;
    }
    const std::size_t rounded = PageRounded(size);
    if (rounded > kWindowBytes || !Reserve()) {
        void* view = MapFile(nullptr, fd, size, 0);
        return view == MAP_FAILED ? nullptr : static_cast<const std::uint8_t*>(view);
    }
    if (kWindowBytes - used_ < rounded) {
        Clear();
        if (!Reserve()) {
            return Map(fd, size);
        }
    }
    // Over our own reservation only: MAP_FIXED cannot hit anyone else's mapping.
    void* view = MapFile(base_ + used_, fd, size, MAP_FIXED);
    if (view == MAP_FAILED) {
        // The failed call may have left a hole in the reservation.
        Abandon();
        return nullptr;
    }
    used_ += rounded;
    return static_cast<const std::uint8_t*>(view);
}

void FileMappingWindow::Done(const std::uint8_t* view, std::size_t size) {
    const bool inWindow = base_ != nullptr && view >= base_ && view < base_ + kWindowBytes;
    if (view != nullptr && !inWindow) {
        ::munmap(const_cast<std::uint8_t*>(view), size);
    }
}

bool TreeFileCrc32(int fd, std::uint64_t length, std::uint32_t& crc) {
    FileMappingWindow window;
    return TreeFileCrc32(window, fd, length, crc);
}

bool TreeFileCrc32(FileMappingWindow& window, int fd, std::uint64_t length, std::uint32_t& crc) {
    if (length == 0) {
        crc = TreeCrc32::kStart;
        return true;
    }
    if (fd < 0 || length > SIZE_MAX) {
        return false;
    }
    const auto size = static_cast<std::size_t>(length);
    const std::uint8_t* view = window.Map(fd, size);
    if (view == nullptr) {
        return false;
    }
    crc = TreeCrc32::Of(view, size);
    window.Done(view, size);
    return true;
}

}  // namespace updater
