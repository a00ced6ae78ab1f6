/*
 * Keeps the back buffer in an offscreen framebuffer, copies it to the window on present, and lets
 * the processor read and write its pixels. Drawing goes to the main framebuffer; with
 * multisampling, anything that reads the image first has it resolved into a second, single-sampled
 * one. Presenting prefers a small shader copy and falls back to a blit. GL rows run bottom-up and
 * Direct3D rows top-down, so each pixel transfer flips them. The public operations that move the
 * framebuffer binding end by binding the main one again, apart from the resolve step, whose
 * callers must do so.
 */
#include "platform/gfx/GlFramebuffer.h"

#include <epoxy/gl.h>

#include <cstring>

#include "platform/gfx/GlFormats.h"

namespace platform {

namespace {

// The back buffer reads and writes its pixels in the layout textures upload in.
const GlTextureFormat* PixelLayout(D3DFORMAT format) {
    // Passing false for S3TC leaves out the compressed layouts, which pixel reads and writes
    // cannot use.
    return FindGlTextureFormat(format, false);
}

// Allocates storage without contents: the null pointer means no pixels are sent, so the RGBA byte
// format is only a valid placeholder. The 2D binding of the active unit is 0 afterwards, not what
// it was before.
GLuint MakeTexture(GLenum internalFormat, std::uint32_t width, std::uint32_t height) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // With a single level and no mipmap filter the texture is complete, so it can be sampled
    // without further levels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// One triangle over the whole target whose pixels repeat the image's
// pixel for pixel: llvmpipe draws it with two small programs, where the
// first copy by glBlitFramebuffer compiles its general blit pipeline.
constexpr const char* kShowVertexSource = R"(#version 330 core
void main() {
    gl_Position = vec4(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0, 0.0, 1.0);
}
)";
// texelFetch takes whole texel coordinates and does no filtering. The pixel centre 10.5 truncates
// to texel 10, so the copy is exact only when image and window have the same size and the viewport
// starts at 0, 0.
constexpr const char* kShowFragmentSource = R"(#version 330 core
uniform sampler2D image;
out vec4 colour;
void main() {
    colour = texelFetch(image, ivec2(gl_FragCoord.xy), 0);
}
)";

// Compile errors are not checked here; they make the link fail, which MakeShowProgram does check.
GLuint CompileShowShader(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// What the copy changes beyond the state the device sends again after a
// present (the raster states) and the framebuffer binding it sets itself.
class ShowStateKeeper {
public:
    // The active unit has to be read before unit 0 is selected. The texture and sampler queries
    // after that then describe unit 0, the one the copy uses.
    ShowStateKeeper() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray_);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit_);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_);
        glGetIntegerv(GL_SAMPLER_BINDING, &sampler_);
        glGetIntegerv(GL_VIEWPORT, viewport_);
        dither_ = glIsEnabled(GL_DITHER);
    }
    // Unit 0 is still active here, so its texture is put back first and the caller's unit selected
    // after that. In the other order the texture would land on the wrong unit.
    ~ShowStateKeeper() {
        glUseProgram(static_cast<GLuint>(program_));
        glBindVertexArray(static_cast<GLuint>(vertexArray_));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_));
        glBindSampler(0, static_cast<GLuint>(sampler_));
        glActiveTexture(static_cast<GLenum>(activeUnit_));
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        // Only the enabled case needs work, since the copy itself leaves dithering off.
        if (dither_ == GL_TRUE) {
            glEnable(GL_DITHER);
        }
    }
    // A copy would restore the saved state a second time, at some later point.
    ShowStateKeeper(const ShowStateKeeper&) = delete;
    ShowStateKeeper& operator=(const ShowStateKeeper&) = delete;

private:
    GLint program_ = 0;
    GLint vertexArray_ = 0;
    GLint activeUnit_ = GL_TEXTURE0;
    GLint texture_ = 0;
    GLint sampler_ = 0;
    GLint viewport_[4] = {};
    GLboolean dither_ = GL_TRUE;
};

}  // namespace

