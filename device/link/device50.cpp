/*
 * Runs the commands of a collector over a port: identity, speed change, memory handling, and the
 * reading and writing of machine, point and measurement records. Short commands go through
 * CommandRun, which sends the bytes and checks the reply's length and leading status byte; the
 * record writers build longer commands directly in the command buffer. All of them share the
 * command and result buffers, so a reply must be copied out before the next exchange replaces it.
 * Results below 1 are failures, with codes that name the step that failed.
 */
#include "device/link/device50.h"

#include <cstring>

#include "domain/codes/devicedecode.h"
#include "foundation/base/bytes.h"
#include "foundation/base/number.h"
#include "foundation/base/text.h"

namespace {

// Stores the low byte first whatever the host's byte order, as LittleEndian16 reads it back: 300
// (0x012C) becomes 0x2C, 0x01.
void U16Put(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// A record's common part: letter, flags, a 16-bit field, then the stamp in bytes 4..9.
constexpr int32_t kStampStart = 4;
constexpr int32_t kStampEnd = 10;

// Keyed by the failure codes of CommandRun, which Memory passes on; a new code there needs its row
// here, ahead of eRuleEnd.
const CRuleReport::structRule kMemoryRules[] = {
    {CRuleReport::eRuleHeading, 1, "CRVXDevice50::Memory::"},
    {CRuleReport::eRuleEqual, eCommandNoBuffer, "Cannot retrive command buffer."},
    {CRuleReport::eRuleEqual, eCommandExchange, "Command execute error."},
    {CRuleReport::eRuleEqual, eCommandNoData, "Cannot retrive result buffer."},
    {CRuleReport::eRuleEqual, eCommandLength, "Result buffer has wrong size."},
    {CRuleReport::eRuleEqual, eCommandStatus, "Cammand status error."},
    {CRuleReport::eRuleEnd, 0, nullptr},
};

}  // namespace

// --- Stamp decoding ---

int32_t DeviceDateTimeDecode(const uint8_t* record, int32_t length, CDate* date, CTime* time) {
  // The stamp's last byte is 9, so a record of 10 bytes is the shortest accepted. Date and time
  // are decoded independently, so after eDateTimeRejected one of them may already hold a decoded
  // value and the caller must discard both.
  if (!record || !date || !time || length < kStampEnd) return eDateTimeNoRecord;
  const int32_t dated = DeviceDateDecode(record + kStampStart, date);
  const int32_t timed = DeviceTimeDecode(record + kStampStart, time);
  return dated == kStampStored && timed == kStampStored ? eDateTimeDecoded : eDateTimeRejected;
}

// --- Records ---

void CRVXDevice50::structMachine::Clear() {
  index = count = number = 0;
  byte5 = byte6 = 0;
  if (name.text) name.BufferClear(0);
}

// The index is not reset here; MeasurementRecordRead sets it right after the call.
void CRVXDevice50::structMeasurement::Clear() {
  letter = flags = 0;
  field = 0;
  date = CDate();
  time = CTime();
  raw.BytesClear();
}

// --- CRVXDevice50 ---

CRVXDevice50::CRVXDevice50(CCommPort* given) : CRVXDeviceProtocol(given) {
  // Seven bytes: the six characters of the word and the closing NUL.
  std::memcpy(accessWord, "Rarara", 7);
}

// Keeps at most six characters and pads with blanks, so "abc" is held as "abc" and three blanks. A
// null or empty word that yields no length leaves six blanks, which MemoryAccessOpen treats as no
// word.
int32_t CRVXDevice50::AccessWordSet(const char* word) {
  int32_t n = TextLengthLimit(word, 6);
  std::memset(accessWord, ' ', 6);
  if (n > 0) std::memcpy(accessWord, word, static_cast<size_t>(n));
  accessWord[6] = 0;
  return 1;
}

// The checks run in a fixed order: the reply must hold at least one byte before its status is
// looked at, and the length is judged before the status, so a refusal of unexpected length is
// reported as eCommandLength.
int32_t CRVXDevice50::CommandRun(const uint8_t* bytes, int32_t count, int32_t length) {
  if (!command || !command->data) return eCommandNoBuffer;
  if (CommandSend(bytes, count) < 1) return eCommandExchange;
  if (!result || !result->data || result->used < 1) return eCommandNoData;
  // A length of 0 or more must match exactly; a negative one is a minimum, so 3 accepts only 3
  // bytes while -8 accepts 8 or more.
  if (length >= 0 ? result->used != length : result->used < -length) return eCommandLength;
  if (result->data[0] != 0) return eCommandStatus;
  return eCommandDone;
}

// The reply is the status and a 16-bit number, low byte first: 0, 0x2C, 0x01 gives 300, which
// becomes the text. On failure the text is left as it was.
int32_t CRVXDevice50::IdentityTextRead(CStr& text) {
  const uint8_t cmd[] = {'S', 0x07};
  int32_t r = CommandRun(cmd, 2, 3);
  if (r < 1) return r;
  char number[32];
  NumberFormat(number, sizeof number, LittleEndian16(result->data + 1), 0, 0, nullptr);
  text.TextSet(number);
  return 1;
}

int32_t CRVXDevice50::IdentityValueRead(uint16_t* value) {
  const uint8_t cmd[] = {'S', 0x08};
  int32_t r = CommandRun(cmd, 2, 3);
  if (r < 1) return r;
  if (value) *value = LittleEndian16(result->data + 1);
  return 1;
}

// The result starts as the character itself, so a direction that is neither of the two returns it
// unchanged.
char CRVXDevice50::CharacterConvert(int32_t direction, char c) {
  char out = c;
  if (direction == kToDevice) CharPairConvert(g_CharPairs1250, c, g_CharPairsCollector, &out);
  if (direction == kFromDevice) CharPairConvert(g_CharPairsCollector, c, g_CharPairs1250, &out);
  return out;
}

// The command is acknowledged at the old speed; only then is the port closed and reopened on the
// same number at the new one. Codes count from 1, so code 3 picks kRates[2], 19200. After
// kBaudCode or kBaudReopen the caller has no port open at the requested speed.
int32_t CRVXDevice50::BaudRateSwitch(int32_t code) {
  static const uint32_t kRates[] = {4800, 9600, 19200, 38400, 57600, 115200};
  const uint8_t cmd[] = {'Q', static_cast<uint8_t>(code)};
  int32_t r = CommandRun(cmd, 2, 1);
  if (r < 1) return r;
  port->Pause(kBaudSwitchPauseMs);
  int32_t number = port->portNumber;
  PortClose();
  if (code < 1 || code > 6) return kBaudCode;
  if (PortOpen(number, kRates[code - 1]) < 1) return kBaudReopen;
  return 1;
}

int32_t CRVXDevice50::MemoryAccessOpen() {
  // Letter, six characters of the word, and a last byte that stays 0. A blank word goes out as six
  // 0 bytes, not as blanks.
  uint8_t cmd[8] = {'T', 0, 0, 0, 0, 0, 0, 0};
  if (!TextIsBlank(accessWord, 6)) {
    for (int32_t i = 0; i < 6 && accessWord[i]; ++i) cmd[1 + i] = static_cast<uint8_t>(accessWord[i]);
  }
  return CommandRun(cmd, 8, 1);
}

int32_t CRVXDevice50::Memory(uint8_t area, structMemoryDetail* detail, CStr* report) {
  const uint8_t cmd[] = {'U', area};
  int32_t r = CommandRun(cmd, 2, 3);
  if (r < 1) {
    // The object is built only for what its constructor does with the table, the failure code and
    // the report; it is not used afterwards.
    CRuleReport message(kMemoryRules, static_cast<int8_t>(r), report);
    return r;
  }
  if (detail) {
    detail->area = area;
    detail->value = LittleEndian16(result->data + 1);
  }
  return 1;
}

int32_t CRVXDevice50::MemoryErase() {
  const uint8_t cmd[] = {'e', 0x14};
  // With a minimum of 1, CommandRun cannot itself return eCommandLength, since an empty reply is
  // already eCommandNoData. That code from this method therefore means a refused status. Status 2
  // counts as success, like 0.
  int32_t r = CommandRun(cmd, 2, -1);
  if (r == eCommandStatus && result->data[0] == 2) return eCommandDone;
  if (r == eCommandStatus) return eCommandLength;  // -3: a status other than 0 or 2
  return r;
}

int32_t CRVXDevice50::MemoryAllocate(const structMemoryDetail& detail) {
  uint8_t cmd[3] = {0x60, 0, 0};
  U16Put(cmd + 1, detail.value);
  // Checked before the timeout is changed, so this exit has nothing to restore.
  if (!command || !command->data) return eCommandNoBuffer;
  if (port->ReadTimeoutSet(TimeoutSlowGet(detail.value)) < 1) {
    TimeoutsDefaultSet();
    return kTimeoutNotSet;
  }
  // The long wait ends with the exchange, also when the exchange failed.
  const int32_t sent = CommandSend(cmd, 3);
  // Restored before the reply is judged, so that no later return leaves the long timeout in force.
  // A failed restore is reported ahead of a failed exchange.
  if (TimeoutsDefaultSet() < 1) return kTimeoutNotRestored;
  if (sent < 1) return eCommandExchange;
  if (!result || !result->data || result->used < 1) return eCommandNoData;
  if (result->used != 1) return eCommandLength;
  if (result->data[0] != 0) return eCommandStatus;
  return eCommandDone;
}

int32_t CRVXDevice50::MemoryContextSet(uint8_t area) {
  uint8_t code;
  switch (area) {
    case kAreaRegular:
      code = 0;
      break;
    case kAreaNotepad:
      code = 1;
      break;
    case kAreaRoute:
      code = 2;
      break;
    default:
      return eAreaContextArea;
  }
  const uint8_t cmd[] = {'[', 0x14, code, 0};
  // Translates CommandRun's codes into this method's own set; the default branch takes
  // eCommandStatus, the one code not listed.
  switch (CommandRun(cmd, 4, 3)) {
    case eCommandDone:
      return eAreaContextDone;
    case eCommandNoBuffer:
      return eAreaContextNoBuffer;
    case eCommandExchange:
      return eAreaContextExchange;
    case eCommandNoData:
      return eAreaContextNoData;
    case eCommandLength:
      return eAreaContextLength;
    default:
      return eAreaContextStatus;
  }
}

// Sends the selector and the index, low byte first. The reply must be 3 bytes long, but only its
// status is examined.
int32_t CRVXDevice50::ContextSet(uint8_t which, uint16_t index) {
  uint8_t cmd[4] = {'[', which, 0, 0};
  U16Put(cmd + 2, index);
  return CommandRun(cmd, 4, 3);
}

int32_t CRVXDevice50::MachineContextSet(uint16_t index) {
  return ContextSet(0x1E, index);
}

int32_t CRVXDevice50::PointContextSet(uint16_t index) {
  return ContextSet(0x28, index);
}

int32_t CRVXDevice50::MeasurementContextSet(uint16_t index) {
  return ContextSet(0x32, index);
}

// Machines and points share this reply: status, count at byte 1, number at byte 3, two single
// bytes, then the name. The minimum of 8 bytes guarantees at least one byte for the NUL search.
// The record is filled only after the NUL is found, so a failure leaves it untouched; with no
// record given the reply is still checked.
int32_t CRVXDevice50::RecordRead(uint8_t letter, uint16_t index, structMachine* out) {
  uint8_t cmd[3] = {letter, 0, 0};
  U16Put(cmd + 1, index);
  int32_t r = CommandRun(cmd, 3, -8);
  if (r < 1) return r;
  const uint8_t* p = result->data;
  int32_t n = result->used;
  // The name runs from byte 7 to its NUL, which must lie inside the reply.
  const void* nul = std::memchr(p + 7, 0, static_cast<size_t>(n - 7));
  if (!nul) return kRecordNameOpen;
  if (!out) return 1;
  out->index = index;
  out->count = LittleEndian16(p + 1);
  out->number = LittleEndian16(p + 3);
  out->byte5 = p[5];
  out->byte6 = p[6];
  const char* name = reinterpret_cast<const char*>(p + 7);
  out->name.TextSet(name, static_cast<int32_t>(static_cast<const uint8_t*>(nul) - (p + 7)));
  if (out->name.text && !out->name.TextIsBlank()) {
    for (char* c = out->name.text; *c; ++c) *c = CharacterConvert(kFromDevice, *c);
  }
  return 1;
}

int32_t CRVXDevice50::MachineRecordRead(uint16_t index, structMachine* out) {
  return RecordRead('V', index, out);
}

int32_t CRVXDevice50::PointRecordRead(uint16_t index, structPoint* out) {
  return RecordRead('W', index, out);
}

// The first reply carries the status, the number of bytes still to come and the record's
// beginning; 'Y' commands fetch the rest. With a reply of 203 bytes announcing 300, first is 200
// and total 500. A failure of the first command leaves the caller's record alone, while a later
// one leaves it cleared, with its index and the raw bytes received so far.
int32_t CRVXDevice50::MeasurementRecordRead(uint16_t index, structMeasurement* out) {
  uint8_t cmd[3] = {'X', 0, 0};
  U16Put(cmd + 1, index);
  int32_t r = CommandRun(cmd, 3, -3);
  if (r < 1) return r;
  int32_t first = result->used - 3;
  int32_t remaining = LittleEndian16(result->data + 1);
  int32_t total = first + remaining;
  CBuffer scratch;
  CBuffer* raw = out ? &out->raw : &scratch;
  if (out) {
    out->Clear();
    out->index = index;
  }
  if (!raw->BufferReset(total > 0 ? total : 1, 0)) return eMeaReadRaw;
  // Copied now because the first 'Y' exchange overwrites the result buffer.
  raw->BytesWrite(0, first, result->data + 3, -1);
  raw->used = first;
  int32_t offset = 0;
  while (offset < remaining) {
    uint8_t piece[3] = {'Y', 0, 0};
    // The offset counts from the end of the first part, not from the start of the record, so the
    // first piece is asked for at 0.
    U16Put(piece + 1, static_cast<uint16_t>(offset));
    if (!command || !command->data) return eMeaReadPieceBuffer;
    if (CommandSend(piece, 3) < 1) return eMeaReadPieceExchange;
    if (!result->data || result->used < 1) return eMeaReadPieceNoData;
    // A piece must bring at least one byte behind its status, otherwise the offset would not
    // advance and the loop would not end.
    if (result->used < 2) return eMeaReadPieceShort;
    if (result->data[0] != 0) return eMeaReadPieceStatus;
    int32_t n = result->used - 1;
    // The collector sends more than it announced: the record would not fit.
    if (offset + n > remaining) return eMeaReadPieceExcess;
    std::memcpy(raw->data + first + offset, result->data + 1, static_cast<size_t>(n));
    offset += n;
    raw->used = first + offset;
  }
  if (out) {
    const uint8_t* rec = raw->data;
    int32_t n = raw->used;
    // Each field is taken only if the record reaches it. A record under 10 bytes has no stamp, and
    // its date and time stay as Clear left them.
    if (n > 0) out->letter = rec[0];
    if (n > 1) out->flags = rec[1];
    if (n > 3) out->field = LittleEndian16(rec + 2);
    // The collector's record stands even with a damaged stamp; its date and time are then both left
    // empty rather than half of a stamp.
    if (DeviceDateTimeDecode(rec, n, &out->date, &out->time) == eDateTimeRejected) {
      out->date = CDate();
      out->time = CTime();
    }
  }
  return 1;
}

// The new mode starts with the letter alone, the others add a byte, 2 for replace and 0 for put,
// which shifts all later fields by one. Here number comes before count, the reverse of the order
// RecordRead receives.
int32_t CRVXDevice50::HeaderWrite(const structMachine& record, int32_t mode, uint8_t newLetter,
                                  uint8_t putLetter) {
  if (mode < kWriteNew || mode > kWritePut) return eHeaderWriteMode;
  int32_t head = mode == kWriteNew ? 1 : 2;
  // The 9 is eight bytes of fixed fields and the name's NUL: a five-character name in the new mode
  // takes 5 + 9 + 1 = 15 bytes, with the name from byte 9 and its NUL at byte 14.
  if (!command || !command->BufferReset(record.name.TextLength() + 9 + head, 0)) return eHeaderWriteBuffer;
  uint8_t* p = command->data;
  p[0] = mode == kWriteNew ? newLetter : putLetter;
  if (mode != kWriteNew) p[1] = mode == kWriteReplace ? 2 : 0;
  U16Put(p + head, record.index);
  U16Put(p + head + 2, record.number);
  p[head + 4] = record.byte5;
  p[head + 5] = record.byte6;
  U16Put(p + head + 6, record.count);
  if (CommandTextPut(this, 0, kTextPutNulEnded, kToDevice, record.name.text, head + 8) < 1) {
    return eHeaderWriteName;
  }
  if (port->ReadTimeoutSet(TimeoutSlowGet(record.count)) < 1) {
    TimeoutsDefaultSet();
    return kTimeoutNotSet;
  }
  const int32_t exchanged = CommandExchange();
  if (TimeoutsDefaultSet() < 1) return kTimeoutNotRestored;
  if (exchanged < 1) return eHeaderWriteExchange;
  if (!result->data || result->used < 1) return eHeaderWriteNoData;
  if (result->used != 1) return eHeaderWriteLength;
  if (result->data[0] != 0) return eHeaderWriteStatus;
  return eHeaderWriteDone;
}

int32_t CRVXDevice50::MachineRecordWrite(const structMachine& record, int32_t mode) {
  return HeaderWrite(record, mode, 'b', 'j');
}

int32_t CRVXDevice50::PointRecordWrite(const structPoint& record, int32_t mode) {
  return HeaderWrite(record, mode, 'c', 'k');
}

// Sends the raw bytes, not the decoded letter, flags, field, date or time, so changing those
// members has no effect on what is written; only the index is taken from the record itself.
int32_t CRVXDevice50::MeasurementRecordWrite(const structMeasurement& record, int32_t mode) {
  if (mode < kWriteNew || mode > kWritePut) return eRecordWriteMode;
  if (!record.raw.data || record.raw.used < 1) return eRecordWriteNoRecord;
  const uint8_t* rec = record.raw.data;
  int32_t length = record.raw.used;
  int32_t sent = length;
  int32_t rest = kRecordRestNone;
  // A 'D' record is split after its 42-byte head. One of exactly 42 bytes goes alone, one of 100
  // is refused because 58 is less than 572, and one of 700 sends 42 + 572 and drops the last 86.
  // Records of other letters go whole in the first command.
  if (rec[0] == 'D') {
    if (length < kBalancingHead) return eRecordWriteBalancingShort;
    rest = length - kBalancingHead;
    if (rest == 0) {
      rest = kRecordRestNone;
    } else if (rest < kBalancingRest) {
      return eRecordWriteBalancingRest;
    } else if (rest > kBalancingRest) {
      // The collector's record holds 42 + 572 bytes: what lies behind them is not sent.
      rest = kBalancingRest;
    }
    sent = kBalancingHead;
  }
  int32_t head = mode == kWriteNew ? 1 : 2;
  if (!command || !command->BufferReset(sent + 4 + head, 0)) return eRecordWriteBuffer;
  uint8_t* p = command->data;
  p[0] = mode == kWriteNew ? 'd' : 'l';
  if (mode != kWriteNew) p[1] = mode == kWriteReplace ? 2 : 0;
  U16Put(p + head, record.index);
  U16Put(p + head + 2, static_cast<uint16_t>(rest));
  std::memcpy(p + head + 4, rec, static_cast<size_t>(sent));
  command->used = sent + 4 + head;
  if (CommandExchange() < 1) return eRecordWriteExchange;
  if (!result->data || result->used < 1) return eRecordWriteNoData;
  if (result->used != 1) return eRecordWriteLength;
  if (result->data[0] != 0) return eRecordWriteStatus;
  if (rest == kRecordRestNone) return eRecordWriteDone;
  // Continuation pieces, never past the rest announced in the first command.
  for (int32_t offset = 0; offset < rest; offset += kBalancingPiece) {
    int32_t n = rest - offset < kBalancingPiece ? rest - offset : kBalancingPiece;
    if (!command->BufferReset(n + 3, 0)) return eRecordWritePieceBuffer;
    // Fetched again for each piece, since BufferReset may have moved the buffer.
    p = command->data;
    p[0] = 'a';
    // Offset 0 stands for byte 42 of the record, the first one behind the head.
    U16Put(p + 1, static_cast<uint16_t>(offset));
    std::memcpy(p + 3, rec + kBalancingHead + offset, static_cast<size_t>(n));
    command->used = n + 3;
    if (PacketWriteInstalled(command.get()) < 1) {
      // Emptying the input keeps remains of a failed exchange from being read as the reply to the
      // next command.
      port->InputDrain();
      return eRecordWritePieceExchange;
    }
    port->Pause(kBalancingPieceWaitMs);
    if (PacketReadInstalled(result.get()) < 1) {
      port->InputDrain();
      return eRecordWritePieceExchange;
    }
    if (!result->data || result->used < 1) return eRecordWritePieceNoData;
    if (result->used != 1) return eRecordWritePieceLength;
    if (result->data[0] != 0) return eRecordWritePieceStatus;
  }
  return eRecordWriteDone;
}

int32_t CRVXDevice50::TransferEnd() {
  const uint8_t cmd[] = {'R'};
  return CommandRun(cmd, 1, 1);
}
