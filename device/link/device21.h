// Protocol 2: the commands of the collectors with firmware 2.1 and 2.2 (the model 2860, device types 1
// and 2). The collector keeps two memory areas (regular and route), each a list of machines holding
// points; a point holds one data record per measurement kind of its measurement mask. The host reads
// counts, machine and point records and point data, sets the clock and writes a route (its name in two
// slots and one item per point).
//
// Every command is one exchange of CRVXDeviceProtocol::CommandExchange with the installed pair (this
// family always keeps the handshake pair) and the time-outs the caller set; no command changes them.
// Every reply begins with its status byte (0 success). Multi-byte numbers go most significant byte
// first in both directions. Fields are read only inside the reply.
#pragma once

#include <cstdint>

#include "device/link/protocol.h"
#include "foundation/base/datetime.h"
#include "foundation/base/str.h"

// Selectors of CRVXDevice21::CountRead.
constexpr uint8_t kCountRegular = 0;  // machines of the regular memory
constexpr uint8_t kCountRoute = 1;    // machines of the route memory
// Characters of one route name slot; a route name keeps at most two slots.
constexpr int32_t kRouteNameSlotChars = 16;
// Longest machine and point names of a route item.
constexpr int32_t kRouteMachineNameMax = 50;
constexpr int32_t kRoutePointNameMax = 10;

// Results of CRVXDevice21::NameWrite.
enum enumNameWrite : int32_t {
  eNameWriteDone = 1,
  eNameWriteBlank = 0,  // null, empty or blank text: nothing sent
  eNameWriteAck = -1,   // 0x19 refused
  eNameWritePut = -2,   // the text could not be put into the command
  eNameWriteExchange = -3,
  eNameWriteStatus = -4,
};
// Results of CRVXDevice21::RouteNameWrite.
enum enumRouteNameWrite : int32_t {
  eRouteNameDone = 1,
  eRouteNameBlank = 0,    // null, empty or blank name: nothing sent
  eRouteNameFirst = -1,   // slot 0 failed
  eRouteNameSecond = -2,  // slot 1 failed (slot 0 is written)
};
// Results of CRVXDevice21::RouteItemWrite. From -1 to -3 the collector refused the item (or a blank name
// kept it from being sent): the line still serves the next one. From -4 on an exchange failed (no
// answer, a damaged answer, a cut line): the collector may hold part of the item, and nothing more can
// be trusted to arrive.
enum enumRouteItemWrite : int32_t {
  eRouteItemDone = 1,
  eRouteItemMachine = -1,      // 0x1E: blank name or status not 0
  eRouteItemPoint = -2,        // '*': the same
  eRouteItemEnd = -3,          // 'K': status not 0
  eRouteItemMachineLine = -4,  // 0x1E: the exchange failed
  eRouteItemPointLine = -5,    // '*': the exchange failed
  eRouteItemAckLine = -6,      // 0x19 between them: the exchange failed (its status is not looked at)
  eRouteItemEndLine = -7,      // 'K': the exchange failed
};
// A result of RouteItemWrite that tells a failed exchange rather than a refusal.
constexpr bool RouteItemLineFailed(int32_t result) {
  return result <= eRouteItemMachineLine;
}
// Results of CRVXDevice21::ClockYearBaseRead.
enum enumYearBaseRead : int32_t {
  eYearBaseDone = 1,
  eYearBaseNoTarget = 0,
  eYearBaseExchange = -1,
  eYearBaseRefused = -2,  // status not 0, or no year base in the reply
};
// Results of CRVXDevice21::ClockWrite.
enum enumClockWrite : int32_t {
  eClockWriteDone = 1,
  eClockWriteYearBase = -1,  // the year base could not be read
  eClockWriteAck = -3,       // 0x19 refused
  eClockWriteNoBuffer = -4,
  eClockWriteExchange = -5,
  eClockWriteStatus = -6,
};

class CRVXDevice21 : public CRVXDeviceProtocol {
 public:
  // A machine record: its number, its point count and its name.
  struct structMachine {
    uint16_t number = 0;
    uint8_t pointCount = 0;
    CStr name;
  };
  // A point record: its number, the kinds defined for it in the route (route mask), the kinds it holds
  // measurements of (measurement mask) and its name. Mask bits 1, 2, 4, ..., 256 are used.
  struct structPoint {
    uint8_t number = 0;
    uint16_t routeMask = 0;
    uint16_t measurementMask = 0;
    CStr name;
  };
  // One point of a route as the route write sends it.
  struct structRouteItem {
    uint16_t machineIndex = 0;
    uint8_t pointIndex = 0;
    uint16_t mask = 0;
    CStr machineName;
    CStr pointName;
  };

