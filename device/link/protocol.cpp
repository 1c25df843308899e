/*
 * Wraps command payloads in a length and an XOR checksum, sends them through a CCommPort and
 * checks the replies. CommandSend fills the shared command buffer, and CommandExchange runs the
 * installed writer on it and then the installed reader into the result buffer, so a reply has to
 * be used before the next exchange overwrites it. Writer and reader are member pointers that are
 * changed as a pair, because the two pairs take the 0x8B acknowledge at different points. A
 * transfer opens the port and then calls DeviceConnect, which reads the version and derives the
 * kind from it. Packet and exchange results below 1 are failures.
 */
#include "device/link/protocol.h"

#include <cstring>
#include <new>

#include "foundation/base/text.h"

const char* DeviceKindNameGet(int32_t kind) {
  // Indexed by the kind code, so the order must follow the enum, and the bound below must name the
  // last entry.
  static const char* const kNames[] = {
      "DEVICE 724 V4.1", "DEVICE 2860 V2.1", "DEVICE 2860 V2.2", "DEVICE 724 V4.3",
      "DEVICE 613 V5.0", "DEVICE 724 V3.0",  "Sonvek KR480",
  };
  if (kind < 0 || kind > eDeviceKindKR480) return "Device not recognized!";
  return kNames[kind];
}

uint32_t TimeoutSlowGet(uint32_t n) {
  // Multiplied in 64 bits because 32 would wrap: n = 429496730 would give 4 and be raised to 100
  // ms instead of cut to 20000. Within range, 35 gives 350; 5 gives 50 and is raised to 100.
  uint64_t ms = static_cast<uint64_t>(n) * 10;
  if (ms < kTimeoutSlowMinMs) return kTimeoutSlowMinMs;
  if (ms > kTimeoutSlowMaxMs) return kTimeoutSlowMaxMs;
  return static_cast<uint32_t>(ms);
}

// --- CRVXDevice ---

CRVXDevice::CRVXDevice(CCommPort* given)
    : port(given ? given : CommPortSystemCreate()), portOwned(given == nullptr) {
  if (port) return;
  static CCommPortNone none;  // no memory for the system port: the device's port never opens
  port = &none;
  portOwned = false;
}

CRVXDevice::~CRVXDevice() {
  // A port given by the caller is closed here as well, though not freed.
  port->PortClose();
  if (portOwned) delete port;
}

int32_t CRVXDevice::PortOpen(int32_t number, uint32_t baud) {
  // Only a real failure ends here. A port that was already open goes on and gets the default
  // time-outs again.
  if (port->PortOpen(number, baud) == ePortOpenFailed) return 0;
  port->timeouts.readInterval = 0;
  port->timeouts.readMultiplier = kCommReadMultiplierMs;
  port->timeouts.readConstant = kTimeoutDefaultMs;
  port->timeouts.writeMultiplier = kCommReadMultiplierMs;
  port->timeouts.writeConstant = kTimeoutDefaultMs;
  port->TimeoutsApply();
  return 1;
}

void CRVXDevice::PortClose() {
  port->PortClose();
}

// --- CRVXDeviceProtocol ---

namespace {

constexpr int32_t kWorkTextSize = 128;

CBuffer* PacketBufferCreate() {
  CBuffer* b = new (std::nothrow) CBuffer(kPacketPayloadMax);
  // The object can exist while its byte array could not be allocated. Such a buffer is dropped, so
  // a non-null command or result starts out with data.
  if (b && !b->data) {
    delete b;
    return nullptr;
  }
  return b;
}

}  // namespace

CRVXDeviceProtocol::CRVXDeviceProtocol(CCommPort* given)
    : CRVXDevice(given),
      packetWriter(&CRVXDeviceProtocol::PacketWriteHandshake),
      packetReader(&CRVXDeviceProtocol::PacketRead),
      command(PacketBufferCreate()),
      result(PacketBufferCreate()),
      workText(kWorkTextSize) {}

CRVXDeviceProtocol::~CRVXDeviceProtocol() {
  command.reset();
  result.reset();
}

int32_t CRVXDeviceProtocol::IdentityTextRead(CStr& text) {
  if (text.text) text.text[0] = 0;
  return 1;
}

