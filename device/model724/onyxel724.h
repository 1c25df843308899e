// The model 724 memory read over the protocol 4 commands: one stored block read whole in chunks into
// the block buffer, and the identity of the measurement point that the block names.
#pragma once

#include <cstdint>
#include <memory>

#include "device/link/device41.h"
#include "foundation/base/buffer.h"
#include "foundation/base/str.h"

// The block buffer's first capacity; a larger block grows it to the block's size.
constexpr int32_t kBlockBufferInitial = 10240;
// The identity of a block: 10 characters, from byte 24 in a version 3 block, from byte 1 otherwise.
constexpr int32_t kBlockIdentityLength = 10;
constexpr int32_t kBlockIdentityStart3 = 24;
constexpr int32_t kBlockIdentityStart4 = 1;

class CRVXOnyxel724 : public CRVXDevice41 {
 public:
  // The block buffer (kBlockBufferInitial bytes) and an 11-byte identity text; a failed allocation
  // leaves the buffer null or the text without a buffer.
  explicit CRVXOnyxel724(CCommPort* port = nullptr);
  ~CRVXOnyxel724() override;

  // Reads block `number` whole: its size ('A'), then chunks ('v') from offset 0 until the size is
  // reached, each copied at its offset and never beyond the size. The block's size, with *data (may be
  // null) pointing at the block buffer and its used count set to the size; 0 when the size query
  // failed, the buffer cannot hold the block, or a chunk came back empty or failed. The buffer holds no
  // block (used 0) from the start of the read until it is complete.
  uint16_t MemoryBlockRead(uint8_t number, uint8_t** data);
  // The identity of the last block read into the identity text: 10 characters from byte 24 (version
  // major 3) or byte 1 (other versions), never past the block's end, so a block that ends before the
  // field gives an empty text and one that ends inside it gives the characters it holds. With no block
  // in the buffer the text stays as it was. Returns the identity text.
  const CStr& IdentityCopy();
  // Byte `offset` of the last block read; -1 when it lies outside the block (or no block is held).
  int32_t BlockByteGet(int32_t offset) const;

  std::unique_ptr<CBuffer> block;  // the last block read
  CStr identity;
};
