// The model 613 family's memory operations over the protocol 5 commands: the memory walk that reads
// every measurement record of an area in machine, point, measurement order, and the route memory erase.
#pragma once

#include <cstdint>

#include "device/link/device50.h"

class CRVXOnyxel613 : public CRVXDevice50 {
 public:
  // Walk flags.
  static constexpr uint32_t kWalkFirst = 0x1;       // the walk has not read its first record yet
  static constexpr uint32_t kWalkNewMachine = 0x2;  // the last step read a new machine record
  static constexpr uint32_t kWalkNewPoint = 0x4;    // the last step read a new point record

  // The walk block of one memory inspection: the indices of the current machine, point and
  // measurement, the area's detail, the last records read and the walk flags.
  struct structMemoryInspect {
    uint16_t machineIndex = 0;
    uint16_t pointIndex = 0;
    uint16_t measurementIndex = 0;
    structMemoryDetail detail;
    structMachine machine;
    structPoint point;
    structMeasurement measurement;
    uint32_t flags = 0;
    // The detail and the three records cleared.
    void RecordsClear();
    // Indices, detail, records and flags cleared.
    void Clear();
  };

  // Results of RecordsRead.
  enum enumWalk : int32_t {
    eWalkEnd = 0,           // no record left in the area
    eWalkRecord = 1,        // the next record is in the block
    eWalkMachine = -1,      // a machine record read failed
    eWalkPoint = -2,        // a point record read failed
    eWalkMeasurement = -3,  // a measurement record read failed
  };
  // Results of MemoryEraseRun.
  enum enumErase : int32_t {
    eEraseDone = 1,
    eEraseTimeout = 0,   // the long read time-out was not set
    eEraseArea = -1,     // 'U' 10
    eEraseAccess = -2,   // 'T'
    eEraseCommand = -3,  // 'e'
    eEraseRestore = -4,  // default time-outs not restored
  };

  explicit CRVXOnyxel613(CCommPort* port = nullptr);

  // Clears the block and opens a walk of the area ('U'): 1 with the machine count in the block's detail
  // and the first-record flag set; 0 when 'U' failed.
  [[nodiscard]] int32_t MemoryDetailsRead(structMemoryInspect& block, uint8_t area);
  // The next measurement record of the area into the block (enumWalk). A machine record is read when
  // the walk reaches a new machine and a point record at a new point (flags kWalkNewMachine and
  // kWalkNewPoint); machines without points and points without records are passed over without asking
  // for a point or record that is not there.
  [[nodiscard]] int32_t RecordsRead(structMemoryInspect& block);
  // Clears the block and sends 'R': true when that succeeded.
  bool MemoryInspectEnd(structMemoryInspect& block);
  // Erases the route memory: read constant 33333 ms, 'U' 10, the access word, 'e'; the default
  // time-outs are put back after every step that ran, also after a failed one.
  [[nodiscard]] int32_t MemoryEraseRun();
};
