/*
 * Fetches one stored block from the collector into a buffer that the next read reuses, and gives
 * out its identity text and single bytes. The buffer's used count tells whether a complete block
 * is held, and both accessors rely on it.
 */
#include "device/model724/onyxel724.h"

#include <cstring>
#include <new>

namespace {

constexpr int32_t kIdentityTextSize = kBlockIdentityLength + 1;

}  // namespace

CRVXOnyxel724::CRVXOnyxel724(CCommPort* given)
    : CRVXDevice41(given),
      block(new (std::nothrow) CBuffer(kBlockBufferInitial)),
      identity(kIdentityTextSize) {}

CRVXOnyxel724::~CRVXOnyxel724() {
  block.reset();
}

uint16_t CRVXOnyxel724::MemoryBlockRead(uint8_t number, uint8_t** data) {
  if (block) block->used = 0;
  uint16_t size = MemoryBlockSizeRead(number);
  if (size == 0) return 0;
  if (!block) return 0;
  if (block->capacity < size && !block->BufferReset(size, 0)) return 0;
  // Taken after the buffer may have grown. It is set before the chunks arrive, so the caller may
  // use it only when the returned size is not 0.
  if (data) *data = block->data;
  int32_t offset = 0;
  while (offset < size) {
    const uint8_t* chunk = nullptr;
    int32_t n = MemoryChunkRead(number, static_cast<uint16_t>(offset), &chunk);
    // An empty chunk would leave offset unchanged and the loop without end.
    if (n == 0) return 0;
    // A chunk that runs past the announced size is cut there.
    int32_t copy = n < size - offset ? n : size - offset;
    std::memcpy(block->data + offset, chunk, static_cast<size_t>(copy));
    // Advances by the full chunk, not the copied part: with size 40, offset 32 and a chunk of 16,
    // 8 bytes are copied and 48 ends the loop.
    offset += n;
  }
  block->used = size;
  return size;
}

const CStr& CRVXOnyxel724::IdentityCopy() {
  if (!block || !block->data || block->used < 1) return identity;
  int32_t start = versionMajor == 3 ? kBlockIdentityStart3 : kBlockIdentityStart4;
  // Only the part of the field inside the block: what lies behind it is left from an earlier block.
  int32_t n = block->used - start;
  if (n > kBlockIdentityLength) n = kBlockIdentityLength;
  // A version 3 block of 30 bytes gives 6 characters from byte 24; one of 24 bytes or fewer gives
  // none.
  if (n < 1) {
    identity.TextCopy("", 0);
    return identity;
  }
  identity.TextCopy(reinterpret_cast<const char*>(block->data + start), n);
  return identity;
}

int32_t CRVXOnyxel724::BlockByteGet(int32_t offset) const {
  if (!block || !block->data || offset < 0 || offset >= block->used) return -1;
  return block->data[offset];
}
