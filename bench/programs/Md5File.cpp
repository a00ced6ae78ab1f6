// md5file FILE: prints the MD5 of the file as md5sum does ("<hex>  FILE"), so
// that the digest benchmark can time our MD5 as a whole process beside md5sum.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/Md5.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: md5file FILE\n");
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    core::MD5State context;
    core::MD5Init(context);
    std::vector<std::uint8_t> block(std::size_t{1} << 17);
    for (;;) {
        const ssize_t got = ::read(fd, block.data(), block.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            std::perror(argv[1]);
            ::close(fd);
            return 1;
        }
        if (got == 0) {
            break;
        }
        core::MD5Update(context, block.data(), static_cast<std::size_t>(got));
    }
    ::close(fd);
    std::uint8_t digest[16];
    core::MD5Final(digest, context);
    for (const std::uint8_t byte : digest) {
        std::printf("%02x", byte);
    }
    std::printf("  %s\n", argv[1]);
    return 0;
}
