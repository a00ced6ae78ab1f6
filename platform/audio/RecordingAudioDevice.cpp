/*
 * Implements the audio device in memory: it logs calls as text and keeps the sources, buffers,
 * listener and world settings they produce, without playing anything. A call that changes
 * something goes through Enter, which logs it and decides whether a requested failure applies,
 * before the stored state is looked up and altered. Playback does not advance by itself;
 * MarkProcessed and SetSourceState move it along from outside. Public methods take the lock, while
 * Enter and FindSource rely on their caller holding it.
 */
#include "platform/audio/RecordingAudioDevice.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace platform {

namespace {

// %g keeps six significant digits and drops trailing zeros, so logged text stays short and
// predictable: 1.0f gives "1" and 0.1f gives "0.1" despite its rounding error as a double.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string Vector(const AudioVector& v) {
    return "(" + Number(v.x) + "," + Number(v.y) + "," + Number(v.z) + ")";
}

}  // namespace

std::vector<std::string> RecordingAudioDevice::TakeCalls() {
    std::lock_guard lock(mutex_);
    // Reading and emptying happen under one lock, so a call logged by another thread lands either
    // in this batch or in the next, never in both or neither.
    return std::exchange(calls_, {});
}

std::vector<std::string> RecordingAudioDevice::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

// Matches plain text, not whole words: "Play 1" also finds "Play 12". End the prefix with a space
// where arguments follow, as in "SetGain 1 ", to pick out one source. An empty prefix matches
// every call.
std::vector<std::string> RecordingAudioDevice::CallsStartingWith(const std::string& prefix) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> matching;
    for (const std::string& call : calls_) {
        if (call.compare(0, prefix.size(), prefix) == 0) {
            matching.push_back(call);
        }
    }
    return matching;
}

// The name is the bare method name as passed to Enter, without arguments. A positive count fails
// that many coming calls, 0 fails none, and a negative count fails them until ClearFailures or a
// new FailCall. A new count replaces the old one.
void RecordingAudioDevice::FailCall(const std::string& name, int times) {
    std::lock_guard lock(mutex_);
    failures_[name] = times;
}

void RecordingAudioDevice::ClearFailures() {
    std::lock_guard lock(mutex_);
    failures_.clear();
}

// Sets only the state: nothing is logged, and the processed count stays as it was, unlike with
// Stop. An unknown source is ignored.
void RecordingAudioDevice::SetSourceState(AudioId source, SourceState state) {
    std::lock_guard lock(mutex_);
    if (Source* found = FindSource(source)) {
        found->state = state;
    }
}

void RecordingAudioDevice::MarkProcessed(AudioId source, int count) {
    std::lock_guard lock(mutex_);
    if (Source* found = FindSource(source)) {
        // Capped at the queue length: with 3 queued, 1 processed and a count of 5, the result is
        // 3, and a playing source then stops. A playing source with an empty queue, such as one
        // given a single buffer, also stops here, since 0 equals 0.
        found->processed = std::min<int>(found->processed + count, static_cast<int>(found->queue.size()));
        if (found->processed == static_cast<int>(found->queue.size()) &&
            found->state == SourceState::Playing) {
            found->state = SourceState::Stopped;  // a queue that ran dry stops its source
        }
    }
}

// Hands out a copy, so the caller can keep examining it after the source changes or is deleted.
std::optional<RecordingAudioDevice::Source> RecordingAudioDevice::GetSource(AudioId source) const {
    std::lock_guard lock(mutex_);
    auto it = sources_.find(source);
    return it == sources_.end() ? std::nullopt : std::optional<Source>(it->second);
}

std::optional<RecordingAudioDevice::Buffer> RecordingAudioDevice::GetBuffer(AudioId buffer) const {
    std::lock_guard lock(mutex_);
    auto it = buffers_.find(buffer);
    return it == buffers_.end() ? std::nullopt : std::optional<Buffer>(it->second);
}

// Counts sources created and not yet deleted, so a number above zero after teardown shows one left
// behind.
std::size_t RecordingAudioDevice::LiveSources() const {
    std::lock_guard lock(mutex_);
    return sources_.size();
}

std::size_t RecordingAudioDevice::LiveBuffers() const {
    std::lock_guard lock(mutex_);
    return buffers_.size();
}

std::optional<ListenerPose> RecordingAudioDevice::Listener() const {
    std::lock_guard lock(mutex_);
    return listener_;
}

float RecordingAudioDevice::SpeedOfSound() const {
    std::lock_guard lock(mutex_);
    return speedOfSound_;
}

float RecordingAudioDevice::DopplerFactor() const {
    std::lock_guard lock(mutex_);
    return dopplerFactor_;
}

bool RecordingAudioDevice::IsDeferring() const {
    std::lock_guard lock(mutex_);
    return deferring_;
}

