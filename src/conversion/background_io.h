// Reading ahead and writing behind on threads of their own, so that the
// system's copying of a file's bytes overlaps the conversion of the bytes
// before and after them. Whole blocks go between the threads: the blocks
// read are looked at for their line ends on the reading thread and taken
// as they are; the bytes to write are copied into the blocks written, which
// keeps the caller's own buffer in its processor's cache (filling those
// blocks in place measured slower). A thread is woken only when two blocks
// wait for it (waking one costs the caller a system call), or at the end.
// Bytes and errors come in the order of the calls.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "block_memory.h"
#include "byte_io.h"
#include "text_block.h"

// Blocks waiting for a background thread before it is woken.
inline constexpr std::size_t kWakeAt = 2;

// One of the blocks of a BlockMemory; the memory outlives the thread.
using IoBlock = char*;

// What both sides share: the thread, its lock and signal, and the word to stop.
class BlockThread {
protected:
    ~BlockThread() = default;
    // Tells the thread to stop and waits for it to end.
    void StopThread();
    // Wakes the other side with the lock let go for the moment: woken while
    // it is held, the other side would only wait again, for the lock.
    void WakeOtherSide(std::unique_lock<std::mutex>& lock) {
        lock.unlock();
        changed_.notify_one();
        lock.lock();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool stop_ = false;
    std::thread thread_;
};

// Writes what it is given to `target`, in order, on a thread of its own.
// Nothing reaches the target after a write to it failed.
class BackgroundWriter : public ByteSink, private BlockThread {
public:
    // At least three blocks: one filled, two waiting to be written.
    BackgroundWriter(ByteSink& target, BlockMemory::Part blocks);
    ~BackgroundWriter() override;  // waits for what is queued
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Takes the bytes; false once an earlier write to the target failed.
    bool Write(const char* data, std::size_t size) override;
    // Waits until everything taken has reached the target; false when any
    // write failed. Writing may go on afterwards, to the target reopened.
    bool Finish();

private:
    struct Queued {
        IoBlock block;
        std::size_t size;
    };
    void Hand();  // the caller's block to the thread, and a free one back
    void WriteBehind();

    ByteSink& target_;
    const std::size_t blockSize_;
    std::deque<Queued> queued_;
    std::vector<IoBlock> free_;  // blocks written, to be filled again
    int blocksOut_ = 0;    // queued or being written
    bool finishing_ = false;  // the caller waits for the queue to be written
    bool failed_ = false;

    // The caller's side.
    IoBlock filling_;
    std::size_t used_ = 0;
    bool failedSeen_ = false;
};

// Reads `source` ahead, a block at a time, on a thread of its own, and
// looks at each block there for its line ends (see text_block.h): the
// caller takes the blocks as they are, without a copy.
// Only for sources whose reads never wait on anyone (files on a disk): the
// thread may read past where the caller stops, and is waited for at the end.
class BackgroundReader : public TextBlockSource, private BlockThread {
public:
    // Reads of the blocks' size less kTextBlockRoom; at least three blocks:
    // one handed out, two being read into.
    BackgroundReader(ByteSource& source, BlockMemory::Part blocks);
    ~BackgroundReader();
    BackgroundReader(const BackgroundReader&) = delete;
    BackgroundReader& operator=(const BackgroundReader&) = delete;

    // The end and an error stay once reached.
    std::int64_t NextBlock(TextBlock& block) override;

private:
    struct Filled {
        IoBlock block;
        std::uint64_t* lfMasks;
        std::int64_t got;  // bytes; 0 at the end, -1 for an error
        TextBlock text;    // what was found in them
    };
    void ReadAhead();

    ByteSource& source_;
    const std::size_t readSize_;
    std::vector<std::uint64_t> masks_;  // LfMaskCount(readSize_) for each block
    std::deque<Filled> ready_;
    std::vector<Filled> free_;  // blocks handed out, to be read into again

    // The caller's side.
    Filled current_{nullptr, nullptr, 0, {}};  // the block handed out last
    bool over_ = false;       // the end or an error was reached
};
