// The sanitizer runtime's defaults in every test program and every program of the sanitized build.
//
// intercept_tls_get_addr=0: up to GCC 13 (and LLVM 16) the runtime's
// __tls_get_addr interceptor takes a dynamic TLS block that starts 16 bytes
// past a page boundary for one carrying the header glibc 2.19 put in front of
// such blocks, and reads the two words before it as the block's bounds. Since
// glibc 2.25 there is no header, so a block landing there by chance hands the
// leak checker made-up bounds, and its tracer dies reading them at exit
// ("Tracer caught signal 11 ... LeakSanitizer has encountered a fatal error")
// after every test passed. The GL tests load Mesa's driver, which keeps its
// thread-local data in dynamic TLS, and GCC 12 builds our tests.
#if defined(__SANITIZE_ADDRESS__)
#include <cstddef>

// A test program that needs options of its own defines this; they follow the
// shared ones.
extern "C" const char* HmMoreAsanOptions() __attribute__((weak));

// Called while the runtime starts, before its shadow memory exists: nothing
// here may be instrumented or call the library.
extern "C" __attribute__((no_sanitize("address", "undefined"))) const char* __asan_default_options() {
    static constexpr char kShared[] = "intercept_tls_get_addr=0";
    if (HmMoreAsanOptions == nullptr) {
        return kShared;
    }
    static char options[256];
    std::size_t length = 0;
    for (const char* c = kShared; *c != '\0'; ++c) {
        options[length++] = *c;
    }
    options[length++] = ':';
    for (const char* c = HmMoreAsanOptions(); *c != '\0' && length + 1 < sizeof options; ++c) {
        options[length++] = *c;
    }
    options[length] = '\0';
    return options;
}
#endif
