/*
 * Writes small picture files into a temporary folder, loads them through the texture manager and
 * judges the result by the returned handle, the calls and bytes a recording Direct3D backend
 * keeps, and the codes logged. The manager is reached through one global pointer, so the fixture
 * creates and destroys it around each test. Within a test two things outlast a load: a texture is
 * shared while it has users, and a DDS copy may be left beside its source. Tests that want the
 * files read again therefore release the handle first.
 */
#include "client/display/TextureManager.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <filesystem>

#include "client/display/DisplayLogCodes.h"
#include "client/display/TextureFileLoader.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "platform/gfx/DdsFile.h"

namespace {

using namespace platform;
using client::ResourceHandle;
using client::TextureManager;

constexpr std::int32_t kTexture = TextureManager::kTypeTexture;

// A DDS file of one A8R8G8B8 level in one colour.
std::string DdsBytes(std::uint32_t width, std::uint32_t height, std::uint32_t argb, bool cube = false) {
    // Each face gets the same pixels: one face for a plain texture, six for a cube map. A failing
    // step yields an empty string, so the error shows only when the file is loaded.
    TextureImage texture;
    if (TextureImage::Create(cube ? TextureKind::CubeMap : TextureKind::Texture2D, D3DFMT_A8R8G8B8, width,
                             height, 1, texture) != ImageStatus::Ok) {
        return {};
    }
    for (std::uint32_t face = 0; face < texture.faceCount(); ++face) {
        Image* surface = texture.surface(face, 0);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, argb);
        if (Image::FromArgb(width, height, pixels, *surface) != ImageStatus::Ok) {
            return {};
        }
    }
    std::vector<std::uint8_t> bytes;
    if (WriteDds(texture, bytes) != ImageStatus::Ok) {
        return {};
    }
    return std::string(bytes.begin(), bytes.end());
}

std::string JpgBytes(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3, 0x80);
    std::string out;
    // stb may hand over the encoded file in several pieces, so the callback appends each one to
    // the string passed as context.
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<std::size_t>(size));
        },
        &out, static_cast<int>(width), static_cast<int>(height), 3, rgb.data(), 90);
    return out;
}

// A PNG whose pixels all differ, alpha too, so that every mip level tells.
std::string PatternPngBytes(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Blue is 255 - i, which keeps up to 256 pixels distinct; in a larger picture the
        // subtraction would wrap and spill into the other channels. Alpha climbs by 3 and wraps in
        // the shift: pixel 64 has 0x40 + 192 = 0x100, which leaves 0x00.
        pixels[i] = static_cast<std::uint32_t>(0x40 + i * 3) << 24 |
                    static_cast<std::uint32_t>(i * 7 & 0xFF) << 16 |
                    static_cast<std::uint32_t>(i * 13 & 0xFF) << 8 | static_cast<std::uint32_t>(255 - i);
    }
    Image image;
    std::vector<std::uint8_t> bytes;
    if (Image::FromArgb(width, height, pixels, image) != ImageStatus::Ok ||
        EncodePng(image, bytes) != ImageStatus::Ok) {
        return {};
    }
    return std::string(bytes.begin(), bytes.end());
}

class TextureManagerTest : public testing::Test {
protected:
    TextureManagerTest() : device_(backend_) { Recreate(); }
    // This body runs before the members are destroyed, so the manager goes while the device its
    // textures came from still exists.
    ~TextureManagerTest() override { TextureManager::Destroy(); }

    // Also called in the middle of a test, so that a new manager looks at a changed backend.
    // ASSERT_TRUE returns from the function around it and needs one that returns void, so it could
    // not stand in the constructor itself.
    void Recreate() {
        TextureManager::Destroy();
        client::TextureManagerSetup setup;
        setup.direct3D = device_.direct3D.get();
        setup.windowedFormat = D3DFMT_X8R8G8B8;
        setup.fullScreenFormat = D3DFMT_R5G6B5;
        setup.baseFolder = folder_.str();
        ASSERT_TRUE(TextureManager::Create(*device_.device, setup));
    }

