// The model 613 route transfers: the route memory read back into the route database below the selected
// location, and the route below it written into the collector. The write analyses and converts the
// whole route first and touches the collector's route memory (which also holds measurements not read
// yet) only when there is a valid route to write.
#include "device/job/jobmanager.h"
#include "device/job/transferjob.h"
#include "device/model613/commd613.h"
#include "domain/dataroot/dataroot.h"
#include "foundation/base/text.h"

namespace {

const char kTextAnalysing[] = "Analysing route structure";
const char kTextSaving[] = "Saving route structure";

// Calls visit with the record id of every live machine below the chain, in stored order, depth first;
// the walk does not go into machines, removed records or records that are no location. The first
// result of visit below 1 ends the walk and is returned; -1 when a chain cannot be walked.
template <class TVisit>
int32_t MachinesWalk(CRVXDbMea& database, int32_t chain, int32_t depth, TVisit visit) {
  if (depth >= kChainDepthMax) return -1;
  std::vector<std::pair<int32_t, bool>> records;  // record id, machine
  {
    CChainWalk walk(database, chain);
    if (!walk.Begun()) return -1;
    while (walk.Next()) {
      if (RecordRemoved(database) || database.location.dataKind != eDataLocation) continue;
      records.emplace_back(database.location.recordId, (database.location.appBits & kUserBitMachine) != 0);
      if (!records.back().second) records.back().first = database.location.ownChainId;
    }
    if (walk.Damaged()) return -1;
  }
  for (const auto& r : records) {
    const int32_t result = r.second ? visit(r.first) : MachinesWalk(database, r.first, depth + 1, visit);
    if (result < 1) return result;
  }
  return 1;
}

}  // namespace

int32_t CRVXCommD613::RouteExecute(const CRecordLocation* location, const structNodeKey* key,
                                   int32_t direction) {
  if (!manager || !location || !key) return eJobNotStarted;
  return IdleJobStart(manager->HostGet(), &CRVXCommD613::RouteExecuteIdle, &routeJob, [&]() {
    routeJob.device = this;
    routeJob.key = *key;
    routeJob.direction = direction;
    routeJob.location = *location;
    routeJob.machines.clear();
    routeJob.messages.BufferClear(0);
  });
}

int32_t CRVXCommD613::RouteNameGet(CRVXDbMea& database, structRouteExecute& block) {
  block.routeName.BufferClear(0);
  if (database.RecordReadFound(block.location.recordId, eSelectRecordId) < 1) return -1;
  if (database.location.dataKind == eDataLocation) {
    if (database.LocationRead(locationWork) < 1) return -1;
    block.routeName.TextSet(locationWork.name.text);
    return 1;
  }
  if (database.location.dataKind != eDataDatabase) return -2;
  if (!database.PropertyRead(0)) return -1;
  block.routeName.TextSet(database.PropertyValueGet());
  return 1;
}

int CRVXCommD613::RouteExecuteIdle(void* argument) {
  structRouteExecute* block = nullptr;
  CRVXCommD613* device = JobDeviceGet<CRVXCommD613>(argument, &block);
  if (!device) return eRouteJob613NoBlock;
  CRVXJobManager* manager = device->manager;
  CRVXTransferHost* host = manager->HostGet();
  device->routeResult = 0;
  const uint16_t index = block->key.database;
  CRVXDbMea* database = manager->RootGet()->RouteDbGet(index) ? host->DatabaseGet(index) : nullptr;
  const bool read = block->direction == kRouteRead;
  int32_t result = eRouteJob613Done;
  if (!database || !database->file) {
    result = eRouteJob613NoTarget;
  } else if (read && block->guard.Begin(host, index) < 1) {
    // A read whose roll-back could not restore the route database does not start.
    result = eRouteJob613Backup;
  }
  if (result < 1) {
    TransmissionErrorShow(host, result);
    return result;
  }
  const char* title = TransferText(read ? eTextReadingRoute : eTextWritingRoute);
  CStr text(kProgressTextSize);
  text.Format("%s...\n\n%s", title, TransferText(eTextPreparingTransmission));
  host->ProgressShow(text.text);
  if (device->PortOpen(manager->routePort, kConnectRate) < 1 || device->DeviceConnect() < 1) {
    result = eRouteJob613Port;
  } else if (device->ProtocolOptimize() < 1) {
    result = eRouteJob613Failed;
  } else if (device->BaudRateSwitch(eBaud38400) < 1) {
    result = eRouteJob613Speed;
  }
  if (result < 1) {
    // Nothing was asked of the route memory: the collector is as it was.
    structJobEnd end;
    end.device = device;
    end.guard = read ? &block->guard : nullptr;
    TransferJobEnd(*manager, end, result);
    return result;
  }
  const int32_t done =
      read ? device->RouteRead(*database, *block, title) : device->RouteSave(*database, *block, title);
  device->routeResult = done;
  if (done < 1) result = eRouteJob613Failed;
  // The read and the save keep the packets of a failed exchange themselves; the read also shows its
  // failure with the note of the roll-back.
  structJobEnd end;
  end.device = device;
  end.failureNoted = true;
  end.failureShown = read;
  if (read) {
    end.tree = eJobEndTreeRoutes;
    end.database = index;
  } else {
    end.messages = &block->messages;
    end.nothingCode = eRouteSave613Nothing;
    end.database = index;
    end.routeChain = block->location.ownChainId;
  }
  TransferJobEnd(*manager, end, done);
  return result < 1 ? result : 0;
}

