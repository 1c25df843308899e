// Protocol 5: the commands of the collectors with firmware 5.x (the model 613 and the Sonvek KR480).
//
// These collectors keep three memory areas (0 regular, 1 notepad, 10 route), each a tree of machines,
// points and measurement records addressed by 16-bit indices. The host selects a context and then reads
// or writes records. Multi-byte numbers are little-endian on the wire.
//
// Every command follows CRVXDeviceProtocol::CommandExchange. Unless a command says otherwise its results
// are enumCommand: 0 no command buffer, -1 the exchange failed, -2 the reply has no data, -3 the reply has
// the wrong length, -4 its status is not 0, 1 success.
#pragma once

#include <cstdint>

#include "device/link/protocol.h"
#include "foundation/base/buffer.h"
#include "foundation/base/datetime.h"
#include "foundation/base/str.h"

enum enumCommand : int32_t {
  eCommandNoBuffer = 0,
  eCommandDone = 1,
  eCommandExchange = -1,
  eCommandNoData = -2,
  eCommandLength = -3,
  eCommandStatus = -4,
};

// Memory areas and their codes in the area context command.
constexpr uint8_t kAreaRegular = 0;
constexpr uint8_t kAreaNotepad = 1;
constexpr uint8_t kAreaRoute = 10;

// Size of a record name text.
constexpr int32_t kRecordNameSize = 128;
// A balancing ('D') record: the first 42 bytes go with the write command, up to 572 in continuation
// pieces of at most 197 bytes.
constexpr int32_t kBalancingHead = 42;
constexpr int32_t kBalancingRest = 572;
constexpr int32_t kBalancingPiece = 197;
constexpr int32_t kBalancingPieceWaitMs = 500;
// Pause between the speed command's reply and the reopening of the port.
constexpr int32_t kBaudSwitchPauseMs = 100;
// Read constant of the memory erase.
constexpr uint32_t kEraseTimeoutMs = 33333;
// "rest" of a record write without a continuation.
constexpr uint16_t kRecordRestNone = 0xFFFF;

// The rate codes of CRVXDevice50::BaudRateSwitch.
enum enumBaudCode : int32_t {
  eBaud4800 = 1,
  eBaud9600 = 2,
  eBaud19200 = 3,
  eBaud38400 = 4,
  eBaud57600 = 5,
  eBaud115200 = 6,
};
// Results of CRVXDevice50::BaudRateSwitch beyond enumCommand.
constexpr int32_t kBaudReopen = -6;  // the port did not open again at the new rate
constexpr int32_t kBaudCode = -7;    // code outside 1..6: the port is left closed
// Results of CRVXDevice50::MemoryAllocate beyond enumCommand.
constexpr int32_t kTimeoutNotSet = -100;
constexpr int32_t kTimeoutNotRestored = -101;
// Results of CRVXDevice50::MemoryContextSet.
enum enumAreaContext : int32_t {
  eAreaContextDone = 1,
  eAreaContextNoBuffer = 0,
  eAreaContextArea = -1,  // no such area (nothing sent)
  eAreaContextExchange = -2,
  eAreaContextNoData = -3,
  eAreaContextLength = -4,
  eAreaContextStatus = -5,
};
// Result of the machine and point record reads beyond enumCommand: the name's NUL is not in the reply.
constexpr int32_t kRecordNameOpen = -5;
// Results of CRVXDevice50::MeasurementRecordRead beyond enumCommand.
enum enumMeasurementRead : int32_t {
  eMeaReadRaw = -5,          // no room for the record
  eMeaReadPieceBuffer = -7,  // no command buffer for a piece
  eMeaReadPieceExchange = -8,
  eMeaReadPieceNoData = -9,
  eMeaReadPieceShort = -10,  // a piece reply shorter than 2 bytes
  eMeaReadPieceStatus = -11,
  eMeaReadPieceExcess = -12,  // more bytes than announced
};
// Results of the machine and point record writes.
enum enumHeaderWrite : int32_t {
  eHeaderWriteDone = 1,
  eHeaderWriteMode = -1,    // mode outside 0..2
  eHeaderWriteBuffer = -2,  // the command buffer could not be sized
  eHeaderWriteName = -4,    // a blank name
  eHeaderWriteExchange = -5,
  eHeaderWriteNoData = -6,
  eHeaderWriteLength = -7,
  eHeaderWriteStatus = -8,
  // kTimeoutNotSet, kTimeoutNotRestored as well
};
// Results of CRVXDevice50::MeasurementRecordWrite.
enum enumRecordWrite : int32_t {
  eRecordWriteDone = 1,
  eRecordWriteMode = -1,
  eRecordWriteNoRecord = -2,
  eRecordWriteBalancingShort = -3,  // a 'D' record shorter than 42 bytes
  eRecordWriteBalancingRest = -4,   // a 'D' record with fewer than 572 bytes behind the first 42
  eRecordWriteBuffer = -5,
  eRecordWriteExchange = -7,
  eRecordWriteNoData = -8,
  eRecordWriteLength = -9,
  eRecordWriteStatus = -10,
  eRecordWritePieceBuffer = -11,
  eRecordWritePieceExchange = -12,
  eRecordWritePieceNoData = -13,
  eRecordWritePieceLength = -14,
  eRecordWritePieceStatus = -15,
};
// A result of MeasurementRecordWrite after which the collector may hold part of the record: the first
// command's exchange failed (no answer, or one that is no status), or a piece failed after the collector
// took the first part. A refusal of the first command (or a record not sent at all) leaves nothing.
constexpr bool RecordWriteCut(int32_t result) {
  return (result <= eRecordWriteExchange && result >= eRecordWriteLength) || result <= eRecordWritePieceBuffer;
}
// Write modes of the record writes: 0 new record, 1 replace the current one, 2 the third form (sub-byte 0).
constexpr int32_t kWriteNew = 0;
constexpr int32_t kWriteReplace = 1;
constexpr int32_t kWritePut = 2;