    TextureManager& manager() { return *client::TheTextureManager(); }

    void Write(const std::string& name, const std::string& bytes) {
        testsupport::WriteFile(folder_ / name, bytes);
    }
    void WritePng(const std::string& name, std::uint32_t width, std::uint32_t height,
                  std::uint32_t argb = 0xFF336699u) {
        Write(name, displaytest::PngBytes(width, height, argb));
    }

    ResourceHandle Load(const char* path, bool mipmaps = false, bool compress = false,
                        bool allowResize = false, std::int32_t type = kTexture, std::uint32_t priority = 0) {
        ResourceHandle handle;
        EXPECT_TRUE(manager().LoadTexture(handle, path, mipmaps, compress, allowResize, type, priority))
            << path;
        return handle;
    }

    // The first pixel of the texture's top level, as the device holds it.
    std::uint32_t FirstPixel(ResourceHandle handle) {
        const auto& texture = manager().GetTexture(handle);
        const std::vector<std::uint8_t>* bytes = texture ? RecordingBackend::Contents(*texture) : nullptr;
        // Without a texture or four bytes the answer is 0, which equals none of the colours the
        // tests compare with, so a lost texture fails there.
        if (bytes == nullptr || bytes->size() < 4) {
            return 0;
        }
        // The lowest byte comes first: 66 55 44 FF gives 0xFF445566. The result is a pixel only in
        // a 32-bit format, not in a block-compressed one.
        return static_cast<std::uint32_t>((*bytes)[0]) | (static_cast<std::uint32_t>((*bytes)[1]) << 8) |
               (static_cast<std::uint32_t>((*bytes)[2]) << 16) |
               (static_cast<std::uint32_t>((*bytes)[3]) << 24);
    }

    // A negative offset puts the file in the past. The tests use ten seconds either way, so that
    // comparing source and copy does not hang on the resolution of file times.
    void SetWriteTime(const std::string& name, std::chrono::seconds fromNow) {
        std::filesystem::last_write_time(folder_ / name,
                                         std::filesystem::file_time_type::clock::now() + fromNow);
    }

    testsupport::TempDir folder_;
    displaytest::LogCapture log_;
    RecordingBackend backend_;
    displaytest::StandaloneDevice device_;
};

// Of 256 slots the first load takes 255 and the next 254, which leaves 254 free. The handle's
// second number tells successive users of a slot apart: after a is released, c gets slot 255
// again, but with 1 in place of 0.
TEST_F(TextureManagerTest, SlotsAreHandedOutFromTheTopAndReusedLastInFirstOut) {
    WritePng("a.png", 4, 4);
    WritePng("b.png", 4, 4);
    WritePng("c.png", 4, 4);
    const ResourceHandle a = Load("a.png");
    const ResourceHandle b = Load("b.png");
    EXPECT_EQ(a, (ResourceHandle{255, 0}));
    EXPECT_EQ(b, (ResourceHandle{254, 0}));
    EXPECT_EQ(manager().FreeSlotCount(), 254);

    EXPECT_TRUE(manager().Release(a));
    const ResourceHandle c = Load("c.png");
    EXPECT_EQ(c, (ResourceHandle{255, 1}));
    // The old handle names the slot's former object and finds nothing.
    EXPECT_EQ(manager().GetTexture(a), nullptr);
    EXPECT_EQ(manager().GetWidth(a), 0u);
    EXPECT_NE(manager().GetTexture(c), nullptr);
    EXPECT_FALSE(manager().AddRef(a));
    EXPECT_TRUE(log_.Take().empty());
}

