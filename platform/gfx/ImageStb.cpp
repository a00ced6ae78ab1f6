// The one translation unit that holds stb_image's PNG and JPG decoders and
// stb_image_write's encoders. Our code reads only from memory.
#include "platform/gfx/Image.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#include <stb/stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

static_assert(STBI_MAX_DIMENSIONS == platform::kMaxImageSide, "the decoder refuses what the module refuses");
