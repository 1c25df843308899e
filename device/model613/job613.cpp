// The model 613 measurement read: the collector read whole into a fresh transmission buffer database;
// only after that read succeeded is the selected database backed up and the buffer merged into it by
// location name. In read mode 2 the result is a buffer database written beside the export path that
// takes the path's place once the read succeeded.
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "device/job/jobmanager.h"
#include "device/job/readmode.h"
#include "device/job/transferjob.h"
#include "device/model613/commd613.h"
#include "domain/dataroot/dataroot.h"
#include "domain/files/backup.h"
#include "domain/files/chaincopy.h"
#include "domain/kinds/measurement.h"
#include "foundation/base/file.h"
#include "foundation/base/fileos.h"
#include "foundation/base/text.h"

namespace {

// The name of a memory area for the progress text.
const char* AreaName(uint8_t area) {
  switch (area) {
    case kAreaRegular:
      return TransferText(eTextAreaRegular);
    case kAreaNotepad:
      return TransferText(eTextAreaNotepad);
    case kAreaRoute:
      return TransferText(eTextAreaRoute);
    default:
      return "";
  }
}

// The name the read into a file writes before the file takes the chosen name.
const char kReadBesideSuffix[] = "~read";
// The index file the record engine keeps beside a database file.
std::string IndexNameOf(const std::string& database) {
  return database + "i";
}

// Removes the database file and its index: 1; -1 one of them is still there.
int32_t DatabaseFilesDelete(const std::string& database) {
  const int32_t data = FileDeleteExisting(database.c_str());
  const int32_t index = FileDeleteExisting(IndexNameOf(database).c_str());
  return data < 0 || index < 0 ? -1 : 1;
}

// The database file and its index take the place of the target's (an index the source lacks goes
// from the target too): 1; 0 the database file could not be replaced (the target is left as it was).
int32_t DatabaseFilesReplace(const std::string& source, const char* target) {
  CFileOS& os = FileOSGet();
  if (!os.FileReplace(source.c_str(), target)) return 0;
  const std::string index = IndexNameOf(source);
  // The index is built anew at every open, which cuts an index file left behind: its removal is best
  // effort.
  if (FileExists(index.c_str())) {
    if (!os.FileReplace(index.c_str(), IndexNameOf(target).c_str()))
      (void)FileDeleteExisting(IndexNameOf(target).c_str());
  } else {
    (void)FileDeleteExisting(IndexNameOf(target).c_str());
  }
  return 1;
}

// The headers of a file's records, as far as the check of a transmission file reads them.
class CHeadersScan : public CScanRecords {
 public:
  struct structHeader {
    int32_t chain, ownChain, recordId, dataKind;
    uint16_t flags, appBits;
  };
  std::vector<structHeader> headers;

  int32_t Visit() override {
    using L = CRecordLocation;
    headers.push_back({L::FieldGet(header, L::kOffChainId), L::FieldGet(header, L::kOffOwnChainId),
                       L::FieldGet(header, L::kOffRecordId), L::FieldGet(header, L::kOffDataKind),
                       L::Field16Get(header, L::kOffFlags), L::Field16Get(header, L::kOffAppBits)});
    return 0;
  }
};

// Results of TransmissionFileCheck.
enum enumTransmissionFile : int32_t {
  eTransmissionFileFree = 1,    // no file of that name, or an empty one: nothing is lost
  eTransmissionFileOwn = 2,     // a transmission file: a read that succeeds may replace it
  eTransmissionFileOther = 0,   // a file with something else in it (or damaged): it must stay
  eTransmissionFileListed = -1  // one of the program's databases
};

// Whether a read into a file may put its result in place of the file of that name. The file is only
// read, never opened as a database (an open could repair, convert or complete it). A transmission file
// is a sound record file whose records below the header and the property records all came with one
// transmission (the mark that every record a read stores carries), none removed, and no route.
int32_t TransmissionFileCheck(CRVXMain* root, const char* path) {
  if (root && !root->DatabaseNameCheck(path, -1)) return eTransmissionFileListed;
  const int32_t data = FileDataCheck(path);
  if (data == eFileDataNone) return eTransmissionFileFree;
  if (data != eFileDataHeld) return eTransmissionFileOther;
  CFile file;
  if (file.FileOpen(path, eFileModeRead | eFileModeMemory) != eFileOpened) return eTransmissionFileOther;
  CHeadersScan scan;
  const int32_t records = CScanRecords::ImageScan(&scan, &file);
  (void)file.FileClose();  // read only: nothing is written back
  if (records < 1) return eTransmissionFileOther;
  const CHeadersScan::structHeader& top = scan.headers[0];
  if (top.chain != 0 || top.recordId != 0 || top.dataKind != eDataDatabase || top.ownChain != 1)
    return eTransmissionFileOther;
  // The property records own the roots of the trees: the measurement tree's and the routes'.
  std::vector<int32_t> routeRoots;
  for (const CHeadersScan::structHeader& h : scan.headers) {
    if (h.chain == 0 && h.dataKind == eDataDatabase && h.ownChain != 1) routeRoots.push_back(h.ownChain);
  }
  for (const CHeadersScan::structHeader& h : scan.headers) {
    if (h.chain == 0) {
      if (h.dataKind != eDataDatabase) return eTransmissionFileOther;
      continue;
    }
    if ((h.flags & kRecordFlagRemoved) || !(h.appBits & kUserBitTransmission)) return eTransmissionFileOther;
    for (int32_t r : routeRoots) {
      if (h.chain == r) return eTransmissionFileOther;
    }
  }
  return eTransmissionFileOwn;
}

// The check of the file a read into a file replaces: 1 when it may be replaced; otherwise the user is
// told why and eJob613NotTransmission.
int32_t TransmissionFileAllowed(CRVXJobManager& manager, const char* path) {
  const int32_t r = TransmissionFileCheck(manager.RootGet(), path);
  if (r > 0) return 1;
  CRVXTransferHost* host = manager.HostGet();
  if (r == eTransmissionFileListed) {
    host->InformationShow(TransferText(eTextFileAlreadyOpen));
  } else {
    CStr text(kProgressTextSize);
    text.Format(g_TextFileNotTransmission, path);
    host->InformationShow(text.text);
  }
  return eJob613NotTransmission;
}

}  // namespace

