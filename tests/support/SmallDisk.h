#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace testsupport {

// A small file system of the test's own on a folder, which the test can fill
// to the last byte: a full disk under a program's files. It is a tmpfs,
// mounted in a mount namespace that the calling thread takes for itself (the
// programs it starts see it too), so that no other process sees it and it
// goes when the test process ends. Mounting needs root, as the tests run.
class SmallDisk {
public:
    // Over `folder` (made when missing; what it held is hidden meanwhile).
    explicit SmallDisk(std::filesystem::path folder, std::size_t bytes = std::size_t{1} << 20);
    // Unmounted, with what was written on it.
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Why it is not mounted; empty when it is.
    const std::string& error() const { return error_; }

    // Takes every free byte with a file of its own; true when the disk is then full.
    bool Fill();
    // Gives those bytes back.
    void Free();

private:
    std::filesystem::path folder_;
    std::string error_;
    bool mounted_ = false;
};

}  // namespace testsupport