  // The held records cleared; their names have no buffer until the first record read.
  explicit CRVXDevice21(CCommPort* port = nullptr);

  // A6 0A -> status, one byte, the identity text ended by a 0 byte that must lie inside the reply.
  // Empties the text first; 1 with the text stripped of leading and trailing blanks; 0 on failure (the
  // text stays empty), also when the reply has no 0 byte after byte 2.
  [[nodiscard]] int32_t IdentityTextRead(CStr& text) override;
  // The 18 Polish letters of code page 1250 in the order ą Ą ć Ć ę Ę ó Ó ł Ł ń Ń ś Ś ź Ź ż Ż take the
  // device codes 1..18: direction 0 gives the code of a letter, direction 1 the letter of a code; any
  // other character, and any other direction, passes unchanged.
  char CharacterConvert(int32_t direction, char c) override;

  // 0x13 selector -> status, u16 count: the machines of the regular (kCountRegular) or the route
  // (kCountRoute) memory. The count; 0 on failure.
  uint16_t CountRead(uint8_t selector);
  // 0x19 -> status: true when the status is 0. The collector takes it before a write.
  bool CommandAck();
  // 0x19 (its answer is not looked at), then 07 01 -> status: true when that status is 0.
  bool RouteWriteBegin();
  // 0x19, then 'L' slot, a length byte and at most 16 characters through CharacterConvert
  // (enumNameWrite).
  [[nodiscard]] int32_t NameWrite(uint8_t slot, const char* text);
  // The route name in two slots: slot 0 takes its first 16 characters, slot 1 the next 16 when there
  // are more. When the characters after the 16th are all blanks slot 1 is not sent: the name goes in
  // slot 0 alone, as a name of 16 characters does (enumRouteNameWrite).
  [[nodiscard]] int32_t RouteNameWrite(const char* text);
  // 0x14 index (u16) -> status, u16 machine number, u8 point count, u8 name length n, n name bytes.
  // The held machine record, its name converted from the device codes; null when the exchange failed,
  // the status is not 0, or the reply is shorter than its header and the n name bytes (the held record
  // then keeps its old values). The record stays valid until the next machine record read.
  structMachine* MachineRecordRead(uint16_t index);
  // '#' index (u8) -> status, u8 point number, u16 route mask, u16 measurement mask, u8 name length n,
  // n name bytes. The held point record, as MachineRecordRead.
  structPoint* PointRecordRead(uint8_t index);
  // One route item: 0x1E machine index (u16), the machine name with its length byte (at most 50
  // characters); '*' point index (u8), mask (u16), the point name with its length byte (at most 10);
  // 0x19 (its status is not looked at); 'K'. A blank name fails its step unsent; a refusal and a failed
  // exchange give their own codes (enumRouteItemWrite).
  [[nodiscard]] int32_t RouteItemWrite(const structRouteItem& item);
  // '1' index (u8) -> status, the data of one measurement kind of the point last read. The number of
  // data bytes with *data (may be null) pointing at them inside the result buffer, valid until the next
  // command; 0 on failure (*data untouched).
  uint8_t PointDataRead(uint8_t index, const uint8_t** data);
  // A1 08 -> status, u16 year base: the collector's clock counts years from it (enumYearBaseRead).
  [[nodiscard]] int32_t ClockYearBaseRead(uint16_t* base);
  // Sets the collector's clock: the year base (A1 08), 0x19, then 0x95 and the packed clock value of
  // date and time, most significant byte first (enumClockWrite).
  [[nodiscard]] int32_t ClockWrite(const CDate& date, const CTime& time);
  // The packed clock value: bits 0-5 year - base (modulo 64), 6-9 month, 10-14 day, 15-19 hour, 20-25
  // minute, 26-31 second, each masked to its width.
  static uint32_t ClockPack(uint16_t yearBase, const CDate& date, const CTime& time);

  // Numbers and masks of both held records 0, their names emptied.
  void RecordsClear();

  structMachine machine;  // the last machine record read
  structPoint point;      // the last point record read
};