// Returns null when a format is not offered, the sample count exceeds the context's limit, or GL
// reports an incomplete framebuffer. A depth format of D3DFMT_UNKNOWN asks for no depth buffer.
// Sample counts 0 and 1 both mean no multisampling. The context is kept as a plain pointer and
// must outlive the target, whose destructor uses it. On success the new framebuffer is left bound.
std::shared_ptr<GlFramebuffer> GlFramebuffer::Create(GlContext& context, std::uint32_t width,
                                                     std::uint32_t height, D3DFORMAT colourFormat,
                                                     D3DFORMAT depthFormat, std::uint32_t samples) {
    const std::uint32_t colourInternal = GlRenderTargetFormat(colourFormat);
    bool stencil = false;
    const std::uint32_t depthInternal =
        depthFormat != D3DFMT_UNKNOWN ? GlDepthFormat(depthFormat, stencil) : 0;
    // A depth value of 0 is an error only if a depth format was asked for.
    if (colourInternal == 0 || (depthFormat != D3DFMT_UNKNOWN && depthInternal == 0) ||
        static_cast<std::int32_t>(samples) > context.features().maxSamples) {
        return nullptr;
    }
    context.MakeCurrent();
    std::shared_ptr<GlFramebuffer> target(new GlFramebuffer());
    // Set before any GL object is made: the destructor does nothing without a context, so an early
    // return below would otherwise leak the objects.
    target->context_ = &context;
    target->width_ = width;
    target->height_ = height;
    target->colourFormat_ = colourFormat;
    target->samples_ = samples;
    target->hasStencil_ = stencil;
    target->depthBits_ = depthFormat == D3DFMT_D16 ? 16 : 24;

    glGenFramebuffers(1, &target->framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer_);
    const auto w = static_cast<GLsizei>(width);
    const auto h = static_cast<GLsizei>(height);
    // The multisampled colour lives in a renderbuffer, which shaders cannot sample; without
    // multisampling a texture is used so that the present can read it directly.
    if (samples > 1) {
        glGenRenderbuffers(1, &target->colourRenderbuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, target->colourRenderbuffer_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(samples), colourInternal, w,
                                         h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  target->colourRenderbuffer_);
    } else {
        target->colourTexture_ = MakeTexture(colourInternal, width, height);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->colourTexture_,
                               0);
    }
    if (depthInternal != 0) {
        glGenRenderbuffers(1, &target->depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, target->depth_);
        // Depth must have the same sample count as colour, or the framebuffer is incomplete.
        if (samples > 1) {
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(samples), depthInternal, w,
                                             h);
        } else {
            glRenderbufferStorage(GL_RENDERBUFFER, depthInternal, w, h);
        }
        // A packed depth and stencil format goes on the combined attachment point, so that both
        // parts are in use.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                  GL_RENDERBUFFER, target->depth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // Returning here drops the only reference, and the destructor deletes what was made so far and
    // binds the default framebuffer.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        return nullptr;
    }
    // The resolve target matches the colour format and size and has no depth, because only colour
    // is ever copied into it.
    if (samples > 1) {
        glGenFramebuffers(1, &target->resolveFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, target->resolveFramebuffer_);
        target->resolveTexture_ = MakeTexture(colourInternal, width, height);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->resolveTexture_,
                               0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            return nullptr;
        }
    }
    target->Bind();
    return target;
}

// GL ignores the name 0 when deleting, so a half-built or single-sampled target goes through the
// same calls. The context is made current first because the names belong to it.
GlFramebuffer::~GlFramebuffer() {
    if (context_ == nullptr) {
        return;
    }
    context_->MakeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const GLuint framebuffers[] = {framebuffer_, resolveFramebuffer_};
    glDeleteFramebuffers(2, framebuffers);
    const GLuint textures[] = {colourTexture_, resolveTexture_};
    glDeleteTextures(2, textures);
    const GLuint renderbuffers[] = {colourRenderbuffer_, depth_};
    glDeleteRenderbuffers(2, renderbuffers);
    if (showProgram_ != 0) {
        glDeleteProgram(showProgram_);
    }
    if (showVertexArray_ != 0) {
        glDeleteVertexArrays(1, &showVertexArray_);
    }
}

