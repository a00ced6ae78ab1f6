/*
 * Loads 2D and 3D clips named in a text definition file and plays them by id: as the one tune, as
 * overlapping 2D effects or as placed 3D voices; streams are started by file name instead.
 * Definition lines pass through LoadLine to a loader that fills a performance slot or hands the
 * clip to the 3D manager, so loading has to come before playing by id. The tune and the effects
 * share the slots' device buffers, while each effect has its own source. Without a device the
 * object still exists, but loading and playing fail.
 */
#include "client/audio/AudioManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "client/audio/AudioLogCodes.h"
#include "core/ClientMessageLog.h"
#include "core/SettingNames.h"
#include "core/SettingsStore.h"
#include "platform/audio/OpenAlDevice.h"
#include "platform/base/LineReader.h"
#include "platform/base/PathResolver.h"

namespace client {

namespace {

constexpr std::int32_t kDefaultMax3DSounds = 8;
// Upper bound accepted for the setting; its lower bound of 0 turns 3D sound off altogether.
constexpr std::int32_t kMaxMax3DSounds = 64;
// Divides a pan into the range -1 to 1. It must not be smaller than kMaxPan, or playsfx would take
// the square root of a negative number.
constexpr float kPanRange = 10000.0f;

// Unlike std::isdigit this ignores the locale and accepts a negative char without undefined
// behaviour.
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool EndsWithWav(std::string_view name) {
    // The length is tested first because size() - 4 would wrap around for a shorter name.
    return name.size() >= 4 && platform::PathResolver::EqualsIgnoreCase(name.substr(name.size() - 4), ".wav");
}

// A path of the definition file, taken against the search folder when one is set.
std::string ResolveAgainst(const std::string& folder, std::string_view name) {
    if (folder.empty()) {
        return platform::PathResolver::Resolve(name);
    }
    return platform::PathResolver::Resolve(name, folder);
}

}  // namespace

std::unique_ptr<platform::AudioDevice> CreateAudioDevice() {
    return platform::OpenAlDevice::Open();
}

// Reads one value from text such as sound:"a.wav". There the key is at 0, the colon at 5 and the
// quotes at 6 and 12, so five characters from 7 are returned. The key is matched with case, at its
// first occurrence. A missing key, colon or quote gives an empty string, which callers cannot tell
// from an empty value.
std::string FindEntryValue(std::string_view entry, std::string_view key) {
    const std::size_t at = entry.find(key);
    if (at == std::string_view::npos) {
        return {};
    }
    const std::size_t colon = entry.find(':', at + key.size());
    if (colon == std::string_view::npos) {
        return {};
    }
    const std::size_t open = entry.find('"', colon + 1);
    if (open == std::string_view::npos) {
        return {};
    }
    const std::size_t close = entry.find('"', open + 1);
    if (close == std::string_view::npos) {
        return {};
    }
    return std::string(entry.substr(open + 1, close - open - 1));
}

AudioManager::AudioManager(std::unique_ptr<platform::AudioDevice> device,
                           StreamingSoundBuffer::Threading streaming)
    : device_(std::move(device)) {
    // Leaving here means ready_ is not set and neither the 3D manager nor the stream is created;
    // the other methods test for those before using the device.
    if (!device_) {
        core::ClientMessageLog::Log(core::TheLog(), kAudioConstructionFailed, 0, "(dm-init)");
        return;
    }
    const core::SettingsStore* settings = core::TheSettings();
    const std::int32_t max3D = settings != nullptr ? settings->ReadLong(core::setting::kMax3DSounds, 0,
                                                                        kMaxMax3DSounds, kDefaultMax3DSounds)
                                                   : kDefaultMax3DSounds;
    // With a limit of 0 there is no 3D manager: threedee lines then fail to load and PlayAs3D
    // returns false.
    if (max3D > 0) {
        threeD_ = std::make_unique<ThreeDSoundManager>(*device_, ThreeDSoundManager::kSlotCount, max3D);
    }
    // The stream gets a plain pointer while device_ keeps ownership, so the stream must be
    // destroyed before the device.
    stream_ = std::make_unique<StreamingSoundBuffer>(device_.get(), streaming);
    ready_ = true;
}

// Everything that uses the device is released while device_ is still alive; the member itself is
// destroyed after this body. Sources go before buffers, since OpenAL refuses to delete a buffer
// that is still attached to a source.
AudioManager::~AudioManager() {
    // The stream's thread goes first: it uses the device.
    stream_.reset();
    if (device_) {
        for (const PlayingEffect& effect : effects_) {
            device_->DeleteSource(effect.source);
        }
        if (musicSource_ != 0) {
            device_->DeleteSource(musicSource_);
        }
        for (PerformanceSlot& slot : slots_) {
            // Tests data rather than loaded, because a slot whose upload failed can still own a
            // buffer.
            if (slot.data != 0) {
                device_->DeleteBuffer(slot.data);
            }
        }
    }
    threeD_.reset();
}

bool AudioManager::LoadDefinitions(std::string_view fileName) {
    if (fileName.empty()) {
        return core::ClientMessageLog::Log(core::TheLog(), kAudioDefinitionFile, 0, "no file specified");
    }
    // A string_view need not end in a null character, so the messages use this copy for their %s.
    const std::string name(fileName);
    const std::string path = platform::PathResolver::Resolve(fileName);
    platform::LineReader reader = platform::LineReader::FromFile(path, kMaxLineLength);
    // An unresolved path and an unreadable file are reported alike, under the name the caller gave
    // rather than the resolved path.
    if (path.empty() || reader.error()) {
        return core::ClientMessageLog::Log(core::TheLog(), kAudioDefinitionFile, 0, "[%s] not found",
                                           name.c_str());
    }
    return LoadDefinitionLines(reader, name);
}

bool AudioManager::LoadDefinitionsText(std::string_view name, std::string_view text) {
    platform::LineReader reader(text, kMaxLineLength);
    return LoadDefinitionLines(reader, std::string(name));
}

// Shared by the file and the text variant. A bad line is logged and counted but does not stop the
// rest from loading, so a false result can still leave usable sounds behind.
bool AudioManager::LoadDefinitionLines(platform::LineReader& reader, const std::string& name) {
    if (!ready_) {
        // No sound card: there is nowhere to load the clips to.
        return core::ClientMessageLog::Log(core::TheLog(), kAudioNotReady, 0, "LoadDefinitions [%s]",
                                           name.c_str());
    }
    // The counters run on across several definition files; the differences taken at the end give
    // the figures for this one.
    const std::uint32_t performancesBefore = performanceCount_;
    const std::uint32_t threeDeesBefore = threeDeeCount_;
    std::int32_t errors = 0;
    std::int32_t lineNumber = 0;
    std::string line;
    while (reader.Next(line)) {
        ++lineNumber;
        // Later steps look for spaces alone as separators, so tabs have to be turned into spaces
        // first.
        std::replace(line.begin(), line.end(), '\t', ' ');
        if (const std::size_t comment = line.find("//"); comment != std::string::npos) {
            line.erase(comment);
        }
        // On a blank line find_first_not_of returns npos; the minimum turns that into the full
        // length and the line becomes empty.
        line.erase(0, std::min(line.find_first_not_of(' '), line.size()));
        if (line.empty()) {
            continue;
        }
        if (platform::PathResolver::EqualsIgnoreCase(line, "end")) {
            break;
        }
        // Stays -1 in the message when the line fails before its number has been read.
        std::int32_t id = -1;
        if (!LoadLine(line, id)) {
            core::ClientMessageLog::Log(core::TheLog(), kAudioDefinitionFile, 0,
                                        "[%s] line %-d (Sound %-d); unprocessed line due to error(s)",
                                        name.c_str(), lineNumber, id);
            ++errors;
        }
    }
    // Code 0 marks a summary without errors; otherwise the line carries the definition file code.
    core::ClientMessageLog::Log(core::TheLog(), errors != 0 ? kAudioDefinitionFile : 0, 0,
                                "AUDIO: [%s] %-u performance(s), %-u threedee(s). %-d errors %s",
                                name.c_str(), performanceCount_ - performancesBefore,
                                threeDeeCount_ - threeDeesBefore, errors, errors != 0 ? "FAIL" : "OK");
    return errors == 0;
}

// Splits a line into keyword, id and entry. For performance 12 sound:"a.wav" these are
// "performance", 12 and the text after the space that follows 12. False means the line was not
// processed, be it malformed, of an unknown keyword or refused by its loader.
bool AudioManager::LoadLine(const std::string& line, std::int32_t& id) {
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) {
        return false;
    }
    const std::string_view keyword(line.data(), space);
    std::size_t at = line.find_first_not_of(' ', space);
    // Requiring a digit here also rejects signed numbers, so a parsed id is never negative.
    if (at == std::string::npos || !IsAsciiDigit(line[at])) {
        return false;
    }
    std::int64_t value = 0;
    while (at < line.size() && IsAsciiDigit(line[at])) {
        // Clamping after each digit keeps a long number from overflowing; it ends at INT32_MAX
        // instead of wrapping round to some smaller id.
        value = std::min<std::int64_t>(value * 10 + (line[at] - '0'), INT32_MAX);
        ++at;
    }
    // Stored before the remaining checks so that the caller can name the id even if the rest of
    // the line is unusable.
    id = static_cast<std::int32_t>(value);
    if (at >= line.size() || line[at] != ' ' || at + 1 >= line.size()) {
        return false;
    }
    const std::string entry = line.substr(at + 1);
    if (platform::PathResolver::EqualsIgnoreCase(keyword, "performance")) {
        return LoadPerformance(id, entry);
    }
    if (platform::PathResolver::EqualsIgnoreCase(keyword, "threedee")) {
        return LoadThreeDee(id, entry);
    }
    return false;
}