// The call is logged before the failure check, so refused calls appear in the log too. With a
// count of 2, the first two calls answer false and bring it to 0, and the third succeeds. A
// negative count is not decremented and so does not run out.
bool RecordingAudioDevice::Enter(const std::string& name, const std::string& arguments) {
    calls_.push_back(arguments.empty() ? name : name + " " + arguments);
    auto it = failures_.find(name);
    if (it == failures_.end() || it->second == 0) {
        return true;
    }
    if (it->second > 0) {
        --it->second;
    }
    return false;
}

RecordingAudioDevice::Source* RecordingAudioDevice::FindSource(AudioId source) {
    auto it = sources_.find(source);
    return it == sources_.end() ? nullptr : &it->second;
}

// Shared path of the setters that touch one source. The arguments bring their own leading space
// because they follow the id directly: source 3 with " on" logs "SetLooping 3 on". The change runs
// with the lock held, and only if no failure was requested and the source exists.
template <typename Change>
bool RecordingAudioDevice::OnSource(const std::string& name, AudioId source, const std::string& arguments,
                                    Change&& change) {
    std::lock_guard lock(mutex_);
    if (!Enter(name, std::to_string(source) + arguments)) {
        return false;
    }
    Source* found = FindSource(source);
    if (found == nullptr) {
        return false;
    }
    change(*found);
    return true;
}

AudioId RecordingAudioDevice::CreateSource() {
    std::lock_guard lock(mutex_);
    if (!Enter("CreateSource", "")) {
        return 0;
    }
    // Sources and buffers draw from the same counter, so an id handed out for one is not also
    // given to the other, and mixing them up finds nothing.
    AudioId id = nextId_++;
    sources_[id] = Source{};
    // Completes the entry Enter just added, for example "CreateSource -> 3". The lock has been
    // held since, so the last entry is still this call's. A failed creation keeps the bare name.
    calls_.back() += " -> " + std::to_string(id);
    return id;
}

void RecordingAudioDevice::DeleteSource(AudioId source) {
    std::lock_guard lock(mutex_);
    // Enter's answer is ignored: a failure requested for this name is used up but the source is
    // removed all the same. Deleting an unknown id only leaves a log entry.
    Enter("DeleteSource", std::to_string(source));
    sources_.erase(source);
}

AudioId RecordingAudioDevice::CreateBuffer() {
    std::lock_guard lock(mutex_);
    if (!Enter("CreateBuffer", "")) {
        return 0;
    }
    AudioId id = nextId_++;
    buffers_[id] = Buffer{};
    calls_.back() += " -> " + std::to_string(id);
    return id;
}

void RecordingAudioDevice::DeleteBuffer(AudioId buffer) {
    std::lock_guard lock(mutex_);
    Enter("DeleteBuffer", std::to_string(buffer));
    buffers_.erase(buffer);
}

