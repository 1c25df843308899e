// Guards for tests and fuzz targets of the reply readers: the bytes of a buffer behind its used count
// are filled with a stale pattern and, under AddressSanitizer, poisoned, so a reader that looks past the
// reply it got either sees stale bytes (a test expectation fails) or is stopped at once.
//
// TReplyGuard<TDevice> is a device whose packet reader guards the result buffer after every read and
// lifts the guard before the next one. A buffer guarded by hand (BufferGuard) must have its guard lifted
// (BufferGuardLift) before anything writes into it again.
#pragma once

#include <cstdint>
#include <cstring>

#include "device/link/protocol.h"
#include "foundation/base/buffer.h"

#if defined(__SANITIZE_ADDRESS__)
#define KD_REPLY_GUARD_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KD_REPLY_GUARD_ASAN 1
#endif
#endif
#ifdef KD_REPLY_GUARD_ASAN
#include <sanitizer/asan_interface.h>
#endif

// The byte the guard leaves behind a reply: no 0 byte, no blank, no Polish letter code.
constexpr uint8_t kStaleByte = 0x5A;

inline void BufferGuard(CBuffer* b) {
  if (!b || !b->data || b->used >= b->capacity) return;
  std::memset(b->data + b->used, kStaleByte, static_cast<size_t>(b->capacity - b->used));
#ifdef KD_REPLY_GUARD_ASAN
  ASAN_POISON_MEMORY_REGION(b->data + b->used, static_cast<size_t>(b->capacity - b->used));
#endif
}

inline void BufferGuardLift(CBuffer* b) {
#ifdef KD_REPLY_GUARD_ASAN
  if (b && b->data) ASAN_UNPOISON_MEMORY_REGION(b->data, static_cast<size_t>(b->capacity));
#else
  (void)b;
#endif
}

template <class TDevice>
class TReplyGuard : public TDevice {
 public:
  explicit TReplyGuard(CCommPort* port) : TDevice(port) {
    this->packetReader = static_cast<typename TDevice::TPacketFunction>(&TReplyGuard::GuardedRead);
    BufferGuard(this->result.get());
  }
  ~TReplyGuard() override { BufferGuardLift(this->result.get()); }

  // Installs the block pair with its reader between the guards (the handshake pair's reader is guarded
  // from the start).
  void PairBlockGuard() {
    this->packetWriter = &CRVXDeviceProtocol::PacketWriteBlock;
    this->packetReader = static_cast<typename TDevice::TPacketFunction>(&TReplyGuard::GuardedReadAcked);
  }

  // The readers of both pairs between the guards.
  int32_t GuardedRead(CBuffer* packet) {
    BufferGuardLift(packet);
    int32_t r = this->PacketRead(packet);
    BufferGuard(packet);
    return r;
  }
  int32_t GuardedReadAcked(CBuffer* packet) {
    BufferGuardLift(packet);
    int32_t r = this->PacketReadAcked(packet);
    BufferGuard(packet);
    return r;
  }
};