bool AudioManager::LoadPerformance(std::int32_t id, const std::string& entry) {
    if (id < 0 || id >= kPerformanceSlots) {
        return core::ClientMessageLog::Log(core::TheLog(), kAudioIdOutOfRange, 0,
                                           "(Perf) id %-d not in 0-%-d range", id, kPerformanceSlots - 1);
    }
    PerformanceSlot& slot = slots_[id];
    // The first successful definition of an id wins; a later one counts as an error and leaves the
    // slot as it was.
    if (slot.loaded) {
        return core::ClientMessageLog::Log(core::TheLog(), kAudioSlotAlreadyLoaded, 0,
                                           "(Perf) id %-d already loaded", id);
    }
    const std::string sound = FindEntryValue(entry, "sound");
    if (sound.empty()) {
        return core::ClientMessageLog::Log(core::TheLog(), kAudioEntryNotLoaded, 0,
                                           "(Perf) id %-d; file not specified", id);
    }
    // Set before the clip is read, so the name stays in the slot even when the load fails further
    // down.
    if (std::string friendly = FindEntryValue(entry, "friendly"); !friendly.empty()) {
        slot.friendly = std::move(friendly);
    }
    if (const std::string folder = FindEntryValue(entry, "performancepath"); !folder.empty()) {
        const std::string resolved = platform::PathResolver::Resolve(folder);
        std::error_code error;
        // A bad folder is not fatal: the previous search folder stays in force and the clip is
        // still tried. The error_code overload reports a failed lookup without throwing.
        if (resolved.empty() || !std::filesystem::is_directory(resolved, error)) {
            core::ClientMessageLog::Log(core::TheLog(), kAudioSearchFolderNotSet, 0,
                                        "(PerfLoad) path [%s] bad slot %-d; continuing...", folder.c_str(),
                                        id);
        } else {
            // Applies to this entry's own clip and to the performance lines after it, until
            // another valid path replaces it.
            searchFolder_ = resolved;
        }
    }
    // Held locally until the file has loaded, so a failed read does not disturb the slot's
    // segment.
    auto segment = std::make_unique<WaveFile>();
    segment->OpenForThreeDee(ResolveAgainst(searchFolder_, sound), false);
    if (!segment->IsLoaded()) {
        return core::ClientMessageLog::Log(core::TheLog(), kAudioEntryNotLoaded, 0,
                                           "(PerfLoad) [%s], slot %-d load failed", sound.c_str(), id);
    }
    slot.segment = std::move(segment);
    // The clip goes to the device once; every play uses that copy.
    platform::AudioId data = slot.data != 0 ? slot.data : device_->CreateBuffer();
    // Recorded before the upload is known to have worked. The destructor can then free the buffer
    // after a failure, and another line for the same id reuses it instead of creating a second
    // one.
    slot.data = data;
    if (data == 0 || !slot.segment->Format().IsPlayablePcm() ||
        !device_->BufferData(data, slot.segment->Format().Pcm(), slot.segment->Data())) {
        return core::ClientMessageLog::Log(core::TheLog(), kAudioDownloadFailed, 0,
                                           "(PerfLoad) [%s], slot %-d failed", sound.c_str(), id);
    }
    // Set last, because CheckSlot takes this flag as proof that the buffer holds the clip.
    slot.loaded = true;
    ++performanceCount_;
    return true;
}

