// The one translation unit that holds stb_image_write's PNG encoder. Our
// code writes only to memory; decoding is libpng's and libjpeg-turbo's.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
