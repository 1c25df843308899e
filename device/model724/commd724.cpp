/*
 * Turns the blocks stored in a collector into database measurements. An idle job begins a
 * transmission on the database, connects, asks how many blocks there are and takes them one at a
 * time: each is read into the shared block buffer, classified by its type byte through the tables
 * below, matched to a point by its identity and appended raw under that point's measurement type.
 * The lookups see only the block last read, so the block read has to come before them.
 */
#include "device/model724/commd724.h"

#include "device/job/jobmanager.h"
#include "device/job/transferjob.h"
#include "domain/codes/codes.h"
#include "domain/database/meatypes.h"
#include "domain/dataroot/dataroot.h"
#include "domain/files/backup.h"
#include "foundation/base/text.h"

namespace {

// One lookup pair. The masked byte is compared without shifting, so from holds the bits in place:
// 0x60 is matched as 0x60, not as 3.
struct structCodeMap {
  int32_t from;
  int32_t to;
};
struct structCodeTable {
  const structCodeMap* rows;
  int32_t count;
};
// Takes the row count from the array type, so a row added to a map is counted by itself. Only the
// address is kept, which holds because the maps live as long as the program.
template <int32_t N>
constexpr structCodeTable Table(const structCodeMap (&rows)[N]) {
  return {rows, N};
}

const structCodeMap kQuantity4[] = {
    {10, kMeaTypeAcceleration}, {20, kMeaTypeVelocity}, {30, kMeaTypeDisplacement}};
const structCodeMap kFilter4[] = {{10, 0}, {20, 1}, {30, 2}, {40, 3}};
const structCodeMap kPhaseInput4[] = {{10, 2}, {20, 1}, {30, 0}};
const structCodeMap kFftInput4[] = {{10, 2}, {20, 1}, {30, 0}, {45, 4}, {46, 5}, {47, 6}};
const structCodeMap kQuantity3[] = {
    {0, kMeaTypeAcceleration}, {1, kMeaTypeVelocity}, {4, kMeaTypeDisplacement}};
const structCodeMap kFilter3[] = {{0x00, 7}, {0x20, 1}, {0x40, 2}, {0x60, 8}};
const structCodeMap kFftInput3[] = {{0, 2}, {1, 1}, {4, 0}};

// A block field: the byte at offset masked, mapped through the table (offset -1: no field).
struct structField {
  int32_t offset;
  int32_t mask;
  structCodeTable table;
};
constexpr structField kNoField = {-1, 0, {nullptr, 0}};

// What record type t becomes: a fixed type code, or (code -1) the one the code field maps to, and the
// first parameter byte from the parameter field.
struct structKind {
  int32_t t;
  int32_t code;
  structField codeField;
  structField paramField;
};

// A type 1 block with byte 16 = 20 and byte 17 = 30 becomes Velocity with parameter 2 through the
// first row.
const structKind kKinds4[] = {
    {1, -1, {16, 0xFF, Table(kQuantity4)}, {17, 0xFF, Table(kFilter4)}},
    {4, kMeaTypePhase, kNoField, {16, 0xFF, Table(kPhaseInput4)}},
    {5, kMeaTypeSpeed, kNoField, kNoField},
    {6, kMeaTypeBalancing, kNoField, kNoField},
    {7, kMeaTypeBalancing, kNoField, kNoField},
    {8, kMeaTypeFFT, kNoField, {26, 0xFF, Table(kFftInput4)}},
    {9, kMeaTypeBearing724, kNoField, kNoField},
};
const structKind kKinds3[] = {
    {1, -1, {2, 5, Table(kQuantity3)}, {1, 0x60, Table(kFilter3)}},
    {6, kMeaTypeBalancing, kNoField, kNoField},
    {7, kMeaTypeBalancing, kNoField, kNoField},
    {8, kMeaTypeFFT, kNoField, {2, 5, Table(kFftInput3)}},
};

// The value of a field of the device's last block: its byte masked and mapped; fallback when the byte
// lies past the block's end or its value is not in the table.
int32_t FieldMap(const CRVXOnyxel724& device, const structField& f, int32_t fallback) {
  int32_t b = device.BlockByteGet(f.offset);
  // Tested before the mask is applied: -1 & 0x60 is 0x60, which kFilter3 maps to 8, so a missing
  // byte would pass for a real value.
  if (b < 0) return fallback;
  b &= f.mask;
  for (int32_t i = 0; i < f.table.count; ++i) {
    if (f.table.rows[i].from == b) return f.table.rows[i].to;
  }
  return fallback;
}

// The record types a version 3 collector keeps.
bool Type3Kept(int32_t t) {
  return t == 1 || t == 6 || t == 7 || t == 8;
}

}  // namespace