int32_t CRVXDeviceProtocol::IdentityValueRead(uint16_t*) {
  return 0;
}

char CRVXDeviceProtocol::CharacterConvert(int32_t, char c) {
  return c;
}

// The length byte is not covered by the sum. The version query 'p' (0x70) gives 0xC5 XOR 0x70 =
// 0xB5.
uint8_t CRVXDeviceProtocol::PacketChecksum(const CBuffer* packet) {
  if (!packet || !packet->data) return 0;
  uint8_t sum = kPacketChecksumSeed;
  for (int32_t i = 0; i < packet->used; ++i) sum ^= packet->data[i];
  return sum;
}

// Each step has its own error code, and a failure returns at once with the packet half sent. The
// acknowledge is consumed here, which is why the matching reader does not expect one.
int32_t CRVXDeviceProtocol::PacketWriteHandshake(CBuffer* packet) {
  if (!packet) return ePacketWriteNull;
  if (!packet->data || packet->used < 1) return ePacketWriteEmpty;
  // The length byte cannot tell more than 256 bytes: refused before anything is sent.
  if (packet->used > kPacketPayloadMax) return ePacketWriteLong;
  if (port->ByteWrite(kPacketStart) != 1) return ePacketWriteStart;
  port->Pause(kHandshakePauseMs);
  uint8_t ack = 0;
  if (port->BytesRead(1, &ack) != 1) return ePacketWriteNoAck;
  if (ack != kPacketAck) return ePacketWriteWrongAck;
  // Length minus one lets 1 to 256 bytes fit into one byte as 0 to 255.
  if (port->ByteWrite(static_cast<uint8_t>(packet->used - 1)) != 1) return ePacketWriteLength;
  port->Pause(kHandshakePauseMs);
  if (port->BytesWrite(packet->used, packet->data) != packet->used) return ePacketWritePayload;
  if (port->ByteWrite(PacketChecksum(packet)) != 1) return ePacketWriteChecksum;
  port->Pause(kHandshakePauseMs);
  lastSent = packet;
  // The three extra bytes are the start byte, the length and the checksum.
  return packet->used + 3;
}

int32_t CRVXDeviceProtocol::PacketWriteBlock(CBuffer* packet) {
  if (!packet) return ePacketWriteNull;
  if (!packet->data || packet->used < 1) return ePacketWriteEmpty;
  if (packet->used > kPacketPayloadMax) return ePacketWriteBlockLong;
  // Sized for the largest payload, so the length check above must stay in front of the copy. The
  // query 'p' becomes 0x74, 0x00, 0x70, 0xB5.
  uint8_t frame[kPacketPayloadMax + 3];
  int32_t n = packet->used;
  frame[0] = kPacketStart;
  frame[1] = static_cast<uint8_t>(n - 1);
  std::memcpy(frame + 2, packet->data, static_cast<size_t>(n));
  frame[n + 2] = PacketChecksum(packet);
  if (port->BytesWrite(n + 3, frame) != n + 3) return ePacketWritePayload;
  lastSent = packet;
  return n + 3;
}

namespace {

// Reads the payload of a packet whose length byte came already, and its checksum, in one read.
int32_t PacketBodyRead(CCommPort* port, CBuffer* packet, uint8_t length) {
  // Undoes the minus one of the wire: 0 to 255 stands for 1 to 256 bytes, so a success is at least
  // 1.
  const int32_t n = length + 1;
  if (!packet->data) return ePacketReadNoData;
  // The announced length decides how much is read, never more than the buffer holds: a smaller buffer
  // is grown first (one byte more for the checksum).
  if (packet->capacity < n + 1 && packet->SizeGrow(n + 1) < 1) return ePacketReadNoData;
  packet->BufferReset(0, 0);
  // The checksum lands directly behind the payload, at data[n]. If just that byte is missing, got
  // equals n and the checksum test below reports it.
  const int32_t got = port->BytesRead(n + 1, packet->data);
  if (got < n) return ePacketReadShort;  // short payload
  // Set before the check because PacketChecksum runs over the used bytes. After a checksum error
  // the damaged payload stays in the packet, so callers must go by the result.
  packet->used = n;
  const uint8_t sum = packet->data[n];
  // Replaces the checksum with a 0 that is not counted in used, so a text at the end of the
  // payload is terminated.
  packet->data[n] = 0;
  // Checksum missing or wrong: the reply is damaged.
  if (got != n + 1 || sum != CRVXDeviceProtocol::PacketChecksum(packet)) return ePacketReadChecksum;
  return n;
}

}  // namespace

