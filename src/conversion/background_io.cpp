#include "background_io.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

void BlockThread::StopThread() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_one();
    thread_.join();
}

BackgroundWriter::BackgroundWriter(ByteSink& target, BlockMemory::Part blocks)
    : target_(target), blockSize_(blocks.blockSize) {
    assert(blocks.count >= 3);
    filling_ = blocks.Block(0);
    for (int i = 1; i < blocks.count; ++i) free_.push_back(blocks.Block(i));
    thread_ = std::thread(&BackgroundWriter::WriteBehind, this);
}

BackgroundWriter::~BackgroundWriter() {
    if (used_ > 0) Hand();
    StopThread();  // the thread ends once the queue is written
}

bool BackgroundWriter::Write(const char* data, std::size_t size) {
    while (size > 0) {
        const std::size_t n = std::min(size, blockSize_ - used_);
        std::memcpy(filling_ + used_, data, n);
        used_ += n;
        data += n;
        size -= n;
        if (used_ == blockSize_) Hand();
    }
    return !failedSeen_;
}

void BackgroundWriter::Hand() {
    std::unique_lock lock(mutex_);
    queued_.push_back({filling_, used_});
    ++blocksOut_;
    if (queued_.size() >= kWakeAt) WakeOtherSide(lock);
    changed_.wait(lock, [this] { return !free_.empty(); });
    filling_ = free_.back();
    free_.pop_back();
    used_ = 0;
    failedSeen_ = failed_;
}

bool BackgroundWriter::Finish() {
    if (used_ > 0) Hand();
    std::unique_lock lock(mutex_);
    finishing_ = true;
    WakeOtherSide(lock);
    changed_.wait(lock, [this] { return blocksOut_ == 0; });
    finishing_ = false;
    failedSeen_ = failed_;
    return !failed_;
}

void BackgroundWriter::WriteBehind() {
    std::unique_lock lock(mutex_);
    // The free blocks' pages are brought in here, while the caller fills its first block.
    for (IoBlock block : free_) std::memset(block, 0, blockSize_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || queued_.size() >= kWakeAt || (finishing_ && !queued_.empty()); });
        if (queued_.empty()) return;  // stopped, and all written
        Queued next = std::move(queued_.front());
        queued_.pop_front();
        const bool skip = failed_;  // nothing reaches the target after a failure
        lock.unlock();
        bool written = skip;
        try {
            written = written || target_.Write(next.block, next.size);
        } catch (...) {  // nothing may leave the thread; the caller sees a failed write
            written = false;
        }
        lock.lock();
        if (!written) failed_ = true;
        free_.push_back(next.block);
        --blocksOut_;
        WakeOtherSide(lock);
    }
}

BackgroundReader::BackgroundReader(ByteSource& source, BlockMemory::Part blocks)
    : source_(source), readSize_(blocks.blockSize - kTextBlockRoom) {
    assert(blocks.count >= 3 && blocks.blockSize > kTextBlockRoom);
    const std::size_t masksPerBlock = LfMaskCount(readSize_);
    masks_.resize(masksPerBlock * static_cast<std::size_t>(blocks.count));
    for (int i = 0; i < blocks.count; ++i)
        free_.push_back({blocks.Block(i), masks_.data() + masksPerBlock * static_cast<std::size_t>(i), 0, {}});
    thread_ = std::thread(&BackgroundReader::ReadAhead, this);
}

BackgroundReader::~BackgroundReader() { StopThread(); }

std::int64_t BackgroundReader::NextBlock(TextBlock& block) {
    if (over_) return current_.got;
    std::unique_lock lock(mutex_);
    if (current_.block) {
        free_.push_back(current_);
        if (free_.size() >= kWakeAt) WakeOtherSide(lock);
    }
    changed_.wait(lock, [this] { return !ready_.empty(); });
    current_ = ready_.front();
    ready_.pop_front();
    if (current_.got <= 0) {
        over_ = true;
        current_.block = nullptr;  // not to be given back: the thread has ended
        return current_.got;
    }
    block = current_.text;
    return current_.got;
}

void BackgroundReader::ReadAhead() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Once awake, every free block is read into before the next sleep.
        if (free_.empty()) changed_.wait(lock, [this] { return stop_ || free_.size() >= kWakeAt; });
        if (stop_) return;
        Filled next = free_.back();
        free_.pop_back();
        lock.unlock();
        try {
            next.got = source_.Read(next.block, readSize_);
            if (next.got > 0) LookAtTextBlock(next.block, static_cast<std::size_t>(next.got), next.lfMasks, next.text);
        } catch (...) {  // nothing may leave the thread; the caller sees a read error
            next.got = -1;
        }
        lock.lock();
        ready_.push_back(next);
        WakeOtherSide(lock);
        if (next.got <= 0) return;
    }
}