// Both ends of the id range are valid here, whereas the performance range excludes its upper
// bound. The clips themselves are kept by the 3D manager, not in slots_.
bool AudioManager::LoadThreeDee(std::int32_t id, const std::string& entry) {
    if (id < kFirstThreeDee || id > kLastThreeDee) {
        return core::ClientMessageLog::Log(core::TheLog(), kAudioIdOutOfRange, 0,
                                           "(ThreeDee) id %-d not in %-d-%-d range", id, kFirstThreeDee,
                                           kLastThreeDee);
    }
    const std::string sound = FindEntryValue(entry, "sound");
    if (sound.empty()) {
        return core::ClientMessageLog::Log(core::TheLog(), kAudioEntryNotLoaded, 0,
                                           "(ThreeDee) id %-d; file not specified", id);
    }
    if (!EndsWithWav(sound)) {
        return core::ClientMessageLog::Log(core::TheLog(), kAudioEntryNotLoaded, 0,
                                           "(ThreeDee) id %-d; [%s] not a .WAV", id, sound.c_str());
    }
    // The manager is absent when the 3D limit was 0, so the pointer is tested before IsReady.
    if (!threeD_ || !threeD_->IsReady()) {
        return core::ClientMessageLog::Log(core::TheLog(), kAudioEntryNotLoaded, 0,
                                           "(ThreeDee) id %-d; [%s] not initialised", id, sound.c_str());
    }
    // The name is passed on as written; searchFolder_ is not applied to 3D clips.
    if (!threeD_->LoadSound(id, sound)) {
        return core::ClientMessageLog::Log(core::TheLog(), kAudioEntryNotLoaded, 0,
                                           "(ThreeDee) id %-d; [%s] bad sound load", id, sound.c_str());
    }
    ++threeDeeCount_;
    return true;
}

