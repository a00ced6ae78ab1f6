// The asset configuration files: meshes, preloaded textures, landscape
// materials, built-in effect materials and environment maps kept for the run.

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "client/display/AssetConfigKeys.h"
#include "client/display/AssetFiles.h"
#include "client/display/DisplaySystem.h"
#include "client/display/TextureManager.h"
#include "core/ClientMessageLog.h"
#include "core/TextEdit.h"
#include "platform/base/PathResolver.h"

namespace client {

using namespace platform;

namespace {

constexpr std::uint32_t kLogAssetOpen = 0x10500;
constexpr std::uint32_t kLogAssetUnknown = 0x10501;
constexpr std::uint32_t kLogAssetLine = 0x10502;
constexpr std::uint32_t kLogAssetSphere = 0x10509;
constexpr std::size_t kMaxPath = 259;

// Formats a message with up to two numbers and passes on the log's result, so a parser can report
// and return in one statement. The finished text goes through "%s" so that it is not read as a
// format again.
bool LogLine(const char* format, long a, long b = 0) {
    char message[256];
    std::snprintf(message, sizeof message, format, a, b);
    return core::ClientMessageLog::Log(core::TheLog(), kLogAssetLine, 0, "%s", message);
}

// PathAppend: one separator between the parts; false when too long.
bool JoinPath(const std::string& folder, const std::string& name, std::string& out) {
    out = folder;
    if (!out.empty() && out.back() != '\\' && out.back() != '/') {
        out += '\\';
    }
    // Leading separators of the name are dropped, so "a\" and "\b" give "a\b". With an empty
    // folder the name also loses them. The output is written even when the result is false.
    std::size_t start = 0;
    while (start < name.size() && (name[start] == '\\' || name[start] == '/')) {
        ++start;
    }
    out += name.substr(start);
    return out.size() <= kMaxPath;
}

}  // namespace

// Returns null for a number out of range and for a slot that has no map loaded. The display system
// keeps ownership of the holder.
TextureHolder* DisplaySystem::GetEnvironmentMap(std::int32_t number) {
    if (number < 0 || number >= kEnvironmentMapCount) {
        return nullptr;
    }
    return environmentMaps_[static_cast<std::size_t>(number)].get();
}

D3DXVECTOR4 DisplaySystem::FogColourAt(const D3DXVECTOR3& position) const {
    return atmosphere_ ? atmosphere_->FogColourAt(position) : D3DXVECTOR4(0.5f, 0.5f, 0.5f, 1.0f);
}

// Reads the file line by line, splits each line at its first blank into a command and arguments,
// and lets RunAssetCommand handle it. Without stopOnError a bad line is counted and reading goes
// on, so true means the file was processed, not that each line succeeded.
bool DisplaySystem::LoadAssetConfig(const char* fileName, std::int32_t& errors, bool stopOnError,
                                    AssetProgress progress, void* progressData) {
    errors = 0;
    const std::string name = fileName != nullptr ? fileName : "";
    AssetLineSource source(PathResolver::Resolve(name, environment_.workingFolder));
    if (name.empty() || !source.Open()) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogAssetOpen, 0, "[%s]", name.c_str());
    }
    // The counts start again with each file, so the summary logged at the end covers this file
    // alone.
    assetCounts_ = AssetCounts{};
    bool failed = false;
    std::string raw;
    while (source.NextLine(raw)) {
        // Counts the lines fetched by this loop; what a mesh loader reads from the same source is
        // not added here.
        ++assetCounts_.lines;
        // The size test also prevents a division by zero in the percentage.
        if (progress != nullptr && source.Size() > 0) {
            progress(static_cast<float>(source.Position()) / static_cast<float>(source.Size()) * 100.0f,
                     progressData);
        }
        std::string line = raw;
        // The copy gives the normaliser a buffer as long as the raw line. The string is then cut
        // at the terminator, because the normalised text can be shorter.
        core::NormaliseLine(line.data(), raw.c_str(), true);
        line.resize(std::strlen(line.c_str()));
        // Three characters is the length of "end", so this limit still lets it through.
        if (line.size() < 3) {
            continue;
        }
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.pop_back();
        }
        const std::size_t blank = line.find(' ');
        bool ok = false;
        // A line of one word can only be "end", which stops reading at once. Another word is
        // logged and leaves ok false, so it counts as a warning or stops the load.
        if (blank == std::string::npos) {
            if (line == "end") {
                break;
            }
            core::ClientMessageLog::Log(core::TheLog(), kLogAssetUnknown, 0, "cmd %s at line %ld unknown",
                                        line.c_str(), static_cast<long>(source.LineNumber()));
        } else {
            const std::string command = line.substr(0, blank);
            const std::string arguments = line.substr(blank + 1);
            bool counted = false;
            bool isError = false;
            ok = RunAssetCommand(command, arguments.c_str(), source, counted, isError);
            // Errors are the subset of failed lines whose command marks them as such; when reading
            // goes on, the same line also counts as a warning below.
            if (!ok && isError) {
                ++errors;
            }
        }
        if (ok) {
            continue;
        }
        if (stopOnError) {
            failed = true;
            break;
        }
        ++assetCounts_.warnings;
    }
    if (failed) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogAssetLine, 0,
                                           "error parsing '%s'. Stopped at line %ld.", name.c_str(),
                                           static_cast<long>(source.LineNumber()));
    }
    // Done once, while no sphere mesh exists yet. The built-in shapes take the ids just above the
    // highest static mesh of this file: if that is 40, the sphere becomes 41 and the teapot 42.
    // The teapot is tried only after the sphere has loaded.
    if (boundingSphereMeshId_ == -1 && meshes_) {
        const std::int32_t highest = assetCounts_.highestStaticId;
        if (meshes_->LoadShapeConfig(1, highest + 1)) {
            boundingSphereMeshId_ = highest + 1;
            if (meshes_->LoadShapeConfig(2, highest + 2)) {
                teapotMeshId_ = highest + 2;
            }
        } else {
            core::ClientMessageLog::Log(core::TheLog(), kLogAssetSphere, 0, "bounding sphere in %-ld failed",
                                        static_cast<long>(highest + 1));
        }
    }
    core::ClientMessageLog::Log(
        core::TheLog(), 0, 0,
        "MFLOAD: %s processed (%-ld lines, %-ld non-anim meshes, %-ld anim meshes, %-ld landscape materials, "
        "%-ld "
        "preload texs, %-ld default mats, %-ld environment map(s)) with %-ld warnings. %-ld triangles, worst "
        "mesh "
        "%-ld, BSPHERE %s",
        name.c_str(), static_cast<long>(assetCounts_.lines), static_cast<long>(assetCounts_.staticMeshes),
        static_cast<long>(assetCounts_.animatedMeshes), static_cast<long>(assetCounts_.landscapes),
        static_cast<long>(assetCounts_.preloads), static_cast<long>(assetCounts_.defaults),
        static_cast<long>(assetCounts_.environmentMaps), static_cast<long>(assetCounts_.warnings),
        static_cast<long>(assetCounts_.triangles), static_cast<long>(assetCounts_.worstMesh),
        boundingSphereMeshId_ >= 0 ? "ok" : "missing");
    if (TextureManager* textures = TheTextureManager()) {
        textures->LogContents();
    }
    if (meshes_) {
        meshes_->DumpLog();
    }
    if (animatedMeshes_) {
        animatedMeshes_->DumpLog();
    }
    if (EffectMaterialManager* effects = TheEffectMaterialManager()) {
        effects->LogContents();
    }
    return true;
}