CRVXCommD724::CRVXCommD724(CCommPort* given) : CRVXOnyxel724(given) {}

int32_t CRVXCommD724::RecordTypeGet() const {
  int32_t t = BlockByteGet(0);
  if (t < 0) return -1;
  // No table has a row for 0, so KindFromBlock finds no kind and MeaRecordStore skips the block
  // instead of ending the job.
  if (versionMajor == 3 && !Type3Kept(t)) return 0;
  return t;
}

int32_t CRVXCommD724::KindFromBlock(int32_t t, uint8_t* param) const {
  const bool old = versionMajor == 3;
  const structKind* kinds = old ? kKinds3 : kKinds4;
  const int32_t count = old ? sizeof kKinds3 / sizeof *kKinds3 : sizeof kKinds4 / sizeof *kKinds4;
  int32_t code = kMeaTypeNone;
  int32_t p = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (kinds[i].t != t) continue;
    code = kinds[i].code >= 0 ? kinds[i].code : FieldMap(*this, kinds[i].codeField, kMeaTypeNone);
    // The parameter is looked up only once the kind is known, so a result of kMeaTypeNone leaves
    // it 0.
    if (code != kMeaTypeNone && kinds[i].paramField.offset >= 0) p = FieldMap(*this, kinds[i].paramField, 0);
  }
  if (param) *param = static_cast<uint8_t>(p);
  return code;
}

int32_t CRVXCommD724::MeasurementDeviceKind() const {
  // The major version decides first: a 3.3 collector gives the V30 code, not V43.
  if (versionMajor == 3) return eDeviceKind724V30;
  if (versionMinor == 3) return eDeviceKind724V43;
  return eDeviceKind724V41;
}

// --- The measurement read job ---

int32_t CRVXCommD724::MeaExecute(const structNodeKey* key, const CRecordLocation* location, int32_t create) {
  if (!manager || !key || !location) return eJobNotStarted;
  // The job runs later from the idle slot, so key and record are copied into the block and the
  // caller's pointers need to last only for this call. The fresh structJob also resets the count,
  // index and target chain of an earlier job.
  return IdleJobStart(manager->HostGet(), &CRVXCommD724::MeaExecuteIdle, &job, [&]() {
    job = structJob();
    job.device = this;
    job.key = *key;
    job.location = *location;
    job.create = create;
  });
}

int32_t CRVXCommD724::RecordKindMap(int32_t t) {
  uint8_t param = 0;
  const int32_t code = KindFromBlock(t, &param);
  if (code == kMeaTypeNone) return kMeaTypeNone;
  // The blocks as the type's own size, as the database reads them back.
  const int32_t alerts = AlertLimitsSize(code);
  // The work record is reused from block to block; a type whose size is 0 must not carry the bytes
  // of the one before.
  typeWork.alertLimits.used = 0;
  if (alerts > 0 && !typeWork.alertLimits.BufferReset(alerts, alerts)) return kMeaTypeNone;
  const int32_t size = TypeParamsSize(code);
  typeWork.typeParams.used = 0;
  if (size > 0) {
    if (!typeWork.typeParams.BufferReset(size, size)) return kMeaTypeNone;
    typeWork.typeParams.data[0] = param;
  }
  return code;
}