// Path, mipmaps, compress, allowResize and type decide whether a texture is shared. Priority does
// not, and letter case in the path is ignored. Each case changes at most one thing against the
// first load.
TEST_F(TextureManagerTest, IdentityDecidesSharing) {
    WritePng("t.png", 8, 8);
    const ResourceHandle first = Load("t.png", false, false, false, kTexture, 3);
    struct Case {
        const char* what;
        const char* path;
        bool mipmaps, compress, allowResize;
        std::int32_t type;
        std::uint32_t priority;
        bool shared;
    };
    const Case cases[] = {
        {"same options", "t.png", false, false, false, kTexture, 3, true},
        {"only the priority differs", "t.png", false, false, false, kTexture, 1, true},
        {"path in other case", "T.PNG", false, false, false, kTexture, 3, true},
        {"mipmaps", "t.png", true, false, false, kTexture, 3, false},
        {"compress", "t.png", false, true, false, kTexture, 3, false},
        {"allowResize", "t.png", false, false, true, kTexture, 3, false},
        {"type", "t.png", false, false, false, TextureManager::kTypeBumpMap, 3, false},
    };
    for (const Case& c : cases) {
        const ResourceHandle handle = Load(c.path, c.mipmaps, c.compress, c.allowResize, c.type, c.priority);
        EXPECT_EQ(handle == first, c.shared) << c.what;
    }
    // The load that made the texture counts as 0 and each share adds one; three of the cases share
    // it. The one asking for priority 1 leaves the first load's 3 in place.
    EXPECT_EQ(manager().UseCount(first), 3);
    EXPECT_EQ(manager().GetTexture(first)->GetPriority(), 3u);
}

TEST_F(TextureManagerTest, PathsThatDifferOnlyBeyond259CharactersAreDifferentTextures) {
    // Two names of 150 characters with their separators make a common start of 302, so the paths
    // first differ beyond position 259. Split over two folders, each name stays below the usual
    // limit of 255.
    const std::string folder = std::string(150, 'd') + "/" + std::string(150, 'e') + "/";
    const std::string first = folder + "first.png";
    const std::string second = folder + "second.png";
    ASSERT_GT(folder.size(), 260u);
    WritePng(first, 4, 4, 0xFF0000FFu);
    WritePng(second, 4, 4, 0xFFFF0000u);
    const ResourceHandle a = Load(first.c_str());
    const ResourceHandle b = Load(second.c_str());
    EXPECT_NE(a, b);
    EXPECT_EQ(FirstPixel(a), 0xFF0000FFu);
    EXPECT_EQ(FirstPixel(b), 0xFFFF0000u);
}

TEST_F(TextureManagerTest, TheLastReleaseDestroysTheTexture) {
    WritePng("t.png", 4, 4);
    const ResourceHandle handle = Load("t.png");
    Load("t.png");
    EXPECT_TRUE(manager().AddRef(handle));
    // One for the second load and one for AddRef. Two releases bring the count back to 0 with the
    // texture still there, and the third destroys it.
    EXPECT_EQ(manager().UseCount(handle), 2);
    EXPECT_TRUE(manager().Release(handle));
    EXPECT_TRUE(manager().Release(handle));
    EXPECT_NE(manager().GetTexture(handle), nullptr);
    EXPECT_TRUE(manager().Release(handle));
    EXPECT_EQ(manager().GetTexture(handle), nullptr);
    EXPECT_EQ(backend_.log().Count<ResourceReleasedCall>(), 1u);

    // A second release of the stale handle is an error; ReleaseIfLoaded is silent.
    EXPECT_FALSE(manager().ReleaseIfLoaded(handle));
    EXPECT_TRUE(log_.Take().empty());
    EXPECT_FALSE(manager().Release(handle));
    EXPECT_FALSE(manager().Release(client::kNoResource));
    EXPECT_FALSE(manager().ReleaseIfLoaded(client::kNoResource));
    EXPECT_EQ(log_.TakeCodes(),
              (std::vector<std::uint32_t>{client::kLogTextureBadRelease, client::kLogTextureBadRelease}));
}