// Picks the parser by an exact, case-sensitive command name. The flag isError starts true and is
// cleared for environment maps and unknown commands, so a failure there is not added to the
// caller's error count.
bool DisplaySystem::RunAssetCommand(const std::string& command, const char* arguments,
                                    AssetLineSource& source, bool& counted, bool& isError) {
    isError = true;
    if (command == "mesh") {
        return counted = ParseMeshReference(arguments, source);
    }
    if (command == "preloadtexture") {
        return counted = ParsePreloadTexture(arguments);
    }
    if (command == "landscape") {
        return counted = ParseLandscapeMaterial(arguments);
    }
    if (command == "defaultmaterial") {
        return counted = ParseDefaultMaterial(arguments);
    }
    if (command == "environmentmap") {
        isError = false;
        return counted = ParseEnvironmentMap(arguments);
    }
    isError = false;
    return core::ClientMessageLog::Log(core::TheLog(), kLogAssetUnknown, 0, "cmd %s at line %ld unknown",
                                       command.c_str(), static_cast<long>(source.LineNumber()));
}

bool DisplaySystem::ParseMeshReference(const char* arguments, AssetLineSource& source) {
    // The sign chooses the kind of mesh: "-12" loads animated slot 12, while "12" loads static
    // mesh 12. The source goes along to the loader in both cases.
    if (arguments[0] == '-') {
        const long slot = std::labs(std::strtol(arguments, nullptr, 10));
        // The range test comes before the cast, because long can be wider than 32 bits on some
        // platforms.
        if (!animatedMeshes_ || slot > INT32_MAX ||
            !animatedMeshes_->LoadConfig(source, static_cast<std::int32_t>(slot))) {
            return false;
        }
        ++assetCounts_.animatedMeshes;
        return true;
    }
    if (!std::isdigit(static_cast<unsigned char>(arguments[0]))) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogAssetLine, 0,
                                           "illegal parameter on mesh loader");
    }
    const long id = std::strtol(arguments, nullptr, 10);
    if (!meshes_ || id > INT32_MAX || !meshes_->LoadConfig(source, static_cast<std::int32_t>(id))) {
        return false;
    }
    const auto meshId = static_cast<std::int32_t>(id);
    ++assetCounts_.staticMeshes;
    // LoadAssetConfig places the built-in shapes above this id, so it must cover each static mesh
    // loaded from the file.
    assetCounts_.highestStaticId = std::max(assetCounts_.highestStaticId, meshId);
    const std::int32_t triangles = meshes_->GetTriangleCount(meshId);
    assetCounts_.triangles += triangles;
    // Holds the largest triangle count of a single mesh, not the id of that mesh.
    assetCounts_.worstMesh = std::max(assetCounts_.worstMesh, triangles);
    (void)meshes_->GetLodCount(meshId);
    return true;
}

