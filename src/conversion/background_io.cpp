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
    : source_(source), readSize_(blocks.blockSize) {
    assert(blocks.count >= 3);
    for (int i = 0; i < blocks.count; ++i) free_.push_back(blocks.Block(i));
    thread_ = std::thread(&BackgroundReader::ReadAhead, this);
}

BackgroundReader::~BackgroundReader() { StopThread(); }

bool BackgroundReader::TakeFilled() {
    std::unique_lock lock(mutex_);
    if (current_.block) {
        free_.push_back(current_.block);
        if (free_.size() >= kWakeAt) WakeOtherSide(lock);
    }
    changed_.wait(lock, [this] { return !ready_.empty(); });
    current_ = ready_.front();
    ready_.pop_front();
    taken_ = 0;
    if (current_.got > 0) return true;
    over_ = true;
    result_ = current_.got;
    return false;
}

std::int64_t BackgroundReader::Read(char* buffer, std::size_t size) {
    if (over_) return result_;
    if (taken_ == static_cast<std::size_t>(current_.got) && !TakeFilled()) return result_;
    const std::size_t n = std::min(size, static_cast<std::size_t>(current_.got) - taken_);
    std::memcpy(buffer, current_.block + taken_, n);
    taken_ += n;
    return static_cast<std::int64_t>(n);
}

void BackgroundReader::ReadAhead() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Once awake, every free block is read into before the next sleep.
        if (free_.empty()) changed_.wait(lock, [this] { return stop_ || free_.size() >= kWakeAt; });
        if (stop_) return;
        IoBlock block = free_.back();
        free_.pop_back();
        lock.unlock();
        std::int64_t got;
        try {
            got = source_.Read(block, readSize_);
        } catch (...) {  // nothing may leave the thread; the caller sees a read error
            got = -1;
        }
        lock.lock();
        ready_.push_back({block, got});
        WakeOtherSide(lock);
        if (got <= 0) return;
    }
}
