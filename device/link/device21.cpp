#include "device/link/device21.h"

#include <cstring>

#include "foundation/base/text.h"

namespace {

// Identity reply: status, one byte, then the text.
constexpr int32_t kIdentityTextStart = 2;
// Reply headers in front of the name (status included).
constexpr int32_t kMachineHead = 5;  // status, number (2), point count, name length
constexpr int32_t kPointHead = 7;    // status, number, route mask (2), measurement mask (2), name length
// Most characters a received name is converted over.
constexpr int32_t kNameConvertMax = 255;

// The device's letters in code order: letter k takes the code 2k + 1 in lower case and 2k + 2 in upper
// case. Entries are rows of the code page 1250 pair table (a-ogonek, c-acute, e-ogonek, l-stroke,
// n-acute, o-acute, s-acute, z-acute, z-dot).
const int32_t kLetterPairs[9] = {0, 1, 2, 5, 3, 4, 6, 7, 8};

uint16_t U16At(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

void U16Put(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v & 0xFF);
}

// The reply's status byte is 0.
bool StatusOk(const CBuffer* r) {
  return r && r->data && r->used >= 1 && r->data[0] == 0;
}

// n name bytes at p into name (emptied for n = 0), then each character of a name that is not blank
// through the device's conversion.
void NameTake(CRVXDeviceProtocol* device, const uint8_t* p, int32_t n, CStr& name) {
  if (name.text) name.text[0] = 0;
  if (n > 0) {
    name.TextSet(reinterpret_cast<const char*>(p), n);
  } else if (!name.text) {
    name.BufferClear(1);
  }
  if (!name.text || name.TextIsBlank()) return;
  for (int32_t i = 0; i < kNameConvertMax && name.text[i]; ++i) {
    name.text[i] = device->CharacterConvert(kFromDevice, name.text[i]);
  }
}

}  // namespace

CRVXDevice21::CRVXDevice21(CCommPort* given) : CRVXDeviceProtocol(given) {
  RecordsClear();
}

void CRVXDevice21::RecordsClear() {
  machine.number = 0;
  machine.pointCount = 0;
  if (machine.name.text) machine.name.BufferClear(0);
  point.number = 0;
  point.routeMask = 0;
  point.measurementMask = 0;
  if (point.name.text) point.name.BufferClear(0);
}

int32_t CRVXDevice21::IdentityTextRead(CStr& text) {
  if (text.text) text.text[0] = 0;
  const uint8_t cmd[] = {0xA6, 0x0A};
  if (CommandSend(cmd, 2) < 1 || !StatusOk(result.get())) return 0;
  // The text ends at its 0 byte, which must lie inside the reply.
  int32_t n = result->used - kIdentityTextStart;
  if (n < 1) return 0;
  const uint8_t* start = result->data + kIdentityTextStart;
  const void* nul = std::memchr(start, 0, static_cast<size_t>(n));
  if (!nul) return 0;
  text.TextSet(reinterpret_cast<const char*>(start),
               static_cast<int32_t>(static_cast<const uint8_t*>(nul) - start));
  text.TextConvert(eTextConvertTrimLeading);
  text.TextConvert(eTextConvertTrimTrailing);
  return 1;
}

char CRVXDevice21::CharacterConvert(int32_t direction, char c) {
  const uint8_t b = static_cast<uint8_t>(c);
  for (int32_t k = 0; k < 9; ++k) {
    for (int32_t upper = 0; upper < 2; ++upper) {
      const uint8_t letter = g_CharPairs1250[kLetterPairs[k]][upper];
      const uint8_t code = static_cast<uint8_t>(2 * k + 1 + upper);
      if (direction == kToDevice && b == letter) return static_cast<char>(code);
      if (direction == kFromDevice && b == code) return static_cast<char>(letter);
    }
  }
  return c;
}

uint16_t CRVXDevice21::CountRead(uint8_t selector) {
  const uint8_t cmd[] = {0x13, selector};
  if (CommandSend(cmd, 2) < 1 || !StatusOk(result.get()) || result->used < 3) return 0;
  return U16At(result->data + 1);
}

bool CRVXDevice21::CommandAck() {
  const uint8_t cmd[] = {0x19};
  return CommandSend(cmd, 1) >= 1 && StatusOk(result.get());
}

bool CRVXDevice21::RouteWriteBegin() {
  CommandAck();
  const uint8_t cmd[] = {0x07, 0x01};
  return CommandSend(cmd, 2) >= 1 && StatusOk(result.get());
}

int32_t CRVXDevice21::NameWrite(uint8_t slot, const char* text) {
  if (TextIsBlank(text)) return eNameWriteBlank;
  if (!CommandAck()) return eNameWriteAck;
  if (!command || !command->data || command->capacity < 2) return eNameWritePut;
  command->data[0] = 'L';
  command->data[1] = slot;
  if (CommandTextPut(this, kRouteNameSlotChars, kTextPutCounted, kToDevice, text, 2) < 1)
    return eNameWritePut;
  if (CommandExchange() < 1) return eNameWriteExchange;
  if (!StatusOk(result.get())) return eNameWriteStatus;
  return eNameWriteDone;
}