int32_t CRVXDeviceProtocol::PacketRead(CBuffer* packet) {
  if (!packet) return ePacketReadNull;
  // Cleared first, so a reply that never starts leaves an empty packet and not the previous one.
  packet->used = 0;
  uint8_t length = 0;
  if (port->BytesRead(1, &length) != 1) return ePacketReadLength;
  const int32_t r = PacketBodyRead(port, packet, length);
  if (r > 0) lastReceived = packet;
  return r;
}

// Codes -3 and -4 have two meanings here: a missing or wrong acknowledge, or a short or damaged
// body.
int32_t CRVXDeviceProtocol::PacketReadAcked(CBuffer* packet) {
  if (!packet) return ePacketReadNull;
  packet->used = 0;
  // The acknowledge alone first: its read is allowed the time-out of one byte, so a reply that starts
  // late fails here rather than being waited for as long as two bytes would take.
  uint8_t ack = 0;
  if (port->BytesRead(1, &ack) != 1) return ePacketReadNoAck;
  if (ack != kPacketAck) return ePacketReadWrongAck;
  uint8_t length = 0;
  if (port->BytesRead(1, &length) != 1) return ePacketReadLength;
  const int32_t r = PacketBodyRead(port, packet, length);
  if (r > 0) lastReceived = packet;
  return r;
}

void CRVXDeviceProtocol::PairHandshakeSet() {
  packetWriter = &CRVXDeviceProtocol::PacketWriteHandshake;
  packetReader = &CRVXDeviceProtocol::PacketRead;
}

// Changing just one of the two breaks replies: PacketRead would take the acknowledge 0x8B = 139
// for a length and wait for 140 payload bytes.
void CRVXDeviceProtocol::PairBlockSet() {
  packetWriter = &CRVXDeviceProtocol::PacketWriteBlock;
  packetReader = &CRVXDeviceProtocol::PacketReadAcked;
}

// Judges by the writer alone, which holds as long as both pointers are set through the two methods
// above.
int32_t CRVXDeviceProtocol::PairBlockIs() const {
  return packetWriter == &CRVXDeviceProtocol::PacketWriteBlock ? 1 : 0;
}

int32_t CRVXDeviceProtocol::PacketWriteInstalled(CBuffer* packet) {
  return (this->*packetWriter)(packet);
}

int32_t CRVXDeviceProtocol::PacketReadInstalled(CBuffer* packet) {
  return (this->*packetReader)(packet);
}

int32_t CRVXDeviceProtocol::CommandExchange() {
  // A missing command buffer needs no test here: the writers return 0 for null, and the read is
  // skipped.
  int32_t r = PacketWriteInstalled(command.get());
  if (r > 0) r = PacketReadInstalled(result.get());
  // What the collector still sends after a failed exchange (a late or cut reply, stray bytes) would be
  // taken for the reply of the next command: the line is emptied first.
  if (r < 1) port->InputDrain();
  return r;
}

int32_t CRVXDeviceProtocol::CommandSend(const uint8_t* bytes, int32_t count) {
  // The capacity test keeps the copy inside the buffer. The copy is a memcpy, so bytes must not
  // point into the command buffer itself.
  if (!command || !command->data || command->capacity < count || count < 1) return kCommandNoBuffer;
  std::memcpy(command->data, bytes, static_cast<size_t>(count));
  command->used = count;
  return CommandExchange();
}

