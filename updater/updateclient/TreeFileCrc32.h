#pragma once

#include <cstddef>
#include <cstdint>

namespace updater {

// The update list's file CRC: reflected CRC-32 (polynomial 0xEDB88320), start
// 0xFFFFFFFF and no final complement, so it is the complement of the common
// CRC-32. Kept apart from the core library's seeded CRC on purpose: the
// update server computes this one.
class TreeCrc32 {
public:
    static constexpr std::uint32_t kStart = 0xFFFFFFFFu;

    void Update(const void* data, std::size_t size);
    std::uint32_t value() const { return crc_; }

    static std::uint32_t Of(const void* data, std::size_t size);

private:
    std::uint32_t crc_ = kStart;
};

// Read-only mappings of the files a check reads, made one after another in
// one reserved stretch of address space and all unmapped at once when it is
// full (or by Clear()). NOTE: the kernel takes 33 pages or fewer out of the
// TLB one page at a time when they are unmapped, which on a virtual machine
// costs several times the CRC of a small file; one unmap over many files'
// pages is one whole flush. A file larger than the stretch is mapped alone.
class FileMappingWindow {
public:
    static constexpr std::size_t kWindowBytes = std::size_t{4} << 20;

    FileMappingWindow() = default;
    ~FileMappingWindow();
    FileMappingWindow(const FileMappingWindow&) = delete;
    FileMappingWindow& operator=(const FileMappingWindow&) = delete;

    // The first `size` bytes of the file, mapped read-only and populated in
    // the same call; null when they cannot be mapped. Valid until Done().
    const std::uint8_t* Map(int fd, std::size_t size);
    // The caller has finished with a view from Map().
    void Done(const std::uint8_t* view, std::size_t size);
    // Unmaps everything the window holds.
    void Clear();

private:
    bool Reserve();
    void Abandon();

    std::uint8_t* base_ = nullptr;  // kWindowBytes reserved, or nothing
    std::size_t used_ = 0;
};

// The CRC of an open file of the given length, read through a read-only
// mapping. A length of 0 gives 0xFFFFFFFF without mapping; false when the
// mapping cannot be made. The first form unmaps the file before it returns.
[[nodiscard]] bool TreeFileCrc32(int fd, std::uint64_t length, std::uint32_t& crc);
[[nodiscard]] bool TreeFileCrc32(FileMappingWindow& window, int fd, std::uint64_t length, std::uint32_t& crc);

}  // namespace updater