int32_t CRVXCommD724::MeaRecordStore(uint8_t number, CRVXDbMea& database, int32_t targetChain,
                                     int32_t create) {
  if (MemoryBlockRead(number, nullptr) == 0) return eStore724Failed;
  const int32_t t = RecordTypeGet();
  // Cleared before RecordKindMap, which fills the parameter block of this same record; clearing
  // afterwards would lose it.
  typeWork.Clear();
  const int32_t code = RecordKindMap(t);
  // A version 3 block of type 2 is passed over and the job goes on, while a version 4 block of
  // type 2 ends it. A version 3 type 1 block whose byte 2 & 5 is 5 is skipped too.
  if (code == kMeaTypeNone) return versionMajor == 3 ? eStore724Skipped : eStore724Failed;
  typeWork.typeCode = static_cast<uint16_t>(code);
  // The point is found by the identity the block names (trailing blanks do not count).
  locationWork.Clear();
  locationWork.signature.TextSet(IdentityCopy().text);
  locationWork.signature.TextConvert(eTextConvertTrimTrailing);
  const int32_t found = database.LocationFind(locationWork, targetChain, CRVXDbMea::eFieldSignature,
                                              kRecordFlagRemoved, 0, 1, kUserBitGroup);
  if (found < 0) return eStore724WriteFailed;
  if (found == 0) {
    if (!create) return eStore724NoPoint;
    locationWork.level = eLevelPoint;
    if (TransmittedLocationAppend(database, locationWork, targetChain) < 1) return eStore724WriteFailed;
  }
  // Copied now because the same field is read again below, after the measurement type was found or
  // appended, for the chain that takes the measurement.
  const int32_t pointChain = database.location.ownChainId;
  if (database.PointFindSame(typeWork, pointChain) < 1 &&
      TransmittedPointAppend(database, typeWork, pointChain) < 1) {
    return eStore724WriteFailed;
  }
  const int32_t typeChain = database.location.ownChainId;
  measurementWork.Clear();
  measurementWork.deviceType = static_cast<uint16_t>(MeasurementDeviceKind());
  // The collector's own record type is kept here, not the mapped code, next to the whole raw
  // block.
  measurementWork.deviceKind = static_cast<uint16_t>(t);
  if (!measurementWork.raw.BufferReset(block->used, block->used)) return eStore724WriteFailed;
  measurementWork.raw.BytesWrite(0, block->used, block->data, -1);
  if (CRVXJobManager::MeasurementStamp(measurementWork) < 1 ||
      TransmittedMeasurementAppend(database, measurementWork, typeChain) < 1) {
    return eStore724WriteFailed;
  }
  return eStore724Done;
}

int CRVXCommD724::MeaExecuteIdle(void* argument) {
  structJob* request = nullptr;
  CRVXCommD724* device = JobDeviceGet<CRVXCommD724>(argument, &request);
  if (!device) return 0;
  CRVXJobManager* manager = device->manager;
  CRVXTransferHost* host = manager->HostGet();
  // A reference, so what is assigned below stays readable in jobResult after the job has ended.
  int32_t& result = device->jobResult;
  const uint16_t index = request->key.database;
  CRVXDbMea* database = host->DatabaseGet(index);
  CTransmissionGuard guard;
  // Comes before the port is opened: when it fails, the collector is asked nothing and
  // TransmissionEnd is not called.
  result = TransmissionBegin(host, index, guard, eJob724NoTarget, eJob724Backup);
  if (result < 1) return 0;
  request->targetChain = request->location.ownChainId;
  const char* title = TransferText(eTextReadingMeasurements);
  CStr text(kProgressTextSize);
  text.Format("\n%s...\n\n", title);
  host->ProgressShow(text.text);
  if (device->PortOpen(manager->measurementPort, kConnectRate) < 1 || device->DeviceConnect() < 1) {
    result = eJob724Port;
  } else {
    request->count = device->MeaCountRead();
    if (request->count == 0) result = eJob724Empty;
    // The counter is wider than the one-byte count, so it can pass 255 and end the loop. It runs
    // from 1 for display while blocks are numbered from 0: with a count of 3, "1 / 3" reads block
    // 0.
    for (int32_t i = 1; result == eJob724Done && i <= request->count; ++i) {
      request->index = static_cast<uint8_t>(i - 1);
      text.Format("\n%s...\n\n%s: %i / %i", title, TransferText(eTextMeasurement), static_cast<int>(i),
                  static_cast<int>(request->count));
      host->ProgressShow(text.text);
      // Asked between blocks, so a block already being read is finished first. Of the store
      // results, 2 (no point) and 3 (skipped) let the loop go on; 0 and -1 end it.
      if (host->ProgressCancelled()) {
        result = eJob724Cancelled;
      } else if (device->MeaRecordStore(request->index, *database, request->targetChain, request->create) <
                 1) {
        result = eJob724Block;
      }
    }
  }
  // Reached after port, empty, cancel and block failures as well as success, since the
  // transmission was begun in all of these cases; result tells it which.
  TransmissionEnd(*manager, *device, guard, index, result);
  return 0;
}