bool RecordingAudioDevice::BufferData(AudioId buffer, const PcmFormat& format,
                                      std::span<const std::uint8_t> data) {
    std::lock_guard lock(mutex_);
    // Logged as id, channels, rate, bits and size in bytes, for example "BufferData 4 2ch 22050Hz
    // 16bit 8820".
    if (!Enter("BufferData", std::to_string(buffer) + " " + std::to_string(format.channels) + "ch " +
                                 std::to_string(format.samplesPerSecond) + "Hz " +
                                 std::to_string(format.bitsPerSample) + "bit " +
                                 std::to_string(data.size()))) {
        return false;
    }
    auto it = buffers_.find(buffer);
    bool supported = (format.channels == 1 || format.channels == 2) &&
                     (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
                     format.samplesPerSecond != 0;
    // Both conditions are tested before anything is stored, so a refused call keeps the buffer's
    // earlier format and samples.
    if (it == buffers_.end() || !supported) {
        return false;
    }
    it->second.format = format;
    it->second.data.assign(data.begin(), data.end());
    return true;
}

bool RecordingAudioDevice::SetBuffer(AudioId source, AudioId buffer) {
    std::lock_guard lock(mutex_);
    if (!Enter("SetBuffer", std::to_string(source) + " " + std::to_string(buffer))) {
        return false;
    }
    Source* found = FindSource(source);
    // Buffer 0 is accepted without a lookup because it means detach; other ids must name a live
    // buffer.
    if (found == nullptr || (buffer != 0 && buffers_.count(buffer) == 0)) {
        return false;
    }
    found->buffer = buffer;
    // A single buffer replaces the queue. The processed count must be reset with it, since it may
    // not exceed the queue's length.
    found->queue.clear();
    found->processed = 0;
    return true;
}

bool RecordingAudioDevice::QueueBuffers(AudioId source, std::span<const AudioId> buffers) {
    // Each id brings a leading space, so buffers 5 and 6 on source 3 log as "QueueBuffers 3 5 6".
    std::string list;
    for (AudioId id : buffers) {
        list += " " + std::to_string(id);
    }
    std::lock_guard lock(mutex_);
    if (!Enter("QueueBuffers", std::to_string(source) + list)) {
        return false;
    }
    Source* found = FindSource(source);
    if (found == nullptr) {
        return false;
    }
    found->queue.insert(found->queue.end(), buffers.begin(), buffers.end());
    return true;
}

// Neither this nor GetState passes through Enter, so polling adds nothing to the log and FailCall
// has no effect on them.
int RecordingAudioDevice::ProcessedBuffers(AudioId source) {
    std::lock_guard lock(mutex_);
    Source* found = FindSource(source);
    return found == nullptr ? 0 : found->processed;
}

bool RecordingAudioDevice::UnqueueBuffers(AudioId source, std::span<AudioId> out) {
    std::lock_guard lock(mutex_);
    if (!Enter("UnqueueBuffers", std::to_string(source) + " " + std::to_string(out.size()))) {
        return false;
    }
    Source* found = FindSource(source);
    // All or nothing: asking for more than has been processed takes none. Because the processed
    // count stays within the queue's length, the loop below cannot run past its end.
    if (found == nullptr || static_cast<int>(out.size()) > found->processed) {
        return false;
    }
    // With 5, 6, 7 queued and 2 processed, a span of two receives 5 and 6, leaving 7 queued and 0
    // processed.
    for (AudioId& id : out) {
        id = found->queue.front();
        found->queue.erase(found->queue.begin());
        --found->processed;
    }
    return true;
}

bool RecordingAudioDevice::Play(AudioId source) {
    // Playing a source that is already playing keeps its processed count.
    return OnSource("Play", source, "", [](Source& found) {
        if (found.state != SourceState::Playing) {
            found.processed = 0;  // a restart plays its whole queue again
        }
        found.state = SourceState::Playing;
    });
}

bool RecordingAudioDevice::Stop(AudioId source) {
    return OnSource("Stop", source, "", [](Source& found) {
        found.state = SourceState::Stopped;
        // Stopping marks the whole queue as played, so all its buffers can be unqueued right
        // afterwards.
        found.processed = static_cast<int>(found.queue.size());
    });
}

SourceState RecordingAudioDevice::GetState(AudioId source) {
    std::lock_guard lock(mutex_);
    Source* found = FindSource(source);
    return found == nullptr ? SourceState::Stopped : found->state;
}

bool RecordingAudioDevice::SetLooping(AudioId source, bool looping) {
    return OnSource("SetLooping", source, looping ? " on" : " off",
                    [&](Source& found) { found.looping = looping; });
}

bool RecordingAudioDevice::SetSampleOffset(AudioId source, std::int32_t frames) {
    return OnSource("SetSampleOffset", source, " " + std::to_string(frames),
                    [&](Source& found) { found.sampleOffset = frames; });
}

bool RecordingAudioDevice::SetGain(AudioId source, float gain) {
    return OnSource("SetGain", source, " " + Number(gain), [&](Source& found) { found.gain = gain; });
}

bool RecordingAudioDevice::SetSpatial(AudioId source, const SourceSpatial& spatial) {
    // The log shows only the position and whether it is relative; velocity, distances and rolloff
    // are stored and can be read through GetSource.
    return OnSource("SetSpatial", source,
                    " " + Vector(spatial.position) + (spatial.relative ? " relative" : " world"),
                    [&](Source& found) { found.spatial = spatial; });
}

bool RecordingAudioDevice::SetListener(const ListenerPose& pose) {
    std::lock_guard lock(mutex_);
    // Only the position is logged; the full pose is available from Listener.
    if (!Enter("SetListener", Vector(pose.position))) {
        return false;
    }
    listener_ = pose;
    return true;
}

bool RecordingAudioDevice::SetWorld(float speedOfSound, float dopplerFactor) {
    std::lock_guard lock(mutex_);
    if (!Enter("SetWorld", Number(speedOfSound) + " " + Number(dopplerFactor))) {
        return false;
    }
    speedOfSound_ = speedOfSound;
    dopplerFactor_ = dopplerFactor;
    return true;
}

void RecordingAudioDevice::DeferUpdates() {
    std::lock_guard lock(mutex_);
    Enter("DeferUpdates", "");
    // Only a flag: changes made while it is set are still stored at once, and IsDeferring tells
    // whether a ProcessUpdates is outstanding.
    deferring_ = true;
}

void RecordingAudioDevice::ProcessUpdates() {
    std::lock_guard lock(mutex_);
    Enter("ProcessUpdates", "");
    deferring_ = false;
}

}  // namespace platform