// Common gate for the 2D calls, which logs the first reason for refusal. The range test must
// precede the access to slots_. notLoadedFormat is used as a format string with the id as its one
// argument, so it needs exactly one integer conversion.
bool AudioManager::CheckSlot(const char* operation, std::int32_t id, const char* notLoadedFormat) const {
    if (!ready_) {
        return core::ClientMessageLog::Log(core::TheLog(), kAudioNotReady, 0, "%s", operation);
    }
    if (id < 0 || id >= kPerformanceSlots) {
        return core::ClientMessageLog::Log(core::TheLog(), kAudioIdOutOfRange, 0,
                                           "(%s) 2D sound %d not in 0-%d range", operation, id,
                                           kPerformanceSlots - 1);
    }
    if (!slots_[id].loaded) {
        return core::ClientMessageLog::Log(core::TheLog(), kAudioSlotNotLoaded, 0, notLoadedFormat, id);
    }
    return true;
}

// Quiet counterpart of CheckSlot: it answers for any id without writing to the log.
bool AudioManager::IsSoundLoaded(std::int32_t id) const {
    return id >= 0 && id < kPerformanceSlots && slots_[id].loaded;
}

bool AudioManager::playtune(std::int32_t id, std::int32_t repeats) {
    if (!CheckSlot("playtune", id, "(tune) sound id %d isn't loaded")) {
        return false;
    }
    // Music being switched off is not a failure, but an invalid or unloaded id has already been
    // reported by then.
    if (!music_) {
        return true;
    }
    // The source is created on first use and kept for later tunes until the destructor deletes it.
    if (musicSource_ == 0) {
        musicSource_ = device_->CreateSource();
        if (musicSource_ == 0) {
            core::ClientMessageLog::Log(core::TheLog(), kAudioTunePathFailed, 0, "tune id %d - bad audiopath",
                                        id);
            return core::ClientMessageLog::Log(core::TheLog(), kAudioDidNotPlay, 0, "tune id %d didn't play",
                                               id);
        }
    }
    // The one music source: a new tune replaces the old.
    const platform::AudioId data = slots_[id].data;
    (void)device_->Stop(musicSource_);
    // Attaching 0 drops the old buffer or queue. OpenAL allows that once the source is stopped and
    // needs it before buffers can be queued on a source that had a single one attached.
    bool ok = device_->SetBuffer(musicSource_, 0);
    platform::SourceSpatial centre;
    centre.relative = true;
    // No rolloff and a position relative to the listener keep the tune equally loud wherever the
    // listener moves.
    centre.rolloff = 0.0f;
    ok = ok && device_->SetSpatial(musicSource_, centre) && device_->SetGain(musicSource_, 1.0f);
    // A negative count loops a single attached buffer without end; otherwise the plays are queued
    // as separate entries of the same buffer.
    if (repeats < 0) {
        ok = ok && device_->SetLooping(musicSource_, true) && device_->SetBuffer(musicSource_, data);
    } else {
        // Repeats come on top of the first play: 0 queues the clip once, 2 queues it three times.
        // The count is capped before the 1 is added, which also bounds the queue.
        const std::int32_t plays = std::min(repeats, kMaxQueuedRepeats) + 1;
        const std::vector<platform::AudioId> queue(static_cast<std::size_t>(plays), data);
        ok = ok && device_->SetLooping(musicSource_, false) && device_->QueueBuffers(musicSource_, queue);
    }
    if (!ok || !device_->Play(musicSource_)) {
        // Forgetting the id keeps a later stopsfx from treating the failed tune as the current
        // one.
        musicId_ = -1;
        return core::ClientMessageLog::Log(core::TheLog(), kAudioDidNotPlay, 0, "tune id %d didn't play", id);
    }
    musicId_ = id;
    return true;
}