bool DisplaySystem::ParsePreloadTexture(const char* arguments) {
    bool mipmaps = false;
    bool compress = false;
    bool allowResize = false;
    // The three flags and the texture name are required, and a line without one of them fails.
    if (!ParseBoolKey(arguments, "mipmaps", mipmaps) || !ParseBoolKey(arguments, "compress", compress) ||
        !ParseBoolKey(arguments, "allowresize", allowResize)) {
        return false;
    }
    std::int32_t priority = 0;
    // Priority is optional. A missing or out-of-range value becomes 0 and is not moved to the
    // nearest limit, so 5 gives 0 and not 3.
    if (!ParseIntKey(arguments, "priority", priority) || priority < 0 || priority > 3) {
        priority = 0;
    }
    std::string texture;
    if (!ParseStringKey(arguments, "texture", texture)) {
        return false;
    }
    TextureManager* textures = TheTextureManager();
    ResourceHandle handle;
    if (textures == nullptr || !textures->LoadTexture(handle, texture.c_str(), mipmaps, compress, allowResize,
                                                      0, static_cast<std::uint32_t>(priority))) {
        return false;
    }
    // The handle is stored so that the use taken here is not lost with the local variable.
    preloadedTextures_.push_back(handle);
    ++assetCounts_.preloads;
    return true;
}

// Builds one landscape material from an id, an effect file and a run of textures. The id and
// effect are required; the texture path may be left out, and the names then stand alone.
bool DisplaySystem::ParseLandscapeMaterial(const char* arguments) {
    std::int32_t mid = 0;
    std::string effect;
    if (!ParseIntKey(arguments, "mid", mid) || !ParseStringKey(arguments, "effect", effect)) {
        return false;
    }
    std::string texturePath;
    (void)ParseStringKey(arguments, "texturepath", texturePath);
    std::vector<std::string> names;
    // The names must run from t0 without a gap: with t0, t1 and t3 given, only the first two are
    // used. The loop limit also keeps the later index into the record's textures in range.
    for (std::size_t j = 0; j < NamedFileRecord::kTextureCount; ++j) {
        std::string name;
        const std::string key = "t" + std::to_string(j);
        if (!ParseStringKey(arguments, key.c_str(), name)) {
            break;
        }
        names.push_back(name);
    }
    EffectMaterialManager* effects = TheEffectMaterialManager();
    if (effects == nullptr) {
        return false;
    }
    // The id -1 selects the separate material without textures; texture names on such a line are
    // not used.
    if (mid == -1) {
        NamedFileRecord record;
        record.name = "LANDSCAPE_SIMPLE_NO_TEX";
        record.fileName = effect;
        if (!effects->LoadMaterial(simpleLandscapeMaterial_, record)) {
            return false;
        }
        ++assetCounts_.landscapes;
        return true;
    }
    if (mid < 0 || mid >= kLandscapeMaterialCount) {
        return LogLine("landscape material %-ld illegal (not in 0-%-ld range)", mid,
                       kLandscapeMaterialCount - 1);
    }
    NamedFileRecord record;
    char name[64];
    // Id 7 with three textures gives "LANDSCAPE_MID07_TT03".
    std::snprintf(name, sizeof name, "LANDSCAPE_MID%02ld_TT%02ld", static_cast<long>(mid),
                  static_cast<long>(names.size()));
    record.name = name;
    record.fileName = effect;
    TextureManager* textures = TheTextureManager();
    for (std::size_t j = 0; j < names.size(); ++j) {
        std::string path;
        // A missing manager is caught at the first texture, when the release loop below has
        // nothing to do, so the null pointer is not used there.
        if (textures == nullptr || !JoinPath(texturePath, names[j], path) ||
            !textures->LoadTexture(record.textures[j], path.c_str(), true, true, true, 0, 0)) {
            // Gives back the textures loaded before the failing one; the record has not reached
            // the material manager yet, so nothing else would release them.
            for (std::size_t k = 0; k < j; ++k) {
                textures->ReleaseIfLoaded(record.textures[k]);
            }
            return LogLine("pmid %-ld; visual material would not create", mid);
        }
    }
    // The manager takes over the texture uses, also when it fails.
    ResourceHandle& target = landscapeMaterials_[static_cast<std::size_t>(mid)];
    // Loading into a local handle leaves the material already in the slot untouched if the new one
    // fails.
    ResourceHandle made;
    if (!effects->LoadMaterial(made, record)) {
        return LogLine("pmid %-ld; visual material would not create", mid);
    }
    if (!target.IsNone()) {
        // A second line for the same id replaces the first; its use goes back.
        effects->Release(target);
    }
    target = made;
    ++landscapeMaterialCount_;
    ++assetCounts_.landscapes;
    return true;
}

