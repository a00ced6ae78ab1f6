#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "updater/updateclient/TreeFileCrc32.h"

namespace updater {
namespace {

// Files of many sizes, some larger than the window, checked through one
// window as the comparison loop does: every CRC must be that of the file's
// bytes, also after the window has filled and been emptied several times.
TEST(FileMappingWindowTest, CrcsThroughOneWindowMatchTheFilesAcrossRefills) {
    testsupport::TempDir dir;
    std::vector<std::size_t> sizes;
    for (std::size_t i = 0; i < 120; ++i) {
        sizes.push_back(1 + (i * 7919) % (96 * 1024));  // small: a few pages each
    }
    sizes.insert(sizes.begin() + 40, FileMappingWindow::kWindowBytes);         // fills it exactly
    sizes.insert(sizes.begin() + 80, FileMappingWindow::kWindowBytes + 4097);  // mapped alone
    std::vector<std::uint32_t> expected;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        std::string bytes(sizes[i], '\0');
        for (std::size_t k = 0; k < bytes.size(); ++k) {
            bytes[k] = static_cast<char>((i * 131 + k * 7) & 0xFF);
        }
        testsupport::WriteFile(dir / std::to_string(i), bytes);
        expected.push_back(TreeCrc32::Of(bytes.data(), bytes.size()));
    }
    FileMappingWindow window;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            SCOPED_TRACE(i);
            const int fd = ::open((dir / std::to_string(i)).c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            std::uint32_t crc = 0;
            EXPECT_TRUE(TreeFileCrc32(window, fd, sizes[i], crc));
            ::close(fd);
            EXPECT_EQ(crc, expected[i]);
        }
        window.Clear();
    }
    std::uint32_t crc = 0;
    EXPECT_FALSE(TreeFileCrc32(window, -1, 3, crc));
}

}  // namespace
}  // namespace updater