int32_t CRVXDevice21::RouteNameWrite(const char* text) {
  if (TextIsBlank(text)) return eRouteNameBlank;
  if (NameWrite(0, text) < 1) return eRouteNameFirst;
  // The second slot only for characters that show: a blank second half would be refused as blank.
  if (TextLength(text) > kRouteNameSlotChars && !TextIsBlank(text + kRouteNameSlotChars) &&
      NameWrite(1, text + kRouteNameSlotChars) < 1) {
    return eRouteNameSecond;
  }
  return eRouteNameDone;
}

CRVXDevice21::structMachine* CRVXDevice21::MachineRecordRead(uint16_t index) {
  uint8_t cmd[3] = {0x14, 0, 0};
  U16Put(cmd + 1, index);
  if (CommandSend(cmd, 3) < 1 || !StatusOk(result.get())) return nullptr;
  const uint8_t* p = result->data;
  // The name's length comes from the collector: the header and the name must both lie in the reply.
  if (result->used < kMachineHead || kMachineHead + p[4] > result->used) return nullptr;
  machine.number = U16At(p + 1);
  machine.pointCount = p[3];
  NameTake(this, p + kMachineHead, p[4], machine.name);
  return &machine;
}

CRVXDevice21::structPoint* CRVXDevice21::PointRecordRead(uint8_t index) {
  const uint8_t cmd[2] = {'#', index};
  if (CommandSend(cmd, 2) < 1 || !StatusOk(result.get())) return nullptr;
  const uint8_t* p = result->data;
  if (result->used < kPointHead || kPointHead + p[6] > result->used) return nullptr;
  point.number = p[1];
  point.routeMask = U16At(p + 2);
  point.measurementMask = U16At(p + 4);
  NameTake(this, p + kPointHead, p[6], point.name);
  return &point;
}

int32_t CRVXDevice21::RouteItemWrite(const structRouteItem& item) {
  if (!command || !command->data || command->capacity < 4) return eRouteItemMachine;
  command->data[0] = 0x1E;
  U16Put(command->data + 1, item.machineIndex);
  if (CommandTextPut(this, kRouteMachineNameMax, kTextPutCounted, kToDevice, item.machineName.text, 3) < 1)
    return eRouteItemMachine;
  if (CommandExchange() < 1) return eRouteItemMachineLine;
  if (!StatusOk(result.get())) return eRouteItemMachine;
  command->data[0] = '*';
  command->data[1] = item.pointIndex;
  U16Put(command->data + 2, item.mask);
  if (CommandTextPut(this, kRoutePointNameMax, kTextPutCounted, kToDevice, item.pointName.text, 4) < 1)
    return eRouteItemPoint;
  if (CommandExchange() < 1) return eRouteItemPointLine;
  if (!StatusOk(result.get())) return eRouteItemPoint;
  const uint8_t ack[] = {0x19};
  if (CommandSend(ack, 1) < 1) return eRouteItemAckLine;
  const uint8_t end[] = {'K'};
  if (CommandSend(end, 1) < 1) return eRouteItemEndLine;
  if (!StatusOk(result.get())) return eRouteItemEnd;
  return eRouteItemDone;
}

uint8_t CRVXDevice21::PointDataRead(uint8_t index, const uint8_t** data) {
  const uint8_t cmd[2] = {'1', index};
  if (CommandSend(cmd, 2) < 1 || !StatusOk(result.get())) return 0;
  if (data) *data = result->data + 1;
  return static_cast<uint8_t>(result->used - 1);
}

int32_t CRVXDevice21::ClockYearBaseRead(uint16_t* base) {
  if (!base) return eYearBaseNoTarget;
  const uint8_t cmd[] = {0xA1, 0x08};
  if (CommandSend(cmd, 2) < 1) return eYearBaseExchange;
  if (!StatusOk(result.get()) || result->used < 3) return eYearBaseRefused;
  *base = U16At(result->data + 1);
  return eYearBaseDone;
}

uint32_t CRVXDevice21::ClockPack(uint16_t yearBase, const CDate& date, const CTime& time) {
  uint32_t year = static_cast<uint32_t>(date.year - yearBase) & 0x3F;
  return year | (date.month & 0xFu) << 6 | (date.day & 0x1Fu) << 10 | (time.hour & 0x1Fu) << 15 |
         (time.minute & 0x3Fu) << 20 | (time.second & 0x3Fu) << 26;
}

int32_t CRVXDevice21::ClockWrite(const CDate& date, const CTime& time) {
  uint16_t base = 0;
  if (ClockYearBaseRead(&base) < 1) return eClockWriteYearBase;
  uint32_t v = ClockPack(base, date, time);
  if (!CommandAck()) return eClockWriteAck;
  if (!command || !command->data) return eClockWriteNoBuffer;
  const uint8_t cmd[5] = {0x95, static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                          static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  if (CommandSend(cmd, 5) < 1) return eClockWriteExchange;
  if (!StatusOk(result.get())) return eClockWriteStatus;
  return eClockWriteDone;
}