// --- The route read ---

int32_t CRVXCommD613::RouteRead(CRVXDbMea& database, structRouteExecute& block, const char* title) {
  if (!manager) return eRouteRead613Arguments;
  CRVXTransferHost* host = manager->HostGet();
  const int32_t root = block.location.ownChainId;
  structMemoryInspect walk;
  int32_t result = eRouteRead613Done;
  int32_t machineChain = -1, pointChain = -1;
  if (MemoryDetailsRead(walk, kAreaRoute) < 1) result = eRouteRead613Machine;
  while (result == eRouteRead613Done) {
    const int32_t step = RecordsRead(walk);
    if (step < 0) {
      result = eRouteRead613Walk;
      break;
    }
    if (step == eWalkEnd) break;
    WalkProgressShow(host, "\n%s\n\n%s : %i/%i, %s : %i/%i, %s : %i/%i", title, walk);
    if (walk.flags & kWalkNewMachine) {
      machineChain = WalkLocationPut(database, locationWork, walk.machine.name, "M%03i",
                                     walk.machineIndex + 1, eLevelMachine, root);
      pointChain = -1;
      if (machineChain < 0) {
        result = eRouteRead613Machine;
        break;
      }
    }
    if (walk.flags & kWalkNewPoint) {
      pointChain = WalkLocationPut(database, locationWork, walk.point.name, "P%03i", walk.pointIndex + 1,
                                   eLevelPoint, machineChain);
      if (pointChain < 0) {
        result = eRouteRead613Point;
        break;
      }
    }
    if (RecordToMea(typeWork, walk.measurement) < 1) {
      result = eRouteRead613Convert;
      break;
    }
    if (WalkTypePut(database, typeWork, pointChain) < 0) {
      result = eRouteRead613Type;
      break;
    }
    if (host->ProgressCancelled()) result = eRouteRead613Cancelled;
  }
  if (result < 1) {
    manager->FailureNote(*this);
    // Bytes a failed exchange left on the line would make the end command fail too.
    port->InputDrain();
  }
  // The walk is ended in every case, so that the collector leaves it and the 38400 baud behind.
  MemoryInspectEnd(walk);
  if (result < 1) {
    CStr note(kProgressTextSize);
    block.guard.RollbackNoted(note);
    CStr error(kProgressTextSize);
    error.Format(TransferText(eTextTransmissionError), static_cast<int>(result));
    block.messages.TextSet(note.text, -1);
    if (!block.messages.TextIsBlank()) block.messages.TextAppend("\n", 256);
    block.messages.TextAppend(error.text, 256);
    host->InformationShow(block.messages.text);
  }
  return result;
}

// --- The route write ---

void CRVXCommD613::RouteProgressShow(const structRouteExecute& block, const char* step, int32_t points,
                                     int32_t types) {
  CStr text(kProgressTextSize);
  text.Format("%s.\n\n%s : %s\n\n%s : %i \\ %i\n\n%s : %i \\ %i\n\n%s : %i \\ %i", step,
              TransferText(eTextRoute), block.routeName.text ? block.routeName.text : "",
              TransferText(eTextMachine), block.machineNumber + 1, block.area.value, TransferText(eTextPoint),
              points ? block.pointNumber + 1 : 0, points, TransferText(eTextMeasurement),
              types ? block.typeNumber + 1 : 0, types);
  manager->HostGet()->ProgressShow(text.text);
}

int32_t CRVXCommD613::RouteMachineWrite(CRVXDbMea& database, int32_t recordId, structRouteExecute& block,
                                        int32_t pass, size_t m) {
  if (!manager) return eMachineWriteNoBlock;
  if (pass == 0) return RouteMachineTake(database, recordId, block);
  if (m >= block.machines.size()) return eMachineWriteNoBlock;
  return RouteMachineSend(block, block.machines[m]);
}

