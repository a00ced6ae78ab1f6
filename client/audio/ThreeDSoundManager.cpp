/*
 * Lets more positional sounds run than the device should play, by choosing the most audible ones
 * at each Update. PlayEffect only creates a voice with its own stopwatch and returns a handle;
 * Update ranks the voices on the listener's square and gives the best voiceLimit_ of them a
 * ThreeDSoundBuffer, which holds a device source. A voice left out keeps its clock, so it joins at
 * the right place if chosen later. Samples are uploaded once per slot and shared by the sources
 * that play them. allBuffers_ owns the buffers, while buffersInUse_ and freeBuffers_ only point to
 * them.
 */
#include "client/audio/ThreeDSoundManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "client/audio/AudioLogCodes.h"
#include "core/ClientMessageLog.h"

namespace client {

namespace {

// Our world is left-handed with z down; the device is right-handed: every
// position and direction crosses with z negated.
platform::AudioVector ToDevice(const platform::D3DXVECTOR3& v) {
    return {v.x, v.y, -v.z};
}

float Distance(const platform::D3DXVECTOR3& a, const platform::D3DXVECTOR3& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// Orders the most audible first. Equal voices compare false both ways, as the sort requires, and
// on a tie the first candidate remains the loudest of its slot.
bool CompareVoiceAudibility(const ThreeDSoundVoice* a, const ThreeDSoundVoice* b) {
    return a->audibility > b->audibility;
}

// At least one voice can always be chosen, and a negative slotCount gives an empty table instead
// of a huge size.
ThreeDSoundManager::ThreeDSoundManager(platform::AudioDevice& device, int slotCount, int voiceLimit)
    : device_(device),
      voiceLimit_(std::clamp(voiceLimit, 1, 64)),
      slots_(static_cast<std::size_t>(std::max(slotCount, 0))) {}

ThreeDSoundManager::~ThreeDSoundManager() {
    for (SoundHandle handle : activeVoices_) {
        FreeHandle(handle);
    }
    activeVoices_.clear();
    // Sources are deleted before the sample data they refer to, since OpenAL does not delete a
    // buffer that a source still uses.
    for (const auto& buffer : allBuffers_) {
        if (buffer->source != 0) {
            device_.DeleteSource(buffer->source);
        }
    }
    for (Slot& slot : slots_) {
        if (slot.data != 0) {
            device_.DeleteBuffer(slot.data);
        }
    }
}

// A slot is filled once and never replaced, so voices and buffers can keep plain pointers to its
// wave. The samples reach the device only when a voice first needs them.
bool ThreeDSoundManager::LoadSound(int slot, std::string_view fileName) {
    const std::string name(fileName);
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) {
        return core::ClientMessageLog::Log(core::TheLog(), kAudioSlotInvalid, 0, "[%s] - slot %-d invalid",
                                           name.c_str(), slot);
    }
    if (slots_[slot].wave) {
        return core::ClientMessageLog::Log(core::TheLog(), kAudioSlotInUse, 0,
                                           "[%s] - slot %-d already in use", name.c_str(), slot);
    }
    auto wave = std::make_unique<WaveFile>();
    wave->OpenForThreeDee(fileName);
    if (!wave->IsLoaded()) {
        return core::ClientMessageLog::Log(core::TheLog(), kAudioWaveNotLoaded, 0,
                                           "[%s] - slot %-d; could not create 3D sound", name.c_str(), slot);
    }
    // WaveData and the ranking in Update find the slot again through this number.
    wave->SetSlot(slot);
    slots_[slot].wave = std::move(wave);
    return true;
}

bool ThreeDSoundManager::IsSoundLoaded(int slot) const {
    return slot >= 0 && slot < static_cast<int>(slots_.size()) && slots_[slot].wave != nullptr;
}

// A handle holds the entry's index in the low 16 bits and a generation in the high 16: index 3
// with generation 5 is 0x00050003. Freed indices are used again first, and the new generation
// tells the new voice from the old one.
SoundHandle ThreeDSoundManager::AllocateHandle(std::unique_ptr<ThreeDSoundVoice> voice) {
    std::uint32_t index = 0;
    if (!freeEntries_.empty()) {
        index = freeEntries_.back();
        freeEntries_.pop_back();
    } else if (entries_.size() < kMaxVoiceEntries) {
        index = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
    } else {
        // The index has 16 bits: a 65,537th entry would alias the first.
        return core::ClientMessageLog::Log(core::TheLog(), kAudioVoiceTableFull, 0, "voice table full");
    }
    // Skips 0 when it wraps, because 0 marks a freed entry.
    generation_ = generation_ >= kMaxGeneration ? 1 : generation_ + 1;
    entries_[index].voice = std::move(voice);
    entries_[index].generation = generation_;
    return index | (generation_ << 16);
}

// Looks at the index only, not the generation, so callers pass just handles that are in
// activeVoices_. Freeing one twice would put its index on the free list twice and give two voices
// the same entry.
void ThreeDSoundManager::FreeHandle(SoundHandle handle) {
    const std::uint32_t index = handle & 0xFFFF;
    if (index >= entries_.size()) {
        return;
    }
    entries_[index].voice.reset();
    entries_[index].generation = 0;
    freeEntries_.push_back(index);
}

// Null for a stale handle: freeing sets the entry's generation to 0, and reuse gives it another
// number.
ThreeDSoundVoice* ThreeDSoundManager::GetVoice(SoundHandle handle) {
    const std::uint32_t index = handle & 0xFFFF;
    const std::uint32_t generation = handle >> 16;
    if (generation == 0 || index >= entries_.size() || entries_[index].generation != generation) {
        return nullptr;
    }
    return entries_[index].voice.get();
}

// Nothing sounds yet; the next Update decides whether the voice gets a source.
SoundHandle ThreeDSoundManager::PlayEffect(int slot, bool looping) {
    if (!IsSoundLoaded(slot)) {
        core::ClientMessageLog::Log(core::TheLog(), kAudioEffectNotLoaded, 0,
                                    "effect %-d (looping=%s); attempt to play, not loaded", slot,
                                    looping ? "YES" : "NO");
        return NullSoundHandle();
    }
    auto voice = std::make_unique<ThreeDSoundVoice>(slots_[slot].wave.get(), looping);
    // Wraps to 1, as sequence 0 marks a buffer without a voice.
    voiceCounter_ = voiceCounter_ == UINT32_MAX ? 1 : voiceCounter_ + 1;
    voice->sequence = voiceCounter_;
    const SoundHandle handle = AllocateHandle(std::move(voice));
    if (handle != NullSoundHandle()) {
        activeVoices_.push_back(handle);
    }
    return handle;
}

// The source falls silent at the next Update, which no longer finds the voice among its candidates
// and stops the buffer. A handle that is not active is ignored.
void ThreeDSoundManager::StopVoice(SoundHandle handle) {
    auto it = std::find(activeVoices_.begin(), activeVoices_.end(), handle);
    if (it == activeVoices_.end()) {
        return;
    }
    activeVoices_.erase(it);
    FreeHandle(handle);
}

// Keeps its own copy of the position for the distances in Update. The device changes are deferred,
// and the ProcessUpdates at the end of Update closes the batch, so an Update should follow.
void ThreeDSoundManager::SetListener(const platform::D3DXVECTOR3& top, const platform::D3DXVECTOR3& front,
                                     const platform::D3DXVECTOR3& position,
                                     const platform::D3DXVECTOR3& velocity) {
    listenerPosition_ = position;
    device_.DeferUpdates();
    (void)device_.SetListener({ToDevice(position), ToDevice(velocity), ToDevice(front), ToDevice(top)});
    (void)device_.SetWorld(kSpeedOfSound, kDopplerFactor);
}

// Goes by each voice's stopwatch and not by the device, so one-shot voices that never got a source
// end on time too. Looping voices stay until StopVoice.
void ThreeDSoundManager::DropFinishedVoices() {
    // Compacts the list in place: the write position never passes the read position, so no unread
    // handle is overwritten.
    auto keep = activeVoices_.begin();
    for (SoundHandle handle : activeVoices_) {
        ThreeDSoundVoice* voice = GetVoice(handle);
        if (voice != nullptr && !voice->looping &&
            voice->wave->DurationSeconds() < voice->stopwatch.Seconds()) {
            FreeHandle(handle);
            continue;
        }
        *keep++ = handle;
    }
    activeVoices_.erase(keep, activeVoices_.end());
}

// Runs in a fixed order: drop finished voices, rank the rest, keep the buffers that already play
// the chosen ones, free the others, then serve the chosen voices still without a buffer. Freeing
// comes before serving so that a source given up now can be used again at once.
void ThreeDSoundManager::Update() {
    device_.DeferUpdates();
    DropFinishedVoices();

    candidates_.clear();
    for (SoundHandle handle : activeVoices_) {
        ThreeDSoundVoice* voice = GetVoice(handle);
        if (voice == nullptr || voice->squareX != listenerSquareX_ || voice->squareY != listenerSquareY_) {
            continue;
        }
        const float d = Distance(voice->position, listenerPosition_);
        // Falls off as minDistance over distance: 10 heard from 40 gives 0.25. A voice that
        // already sounds gets 0.5 more, here 0.75, so that two voices of similar loudness do not
        // keep taking the source from each other. The cap at 1.0 comes before the bonus for the
        // loudest of each slot.
        float audibility = d <= voice->minDistance ? 1.0f : voice->minDistance / d;
        if (voice->audible) {
            audibility += 0.5f;
        }
        voice->audibility = std::min(audibility, 1.0f);
        // A voice out of range is no candidate, but it stays active and can return when the
        // listener comes closer.
        if (d < voice->maxDistance) {
            candidates_.push_back({voice, handle});
        }
    }
    // The loudest voice of each sound gets 1.0 more, so different sounds come
    // before a second copy of any sound; then the most audible are chosen.
    loudestOfSlot_.assign(slots_.size(), nullptr);
    for (const Candidate& candidate : candidates_) {
        const int slot = candidate.voice->wave->Slot();
        if (slot < 0 || slot >= static_cast<int>(loudestOfSlot_.size())) {
            continue;
        }
        ThreeDSoundVoice*& loudest = loudestOfSlot_[slot];
        if (loudest == nullptr || CompareVoiceAudibility(candidate.voice, loudest)) {
            loudest = candidate.voice;
        }
    }
    for (ThreeDSoundVoice* loudest : loudestOfSlot_) {
        if (loudest != nullptr) {
            loudest->audibility += 1.0f;
        }
    }
    // Only the chosen front part has to be in order; the remainder is cut off.
    const std::size_t chosen = std::min(candidates_.size(), static_cast<std::size_t>(voiceLimit_));
    std::partial_sort(
        candidates_.begin(), candidates_.begin() + static_cast<std::ptrdiff_t>(chosen), candidates_.end(),
        [](const Candidate& a, const Candidate& b) { return CompareVoiceAudibility(a.voice, b.voice); });
    candidates_.resize(chosen);

    // Voices that already play keep their buffers.
    kept_.clear();
    needBuffer_.clear();
    for (const Candidate& chosen : candidates_) {
        // Matched by sequence number and not by pointer, as a new voice can get the memory of a
        // freed one. A source that has stopped does not match, so its voice is served again below.
        auto it = std::find_if(buffersInUse_.begin(), buffersInUse_.end(), [&](ThreeDSoundBuffer* buffer) {
            return buffer != nullptr && buffer->sequence == chosen.voice->sequence && buffer->source != 0 &&
                   device_.GetState(buffer->source) == platform::SourceState::Playing;
        });
        if (it == buffersInUse_.end()) {
            needBuffer_.push_back(chosen);
            continue;
        }
        SetParameters(**it, *chosen.voice);
        kept_.push_back(*it);
        *it = nullptr;  // out of the look-up
    }
    // What is left here belongs to voices that ended, were not chosen or no longer play. The
    // handle may be stale by now, and GetVoice then returns null.
    for (ThreeDSoundBuffer* buffer : buffersInUse_) {
        if (buffer == nullptr) {
            continue;
        }
        if (buffer->source != 0) {
            (void)device_.Stop(buffer->source);
        }
        buffer->sequence = 0;
        if (ThreeDSoundVoice* voice = GetVoice(buffer->handle)) {
            voice->audible = false;
        }
        buffer->handle = NullSoundHandle();
        freeBuffers_.push_back(buffer);
    }
    // Leaves the emptied old list in kept_, which is cleared at the next Update.
    buffersInUse_.swap(kept_);

    for (const Candidate& voice : needBuffer_) {
        auto it = std::find_if(freeBuffers_.begin(), freeBuffers_.end(),
                               [&](ThreeDSoundBuffer* buffer) { return buffer->wave == voice.voice->wave; });
        // A free buffer of the same wave is preferred because its source already has the right
        // data.
        ThreeDSoundBuffer* buffer = it != freeBuffers_.end() ? *it : CreateBuffer(voice.voice->wave);
        if (buffer->source == 0 && WaveData(buffer->wave) != 0) {
            (void)BindBuffer(*buffer, buffer->wave);  // its source could not be made last time: try again
        }
        AttachVoice(*buffer, voice.handle);
        SetParameters(*buffer, *voice.voice);
        // Relies on CreateBuffer leaving its result in freeBuffers_, whether new or reused;
        // erasing the end iterator would be undefined.
        freeBuffers_.erase(std::find(freeBuffers_.begin(), freeBuffers_.end(), buffer));
        buffersInUse_.push_back(buffer);
    }
    device_.ProcessUpdates();
}

// Uploads a slot's samples on first use and returns the same id afterwards. 0 means that the sound
// cannot be played.
platform::AudioId ThreeDSoundManager::WaveData(const WaveFile* wave) {
    const int index = wave->Slot();
    if (index < 0 || index >= static_cast<int>(slots_.size())) {
        return 0;
    }
    Slot& slot = slots_[index];
    // A failure is remembered too, so a wave that cannot be used is not uploaded again at every
    // Update.
    if (slot.data != 0 || slot.uploadFailed) {
        return slot.data;
    }
    // Positional sound needs mono 8- or 16-bit PCM; anything else never sounds.
    const WaveFormat& format = wave->Format();
    platform::AudioId data = 0;
    if (format.IsPlayablePcm() && format.channels == 1) {
        data = device_.CreateBuffer();
        if (data != 0 && !device_.BufferData(data, format.Pcm(), wave->Data())) {
            device_.DeleteBuffer(data);
            data = 0;
        }
    }
    slot.data = data;
    slot.uploadFailed = data == 0;
    return data;
}

// Sets the wave even when the rest fails, so the next search by wave finds this buffer instead of
// asking for another one. On failure the source is 0 and the buffer stays silent.
bool ThreeDSoundManager::BindBuffer(ThreeDSoundBuffer& buffer, const WaveFile* wave) {
    buffer.wave = wave;
    const platform::AudioId data = WaveData(wave);
    if (data != 0 && buffer.source == 0) {
        buffer.source = device_.CreateSource();
    }
    // The source is stopped first, because OpenAL does not let a playing source change its buffer.
    // After a failure it is deleted, so it cannot go on to play the wave it had before.
    if (data == 0 || buffer.source == 0 || !device_.Stop(buffer.source) ||
        !device_.SetBuffer(buffer.source, data)) {
        if (buffer.source != 0) {
            device_.DeleteSource(buffer.source);
            buffer.source = 0;
        }
        return core::ClientMessageLog::Log(core::TheLog(), kAudioBufferNotCreated, 0,
                                           "ThreeDSoundBuffer::ThreeDSoundBuffer()");
    }
    return true;
}

ThreeDSoundBuffer* ThreeDSoundManager::CreateBuffer(const WaveFile* wave) {
    // One source a hardware voice: once there are that many, a free one of another wave is taken over.
    if (allBuffers_.size() >= static_cast<std::size_t>(voiceLimit_) && !freeBuffers_.empty()) {
        // There is a free one whenever the limit is reached: Update chooses at most voiceLimit_
        // voices, so while one still waits, fewer buffers than that are in use.
        ThreeDSoundBuffer* reused = freeBuffers_.front();
        (void)BindBuffer(*reused, wave);
        return reused;
    }
    auto buffer = std::make_unique<ThreeDSoundBuffer>();
    (void)BindBuffer(*buffer, wave);
    ThreeDSoundBuffer* made = buffer.get();
    allBuffers_.insert(allBuffers_.begin(), std::move(buffer));
    freeBuffers_.insert(freeBuffers_.begin(), made);
    return made;
}

// Starts the voice on the buffer's source. Without a source only the handle is set; the sequence
// stays 0, so the next Update returns the buffer to the free list.
void ThreeDSoundManager::AttachVoice(ThreeDSoundBuffer& buffer, SoundHandle handle) {
    buffer.handle = handle;
    ThreeDSoundVoice* voice = GetVoice(handle);
    if (voice == nullptr || buffer.source == 0) {
        return;
    }
    // Starts where the voice would be by now. One that has run for two seconds without a source
    // does not begin again from its first sample.
    const std::int32_t offset = voice->wave->PlayOffset(voice->stopwatch.Seconds());
    (void)device_.SetSampleOffset(buffer.source, offset);
    (void)device_.SetLooping(buffer.source, voice->looping);
    (void)device_.Play(buffer.source);
    buffer.sequence = voice->sequence;
    voice->audible = true;
}

// Called at every Update for kept buffers as well, so a sound follows its voice when the voice
// moves.
void ThreeDSoundManager::SetParameters(const ThreeDSoundBuffer& buffer, const ThreeDSoundVoice& voice) {
    if (buffer.source == 0) {
        return;
    }
    platform::SourceSpatial spatial;
    spatial.position = ToDevice(voice.position);
    spatial.velocity = ToDevice(voice.velocity);
    spatial.relative = false;
    spatial.referenceDistance = voice.minDistance;
    spatial.maxDistance = voice.maxDistance;
    spatial.rolloff = kRolloff;
    (void)device_.SetSpatial(buffer.source, spatial);
}

// A copy of the list, good until the next Update; the buffers themselves live as long as the
// manager. It can include buffers without a source.
std::vector<const ThreeDSoundBuffer*> ThreeDSoundManager::BuffersInUse() const {
    return {buffersInUse_.begin(), buffersInUse_.end()};
}

}  // namespace client
