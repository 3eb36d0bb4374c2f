// A block of text as read, and what was found in it: where its text ends
// (a Ctrl-Z ends the input), where its LFs are, whether it holds a NUL and
// whether any CR stands elsewhere than right before an LF. TextReader takes
// lines from such blocks; they may be read and looked at on another thread.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes of room a block needs after the bytes read into it: the last
// 64-byte chunk is looked at whole, and lines are copied out in pieces that
// may reach that far past their end.
inline constexpr std::size_t kTextBlockRoom = 64;

// The 64-byte chunks of a text of `size` bytes, the last one perhaps in part.
constexpr std::size_t ChunkCount(std::size_t size) { return (size + 63) / 64; }
// LF masks needed for a block of `size` bytes: one per chunk, and two 0
// masks after the last, so that looking one or two chunks ahead needs no test.
constexpr std::size_t LfMaskCount(std::size_t size) { return ChunkCount(size) + 2; }

struct TextBlock {
    char* text = nullptr;     // may be changed in place; kTextBlockRoom bytes of room after `size`
    std::size_t size = 0;     // bytes of text: up to the Ctrl-Z, if one stands in the block
    bool stopByteSeen = false;  // a Ctrl-Z ended the text: nothing after this block is text
    const std::uint64_t* lfMasks = nullptr;  // per 64-byte chunk, bit i: an LF at byte i
    bool nul = false;
    bool crAlone = false;     // some CR is not right before an LF
};

// Looks at the `got` bytes read into `text` and describes them in `block`.
// `lfMasks` has room for LfMaskCount(got) masks.
void LookAtTextBlock(char* text, std::size_t got, std::uint64_t* lfMasks, TextBlock& block);

// Blocks read and looked at elsewhere, handed over whole.
class TextBlockSource {
public:
    // The next block. Gives the bytes read for it: more than 0, or 0 at
    // the end, or -1 for a read error. The block stays the caller's until
    // the next call.
    virtual std::int64_t NextBlock(TextBlock& block) = 0;

protected:
    ~TextBlockSource() = default;
};