int32_t WalkLocationPut(CRVXDbMea& database, CRVXDbMea::LocationStruct& work, const CStr& name,
                        const char* format, int32_t number, int32_t level, int32_t chain) {
  work.Clear();
  if (name.text && !TextIsBlank(name.text)) {
    work.name.TextSet(name.text);
  } else {
    char text[32];
    std::snprintf(text, sizeof text, format, static_cast<int>(number));
    work.name.TextSet(text);
  }
  work.level = level;
  const int32_t found =
      database.LocationFind(work, chain, CRVXDbMea::eFieldName, kRecordFlagRemoved, 0, 1, kUserBitGroup);
  if (found < 0) return -1;
  if (found == 0 && TransmittedLocationAppend(database, work, chain) < 1) return -1;
  return database.location.ownChainId;
}

int32_t WalkTypePut(CRVXDbMea& database, const CRVXDbMea::PointStruct& type, int32_t chain) {
  if (database.PointFindSame(type, chain) > 0) return database.location.ownChainId;
  if (TransmittedPointAppend(database, type, chain) < 1) return -1;
  return database.location.ownChainId;
}

void WalkProgressShow(CRVXTransferHost* host, const char* format, const char* title,
                      const CRVXOnyxel613::structMemoryInspect& walk) {
  CStr text(kProgressTextSize);
  text.Format(format, title, TransferText(eTextMachine), walk.machineIndex + 1, walk.detail.value,
              TransferText(eTextPoint), walk.pointIndex + 1, walk.machine.count,
              TransferText(eTextMeasurement), walk.measurementIndex + 1, walk.point.count);
  text.FormatAppend("\n\n%s : %s", TransferText(eTextMemoryType), AreaName(walk.detail.area));
  host->ProgressShow(text.text);
}

int32_t CRVXCommD613::MeaExecute(const CRecordLocation* location, const structNodeKey* key, int32_t readMode,
                                 const char* bufferPath, int32_t option) {
  if (!manager || !location) return eJobNotStarted;
  CRVXTransferHost* host = manager->HostGet();
  if (option == kMeaOptionBalancing) {
    // Only a balancing measurement type can be sent back.
    CRVXDbMea* database = key ? host->DatabaseGet(key->database) : nullptr;
    if (!database || !database->file || database->RecordReadFound(key->recordId, eSelectRecordId) < 1 ||
        database->RecordPointTypeCode() != kMeaTypeBalancing) {
      return eJobNotStarted;
    }
    return IdleJobStart(host, &CRVXCommD613::MeaExecuteIdle_Balancing, &balancingJob, [&]() {
      balancingJob.device = this;
      balancingJob.key = *key;
    });
  }
  if (option != kMeaOptionRead) return eJobNotStarted;
  return IdleJobStart(host, &CRVXCommD613::MeaExecuteIdle, &meaJob, [&]() {
    meaJob.device = this;
    meaJob.keyed = key != nullptr;
    meaJob.key = key ? *key : structNodeKey();
    meaJob.location = *location;
    meaJob.readMode = readMode;
    meaJob.bufferPath.TextSet(bufferPath ? bufferPath : "");
  });
}