// Memory detail of an area: its code and the value the collector gave (its machine count).
struct structMemoryDetail {
  uint8_t area = 0;
  uint16_t value = 0;
};

// Results of DeviceDateTimeDecode.
enum enumDateTimeDecode : int32_t {
  eDateTimeDecoded = 1,
  eDateTimeNoRecord = 0,   // null, fewer than 10 bytes, or a null target: nothing stored
  eDateTimeRejected = -1,  // the date, the time or both not BCD or out of range: that part unchanged
};
// The stamp of a measurement record (record bytes 4..9, BCD: seconds, minutes, hours, day - 1,
// month - 1, year - 2000) into date and time by DeviceDateDecode and DeviceTimeDecode; a part its
// decoder rejects leaves its target unchanged (enumDateTimeDecode).
[[nodiscard]] int32_t DeviceDateTimeDecode(const uint8_t* record, int32_t length, CDate* date, CTime* time);

class CRVXDevice50 : public CRVXDeviceProtocol {
 public:
  // A machine or point record: the index asked for, the count of children (points of a machine,
  // measurements of a point), the number, bytes 5 and 6, the name (128 bytes, grown for a longer one).
  struct structMachine {
    uint16_t index = 0;
    uint16_t count = 0;
    uint16_t number = 0;
    uint8_t byte5 = 0;
    uint8_t byte6 = 0;
    CStr name{kRecordNameSize};
    // Numbers zeroed, the name emptied.
    void Clear();
  };
  using structPoint = structMachine;

  // A measurement record: the index asked for, record byte 0 (letter), byte 1 (flags), bytes 2-3, the
  // decoded stamp and the whole record.
  struct structMeasurement {
    uint16_t index = 0;
    uint8_t letter = 0;
    uint8_t flags = 0;
    uint16_t field = 0;
    CDate date;
    CTime time;
    CBuffer raw;
    // Everything but the index zeroed, the raw record emptied.
    void Clear();
  };

  explicit CRVXDevice50(CCommPort* port = nullptr);

  // 'S' 07: the identity number written as a decimal number (digit groups separated by blanks).
  [[nodiscard]] int32_t IdentityTextRead(CStr& text) override;
  // 'S' 08: the identity value.
  [[nodiscard]] int32_t IdentityValueRead(uint16_t* value) override;
  // The nine Polish letters of code page 1250 (lower case to 0x8A..0x92, upper case to 0x80..0x88) to
  // the device's codes (direction 0) and back (direction 1); other characters unchanged.
  char CharacterConvert(int32_t direction, char c) override;