void GlFramebuffer::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

// Returns the framebuffer whose colour can be read as single samples. Without multisampling that
// is the main one and no binding changes; otherwise the samples are averaged by a blit, and the
// read and draw bindings are left split between the two framebuffers.
std::uint32_t GlFramebuffer::Resolved() {
    if (samples_ <= 1) {
        return framebuffer_;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
    const auto w = static_cast<GLint>(width_);
    const auto h = static_cast<GLint>(height_);
    // Source and destination rectangles must be equal in size, as GL does not scale while
    // resolving.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return resolveFramebuffer_;
}

// Presents the frame and leaves the main framebuffer bound for the next one. The scissor test
// stays off and the colour mask stays fully open afterwards.
void GlFramebuffer::Show(GlContext& context) {
    // Blits pass the scissor test and the colour mask; neither may hide the frame.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Must run before the two bindings below, because a resolve changes both of them.
    const GLuint source = Resolved();
    std::int32_t drawableWidth = 0;
    std::int32_t drawableHeight = 0;
    context.DrawableSize(drawableWidth, drawableHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool sameSize = drawableWidth == static_cast<std::int32_t>(width_) &&
                          drawableHeight == static_cast<std::int32_t>(height_);
    // The shader copy is tried only at equal size, so a scaled window never compiles the program.
    // A 640x480 image in a 1280x960 window is stretched with linear filtering; at equal size the
    // fallback blit uses nearest and stays exact.
    if (!sameSize || !DrawToWindow(samples_ > 1 ? resolveTexture_ : colourTexture_)) {
        glBlitFramebuffer(0, 0, static_cast<GLint>(width_), static_cast<GLint>(height_), 0, 0, drawableWidth,
                          drawableHeight, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    }
    context.Swap();
    Bind();
}

// Builds the copy program on first use. The members are set only after a successful link, so a
// zero showProgram_ means there is nothing to draw with.
bool GlFramebuffer::MakeShowProgram() {
    const GLuint vertex = CompileShowShader(GL_VERTEX_SHADER, kShowVertexSource);
    const GLuint fragment = CompileShowShader(GL_FRAGMENT_SHADER, kShowFragmentSource);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Output locations take effect at link time, so this has to come before glLinkProgram.
    glBindFragDataLocation(program, 0, "colour");
    glLinkProgram(program);
    // The attached shaders are only marked here and go away together with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        glDeleteProgram(program);
        return false;
    }
    // Setting a uniform needs the program in use, so the caller's program is put back afterwards.
    // The value stays with the program and is not set again per frame.
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "image"), 0);
    glUseProgram(static_cast<GLuint>(previous));
    // The triangle has no vertex attributes, but a core profile still refuses to draw without a
    // vertex array bound.
    glGenVertexArrays(1, &showVertexArray_);
    showProgram_ = program;
    return true;
}

