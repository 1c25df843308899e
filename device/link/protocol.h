// The collector packet layer shared by every model: the device object with its port, the two packet
// pairs (handshake and block), the checksum, the time-outs, the version query that names the collector's
// kind, the connect step of every transfer and the putting of texts into a command.
//
// Packet on the wire: [0x74 't', host to collector only] [0x8B acknowledge] [length = payload - 1]
// [payload, 1..256 bytes] [checksum = 0xC5 XOR every payload byte]. A reply's first payload byte is its
// status (0 success), except in the version reply.
// - Handshake pair: the host sends 't', the collector answers 0x8B, the host sends length, payload and
//   checksum; the reply comes without the acknowledge.
// - Block pair: the host sends 't', length, payload and checksum in one write; the reply begins with
//   0x8B.
#pragma once

#include <cstdint>
#include <memory>

#include "device/link/commport.h"
#include "domain/codes/codes.h"
#include "foundation/base/buffer.h"
#include "foundation/base/str.h"

// The name of a device type: "DEVICE 724 V4.1" ... "Sonvek KR480" for 0..6, "Device not recognized!"
// for any other code. A static text.
const char* DeviceKindNameGet(int32_t kind);

// The rate in baud at which every collector answers when a transfer connects (and after it, once a
// faster one is left again).
constexpr uint32_t kConnectRate = 4800;
// Largest payload of a packet, and the capacity of the command and result buffers.
constexpr int32_t kPacketPayloadMax = 256;
constexpr uint8_t kPacketStart = 0x74;
constexpr uint8_t kPacketAck = 0x8B;
constexpr uint8_t kPacketChecksumSeed = 0xC5;
// Pause after 't', after the length and after the checksum of a handshake write.
constexpr int32_t kHandshakePauseMs = 8;

// Default time-outs: read interval 0, read and write 100 ms plus 100 ms per byte.
constexpr uint32_t kTimeoutDefaultMs = 100;
// Bounds of the read constant of the slow commands (count x 10 ms).
constexpr uint32_t kTimeoutSlowMinMs = 100;
constexpr uint32_t kTimeoutSlowMaxMs = 20000;
// The read constant of a slow command waiting for n things: n x 10 ms within the bounds above.
uint32_t TimeoutSlowGet(uint32_t n);

// Results of the packet writers (the byte count written, used + 3, on success).
enum enumPacketWrite : int32_t {
  ePacketWriteNull = 0,        // no packet
  ePacketWriteEmpty = -1,      // no data or nothing used
  ePacketWriteStart = -2,      // handshake: 't' not written
  ePacketWriteNoAck = -3,      // handshake: no answer to 't'
  ePacketWriteBlockLong = -3,  // block: more than 256 payload bytes (nothing sent)
  ePacketWriteWrongAck = -4,   // handshake: the answer to 't' was not 0x8B
  ePacketWriteLength = -5,     // handshake: length byte not written
  ePacketWritePayload = -6,    // fewer payload bytes written (block: fewer than the whole packet)
  ePacketWriteChecksum = -7,   // handshake: checksum not written
  ePacketWriteLong = -8,       // handshake: more than 256 payload bytes (nothing sent)
};

// Results of the packet readers (the payload length on success).
enum enumPacketRead : int32_t {
  ePacketReadNull = 0,       // no packet
  ePacketReadLength = -1,    // no length byte
  ePacketReadNoData = -2,    // the packet has no buffer
  ePacketReadShort = -3,     // fewer payload bytes than the length announced; acked: no acknowledge
  ePacketReadChecksum = -4,  // checksum missing or wrong; acked: the first byte was not 0x8B
};
constexpr int32_t ePacketReadNoAck = -3;
constexpr int32_t ePacketReadWrongAck = -4;

// Results of CRVXDeviceProtocol::VersionRead.
enum enumVersionRead : int32_t {
  eVersionExchange = 0,  // the query or its reply failed
  eVersionDone = 1,
  eVersionCount = -1,  // count byte below 3 (or a reply shorter than 4 bytes)
  eVersionPoint = -2,  // byte 2 not '.' (the major version stays stored)
};

// Results of CRVXDeviceProtocol::DeviceConnect.
enum enumDeviceConnect : int32_t {
  eConnectDone = 1,
  eConnectVersion = -1,  // no version (port closed)
  eConnectUnknown = -2,  // a version of no known kind (port closed)
};

// Results of CRVXDeviceProtocol::CommandTextPut.
enum enumTextPut : int32_t {
  eTextPutDone = 1,
  eTextPutBlank = 0,      // null, empty or blank text: nothing written
  eTextPutNoBuffer = -1,  // no device or no command buffer
  eTextPutOffset = -2,    // negative offset
  eTextPutNoData = -3,    // the command buffer has no bytes
  eTextPutCapacity = -4,  // the text does not fit behind the offset
};
// Modes of CommandTextPut: 0 the characters and a NUL byte, 1 a length byte and the characters.
constexpr int32_t kTextPutNulEnded = 0;
constexpr int32_t kTextPutCounted = 1;
// Directions of CharacterConvert and CommandTextPut.
constexpr int32_t kToDevice = 0;
constexpr int32_t kFromDevice = 1;