// Quality 0 quarters a side and 1 halves it, each side judged alone and only if above 64; at 2 and
// 7 nothing shrinks. So 48 x 300 at quality 0 becomes 48 x 75, and 128 becomes 32: the limit
// decides whether a side shrinks, not how far.
TEST_F(TextureManagerTest, QualityShrinksSidesAbove64WhenResizingIsAllowed) {
    struct Case {
        std::int32_t quality;
        std::uint32_t width, height;
        bool allowResize;
        std::uint32_t expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {0, 48, 300, true, 48, 75},    {0, 128, 128, true, 32, 32},   {1, 128, 256, true, 64, 128},
        {1, 64, 64, true, 64, 64},     {2, 128, 128, true, 128, 128}, {0, 128, 128, false, 128, 128},
        {7, 128, 128, true, 128, 128},
    };
    // Each case gets its own file name, since a repeated one could bring back an earlier case's
    // texture or DDS copy.
    int index = 0;
    for (const Case& c : cases) {
        const std::string name = "q" + std::to_string(index++) + ".png";
        WritePng(name, c.width, c.height);
        manager().SetQuality(c.quality);
        const ResourceHandle handle = Load(name.c_str(), false, false, c.allowResize);
        EXPECT_EQ(manager().GetWidth(handle), c.expectedWidth) << name;
        EXPECT_EQ(manager().GetHeight(handle), c.expectedHeight) << name;
        const auto created = backend_.log().Last<CreateTextureCall>();
        ASSERT_TRUE(created);
        EXPECT_EQ(created->width, c.expectedWidth) << name;
        EXPECT_EQ(created->pool, D3DPOOL_MANAGED) << name;
    }
    const auto entries = log_.Take();
    // Only the first case has a side that is no power of two, 48 x 75; it loads all the same, with
    // one entry logged.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, client::kLogTextureNotPowerOfTwo);
}

TEST_F(TextureManagerTest, MipmapsAskForTheWholeChainAndCopiesAlwaysHaveIt) {
    WritePng("m.png", 16, 8);
    Load("m.png", true);
    // 16 x 8, 8 x 4, 4 x 2, 2 x 1 and 1 x 1 make five levels.
    EXPECT_EQ(backend_.log().Last<CreateTextureCall>()->levels, 5u);

    WritePng("flat.png", 16, 8);
    const ResourceHandle flat = Load("flat.png", false);
    EXPECT_EQ(backend_.log().Last<CreateTextureCall>()->levels, 1u);
    // Without this release the next Load would share the living texture, and the copy would not be
    // read.
    EXPECT_TRUE(manager().Release(flat));
    // From the copy: the whole chain, whatever the caller asked for.
    Load("flat.png", false);
    EXPECT_EQ(backend_.log().Last<CreateTextureCall>()->levels, 5u);
}

