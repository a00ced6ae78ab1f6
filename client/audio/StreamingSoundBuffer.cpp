/*
 * Keeps a ring of wave segments moving between a file and one device source. Play sizes the
 * segments, fills and queues all of them, starts the source and only then the thread. From then on
 * Service takes each played buffer off the queue, and Refill loads it with the next part of the
 * file and queues it again. The stream, the source and the format are shared without a lock, so
 * Play and Close join the thread before changing them; wakeMutex_ serves only the stop flag and
 * the wait.
 */
#include "client/audio/StreamingSoundBuffer.h"

#include <algorithm>

#include "client/audio/AudioLogCodes.h"
#include "core/ClientMessageLog.h"

namespace client {

StreamingSoundBuffer::StreamingSoundBuffer(platform::AudioDevice* device, Threading threading)
    : device_(device), threading_(threading) {}

StreamingSoundBuffer::~StreamingSoundBuffer() {
    Close();
}

// A refused name leaves the current sound playing; any later failure comes after that sound has
// been stopped.
bool StreamingSoundBuffer::Play(std::string_view fileName, bool looping) {
    if (fileName.empty()) {
        return false;
    }
    if (fileName.size() > kMaxFileName) {
        return core::ClientMessageLog::Log(core::TheLog(), kAudioStreamNameTooLong,
                                           static_cast<std::uint32_t>(fileName.size()),
                                           "stream name too long");
    }
    // NOTE: the thread must be gone before anything it uses changes.
    StopAndRelease();
    fileName_ = fileName;
    looping_ = looping;
    ended_ = false;
    finished_ = false;
    bytesPlayed_ = 0;
    if (device_ == nullptr) {
        return false;
    }
    // Used only to check the format; FillFromStart opens the stream that is really read.
    WaveFile probe;
    const std::optional<WaveFormat> format = probe.OpenForStream(fileName_);
    if (!format || !format->IsPlayablePcm()) {
        return false;
    }
    format_ = *format;
    // Worked out in 64 bits, then cut to whole sample frames so that no segment ends inside one.
    // 22050 Hz mono 16-bit gives 22050 * 5 * 2 / 16 = 13781, cut to 13780 bytes.
    const std::uint64_t segment =
        static_cast<std::uint64_t>(format_.samplesPerSecond) * kSegmentSixteenths * format_.blockAlign / 16;
    segmentSize_ = static_cast<std::uint32_t>(segment - segment % format_.blockAlign);
    if (segmentSize_ == 0) {
        return false;
    }
    source_ = device_->CreateSource();
    if (source_ == 0) {
        return false;
    }
    for (platform::AudioId& buffer : buffers_) {
        buffer = device_->CreateBuffer();
        if (buffer == 0) {
            ReleaseSource();
            return false;
        }
    }
    // Filled before the thread starts, so the two never touch the stream at once.
    if (!FillFromStart() || !device_->Play(source_)) {
        ReleaseSource();
        return false;
    }
    if (!StartThread()) {
        ReleaseSource();
        return false;
    }
    return true;
}

bool StreamingSoundBuffer::FillFromStart() {
    auto stream = std::make_unique<WaveFile>();
    if (stream->Open(fileName_) != kWaveOk) {
        return false;
    }
    stream_ = std::move(stream);
    format_ = stream_->Format();
    // The whole buffer is one read, as if the 16 segments were one block.
    std::vector<std::uint8_t> whole(static_cast<std::size_t>(segmentSize_) * kSegments);
    // A short file does not set ended_ here; the first Refill finds nothing more to read and sets
    // it.
    FillSegment(whole, false);
    for (int i = 0; i < kSegments; ++i) {
        auto piece = std::span<const std::uint8_t>(whole).subspan(static_cast<std::size_t>(i) * segmentSize_,
                                                                  segmentSize_);
        if (!device_->BufferData(buffers_[i], format_.Pcm(), piece)) {
            return false;
        }
    }
    return device_->QueueBuffers(source_, buffers_);
}

void StreamingSoundBuffer::FillSegment(std::vector<std::uint8_t>& segment, bool setEnded) {
    std::uint32_t filled = 0;
    const auto size = static_cast<std::uint32_t>(segment.size());
    if (!ended_) {
        std::uint32_t got = 0;
        // A failed read counts as no data, and the rest of the segment becomes silence.
        if (stream_->Read(segment.data(), size, &got) == kWaveOk) {
            filled = got;
        }
        // A looping stream wraps; a rewind that yields nothing gives silence, never an endless loop.
        while (filled < size && looping_) {
            if (stream_->Rewind() != kWaveOk ||
                stream_->Read(segment.data() + filled, size - filled, &got) != kWaveOk || got == 0) {
                break;
            }
            filled += got;
        }
        if (filled < size && !looping_ && setEnded) {
            ended_ = true;
        }
    }
    // Silence is 0x80 for 8-bit samples, which are unsigned, and 0 otherwise.
    std::fill(segment.begin() + filled, segment.end(), SilenceByte());
}

bool StreamingSoundBuffer::Refill(platform::AudioId buffer) {
    if (source_ == 0 || !stream_) {
        return false;
    }
    scratch_.resize(segmentSize_);
    FillSegment(scratch_, true);
    // One refill means that one segment has been played, so this counts what was heard, not what
    // was read.
    bytesPlayed_ += segmentSize_;
    if (!device_->BufferData(buffer, format_.Pcm(), scratch_) ||
        !device_->QueueBuffers(source_, {&buffer, 1})) {
        return false;
    }
    // Reading runs up to 16 segments ahead of playing, so the end of the file alone must not stop
    // the source. With 20 segments of data, the fifth refill finds the end, silence follows, and
    // the twentieth brings bytesPlayed_ to the data size and stops the sound.
    if (ended_ && bytesPlayed_ >= stream_->DataSize()) {
        finished_ = true;
        (void)device_->Stop(source_);
    }
    return true;
}

bool StreamingSoundBuffer::Service() {
    if (source_ == 0 || finished_) {
        // A finished sound still returns true, so the thread idles until StopThread; without a
        // source the result is false and the thread ends.
        return source_ != 0;
    }
    int processed = device_->ProcessedBuffers(source_);
    while (processed-- > 0 && !finished_) {
        platform::AudioId buffer = 0;
        if (!device_->UnqueueBuffers(source_, {&buffer, 1}) || !Refill(buffer)) {
            return false;
        }
    }
    // A source whose queue ran dry before the thread came round has stopped: start it again.
    if (!finished_ && device_->GetState(source_) != platform::SourceState::Playing) {
        return device_->Play(source_);
    }
    return true;
}

bool StreamingSoundBuffer::StartThread() {
    // In manual mode Service is called by hand and no thread is made.
    if (threading_ == Threading::Manual || thread_.joinable()) {
        return true;
    }
    stop_ = false;
    thread_ = std::thread(&StreamingSoundBuffer::ThreadProc, this);
    return true;
}

// The join waits for a Service call in progress, so afterwards nothing else uses the stream or the
// source.
void StreamingSoundBuffer::StopThread() {
    if (!thread_.joinable()) {
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(wakeMutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) {
        core::ClientMessageLog::Log(core::TheLog(), kAudioThreadWouldNotQuit, 0, "thread was slow to quit");
    }
}

void StreamingSoundBuffer::ThreadProc() {
    std::unique_lock lock(wakeMutex_);
    while (!stop_) {
        wake_.wait_for(lock, kWakeInterval, [this] { return stop_.load(); });
        if (stop_) {
            break;
        }
        // Released during the file and device work, so StopThread can set its flag without waiting
        // for them.
        lock.unlock();
        const bool ok = Service();
        lock.lock();
        if (!ok) {
            break;
        }
    }
}

// The source goes before its buffers, because OpenAL refuses to delete a buffer that is still
// queued. Clearing the ids makes a second call do nothing.
void StreamingSoundBuffer::ReleaseSource() {
    if (device_ == nullptr) {
        return;
    }
    if (source_ != 0) {
        (void)device_->Stop(source_);
        device_->DeleteSource(source_);  // also lets go of its queue
        source_ = 0;
    }
    for (platform::AudioId& buffer : buffers_) {
        if (buffer != 0) {
            device_->DeleteBuffer(buffer);
            buffer = 0;
        }
    }
}

void StreamingSoundBuffer::StopAndRelease() {
    StopThread();
    ReleaseSource();
}

// Unlike StopAndRelease, this also lets go of the open file.
void StreamingSoundBuffer::Close() {
    StopThread();
    ReleaseSource();
    stream_.reset();
}

}  // namespace client