// The device object: one collector over one port. Polymorphic; the variants of each protocol
// generation override the identity and character operations.
class CRVXDevice {
 public:
  // port null: the device makes and owns the system port (CommPortSystemCreate; when it cannot be made
  // a port that never opens, so that every transfer fails at its open). Otherwise the device
  // uses the given port, which the caller keeps alive longer than the device.
  explicit CRVXDevice(CCommPort* port = nullptr);
  CRVXDevice(const CRVXDevice&) = delete;
  CRVXDevice& operator=(const CRVXDevice&) = delete;
  // Closes the port; frees it when the device made it.
  virtual ~CRVXDevice();

  // The collector's identity (firmware number) as a text.
  [[nodiscard]] virtual int32_t IdentityTextRead(CStr& text) = 0;
  // A second identity value.
  [[nodiscard]] virtual int32_t IdentityValueRead(uint16_t* value) = 0;
  // A character of a text sent to the collector (direction 0) or received from it (direction 1).
  virtual char CharacterConvert(int32_t direction, char c) = 0;

  // Opens the port at the rate and applies the default time-outs: 1 when the port is open (also when
  // the time-outs failed, or when it was open already), 0 when opening failed.
  [[nodiscard]] int32_t PortOpen(int32_t port, uint32_t baud);
  // Closes the port (nothing when closed).
  void PortClose();

  CCommPort* port;  // never null
  bool portOwned;
};

class CRVXDeviceProtocol : public CRVXDevice {
 public:
  using TPacketFunction = int32_t (CRVXDeviceProtocol::*)(CBuffer* packet);

  // The handshake pair installed, 256-byte command and result buffers (null when the allocation
  // failed), a 128-byte work text, version 0.0, kind 8.
  explicit CRVXDeviceProtocol(CCommPort* port = nullptr);
  ~CRVXDeviceProtocol() override;

  // Base forms: the text emptied and 1; 0 (no value); the character unchanged.
  [[nodiscard]] int32_t IdentityTextRead(CStr& text) override;
  [[nodiscard]] int32_t IdentityValueRead(uint16_t* value) override;
  char CharacterConvert(int32_t direction, char c) override;

  // 0xC5 XOR each used byte of the packet (0xC5 when none is used); 0 for no packet or no data.
  static uint8_t PacketChecksum(const CBuffer* packet);
  // The packet pairs (results: enumPacketWrite / enumPacketRead). A written packet becomes the last
  // packet sent, a completely read one the last packet received.
  [[nodiscard]] int32_t PacketWriteHandshake(CBuffer* packet);
  [[nodiscard]] int32_t PacketWriteBlock(CBuffer* packet);
  [[nodiscard]] int32_t PacketRead(CBuffer* packet);
  [[nodiscard]] int32_t PacketReadAcked(CBuffer* packet);
  // Installs the handshake pair (PacketWriteHandshake, PacketRead) or the block pair (PacketWriteBlock,
  // PacketReadAcked).
  void PairHandshakeSet();
  void PairBlockSet();
  // 1 while the block pair is installed.
  int32_t PairBlockIs() const;
  // The installed writer and reader on a packet.
  [[nodiscard]] int32_t PacketWriteInstalled(CBuffer* packet);
  [[nodiscard]] int32_t PacketReadInstalled(CBuffer* packet);

  // One exchange: the packet writer with the command buffer, then the packet reader with the result
  // buffer. The reader's result (the reply's length) on success; the writer's or reader's result (below
  // 1) on failure, after the line has been drained (CCommPort::InputDrain) of what the collector may
  // still send.
  [[nodiscard]] int32_t CommandExchange();
  // Puts count bytes at the start of the command buffer (used = count) and exchanges them: the reader's
  // result, or below 1 as CommandExchange; kCommandNoBuffer when there is no command buffer or it is too
  // small.
  [[nodiscard]] int32_t CommandSend(const uint8_t* bytes, int32_t count);

  // Default time-outs applied twice, first the read values, then the write values too: 1; 0 the first
  // apply failed, -1 the second.
  int32_t TimeoutsDefaultSet();

  // Sends 'p' and stores the version (enumVersionRead).
  [[nodiscard]] int32_t VersionRead();
  // The kind of the stored version (enumDeviceKind), also stored as the kind.
  int32_t KindFromVersion();
  // With the port open: VersionRead and KindFromVersion; closes the port when either fails
  // (enumDeviceConnect). 1 leaves the port open.
  [[nodiscard]] int32_t DeviceConnect();

  // Puts a text into the command buffer of device at offset: up to max characters (max below 1 or above
  // the length: the whole text; never more than 255), each through the device's CharacterConvert
  // (direction). Direction 0, mode 1: a length byte first. Direction 0 with another mode, or direction
  // 1: a 0 byte stored behind the characters without counting it. Mode 0: a 0 byte appended behind the
  // characters. used ends behind what was appended. The text is not trimmed. enumTextPut.
  static int32_t CommandTextPut(CRVXDeviceProtocol* device, int32_t max, int32_t mode, int32_t direction,
                                const char* text, int32_t offset);

  CBuffer* lastSent = nullptr;      // the packet the writer last sent completely; not owned
  CBuffer* lastReceived = nullptr;  // the packet a reader last filled completely; not owned
  TPacketFunction packetWriter;
  TPacketFunction packetReader;
  std::unique_ptr<CBuffer> command;  // the command payload
  std::unique_ptr<CBuffer> result;   // the reply payload
  uint8_t versionMajor = 0;
  uint8_t versionMinor = 0;
  int32_t kind = eDeviceKindNone;
  CStr workText;
};

// Result of CommandSend without a usable command buffer.
constexpr int32_t kCommandNoBuffer = 0;
