#include "text_block.h"

#include <cstring>

#include "byte_search.h"

namespace {

constexpr char kLf = '\n';
constexpr char kCtrlZ = '\x1a';
constexpr std::size_t kChunk = 64;
static_assert(kTextBlockRoom >= kChunk);

}  // namespace

// Nothing from a Ctrl-Z on is text. Chunks are looked at whole, so the
// chunk past the text is filled with bytes that count as nothing, after an
// LF: a CR that is the text's last byte may have its LF in the next block
// (that line spans blocks and is read byte by byte anyway). The LF put
// there is taken out of the masks again.
void LookAtTextBlock(char* text, std::size_t got, std::uint64_t* lfMasks, TextBlock& block) {
    block.text = text;
    block.size = got;
    block.stopByteSeen = false;
    if (const void* stop = std::memchr(text, kCtrlZ, got)) {
        block.size = static_cast<std::size_t>(static_cast<const char*>(stop) - text);
        block.stopByteSeen = true;
    }
    const std::size_t size = block.size;
    std::memset(text + size, 'x', kChunk);
    text[size] = kLf;
    const std::size_t chunks = ChunkCount(size);
#if defined(LUMETTA_HAVE_AVX2_PATH)
    const ChunkFindings found = ProcessorHasAvx2() ? LookAtChunksAvx2(text, chunks, lfMasks)
                                                   : LookAtChunks(text, chunks, lfMasks);
#else
    const ChunkFindings found = LookAtChunks(text, chunks, lfMasks);
#endif
    if (size % kChunk != 0) lfMasks[chunks - 1] &= ~(std::uint64_t{1} << (size % kChunk));
    lfMasks[chunks] = lfMasks[chunks + 1] = 0;
    block.lfMasks = lfMasks;
    block.nul = found.nul;
    block.crAlone = found.crAlone;
}
