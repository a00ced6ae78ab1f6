// The sanitizer runtime's defaults in every test program.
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
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif
