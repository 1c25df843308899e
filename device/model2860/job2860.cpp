// The model 2860 measurement read: the collector's regular and route memories walked machine by
// machine and point by point straight into the database of the selected node.
#include <cstdio>

#include "device/job/jobmanager.h"
#include "device/job/transferjob.h"
#include "device/model2860/commd2860.h"
#include "domain/codes/codes.h"
#include "domain/database/meatypes.h"
#include "domain/dataroot/dataroot.h"
#include "domain/files/backup.h"
#include "foundation/base/text.h"

namespace {

// The location of a collector record: its name, or the default name when blank, with the index as
// comment and the level.
void LocationFromRecord(CRVXDbMea::LocationStruct& work, const CStr& name, const char* format, int32_t number,
                        uint32_t index, int32_t level) {
  work.Clear();
  char text[32];
  if (name.text && !TextIsBlank(name.text)) {
    work.name.TextSet(name.text);
  } else {
    std::snprintf(text, sizeof text, format, static_cast<int>(number));
    work.name.TextSet(text);
  }
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(index));
  work.comment.TextSet(text);
  work.level = level;
}

// Finds the location by name in the chain (removed records and groups passed over) or, when create is
// set, appends it as a record of the transmission: 1 found, 2 created, 3 missing, -1 not stored.
int32_t LocationFindOrCreate(CRVXDbMea& database, const CRVXDbMea::LocationStruct& work, int32_t chain,
                             int32_t create) {
  const int32_t found =
      database.LocationFind(work, chain, CRVXDbMea::eFieldName, kRecordFlagRemoved, 0, 1, kUserBitGroup);
  if (found > 0) return eMachineFound;
  if (found < 0) return eMachineFailed;
  if (!create) return eMachineSkipped;
  return TransmittedLocationAppend(database, work, chain) > 0 ? eMachineCreated : eMachineFailed;
}

}  // namespace

void CRVXCommD2860::Reset() {
  machineWork.Clear();
  pointWork.Clear();
  typeWork.Clear();
  measurementWork.Clear();
  meaJob = structMeaJob();
  routeBlock.device = nullptr;
  routeBlock.key = structNodeKey();
  RecordsClear();
}

int32_t CRVXCommD2860::MachineFind(CRVXDbMea& database, int32_t chain, uint16_t index, int32_t create) {
  structMachine* record = MachineRecordRead(index);
  if (!record) return eMachineUnread;
  LocationFromRecord(machineWork, record->name, "M%03i", record->number + 1, index, eLevelMachine);
  return LocationFindOrCreate(database, machineWork, chain, create);
}

int32_t CRVXCommD2860::PointFind(CRVXDbMea& database, int32_t chain, uint8_t index) {
  structPoint* record = PointRecordRead(index);
  if (!record) return 0;
  LocationFromRecord(pointWork, record->name, "P%03i", record->number + 1, index, eLevelPoint);
  return LocationFindOrCreate(database, pointWork, chain, 1) > 0 ? 1 : 0;
}

int32_t CRVXCommD2860::TypeFind(CRVXDbMea& database, int32_t pointChain, uint32_t bit) {
  typeWork.Clear();
  uint8_t* params = typeWork.TypeParamsGet();
  if (!params) return 0;
  int32_t param = kMaskParamNone;
  const int32_t code = MaskBitKind(bit, &param);
  if (code == kMeaTypeNone) return 0;
  typeWork.typeCode = static_cast<uint16_t>(code);
  params[0] = static_cast<uint8_t>(param == kMaskParamNone ? 0 : param);
  typeWork.typeParams.used = 1;
  // The alert limits of the type's own size, as the database reads them back.
  const int32_t alerts = AlertLimitsSize(code);
  if (alerts > 0 && !typeWork.alertLimits.BufferReset(alerts, alerts)) return 0;
  if (database.PointFindSame(typeWork, pointChain) > 0) return 1;
  return TransmittedPointAppend(database, typeWork, pointChain) > 0 ? 1 : 0;
}

int32_t CRVXCommD2860::TypesFind(CRVXDbMea& database, int32_t pointChain, uint32_t mask) {
  for (uint32_t bit = 1; bit <= 256; bit <<= 1) {
    if ((mask & bit) && TypeFind(database, pointChain, bit) < 1) return 0;
  }
  return 1;
}

int32_t CRVXCommD2860::MeasurementStore(CRVXDbMea& database, uint32_t bit) {
  const uint8_t index = MaskBitIndex(bit);
  if (index == kMaskBitNone) return 0;
  const uint8_t* data = nullptr;
  const uint8_t n = PointDataRead(index, &data);
  if (n == 0 || !data) return 0;
  measurementWork.Clear();
  measurementWork.deviceType = static_cast<uint16_t>(MeasurementDeviceKind());
  measurementWork.deviceKind = index;
  if (!measurementWork.raw.BufferReset(n, n)) return -1;
  measurementWork.raw.BytesWrite(0, n, data, -1);
  if (CRVXJobManager::MeasurementStamp(measurementWork) < 1) return -1;
  // The measurement type found or stored just before is the database's current record.
  const int32_t typeChain = database.location.ownChainId;
  return TransmittedMeasurementAppend(database, measurementWork, typeChain) > 0 ? 1 : -1;
}

int32_t CRVXCommD2860::MeasurementsStore(CRVXDbMea& database, int32_t pointChain, uint32_t mask) {
  for (uint32_t bit = 1; bit <= 256; bit <<= 1) {
    if (!(mask & bit)) continue;
    if (TypeFind(database, pointChain, bit) < 1) return 0;
    const int32_t r = MeasurementStore(database, bit);
    if (r < 1) return r;
  }
  return 1;
}

int32_t CRVXCommD2860::MeaExecute(const structNodeKey* key, const CRecordLocation* location, int32_t create) {
  if (!manager || !key || !location) return eJobNotStarted;
  return IdleJobStart(manager->HostGet(), &CRVXCommD2860::MeaExecuteIdle, &meaJob, [&]() {
    meaJob = structMeaJob();
    meaJob.device = this;
    meaJob.key = *key;
    meaJob.location = *location;
    meaJob.create = create;
  });
}

int CRVXCommD2860::MeaExecuteIdle(void* argument) {
  structMeaJob* job = nullptr;
  CRVXCommD2860* device = JobDeviceGet<CRVXCommD2860>(argument, &job);
  if (!device) return 0;
  CRVXJobManager* manager = device->manager;
  CRVXTransferHost* host = manager->HostGet();
  int32_t& result = device->jobResult;
  const uint16_t index = job->key.database;
  CRVXDbMea* database = host->DatabaseGet(index);
  CTransmissionGuard guard;
  result = TransmissionBegin(host, index, guard, eJob2860NoTarget, eJob2860Backup);
  if (result < 1) return 0;
  const char* title = TransferText(eTextReadingMeasurements);
  CStr text(kProgressTextSize);
  text.Format("%s...\n\n%s", title, TransferText(eTextPreparingTransmission));
  host->ProgressShow(text.text);
  if (device->PortOpen(manager->measurementPort, kConnectRate) < 1) {
    result = eJob2860Port;
  } else if (device->VersionRead() < 1 || device->KindFromVersion() == eDeviceKindNone) {
    result = eJob2860Silent;
  } else if (device->ClockSet() < 1) {
    result = eJob2860Clock;
  }
  // The regular memory first, then the route memory, also after a failure in the regular one; a code of
  // the route memory replaces that of the regular one.
  for (uint32_t area = 0;
       result != eJob2860Port && result != eJob2860Silent && result != eJob2860Clock && area <= 1; ++area) {
    job->area = area;
    job->rootChain = job->location.ownChainId;
    job->machineCount = device->CountRead(static_cast<uint8_t>(area == 0 ? kCountRegular : kCountRoute));
    int32_t code = eJob2860Done;
    for (job->machineIndex = 0; code == eJob2860Done && job->machineIndex < job->machineCount;
         ++job->machineIndex) {
      const int32_t found = device->MachineFind(*database, job->rootChain, job->machineIndex, job->create);
      if (found == eMachineSkipped) continue;
      if (found < 1) {
        code = eJob2860Machine;
        break;
      }
      job->machineChain = database->location.ownChainId;
      job->pointCount = device->machine.pointCount;
      for (int32_t p = 0; code == eJob2860Done && p < job->pointCount; ++p) {
        job->pointIndex = static_cast<uint8_t>(p);
        text.Format("\n%s...\n\n%s:%i/%i, %s:%i/%i/ \n\n%s : %s", title, TransferText(eTextMachine),
                    job->machineIndex + 1, job->machineCount, TransferText(eTextPoint), p + 1,
                    job->pointCount, TransferText(eTextMemoryType),
                    TransferText(area == 0 ? eTextAreaRegular : eTextAreaRoute));
        host->ProgressShow(text.text);
        if (host->ProgressCancelled()) {
          code = eJob2860Cancelled;
        } else if (device->PointFind(*database, job->machineChain, job->pointIndex) < 1) {
          code = eJob2860Point;
        } else {
          job->pointChain = database->location.ownChainId;
          // The machine record is read again by the next machine; the point record stays until then.
          const int32_t stored =
              device->MeasurementsStore(*database, job->pointChain, device->point.measurementMask);
          if (stored < 0) code = eJob2860Store;
          if (stored == 0) code = eJob2860Type;
        }
      }
      // A machine whose points could not be walked is not walked on after a cancel.
      if (code == eJob2860Cancelled) break;
    }
    if (code < 1) result = code;
    if (code == eJob2860Cancelled) break;
  }
  TransmissionEnd(*manager, *device, guard, index, result);
  return 0;
}
