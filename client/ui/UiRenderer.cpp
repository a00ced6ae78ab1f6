/*
 * Holds the one global renderer pointer and a do-nothing renderer that answers while the pointer
 * is null. TheUiRenderer picks between them on each call, so widgets need no null check.
 * SetTheUiRenderer and the scoped guard both write the same pointer, without a lock.
 */
#include "client/ui/UiRenderer.h"

namespace client {

namespace {

class NullUiRenderer final : public UiRenderer {
public:
    void SetClipRect(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void Blit(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint32_t, ResourceHandle,
              std::int32_t, std::int32_t, bool, bool) override {}
    void FlushQuads() override {}
    void SetUnicodeTextClipRect(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    bool Text(std::string_view, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint32_t,
              std::int32_t, bool) override {
        return false;
    }
    bool TextW(std::u16string_view, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint32_t,
               std::int32_t, bool) override {
        return false;
    }
    std::int32_t TextWidth(std::string_view, std::int32_t, std::int32_t) override { return 0; }
    std::int32_t TextWidthW(std::u16string_view, std::int32_t, std::int32_t) override { return 0; }
    // Reports a missing font, so callers that add to the height must cope with -1: a tool tip
    // becomes -1 + 2 = 1 high.
    std::int32_t FontHeight(std::int32_t) override { return -1; }
    bool LoadTexture(ResourceHandle&, const char*, bool, bool, bool, std::int32_t, std::uint32_t) override {
        return false;
    }
    bool AddRef(ResourceHandle) override { return false; }
    bool Release(ResourceHandle) override { return false; }
    bool ReleaseIfLoaded(ResourceHandle) override { return false; }
    ResourceHandle DefaultTexture() const override { return kNoResource; }
    std::int32_t ScreenWidth() const override { return 0; }
    std::int32_t ScreenHeight() const override { return 0; }
};

NullUiRenderer gNullRenderer;
UiRenderer* gRenderer = nullptr;

}  // namespace

UiRenderer& TheUiRenderer() {
    return gRenderer != nullptr ? *gRenderer : gNullRenderer;
}

// Takes no ownership: the renderer must outlive its installation. Null brings the do-nothing
// renderer back.
void SetTheUiRenderer(UiRenderer* renderer) {
    gRenderer = renderer;
}

// The old pointer is saved in the initialiser, before the body overwrites it. Nested guards must
// end in reverse order, as locals do.
ScopedUiRenderer::ScopedUiRenderer(UiRenderer& renderer) : previous_(gRenderer) {
    gRenderer = &renderer;
}

ScopedUiRenderer::~ScopedUiRenderer() {
    // Also undoes a SetTheUiRenderer call made during the guard's lifetime.
    gRenderer = previous_;
}

}  // namespace client