// Both failure values are below 1. When the first apply fails, the write values are left as they
// were.
int32_t CRVXDeviceProtocol::TimeoutsDefaultSet() {
  port->timeouts.readInterval = 0;
  port->timeouts.readMultiplier = kCommReadMultiplierMs;
  port->timeouts.readConstant = kTimeoutDefaultMs;
  if (port->TimeoutsApply() < 1) return 0;
  port->timeouts.writeMultiplier = kCommReadMultiplierMs;
  port->timeouts.writeConstant = kTimeoutDefaultMs;
  if (port->TimeoutsApply() < 1) return -1;
  return 1;
}

int32_t CRVXDeviceProtocol::VersionRead() {
  // Cleared first, so a failed query leaves version 0.0, which no row of the kind table matches.
  versionMajor = 0;
  versionMinor = 0;
  const uint8_t query = 'p';
  if (CommandSend(&query, 1) < 1) return eVersionExchange;
  // The reply is {count, major, '.', minor}: a count below 3, or fewer bytes than that, is no version.
  const uint8_t* r = result->data;
  // The test on used also protects the reads up to r[3]. The reply {3, '4', '.', '1'} gives major
  // 4 and minor 1.
  if (result->used < 4 || r[0] < 3) return eVersionCount;
  versionMajor = static_cast<uint8_t>(r[1] - '0');
  if (r[2] != '.') return eVersionPoint;
  versionMinor = static_cast<uint8_t>(r[3] - '0');
  return eVersionDone;
}

int32_t CRVXDeviceProtocol::KindFromVersion() {
  static const struct {
    uint8_t major, minor;
    int32_t kind;
  } kTable[] = {
      {4, 1, eDeviceKind724V41}, {2, 1, eDeviceKind2860V21}, {2, 2, eDeviceKind2860V22},
      {4, 3, eDeviceKind724V43}, {5, 0, eDeviceKind613V50},  {3, 0, eDeviceKind724V30},
      {5, 1, eDeviceKindKR480},
  };
  // Reset first, so an unlisted version does not keep the kind of an earlier collector. The rows
  // differ in version, so one at most can match.
  kind = eDeviceKindNone;
  for (const auto& row : kTable) {
    if (row.major == versionMajor && row.minor == versionMinor) kind = row.kind;
  }
  return kind;
}

int32_t CRVXDeviceProtocol::DeviceConnect() {
  if (VersionRead() < 1) {
    PortClose();
    return eConnectVersion;
  }
  // Relies on the digits VersionRead has just stored. Closing on failure means the caller has to
  // open the port again before another try.
  if (KindFromVersion() == eDeviceKindNone) {
    PortClose();
    return eConnectUnknown;
  }
  return eConnectDone;
}

int32_t CRVXDeviceProtocol::CommandTextPut(CRVXDeviceProtocol* device, int32_t max, int32_t mode,
                                           int32_t direction, const char* text, int32_t offset) {
  if (TextIsBlank(text)) return eTextPutBlank;
  if (!device || !device->command) return eTextPutNoBuffer;
  if (offset < 0) return eTextPutOffset;
  CBuffer* b = device->command.get();
  if (!b->data) return eTextPutNoData;
  int32_t c = TextLength(text);
  // A max of 0 or less, or above the length, takes the whole text.
  if (max >= 1 && max <= c) c = max;
  if (c > 255) c = 255;
  // Besides the characters, one more byte is reserved, for the length in front or the 0 behind.
  if (b->capacity < c + 1 + offset) return eTextPutCapacity;
  // Bytes before offset are kept as the command's head, so the caller has to fill them itself;
  // what was used behind it is dropped.
  b->used = offset;
  auto append = [b](uint8_t byte) {
    if (b->used < b->capacity) b->data[b->used++] = byte;
  };
  if (direction == kToDevice && mode == kTextPutCounted) {
    append(static_cast<uint8_t>(c));
  } else if (direction == kToDevice || direction == kFromDevice) {
    // Stored at its final place before the characters, which end one byte earlier. The counted
    // form must not do this, as its last character lands there.
    b->data[offset + c] = 0;
  }
  for (int32_t i = 0; i < c; ++i) {
    append(static_cast<uint8_t>(device->CharacterConvert(direction, text[i])));
  }
  // Counts the closing 0 as part of the command: offset 9 and four characters leave used at 14.
  if (mode == kTextPutNulEnded) append(0);
  return eTextPutDone;
}