bool DisplaySystem::ParseDefaultMaterial(const char* arguments) {
    std::string effectFile;
    std::int32_t id = 0;
    if (!ParseStringKey(arguments, "effectfile", effectFile) || !ParseIntKey(arguments, "defaultid", id)) {
        return false;
    }
    EffectMaterialManager* effects = TheEffectMaterialManager();
    // A material that loads is the normal case. If it does not, ids 1, 9 and 10 fall through to
    // switching off the matching automatic feature of the static meshes. The line then succeeds
    // without being counted as a default material, while another id fails.
    if (effects != nullptr && effects->LoadBuiltIn(id, effectFile.c_str())) {
        ++assetCounts_.defaults;
        return true;
    }
    if (meshes_) {
        switch (id) {
            case 1:
                meshes_->DisableAutoSpecular(true);
                return true;
            case 9:
                meshes_->DisableAutoBumpAlt(true);
                return true;
            case 10:
                meshes_->DisableAutoBump(true);
                return true;
            default:
                break;
        }
    }
    return false;
}

// Loads one environment map into the slot given by its id. All three keys are required, and a line
// that lacks one returns false without a message of its own.
bool DisplaySystem::ParseEnvironmentMap(const char* arguments) {
    std::int32_t id = 0;
    std::string type;
    std::string texture;
    if (!ParseIntKey(arguments, "id", id) || !ParseStringKey(arguments, "type", type) ||
        !ParseStringKey(arguments, "texture", texture)) {
        return false;
    }
    if (id < 0 || id >= kEnvironmentMapCount) {
        return LogLine("envmap %-ld; illegal ID not in 0-%-ld range", id, kEnvironmentMapCount - 1);
    }
    auto& holder = environmentMaps_[static_cast<std::size_t>(id)];
    // The first map for an id stays and a later line for it is refused, unlike landscape
    // materials, where the later line replaces the earlier one.
    if (holder) {
        return LogLine("envmap %-ld; already loaded", id);
    }
    char message[600];
    if (!PathResolver::EqualsIgnoreCase(type, "cubic_static")) {
        // Formatted here because LogLine takes only numbers; text too long for the buffer is cut
        // off.
        std::snprintf(message, sizeof message, "envmap %ld; type [%s] unrecognised", static_cast<long>(id),
                      type.c_str());
        return core::ClientMessageLog::Log(core::TheLog(), kLogAssetLine, 0, "%s", message);
    }
    // The slot is filled only after a successful load, so after a failure it stays empty and a
    // later line can still use the id.
    auto made = std::make_unique<TextureHolder>();
    if (!made->Load(texture.c_str())) {
        std::snprintf(message, sizeof message, "envmap %ld; tex [%s]; id [%ld] - bad initialise",
                      static_cast<long>(id), texture.c_str(), static_cast<long>(id));
        return core::ClientMessageLog::Log(core::TheLog(), kLogAssetLine, 0, "%s", message);
    }
    holder = std::move(made);
    ++assetCounts_.environmentMaps;
    return true;
}

}  // namespace client

namespace client {

// Loads the primary file and then, if one is named, the secondary, adding up the errors of both.
// The result is that of the primary alone; bad lines in the secondary show only in the error
// count. Neither file stops at a bad line.
bool LoadAssetFiles(DisplaySystem& display, const std::string& primary, const std::string& secondary,
                    std::int32_t& errors, DisplaySystem::AssetProgress progress, void* progressData) {
    errors = 0;
    std::int32_t fileErrors = 0;
    const bool loaded = display.LoadAssetConfig(primary.c_str(), fileErrors, false, progress, progressData);
    // LoadAssetConfig sets its error count to zero on entry, so each file's count is added before
    // the variable is used again.
    errors += fileErrors;
    if (!secondary.empty()) {
        display.LoadAssetConfig(secondary.c_str(), fileErrors, false, progress, progressData);
        errors += fileErrors;
    }
    return loaded;
}

}  // namespace client