// Stops all running effects of this id and the tune as well if it has the same id. Stopped effects
// keep their sources until the next ReapEffects.
bool AudioManager::stopsfx(std::int32_t id) {
    if (!CheckSlot("stopsfx", id, "sound id %d isn't loaded")) {
        return false;
    }
    bool ok = true;
    for (const PlayingEffect& effect : effects_) {
        if (effect.id == id) {
            // Stop stands before && ok so that it is still called for the remaining sources after
            // one has failed.
            ok = device_->Stop(effect.source) && ok;
        }
    }
    if (musicId_ == id) {
        ok = device_->Stop(musicSource_) && ok;
    }
    if (!ok) {
        return core::ClientMessageLog::Log(core::TheLog(), kAudioStopFailed, 0, "seg %d bad stop", id);
    }
    return true;
}

// Deletes the sources of finished effects and closes the gaps in the list. The deletion can sit in
// the predicate because remove_if applies it once to each element.
void AudioManager::ReapEffects() {
    auto done = std::remove_if(effects_.begin(), effects_.end(), [this](const PlayingEffect& effect) {
        if (device_->GetState(effect.source) == platform::SourceState::Stopped) {
            device_->DeleteSource(effect.source);
            return true;
        }
        return false;
    });
    effects_.erase(done, effects_.end());
}