int CRVXCommD613::MeaExecuteIdle(void* argument) {
  structMeaExecute* job = nullptr;
  CRVXCommD613* device = JobDeviceGet<CRVXCommD613>(argument, &job);
  if (!device) return eJob613NoBlock;
  CRVXJobManager* manager = device->manager;
  CRVXTransferHost* host = manager->HostGet();
  int32_t& result = device->jobResult;
  result = eJob613Done;
  const char* path = job->bufferPath.text;
  const bool toFile = job->readMode == eReadToFile;
  const int32_t create = job->readMode == eReadToDatabaseDefined ? 0 : 1;
  CRVXDbMea* target = nullptr;
  std::unique_ptr<CRVXDbMea> buffer;
  int32_t rootChain = 0;
  CStr restoreNote(kProgressTextSize);  // a failed restore of the target, shown above the error
  int32_t read = 0;                     // the measurements the collector gave
  if (!path || TextIsBlank(path) || (!toFile && !job->keyed)) {
    result = eJob613Incomplete;
  } else if (job->readMode < eReadToDatabase || job->readMode > eReadToFile) {
    result = eJob613NoTarget;
  } else if (!toFile && (!(target = host->DatabaseGet(job->key.database)) || !target->file)) {
    result = eJob613NoTarget;
  } else if (toFile) {
    // The file chosen may have become another since it was chosen: a file that is no transmission
    // file of the program is not replaced, and the collector is not asked for anything.
    result = TransmissionFileAllowed(*manager, path);
  }
  // Into a file, the read goes into a database beside the chosen file, which takes the chosen file's
  // place only once the read succeeded: a failed read leaves an older file of that name as it was.
  std::string written = path ? path : "";
  if (toFile) written += kReadBesideSuffix;
  if (result == eJob613Done && DatabaseFilesDelete(written) < 0) result = eJob613OldBuffer;
  const bool made = result == eJob613Done;
  if (made) {
    // A fresh buffer database: its open creates the empty file.
    buffer.reset(new (std::nothrow) CRVXDbMea(written.c_str()));
    if (!buffer) {
      result = eJob613BufferObject;
    } else if (buffer->DatabaseOpenCheck() < 1) {
      result = eJob613BufferOpen;
    } else if (!buffer->HeaderRecordGet(0)) {
      result = eJob613BufferRoot;
    } else {
      rootChain = buffer->HeaderRecordGet(0)->ownChainId;
    }
  }
  if (result == eJob613Done) {
    CStr text(kProgressTextSize);
    text.Format("%s...\n\n%s", TransferText(eTextReadingMeasurements),
                TransferText(eTextPreparingTransmission));
    host->ProgressShow(text.text);
    result = device->MeaRead(*job, *buffer, rootChain);
    if (result > 0) {
      structTransferCounts counts;
      if (TransferCountsGet(*buffer, rootChain, &counts) > 0) read = counts.measurements;
    }
    if (result > 0 && !toFile) {
      // The collector was read whole: now the target takes it as one transmission.
      CTransmissionGuard guard;
      if (guard.Begin(host, job->key.database) < 1) {
        result = eJob613Backup;
      } else if (LocationChainCopy(*target, *buffer, job->location.ownChainId, rootChain, create) < 1) {
        guard.RollbackNoted(restoreNote);
        result = eJob613Copy;
      } else {
        if (TransmissionRelationsUpdate(*target, manager->RootGet()->AppGet()) > 0) {
          host->MeaTreeRefresh(job->key.database);
        }
        host->MeaNodeShow();
      }
    }
  }
  if (buffer) {
    buffer.reset();
    host->ProgressEnd();
    host->ToolbarStateRefresh();
  }
  if (toFile && made) {
    // Checked once more: while the collector was read, the windows were alive.
    if (result > 0) result = TransmissionFileAllowed(*manager, path);
    if (result > 0 && DatabaseFilesReplace(written, path) < 1) result = eJob613Replace;
    if (result < 1) DatabaseFilesDelete(written);
  }
  if (result > 0) {
    // What the read did: how many came, where they went, how many of them are new there.
    structTransferCounts counts;
    if (target && target->HeaderRecordGet(0)) {
      (void)TransferCountsGet(*target, target->HeaderRecordGet(0)->ownChainId, &counts);
    }
    CStr summary(kProgressTextSize);
    MeasurementReadSummary(summary, DeviceKindNameGet(device->kind), read,
                           toFile ? path : target->databaseFile.FileNameGet(), toFile, counts.transmitted);
    host->InformationShow(summary.text);
    return 0;
  }
  // The refusal of the chosen file was told with its own message.
  if (result == eJob613NotTransmission) return result;
  TransmissionErrorShow(host, result, restoreNote.text);
  if (target) StructureCheck(host, job->key.database);
  return result;
}