// Expects the window's framebuffer to be bound for drawing and to be the same size as the image.
// Returns false, having drawn nothing, if the program cannot be built; the failure is remembered
// so that later frames do not compile again.
bool GlFramebuffer::DrawToWindow(std::uint32_t texture) {
    if (showProgram_ == 0 && (showFailed_ || !MakeShowProgram())) {
        // The blit still shows the frame.
        showFailed_ = true;
        return false;
    }
    // Has to exist before the first state change below; its destructor restores the saved state on
    // return.
    const ShowStateKeeper keeper;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // Dithering could alter colours that should arrive unchanged.
    glDisable(GL_DITHER);
    // In wireframe mode only the triangle's edges would be drawn, and those lie mostly outside the
    // window.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glViewport(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_));
    glUseProgram(showProgram_);
    glBindVertexArray(showVertexArray_);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Without a sampler object the texture's own parameters apply.
    glBindSampler(0, 0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    return true;
}

// Takes a top-down rectangle and returns its pixels top row first, as 0xAARRGGBB values with no
// padding between rows. The rectangle's right and bottom are exclusive and must not lie before
// left and top.
std::vector<std::uint32_t> GlFramebuffer::ReadArgb(const RECT& rect) {
    const auto w = static_cast<std::uint32_t>(rect.right - rect.left);
    const auto h = static_cast<std::uint32_t>(rect.bottom - rect.top);
    std::vector<std::uint32_t> bottomUp(std::size_t{w} * h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Resolved());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // GL counts from the bottom, so the read starts at the rectangle's lower edge: in a 480-row
    // buffer a bottom of 100 starts at row 380. BGRA with the reversed packed type puts alpha in
    // the top byte of each value.
    glReadPixels(rect.left, static_cast<GLint>(height_) - rect.bottom, static_cast<GLsizei>(w),
                 static_cast<GLsizei>(h), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, bottomUp.data());
    Bind();
    std::vector<std::uint32_t> pixels(bottomUp.size());
    for (std::uint32_t row = 0; row < h; ++row) {
        // With three rows, output row 0 comes from row 2, row 1 from itself and row 2 from row 0.
        std::memcpy(pixels.data() + std::size_t{row} * w, bottomUp.data() + std::size_t{h - 1 - row} * w,
                    std::size_t{w} * sizeof(std::uint32_t));
    }
    return pixels;
}

// Fills the whole image, whatever rectangle is locked, so pixels the caller leaves alone hold the
// current frame. A format without a layout gets zeroed bytes.
void GlFramebuffer::ImageLocking(GlImage& image, std::uint32_t /*level*/, std::uint32_t /*face*/,
                                 const RECT& /*rect*/, std::uint32_t /*flags*/) {
    image.bytes.assign(image.layout.bytes, 0);
    const GlTextureFormat* layout = PixelLayout(image.format);
    if (layout == nullptr) {
        return;
    }
    context_->MakeCurrent();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Resolved());
    // Each row is read by its own call at an offset taken from the image's pitch, so GL must add
    // no padding of its own.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL's rows run bottom-up: read each into its top-down place.
    for (std::uint32_t row = 0; row < image.height; ++row) {
        glReadPixels(0, static_cast<GLint>(image.height - 1 - row), static_cast<GLsizei>(image.width), 1,
                     layout->uploadFormat, layout->uploadType,
                     image.bytes.data() + std::size_t{row} * image.layout.pitch);
    }
    Bind();
}

// Sends back only the locked rectangle, and only if it was written to. The byte copy is released
// in every case; the next lock reads the frame again.
void GlFramebuffer::ImageUnlocked(GlImage& image, std::uint32_t /*level*/, std::uint32_t /*face*/,
                                  bool written, const RECT& rect) {
    const GlTextureFormat* layout = PixelLayout(image.format);
    // A multisampled back buffer is never lockable.
    if (written && layout != nullptr && colourTexture_ != 0 && image.bytes.size() == image.layout.bytes) {
        context_->MakeCurrent();
        // A pitch of 1280 bytes at a width of 640 gives 2 bytes per pixel.
        const std::uint32_t pixelBytes = image.layout.pitch / image.width;
        // Uploading through unit 16 leaves the texture bindings of the lower units alone. That
        // unit stays active afterwards.
        glActiveTexture(GL_TEXTURE0 + 16);
        glBindTexture(GL_TEXTURE_2D, colourTexture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (std::int32_t row = rect.top; row < rect.bottom; ++row) {
            const std::uint8_t* pixels = image.bytes.data() +
                                         static_cast<std::size_t>(row) * image.layout.pitch +
                                         static_cast<std::size_t>(rect.left) * pixelBytes;
            // Flips one row at a time: with a height of 480, top-down row 0 goes to GL row 479.
            glTexSubImage2D(GL_TEXTURE_2D, 0, rect.left, static_cast<GLint>(image.height) - 1 - row,
                            rect.right - rect.left, 1, layout->uploadFormat, layout->uploadType, pixels);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // Swapping with an empty vector gives the memory back, where clear would keep the capacity.
    std::vector<std::uint8_t>().swap(image.bytes);
}

}  // namespace platform