// A copy stores the whole chain, and the texture read from it is, level for
// level, the one read from a copy of the top level alone (as earlier clients
// wrote them, and as users' folders still hold them).
TEST_F(TextureManagerTest, CopiesStoreTheWholeChainAndReadBackAsTopLevelCopiesDid) {
    struct Case {
        const char* source;
        std::string bytes;
        D3DFORMAT format;
    };
    const Case cases[] = {
        {"pattern.png", PatternPngBytes(16, 8), D3DFMT_A8R8G8B8},
        {"photo.jpg", JpgBytes(16, 16), D3DFMT_DXT1},
    };
    // Stops at the first level the backend has no bytes for. The bytes are copied, so the lists
    // outlive the release of the texture.
    const auto levelsOf = [this](ResourceHandle handle) {
        std::vector<std::vector<std::uint8_t>> levels;
        const auto& texture = manager().GetTexture(handle);
        for (std::uint32_t level = 0; texture && RecordingBackend::Contents(*texture, level) != nullptr;
             ++level) {
            levels.push_back(*RecordingBackend::Contents(*texture, level));
        }
        return levels;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Write(c.source, c.bytes);
        const ResourceHandle first = Load(c.source);
        // No copy exists yet, so this comes from the source with the top level alone, which makes
        // it fit to be saved as a one-level copy.
        ASSERT_EQ(backend_.log().Last<CreateTextureCall>()->levels, 1u);
        ASSERT_EQ(backend_.log().Last<CreateTextureCall>()->format, c.format);
        // Saving takes the concrete texture class, hence the cast. The pointer owns nothing, so it
        // is used before first is released.
        auto* made = dynamic_cast<Direct3DTexture9*>(manager().GetTexture(first).get());
        ASSERT_NE(made, nullptr);
        const std::filesystem::path topOnly = folder_ / "top-only.dds";
        ASSERT_EQ(client::TextureFileLoader::SaveTextureToDds(topOnly.string(), *made), D3D_OK);
        EXPECT_TRUE(manager().Release(first));

        const std::string copyName = TextureManager::DdsCopyPath(c.source);
        const std::string copy = testsupport::ReadFile(folder_ / copyName);
        ImageInfo info;
        ASSERT_EQ(
            ReadDdsInfo(std::span(reinterpret_cast<const std::uint8_t*>(copy.data()), copy.size()), info),
            ImageStatus::Ok);
        EXPECT_EQ(info.levels, ImageFullChainLength(info.width, info.height));
        const ResourceHandle fromWhole = Load(c.source);
        const auto whole = levelsOf(fromWhole);
        EXPECT_TRUE(manager().Release(fromWhole));

        // Replaces the copy by the one-level file. Written last, it is no older than the source,
        // so the next load takes it and has to make the lower levels itself.
        Write(copyName, testsupport::ReadFile(topOnly));
        const ResourceHandle fromTop = Load(c.source);
        EXPECT_EQ(backend_.log().Last<CreateTextureCall>()->format, c.format);
        const auto rebuilt = levelsOf(fromTop);
        EXPECT_TRUE(manager().Release(fromTop));
        // Guards the comparison below, which two empty lists would pass as well.
        EXPECT_EQ(whole.size(), info.levels);
        EXPECT_EQ(whole, rebuilt);
    }
    EXPECT_TRUE(log_.Take().empty());
}

TEST_F(TextureManagerTest, DdsCopyIsWrittenAndPreferredWhileUpToDate) {
    WritePng("pic.png", 8, 8, 0xFF112233u);
    const ResourceHandle first = Load("pic.png");
    ASSERT_TRUE(std::filesystem::exists(folder_ / "pic.dds"));
    // Released so that the next load goes back to the files instead of sharing this texture.
    EXPECT_TRUE(manager().Release(first));

    // A copy of another colour, no older than its source, is taken instead of the source.
    Write("pic.dds", DdsBytes(8, 8, 0xFF445566u));
    // Only the source moves back in time; the copy just written keeps its own and counts as up to
    // date.
    SetWriteTime("pic.png", std::chrono::seconds(-10));
    const ResourceHandle fromCopy = Load("pic.png");
    EXPECT_EQ(FirstPixel(fromCopy), 0xFF445566u);
    EXPECT_TRUE(manager().Release(fromCopy));

    // A source saved after the copy loads from the source and rewrites the copy.
    SetWriteTime("pic.png", std::chrono::seconds(10));
    const ResourceHandle fromSource = Load("pic.png");
    EXPECT_EQ(FirstPixel(fromSource), 0xFF112233u);
    EXPECT_TRUE(manager().Release(fromSource));
    TextureImage copy;
    const std::string bytes = testsupport::ReadFile(folder_ / "pic.dds");
    ASSERT_EQ(ReadDds(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), copy),
              ImageStatus::Ok);
    EXPECT_EQ(copy.surface(0, 0)->ArgbAt(0, 0), 0xFF112233u);
    EXPECT_TRUE(log_.Take().empty());
}

TEST_F(TextureManagerTest, DdsCopyOfAnotherSizeIsIgnoredAndOverwritten) {
    WritePng("pic.png", 128, 128, 0xFF112233u);
    // This copy is newer than its source and has the source's full size, but quality 1 calls for
    // 128 / 2 = 64. Being up to date is not enough: the size must match too.
    Write("pic.dds", DdsBytes(128, 128, 0xFF445566u));
    SetWriteTime("pic.png", std::chrono::seconds(-10));
    manager().SetQuality(1);
    const ResourceHandle handle = Load("pic.png", false, false, true);
    EXPECT_EQ(FirstPixel(handle), 0xFF112233u);
    EXPECT_EQ(manager().GetWidth(handle), 64u);
    ImageInfo info;
    const std::string bytes = testsupport::ReadFile(folder_ / "pic.dds");
    ASSERT_EQ(ReadDdsInfo(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), info),
              ImageStatus::Ok);
    EXPECT_EQ(info.width, 64u);
}