int32_t CRVXCommD613::MeaReadLineOpen() {
  if (PortOpen(manager->measurementPort, kConnectRate) < 1 || DeviceConnect() < 1) return eRead613Port;
  const int32_t kind = KindFromVersion();
  if (kind != eDeviceKind613V50 && kind != eDeviceKindKR480) return eRead613Kind;
  if (ProtocolOptimize() < 1 || BaudRateSwitch(eBaud57600) < 1) return eRead613Speed;
  return eRead613Done;
}

int32_t CRVXCommD613::MeaWalkRecordPut(CRVXDbMea& database, const structMemoryInspect& walk, uint8_t area,
                                       int32_t kind, int32_t rootChain, structWalkChains& chains) {
  if (walk.flags & kWalkNewMachine) {
    chains.machine = WalkLocationPut(database, locationWork, walk.machine.name, "M%03i", walk.machine.number,
                                     eLevelMachine, rootChain);
    chains.point = chains.type = -1;
    if (chains.machine < 0) return eRead613Machine;
  }
  if (chains.machine >= 0 && (walk.flags & kWalkNewPoint)) {
    chains.point = WalkLocationPut(database, locationWork, walk.point.name, "P%02i", walk.point.number,
                                   eLevelPoint, chains.machine);
    chains.type = -1;
    if (chains.point < 0) return eRead613Point;
  }
  if (chains.point >= 0) {
    if (RecordToMea(typeWork, walk.measurement) < 1) return eRead613Convert;
    chains.type = WalkTypePut(database, typeWork, chains.point);
    if (chains.type < 0) return eRead613Type;
  }
  // The route memory also holds the measurement types of measurements not taken yet: only the taken
  // ones are measurements.
  if (chains.type >= 0 && (area == kAreaRegular || (walk.measurement.flags & 0x01))) {
    measurementWork.Clear();
    measurementWork.deviceType = static_cast<uint16_t>(kind);
    measurementWork.deviceKind = walk.measurement.letter;
    const CBuffer& raw = walk.measurement.raw;
    if (!measurementWork.raw.BufferReset(raw.used, raw.used)) return eRead613Store;
    measurementWork.raw.BytesWrite(0, raw.used, raw.data, -1);
    if (CRVXJobManager::MeasurementStamp(measurementWork) < 1 ||
        TransmittedMeasurementAppend(database, measurementWork, chains.type) < 1) {
      return eRead613Store;
    }
  }
  return eRead613Done;
}

int32_t CRVXCommD613::MeaRead(structMeaExecute&, CRVXDbMea& database, int32_t rootChain) {
  if (!manager) return eRead613Arguments;
  CRVXTransferHost* host = manager->HostGet();
  int32_t result = MeaReadLineOpen();
  if (result < 1) {
    manager->FailureNote(*this);
    PortClose();
    host->ProgressEnd();
    return result;
  }
  const int32_t kind = KindFromVersion();
  const char* title = TransferText(eTextReadingMeasurements);
  structMemoryInspect walk;
  structWalkChains chains;
  uint8_t area = kAreaRegular;
  if (MemoryDetailsRead(walk, area) < 1) result = eRead613Details;
  while (result == eRead613Done) {
    const int32_t step = RecordsRead(walk);
    if (step < 0) {
      result = eRead613Record;
      break;
    }
    if (step == eWalkEnd) {
      // The regular memory first, then the route memory; the notepad is not read.
      if (area == kAreaRoute) break;
      area = kAreaRoute;
      chains = structWalkChains();
      if (MemoryDetailsRead(walk, area) < 1) result = eRead613Details;
      continue;
    }
    WalkProgressShow(host, "\n%s...\n\n%s : %i/%i, %s : %i/%i, %s : %i/%i", title, walk);
    result = MeaWalkRecordPut(database, walk, area, kind, rootChain, chains);
    if (result == eRead613Done && host->ProgressCancelled()) result = eRead613Cancelled;
  }
  if (result < 1) {
    manager->FailureNote(*this);
    // What a failed exchange left on the line would make the end command fail too.
    port->InputDrain();
  }
  MemoryInspectEnd(walk);
  PortClose();
  return result;
}