  // 'Q' code; after the status 0 reply: a 100 ms pause, the port closed and reopened at the code's rate
  // (1 4800, 2 9600, 3 19200, 4 38400, 5 57600, 6 115200) with the default time-outs. kBaudReopen,
  // kBaudCode (the code is still sent; the port is then left closed).
  [[nodiscard]] int32_t BaudRateSwitch(int32_t code);
  // 'T' and the six characters of the access word, then 0 (8 bytes; a blank word goes as zeros).
  [[nodiscard]] int32_t MemoryAccessOpen();
  // 'U' area: the area's machine count into detail (may be null). A failure is reported into report
  // (when given) by the message rules "CRVXDevice50::Memory::".
  [[nodiscard]] int32_t Memory(uint8_t area, structMemoryDetail* detail, CStr* report);
  // 'e' 0x14: status 0 or 2 is success (1); another status -3.
  [[nodiscard]] int32_t MemoryErase();
  // '`' value: room for value machines, read constant value x 10 ms while waiting (the default
  // time-outs come back after the exchange, also a failed one). kTimeoutNotSet, kTimeoutNotRestored,
  // -1 exchange, -2 no data, -3 length, -4 status.
  [[nodiscard]] int32_t MemoryAllocate(const structMemoryDetail& detail);
  // '[' 0x14 code 0 with the area's code (0 -> 0, 1 -> 1, 10 -> 2): enumAreaContext.
  [[nodiscard]] int32_t MemoryContextSet(uint8_t area);
  // '[' 0x1E / 0x28 / 0x32 with the index.
  [[nodiscard]] int32_t MachineContextSet(uint16_t index);
  [[nodiscard]] int32_t PointContextSet(uint16_t index);
  [[nodiscard]] int32_t MeasurementContextSet(uint16_t index);
  // 'V' / 'W' index: the record into out (may be null). The reply must be longer than 7 bytes (-3)
  // and hold the name's NUL (kRecordNameOpen).
  [[nodiscard]] int32_t MachineRecordRead(uint16_t index, structMachine* out);
  [[nodiscard]] int32_t PointRecordRead(uint16_t index, structPoint* out);
  // 'X' index, then 'Y' offset for every piece still to come (enumMeasurementRead). A stamp the
  // decoders reject leaves out's date and time both empty: the record itself is kept.
  [[nodiscard]] int32_t MeasurementRecordRead(uint16_t index, structMeasurement* out);
  // Mode 0 'b' / 'c', mode 1 'j' 2 / 'k' 2, mode 2 'j' 0 / 'k' 0; then index, number, bytes 5 and 6,
  // count, the name and 0; read constant count x 10 ms while waiting, the default time-outs back after
  // the exchange, also a failed one (enumHeaderWrite).
  [[nodiscard]] int32_t MachineRecordWrite(const structMachine& record, int32_t mode);
  [[nodiscard]] int32_t PointRecordWrite(const structPoint& record, int32_t mode);
  // Mode 0 'd', 1 'l' 2, 2 'l' 0; then index, rest and the record bytes; a balancing record ('D')
  // sends its first 42 bytes so and exactly the 572 bytes behind them in 'a' pieces (enumRecordWrite).
  [[nodiscard]] int32_t MeasurementRecordWrite(const structMeasurement& record, int32_t mode);
  // 'R': ends a walk or a route write.
  [[nodiscard]] int32_t TransferEnd();

  // Sets the access word (six characters, cut or padded with blanks); 1.
  int32_t AccessWordSet(const char* word);

  // The access word sent by MemoryAccessOpen; "Rarara" at first.
  char accessWord[7];

 private:
  // Sends the bytes and checks the reply: exact length `length` (or at least -length when negative)
  // and status 0 (enumCommand).
  [[nodiscard]] int32_t CommandRun(const uint8_t* bytes, int32_t count, int32_t length);
  [[nodiscard]] int32_t RecordRead(uint8_t letter, uint16_t index, structMachine* out);
  [[nodiscard]] int32_t HeaderWrite(const structMachine& record, int32_t mode, uint8_t newLetter,
                                    uint8_t putLetter);
  [[nodiscard]] int32_t ContextSet(uint8_t which, uint16_t index);
};