bool AudioManager::playsfx(std::int32_t id, std::int32_t pan, std::int32_t volume) {
    if (!CheckSlot("playsfx", id, "sfx id %d isn't loaded")) {
        return false;
    }
    if (!soundEffects_) {
        return true;
    }
    // Finished sources are given back before a new one is requested, so that they do not pile up
    // from play to play.
    ReapEffects();
    // Zero is full volume and values above it are not amplified.
    if (volume == kDefaultValue || volume > 0) {
        volume = 0;
    }
    volume = std::max(volume, kMinVolume);
    platform::SourceSpatial place;
    place.relative = true;
    place.rolloff = 0.0f;
    if (pan != kDefaultValue) {
        // Left or right of the listener on a circle of radius 1, never behind.
        const float side = static_cast<float>(std::clamp(pan, -kMaxPan, kMaxPan)) / kPanRange;
        // With z = -sqrt(1 - side²) the distance stays 1 for any pan. A pan of 6000 gives x = 0.6
        // and z = -0.8, ahead of the listener and to the right.
        place.position = {side, 0.0f, -std::sqrt(1.0f - side * side)};
    }
    const platform::AudioId source = device_->CreateSource();
    // Volume is in hundredths of a decibel: 0 gives a gain of 1 and -2000, that is -20 dB, gives
    // 0.1.
    const float gain = std::pow(10.0f, static_cast<float>(volume) / 2000.0f);
    // The chain stops at the first failure and starts playback last, so the sound does not begin
    // with the wrong gain or position.
    const bool ok = source != 0 && device_->SetBuffer(source, slots_[id].data) &&
                    device_->SetGain(source, gain) && device_->SetSpatial(source, place) &&
                    device_->Play(source);
    if (!ok) {
        if (source != 0) {
            device_->DeleteSource(source);
        }
        return core::ClientMessageLog::Log(core::TheLog(), kAudioDidNotPlay, 0, "sfx id %d didn't play", id);
    }
    // Listed only after Play succeeded; from here on ReapEffects or the destructor deletes the
    // source.
    effects_.push_back({source, id});
    return true;
}

bool AudioManager::PlayStream(std::string_view fileName) {
    // No stream object exists when the constructor had no device; the call then fails without a
    // log entry.
    if (!stream_) {
        return false;
    }
    return stream_->Play(fileName, true);
}

void AudioManager::StopStream() {
    if (stream_) {
        stream_->StopAndRelease();
    }
}

// The sense is the reverse of CheckSlot: true means the id was refused and logged.
bool AudioManager::IsThreeDeeIdBad(const char* operation, std::int32_t id) const {
    if (id >= kFirstThreeDee && id <= kLastThreeDee) {
        return false;
    }
    core::ClientMessageLog::Log(core::TheLog(), kAudioIdOutOfRange, 0, "(%s) 3D sound %d not in %d-%d range",
                                operation, id, kFirstThreeDee, kLastThreeDee);
    return true;
}

bool AudioManager::PlayAs3D(std::int32_t id, std::int32_t squareX, std::int32_t squareY,
                            const platform::D3DXVECTOR3& position) {
    if (!threeD_ || !threeD_->IsReady()) {
        return false;
    }
    if (IsThreeDeeIdBad("PlayAs3D", id)) {
        return false;
    }
    if (!threeD_->IsSoundLoaded(id)) {
        return core::ClientMessageLog::Log(core::TheLog(), kAudioThreeDeeNotLoaded, 0,
                                           "effect %-d not loaded", id);
    }
    // Tested after the load check, so a missing clip is reported even while 3D sound is switched
    // off.
    if (!threeDSound_) {
        return true;
    }
    const SoundHandle handle = threeD_->PlayEffect(id, false);
    ThreeDSoundVoice* voice = threeD_->GetVoice(handle);
    // A play that yields no voice ends here without a message of its own.
    if (voice == nullptr) {
        return false;
    }
    // The handle's voice is placed after PlayEffect has returned it, and is given zero velocity,
    // so the sound is treated as standing still.
    voice->SetSource(squareX, squareY, position);
    voice->velocity = {0.0f, 0.0f, 0.0f};
    voice->minDistance = 150.0f;
    voice->maxDistance = 2000.0f;
    return true;
}

const std::string& AudioManager::FriendlyName(std::int32_t id) const {
    // Returning a reference needs an object that outlives the call, hence the static empty string
    // for ids out of range. For a valid id the reference points into the slot, so a later load can
    // change the text behind it.
    static const std::string kNone;
    return id >= 0 && id < kPerformanceSlots ? slots_[id].friendly : kNone;
}

}  // namespace client