// The copy has the right size and is newer than its source, so it would be taken without the
// setting. Only reading is switched off: the source's colour ends up in the texture and in
// pic.dds.
TEST_F(TextureManagerTest, IgnoringCopiesStillWritesThem) {
    WritePng("pic.png", 8, 8, 0xFF112233u);
    Write("pic.dds", DdsBytes(8, 8, 0xFF445566u));
    SetWriteTime("pic.png", std::chrono::seconds(-10));
    manager().SetIgnoreDdsCopies();
    const ResourceHandle handle = Load("pic.png");
    EXPECT_EQ(FirstPixel(handle), 0xFF112233u);
    const std::string bytes = testsupport::ReadFile(folder_ / "pic.dds");
    TextureImage copy;
    ASSERT_EQ(ReadDds(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), copy),
              ImageStatus::Ok);
    EXPECT_EQ(copy.surface(0, 0)->ArgbAt(0, 0), 0xFF112233u);
}

// The copy of big.dds would bear the name big.dds itself, so storing the reduced texture would
// destroy the full-size source. The texture shrinks to 128 / 4 = 32 while the file stays the same
// byte for byte.
TEST_F(TextureManagerTest, ADdsSourceIsNeverReplacedByAReducedCopyOfItself) {
    const std::string original = DdsBytes(128, 128, 0xFF445566u);
    Write("big.dds", original);
    manager().SetQuality(0);
    const ResourceHandle handle = Load("big.dds", false, false, true);
    EXPECT_EQ(manager().GetWidth(handle), 32u);
    EXPECT_EQ(testsupport::ReadFile(folder_ / "big.dds"), original);
}

// Only a dot in the last part of the path starts an extension. The one in dir.v2 belongs to a
// folder, so .dds is appended there, and a.b.jpg loses only what follows its last dot.
TEST_F(TextureManagerTest, CopyPathReplacesTheExtension) {
    EXPECT_EQ(TextureManager::DdsCopyPath("Assets\\Textures\\UI.png"), "Assets\\Textures\\UI.dds");
    EXPECT_EQ(TextureManager::DdsCopyPath("dir.v2\\noext"), "dir.v2\\noext.dds");
    EXPECT_EQ(TextureManager::DdsCopyPath("a.b.jpg"), "a.b.dds");
}

TEST_F(TextureManagerTest, JpgBecomesDxt1OnlyWhereBothBackBufferFormatsTakeIt) {
    Write("photo.jpg", JpgBytes(16, 16));
    ASSERT_TRUE(manager().Dxt1Supported());
    Load("photo.jpg");
    EXPECT_EQ(backend_.log().Last<CreateTextureCall>()->format, D3DFMT_DXT1);

    // Refuses DXT1 with the full-screen format alone; the windowed X8R8G8B8 still takes it, and
    // one refusal is enough.
    backend_.config().adapters[0].formatFilter = [](const RecordingFormatQuery& query) {
        return !(query.format == D3DFMT_DXT1 && query.adapterFormat == D3DFMT_R5G6B5);
    };
    // The new manager checks the formats afresh. Dropping the old one also drops the loaded photo,
    // which could otherwise be shared.
    Recreate();
    EXPECT_FALSE(manager().Dxt1Supported());
    // The first load left a DXT1 copy; with it gone the JPG itself is read and its format chosen
    // again.
    std::filesystem::remove(folder_ / "photo.dds");
    Load("photo.jpg");
    EXPECT_EQ(backend_.log().Last<CreateTextureCall>()->format, D3DFMT_X8R8G8B8);
}