int32_t CRVXCommD613::RouteMachineTake(CRVXDbMea& database, int32_t recordId, structRouteExecute& block) {
  if (database.RecordReadFound(recordId, eSelectRecordId) < 1) return eMachineWriteRead;
  if (RecordRemoved(database)) return eMachineWriteRemoved;
  RouteProgressShow(block, kTextAnalysing, 0, 0);
  if (database.location.dataKind != eDataLocation) return eMachineWriteKind;
  if (database.LocationRead(locationWork) < 1) return eMachineWriteLocation;
  structRouteMachine machine;
  machine.recordId = recordId;
  machine.name.TextSet(locationWork.name.text);
  CChainWalk points(database, database.location.ownChainId);
  if (!points.Begun()) return eMachineWriteWalk;
  while (points.Next()) {
    if (RecordRemoved(database)) continue;
    if (database.LocationRead(locationWork) < 1) return eMachineWritePointRead;
    if (!(database.location.appBits & kUserBitPoint)) continue;
    structRoutePoint point;
    point.recordId = database.location.recordId;
    point.name.TextSet(locationWork.name.text);
    CChainWalk types(database, database.location.ownChainId);
    if (!types.Begun()) return eMachineWriteTypeWalk;
    while (types.Next()) {
      if (RecordRemoved(database) || database.location.dataKind == eDataLocation) continue;
      if (database.location.dataKind != eDataPoint) return eMachineWriteTypeKind;
      if (database.PointRead(typeWork) < 1) return eMachineWriteTypeRead;
      // Every measurement type is converted now: a route that cannot be written whole is refused
      // before the collector's route memory is touched.
      structMeasurement converted;
      if (Convert(nullptr, converted, typeWork, nullptr) < 1) return eMachineWriteConvert;
      point.records.emplace_back(converted.raw.data, converted.raw.data + converted.raw.used);
      if (point.records.size() > kRouteTypesMax) return eMachineWriteTooLarge;
    }
    if (types.Damaged()) return eMachineWriteTypeWalk;
    if (!point.records.empty()) machine.points.push_back(std::move(point));
    if (machine.points.size() > kRoutePointsMax) return eMachineWriteTooLarge;
  }
  if (points.Damaged()) return eMachineWriteWalk;
  if (machine.points.empty()) return eMachineWriteEmpty;
  block.machines.push_back(std::move(machine));
  ++block.machineNumber;
  return eMachineWriteTaken;
}

int32_t CRVXCommD613::RouteMachineSend(structRouteExecute& block, const structRouteMachine& machine) {
  CRVXTransferHost* host = manager->HostGet();
  structMachine header;
  header.index = header.number = block.machineNumber;
  header.name.TextSet(machine.name.text);
  header.count = static_cast<uint16_t>(machine.points.size());
  RouteProgressShow(block, kTextSaving, 0, 0);
  if (host->ProgressCancelled()) return eMachineWriteCancelled;
  if (MemoryContextSet(kAreaRoute) < 1) return eMachineWriteArea;
  if (MachineContextSet(header.index) < 1) return eMachineWriteContext;
  if (MachineRecordWrite(header, kWriteNew) < 1) return eMachineWriteRecord;
  block.pointNumber = 0;
  for (const structRoutePoint& point : machine.points) {
    const int32_t sent = RoutePointSend(block, machine, header.index, point);
    if (sent != eMachineWriteTaken) return sent;
    ++block.pointNumber;
  }
  ++block.machineNumber;
  return eMachineWriteTaken;
}

