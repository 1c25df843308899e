/*
 * Walks a collector memory area record by record and erases the route memory. The walk's whole
 * state sits in the caller's block, so MemoryDetailsRead must come first, RecordsRead then repeats
 * until it returns something other than eWalkRecord, and MemoryInspectEnd closes the walk.
 */
#include "device/model613/onyxel613.h"

void CRVXOnyxel613::structMemoryInspect::RecordsClear() {
  detail = structMemoryDetail();
  machine.Clear();
  point.Clear();
  measurement.Clear();
  measurement.index = 0;
}

void CRVXOnyxel613::structMemoryInspect::Clear() {
  machineIndex = pointIndex = measurementIndex = 0;
  RecordsClear();
  flags = 0;
}

CRVXOnyxel613::CRVXOnyxel613(CCommPort* given) : CRVXDevice50(given) {}

int32_t CRVXOnyxel613::MemoryDetailsRead(structMemoryInspect& block, uint8_t area) {
  block.Clear();
  if (Memory(area, &block.detail, nullptr) < 1) return 0;
  block.flags = kWalkFirst;
  return 1;
}

int32_t CRVXOnyxel613::RecordsRead(structMemoryInspect& block) {
  if (block.detail.value == 0) return eWalkEnd;
  bool needMachine = false, needPoint = false;
  if (block.flags & kWalkFirst) {
    block.flags &= ~kWalkFirst;
    block.machineIndex = block.pointIndex = block.measurementIndex = 0;
    needMachine = needPoint = true;
  } else {
    // Advancing here, not after the read, keeps the three indices naming the record in the block
    // between calls.
    ++block.measurementIndex;
  }
  block.flags &= ~(kWalkNewMachine | kWalkNewPoint);
  for (;;) {
    if (block.machineIndex >= block.detail.value) return eWalkEnd;
    if (needMachine) {
      // The need flags are local, so a failed read is not retried by another call; the walk has to
      // be ended.
      if (MachineRecordRead(block.machineIndex, &block.machine) < 1) return eWalkMachine;
      block.flags |= kWalkNewMachine;
      needMachine = false;
      needPoint = true;
      block.pointIndex = block.measurementIndex = 0;
    }
    // A machine without points, or one whose points are all passed: the next machine.
    if (block.pointIndex >= block.machine.count) {
      // With two machines, the first without points, one call reads machine 0, moves machineIndex
      // to 1 and returns machine 1's first record.
      ++block.machineIndex;
      needMachine = true;
      continue;
    }
    if (needPoint) {
      if (PointRecordRead(block.pointIndex, &block.point) < 1) return eWalkPoint;
      block.flags |= kWalkNewPoint;
      needPoint = false;
      block.measurementIndex = 0;
    }
    // A point without records, or one whose records are all read: the next point.
    if (block.measurementIndex >= block.point.count) {
      ++block.pointIndex;
      needPoint = true;
      continue;
    }
    if (MeasurementRecordRead(block.measurementIndex, &block.measurement) < 1) return eWalkMeasurement;
    return eWalkRecord;
  }
}

bool CRVXOnyxel613::MemoryInspectEnd(structMemoryInspect& block) {
  block.Clear();
  return TransferEnd() > 0;
}

int32_t CRVXOnyxel613::MemoryEraseRun() {
  int32_t r = eEraseDone;
  if (port->ReadTimeoutSet(kEraseTimeoutMs) < 1) {
    r = eEraseTimeout;
  } else if (Memory(kAreaRoute, nullptr, nullptr) < 1) {
    r = eEraseArea;
  } else if (MemoryAccessOpen() < 1) {
    r = eEraseAccess;
  } else if (MemoryErase() < 1) {
    r = eEraseCommand;
  }
  // The long wait of the erase never outlives it, whatever step failed.
  if (TimeoutsDefaultSet() < 1 && r == eEraseDone) r = eEraseRestore;
  return r;
}