TEST_F(TextureManagerTest, BumpMapsAreL6V5U5) {
    WritePng("bump.png", 8, 8);
    Load("bump.png", true, true, true, TextureManager::kTypeBumpMap);
    EXPECT_EQ(backend_.log().Last<CreateTextureCall>()->format, D3DFMT_L6V5U5);
}

TEST_F(TextureManagerTest, CubeMapsMustBeSquareDdsFiles) {
    Write("sky.dds", DdsBytes(16, 16, 0xFF0000FFu, true));
    Write("flat.png", displaytest::PngBytes(16, 16));
    // Each of the two bad files fails differently: flat.png is square but no DDS file, wide.dds is
    // a DDS file but neither square nor a cube.
    Write("wide.dds", DdsBytes(32, 16, 0xFF0000FFu));
    const ResourceHandle sky = Load("sky.dds", false, false, false, TextureManager::kTypeCubeMap);
    EXPECT_EQ(manager().GetTexture(sky)->GetType(), D3DRTYPE_CUBETEXTURE);
    EXPECT_EQ(backend_.log().Last<CreateCubeTextureCall>()->edgeLength, 16u);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "flat.dds"));
    log_.Take();

    for (const char* path : {"flat.png", "wide.dds"}) {
        ResourceHandle handle;
        EXPECT_FALSE(
            manager().LoadTexture(handle, path, false, false, false, TextureManager::kTypeCubeMap, 0));
        EXPECT_EQ(handle, client::kNoResource);
        // Each failure leaves two entries: first the reason found for cube maps, then the failed
        // load as a whole.
        EXPECT_EQ(log_.TakeCodes(),
                  (std::vector<std::uint32_t>{client::kLogTextureCubeMap, client::kLogTextureLoad}))
            << path;
    }
}

// A null path and an unknown type are refused with a code of their own and no general load
// failure; a missing file and unreadable bytes give the general one. ok.png is a proper picture,
// so type 5 alone causes its refusal.
TEST_F(TextureManagerTest, LoadFailuresAreLoggedAndLeaveTheHandleAlone) {
    Write("garbage.png", "not a picture at all");
    WritePng("ok.png", 4, 4);
    struct Case {
        const char* path;
        std::int32_t type;
        std::vector<std::uint32_t> codes;
    };
    const Case cases[] = {
        {nullptr, kTexture, {client::kLogTextureNullPath}},
        {"missing.png", kTexture, {client::kLogTextureLoad}},
        {"garbage.png", kTexture, {client::kLogTextureLoad}},
        {"ok.png", 5, {client::kLogTextureType}},
    };
    for (const Case& c : cases) {
        ResourceHandle handle{-1, -1};
        EXPECT_FALSE(manager().LoadTexture(handle, c.path, false, false, false, c.type, 0));
        EXPECT_EQ(handle, client::kNoResource);
        EXPECT_EQ(log_.TakeCodes(), c.codes) << (c.path ? c.path : "null");
    }
    // All slots are free again, so a failed load keeps none.
    EXPECT_EQ(manager().FreeSlotCount(), TextureManager::kSlotCount);
}

TEST_F(TextureManagerTest, AFullTableRefusesNewFilesButSharesLoadedOnes) {
    for (int i = 0; i < TextureManager::kSlotCount; ++i) {
        const std::string name = "many/" + std::to_string(i) + ".png";
        WritePng(name, 1, 1);
        Load(name.c_str());
    }
    EXPECT_EQ(manager().FreeSlotCount(), 0);
    WritePng("one-more.png", 1, 1);
    ResourceHandle handle;
    EXPECT_FALSE(manager().LoadTexture(handle, "one-more.png", false, false, false, kTexture, 0));
    EXPECT_EQ(log_.TakeCodes(), (std::vector<std::uint32_t>{client::kLogTextureSlotsFull}));
    // Sharing needs no free slot, so a loaded texture must be looked for before the table is found
    // full.
    const ResourceHandle again = Load("many/7.png");
    EXPECT_NE(again, client::kNoResource);
}

}  // namespace