int32_t CRVXCommD613::RoutePointSend(structRouteExecute& block, const structRouteMachine& machine,
                                     int32_t machineIndex, const structRoutePoint& point) {
  CRVXTransferHost* host = manager->HostGet();
  structPoint pointHeader;
  pointHeader.index = pointHeader.number = block.pointNumber;
  pointHeader.name.TextSet(point.name.text);
  pointHeader.count = static_cast<uint16_t>(point.records.size());
  if (MemoryContextSet(kAreaRoute) < 1) return eMachineWritePointArea;
  if (MachineContextSet(machineIndex) < 1) return eMachineWritePointMachine;
  if (PointContextSet(pointHeader.index) < 1) return eMachineWritePointContext;
  if (PointRecordWrite(pointHeader, kWriteNew) < 1) return eMachineWritePointRecord;
  block.typeNumber = 0;
  for (const std::vector<uint8_t>& record : point.records) {
    RouteProgressShow(block, kTextSaving, static_cast<int32_t>(machine.points.size()),
                      static_cast<int32_t>(point.records.size()));
    if (host->ProgressCancelled()) return eMachineWriteCancelled;
    structMeasurement out;
    out.index = block.typeNumber;
    if (!out.raw.BufferReset(static_cast<int32_t>(record.size()), static_cast<int32_t>(record.size())))
      return eMachineWriteTypeMemory;
    out.raw.BytesWrite(0, static_cast<int32_t>(record.size()), record.data(), -1);
    if (MemoryContextSet(kAreaRoute) < 1) return eMachineWriteTypeArea;
    if (MachineContextSet(machineIndex) < 1) return eMachineWriteTypeMachine;
    if (PointContextSet(pointHeader.index) < 1) return eMachineWriteTypePoint;
    if (MeasurementContextSet(block.typeNumber) < 1) return eMachineWriteTypeContext;
    const int32_t written = MeasurementRecordWrite(out, kWriteNew);
    if (written < 1) {
      // A refused measurement type does not stop the write; the user is told which one. A failed
      // exchange is no refusal: the collector may hold part of the record and the line can no longer be
      // trusted, so the write stops here and the user is told that the route is incomplete.
      const bool cut = RecordWriteCut(written);
      const char* machineName = machine.name.text ? machine.name.text : "";
      const char* pointName = point.name.text ? point.name.text : "";
      CStr message(256);
      if (cut) {
        message.Format(g_TextRoutePointFailed, TransferText(eTextMachine), machineName, TransferText(eTextPoint),
                       pointName);
      } else {
        message.Format(TransferText(eTextMeasurementRejected), machineName, pointName,
                       static_cast<int>(block.typeNumber), static_cast<int>(written));
      }
      if (!block.messages.TextIsBlank()) block.messages.TextAppend("\n", 256);
      block.messages.TextAppend(message.text, 256);
      if (cut) {
        block.messages.TextAppend("\n", 256);
        block.messages.TextAppend(g_TextRoutePartlyWritten, 256);
        return eMachineWriteTypeLine;
      }
    }
    ++block.typeNumber;
  }
  return eMachineWriteTaken;
}

int32_t CRVXCommD613::RouteSave(CRVXDbMea& database, structRouteExecute& block, const char* title) {
  if (!manager) return eRouteSave613Arguments;
  CRVXTransferHost* host = manager->HostGet();
  // The steps up to the write; the collector is asked for nothing before the erase.
  auto analyse = [&]() -> int32_t {
    if (RouteNameGet(database, block) < 1) return eRouteSave613Name;
    CStr text(kProgressTextSize);
    text.Format("%s\n\n%s : %s", title, TransferText(eTextRoute),
                block.routeName.text ? block.routeName.text : "");
    host->ProgressShow(text.text);
    if (database.RecordReadFound(block.location.recordId, eSelectRecordId) < 1) return eRouteSave613Node;
    const int32_t root = database.location.ownChainId;
    if (!database.file || !database.file->MemoryImageIs()) return eRouteSave613Memory;
    // Pass 0: the whole route analysed and converted.
    block.machines.clear();
    block.machineNumber = 0;
    block.area.area = kAreaRoute;
    block.area.value = 0;
    int32_t refused = 0;
    const int32_t walked = MachinesWalk(database, root, 0, [&](int32_t recordId) {
      const int32_t r = RouteMachineWrite(database, recordId, block, 0);
      if (r < 0) refused = r;
      return r < 0 ? 0 : 1;
    });
    if (refused == eMachineWriteTooLarge) return eRouteSave613TooLarge;
    if (refused < 0) return eRouteSave613Analysis + refused;
    if (walked < 0) return eRouteSave613Analysis + eMachineWriteWalk;
    if (block.machines.empty()) return eRouteSave613Nothing;
    if (block.machines.size() > kRouteMachinesMax) return eRouteSave613TooLarge;
    block.area.value = static_cast<uint16_t>(block.machines.size());
    return eRouteSave613Done;
  };
  int32_t result = analyse();
  // Pass 1: the route memory erased and written.
  if (result == eRouteSave613Done) {
    if (MemoryEraseRun() < 1) {
      result = eRouteSave613Erase;
    } else if (MemoryContextSet(kAreaRoute) < 1) {
      result = eRouteSave613Area;
    } else if (MemoryAllocate(block.area) < 1) {
      result = eRouteSave613Room;
    }
  }
  block.machineNumber = 0;
  if (result == eRouteSave613Done) block.messages.BufferClear(0);
  for (size_t m = 0; result == eRouteSave613Done && m < block.machines.size(); ++m) {
    const int32_t r = RouteMachineWrite(database, block.machines[m].recordId, block, 1, m);
    if (r == eMachineWriteCancelled) {
      result = eRouteSave613Cancelled;
    } else if (r == eMachineWriteTypeLine) {
      result = eRouteSave613RecordCut;
    } else if (r < 0) {
      result = eRouteSave613Write;
    }
  }
  if (result < 1) {
    manager->FailureNote(*this);
    port->InputDrain();
  }
  // The collector leaves the 38400 baud and its memory access behind in every case; the records are
  // acknowledged one by one, so a lost end changes nothing of what they say.
  (void)TransferEnd();
  return result;
}
