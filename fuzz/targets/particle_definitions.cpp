// The particle-system definition files: the first byte splits the input into
// two files read one after the other (a definition may stay open across
// them). Every loaded template keeps its names bounded, its texture a plain
// name and its particle array the size it declared.
#include <cstdint>
#include <string>

#include "client/scene/ParticleSystemManager.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view text = fuzz::AsText(data + 1, size - 1);
    const std::size_t split = text.empty() ? 0 : data[0] % (text.size() + 1);
    client::ParticleSystemManager manager;
    manager.ParseZpsText(text.substr(0, split), "Assets\\ParticleSystems\\a.zps");
    manager.ParseZpsText(text.substr(split), "Assets\\ParticleSystems\\b.zps");
    fuzz::Check(manager.LoadedTemplates() >= 0 &&
                    manager.LoadedTemplates() <= client::ParticleSystemManager::kTemplateCount,
                "at most 128 templates");
    for (std::int32_t i = 0; i < manager.LoadedTemplates(); ++i) {
        const client::ParticleSystem& s = manager.Template(i);
        fuzz::Check(s.name.size() < client::ParticleSystem::kNameSize, "name fits its field");
        fuzz::Check(s.author.size() < client::ParticleSystem::kNameSize, "author fits its field");
        fuzz::Check(s.effectFile.size() < client::ParticleSystem::kNameSize, "effect file fits its field");
        fuzz::Check(s.textureFile.find_first_of("/\\:") == std::string::npos, "texture is a plain name");
        fuzz::Check(s.particles.size() == static_cast<std::size_t>(s.particleCount),
                    "particle array as declared");
    }
    return 0;
}
