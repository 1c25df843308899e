// The model 2860 route transfers: the route memory read into the route database below the selected
// location, and the route below it written into the collector (its name, then one item per point).
#include "device/job/jobmanager.h"
#include "device/job/transferjob.h"
#include "device/model2860/commd2860.h"
#include "domain/dataroot/dataroot.h"
#include "foundation/base/text.h"

namespace {

// The most points a machine and machines a route can have in the collector's numbering.
constexpr size_t kPlanPointsMax = 256;
constexpr size_t kPlanMachinesMax = 65536;

}  // namespace

// --- The route read ---

int32_t CRVXCommD2860::RouteJobStart(int (*job)(void*), const CRecordLocation* location,
                                     const structNodeKey* key) {
  if (!manager || !key || !location) return eJobNotStarted;
  return IdleJobStart(manager->HostGet(), job, &routeBlock, [&]() {
    // The key and the location are copied into the device's own block, so the job does not depend
    // on the caller's pointers. The read and the write share this block, so the counters and
    // messages of an earlier transfer are reset.
    routeBlock.device = this;
    routeBlock.key = *key;
    routeBlock.location = *location;
    routeBlock.machineCount = routeBlock.machineIndex = 0;
    routeBlock.pointCount = routeBlock.pointIndex = routeBlock.typeCount = 0;
    routeBlock.messages.BufferClear(0);
  });
}

int32_t CRVXCommD2860::RouteReadExecute(const CRecordLocation* location, const structNodeKey* key) {
  return RouteJobStart(&CRVXCommD2860::RouteReadExecuteIdle, location, key);
}

// Returns 0 on every path; routeResult alone tells how the read went. The guard is begun on the
// target database first, and only then is the collector asked for its machines and, for each
// machine, its points and their measurement types.
int CRVXCommD2860::RouteReadExecuteIdle(void* argument) {
  structRouteBlock* block = nullptr;
  CRVXCommD2860* device = JobDeviceGet<CRVXCommD2860>(argument, &block);
  if (!device) return 0;
  CRVXJobManager* manager = device->manager;
  CRVXTransferHost* host = manager->HostGet();
  int32_t& result = device->routeResult;
  result = eRouteRead2860Done;
  const uint16_t index = block->key.database;
  CRVXDbMea* database = manager->RootGet()->RouteDbGet(index) ? host->DatabaseGet(index) : nullptr;
  CTransmissionGuard guard;
  const int32_t begun = database ? guard.Begin(host, index) : eGuardNoDatabase;
  if (begun < 1) {
    result = begun == eGuardNoDatabase ? eRouteRead2860NoTarget : eRouteRead2860Backup;
    TransmissionErrorShow(host, result);
    return 0;
  }
  const char* title = TransferText(eTextReadingRoute);
  CStr text(kProgressTextSize);
  text.Format("%s..\n\n", title);
  host->ProgressShow(text.text);
  // The tests stop at the first failure, so their order is the order of the exchanges: the port,
  // the version, the kind derived from that version, then the clock. All four end in the same
  // result.
  if (device->PortOpen(manager->routePort, kConnectRate) < 1 || device->VersionRead() < 1 ||
      device->KindFromVersion() == eDeviceKindNone || device->ClockSet() < 1) {
    result = eRouteRead2860Port;
  } else {
    block->rootChain = block->location.ownChainId;
    block->machineCount = device->CountRead(kCountRoute);
    if (block->machineCount == 0) result = eRouteRead2860Empty;
  }
  for (block->machineIndex = 0; result == eRouteRead2860Done && block->machineIndex < block->machineCount;
       ++block->machineIndex) {
    if (device->MachineFind(*database, block->rootChain, block->machineIndex, 1) < 1) {
      result = eRouteRead2860Machine;
      break;
    }
    // MachineFind leaves the machine's record in database->location. Its chain is copied now,
    // because PointFind moves that location on to the point.
    block->machineChain = database->location.ownChainId;
    block->pointCount = device->machine.pointCount;
    // The loop counts in p because the index stored in the block is cut to 8 bits: counting in
    // that, 255 would be followed by 0 and a count of 256 never reached.
    for (int32_t p = 0; result == eRouteRead2860Done && p < block->pointCount; ++p) {
      block->pointIndex = static_cast<uint8_t>(p);
      if (device->PointFind(*database, block->machineChain, block->pointIndex) < 1) {
        result = eRouteRead2860Point;
        break;
      }
      block->pointChain = database->location.ownChainId;
      if (device->TypesFind(*database, block->pointChain, device->point.routeMask) < 1) {
        result = eRouteRead2860Types;
        break;
      }
      text.Format("\n%s..\n\n%s:%i/%i, %s:%i/%i", title, TransferText(eTextMachine), block->machineIndex + 1,
                  block->machineCount, TransferText(eTextPoint), p + 1, block->pointCount);
      host->ProgressShow(text.text);
      // The cancel is looked at once per point, after its measurement types are stored, so a
      // cancel does not leave a point without them.
      if (host->ProgressCancelled()) result = eRouteRead2860Cancelled;
    }
  }
  // Every outcome after the guard was begun passes through here, the failures and the cancel
  // included, so that TransferJobEnd gets the guard together with the result. The guard is passed
  // by address and must outlive the call.
  structJobEnd end;
  end.device = device;
  end.guard = &guard;
  end.tree = eJobEndTreeRoutes;
  end.database = index;
  TransferJobEnd(*manager, end, result);
  return 0;
}

// --- The route write ---

int32_t CRVXCommD2860::RouteWriteExecute(const CRecordLocation* location, const structNodeKey* key) {
  return RouteJobStart(&CRVXCommD2860::RouteWriteExecuteIdle, location, key);
}

int32_t CRVXCommD2860::RouteNameSend(CRVXDbMea& database, structRouteBlock& block) {
  block.routeName.BufferClear(0);
  // Building the plan has moved database.location, so the selected record is read again by its id
  // before its kind is tested.
  if (database.RecordReadFound(block.location.recordId, eSelectRecordId) < 1) return eRouteNameUnread;
  if (database.location.dataKind == eDataLocation) {
    if (database.LocationRead(machineWork) < 1) return eRouteNameUnread;
    block.routeName.TextSet(machineWork.name.text);
  } else if (database.location.dataKind == eDataDatabase) {
    if (!database.PropertyRead(0)) return eRouteNameUnread;
    block.routeName.TextSet(database.PropertyValueGet());
  } else {
    return eRouteNameKind;
  }
  return RouteNameWrite(block.routeName.text) == eRouteNameDone ? eRouteNameSent : eRouteNameRefused;
}

// Collects the machines whose points have at least one measurement type the collector can take,
// first from this chain, then from the chains below it. -1 tells that a chain could not be walked
// or the depth limit was reached.
int32_t CRVXCommD2860::RoutePlanBuild(CRVXDbMea& database, int32_t chain,
                                      std::vector<structPlanMachine>& plan, int32_t depth) {
  // The caller starts with depth 0, so at most kChainDepthMax levels are entered; a chain that
  // leads back into itself ends here instead of recursing without end.
  if (depth >= kChainDepthMax) return -1;
  CChainWalk machines(database, chain);
  if (!machines.Begun()) return -1;
  bool deeper = false;
  std::vector<int32_t> ownChains;
  while (machines.Next()) {
    if (RecordRemoved(database) || database.location.dataKind != eDataLocation) continue;
    const int32_t machineChain = database.location.ownChainId;
    ownChains.push_back(machineChain);
    if (database.LocationRead(machineWork) < 1) break;
    structPlanMachine machine;
    machine.name.TextSet(machineWork.name.text);
    CChainWalk points(database, machineChain);
    if (!points.Begun()) return -1;
    while (points.Next()) {
      if (RecordRemoved(database) || database.location.dataKind != eDataLocation) continue;
      const int32_t pointChain = database.location.ownChainId;
      if (database.LocationRead(pointWork) < 1) break;
      structPlanPoint point;
      point.name.TextSet(pointWork.name.text);
      int32_t types = 0;
      CChainWalk kinds(database, pointChain);
      while (kinds.Next()) {
        if (RecordRemoved(database)) continue;
        // A location among a point's measurement types means the levels are shifted by one. With
        // group, machine, point and type below the start, the machine is seen as a point and the
        // real point is met here; deeper then makes the second pass start from the group's own
        // chain.
        if (database.location.dataKind == eDataLocation) {
          deeper = true;
          continue;
        }
        if (database.location.dataKind != eDataPoint || database.PointRead(typeWork) < 1) break;
        uint16_t bit = 0;
        const uint8_t param = typeWork.typeParams.used > 0 ? typeWork.typeParams.data[0] : 0;
        // A measurement type this collector has no mask bit for is not written.
        if (KindMaskBit(typeWork.typeCode, param, &bit) != eKindMaskBitDone) continue;
        // The bits are joined: two types with the bits 0x0001 and 0x0004 give 0x0005, and two
        // types with the same bit set it once, though types counts both.
        point.mask = static_cast<uint16_t>(point.mask | bit);
        ++types;
      }
      if (types > 0) machine.points.push_back(std::move(point));
    }
    if (points.Damaged()) return -1;
    if (!machine.points.empty()) plan.push_back(std::move(machine));
  }
  if (machines.Damaged()) return -1;
  // Machines one or more group levels deeper: the locations of this chain are walked as the route's
  // top, the numbering going on behind the machines found so far.
  if (deeper) {
    // Machines already taken are walked again too. One level down their points stand in the place
    // of machines, and the measurement types below those are no locations, so they yield no points
    // and nothing is added twice.
    for (int32_t own : ownChains) {
      if (RoutePlanBuild(database, own, plan, depth + 1) < 0) return -1;
    }
  }
  return 1;
}

// Keeps the outcome in routeResult and, unlike the read, also returns it when it is below 1. No
// transmission guard is begun, as the steps here only read the route database.
int CRVXCommD2860::RouteWriteExecuteIdle(void* argument) {
  structRouteBlock* block = nullptr;
  CRVXCommD2860* device = JobDeviceGet<CRVXCommD2860>(argument, &block);
  if (!device) return eRouteWrite2860NoBlock;
  CRVXJobManager* manager = device->manager;
  CRVXTransferHost* host = manager->HostGet();
  int32_t& result = device->routeResult;
  result = eRouteWrite2860Done;
  const uint16_t index = block->key.database;
  CRVXDbMea* database = manager->RootGet()->RouteDbGet(index) ? host->DatabaseGet(index) : nullptr;
  if (!database || !database->file) {
    result = eRouteWrite2860NoTarget;
    TransmissionErrorShow(host, result);
    return result;
  }
  const char* title = TransferText(eTextWritingRoute);
  CStr text(kProgressTextSize);
  text.Format("%s..\n\n", title);
  host->ProgressShow(text.text);
  // The whole route is analysed before the route is written: the write clears the collector's route
  // memory, so nothing may be left half written for a route that cannot be written. The collector's
  // version decides which measurement types it takes.
  std::vector<structPlanMachine> plan;
  if (device->PortOpen(manager->routePort, kConnectRate) < 1 || device->VersionRead() < 1 ||
      device->KindFromVersion() == eDeviceKindNone) {
    result = eRouteWrite2860Port;
  } else if (device->RoutePlanBuild(*database, block->location.ownChainId, plan, 0) < 0) {
    result = eRouteWrite2860Walk;
  } else if (plan.empty()) {
    result = eRouteWrite2860Nothing;
  } else if (plan.size() > kPlanMachinesMax) {
    result = eRouteWrite2860TooLarge;
  }
  for (const structPlanMachine& m : plan) {
    if (m.points.size() > kPlanPointsMax) result = eRouteWrite2860TooLarge;
  }
  if (result == eRouteWrite2860Done) {
    // Setting the clock comes first, so a failure there ends the job before the route write is
    // begun.
    if (device->ClockSet() < 1) {
      result = eRouteWrite2860Port;
    } else if (!device->RouteWriteBegin()) {
      result = eRouteWrite2860Begin;
    } else if (device->RouteNameSend(*database, *block) < 1) {
      result = eRouteWrite2860Name;
    }
  }
  block->machineIndex = 0;
  // m counts the plan, machineIndex counts what the collector is given. They part when every point
  // of a machine is refused: if that happens to the first machine, the second one goes out with
  // machineIndex 0.
  for (size_t m = 0; result == eRouteWrite2860Done && m < plan.size(); ++m) {
    block->pointIndex = 0;
    for (const structPlanPoint& p : plan[m].points) {
      text.Format("%s : %s\n\n%s : %i\n\n%s : %i", TransferText(eTextRoute), block->routeName.text,
                  TransferText(eTextMachine), block->machineIndex + 1, TransferText(eTextPoint),
                  block->pointIndex + 1);
      host->ProgressShow(text.text);
      if (host->ProgressCancelled()) {
        result = eRouteWrite2860Cancelled;
        break;
      }
      structRouteItem item;
      item.machineIndex = block->machineIndex;
      item.pointIndex = block->pointIndex;
      item.mask = p.mask;
      item.machineName.TextSet(plan[m].name.text);
      item.pointName.TextSet(p.name.text);
      const int32_t written = device->RouteItemWrite(item);
      if (written == eRouteItemDone) {
        // The index moves on only after the collector took the item: of three points with the
        // second refused, the first and the third get the indexes 0 and 1.
        ++block->pointIndex;
        continue;
      }
      // A point the collector refused is left out and told, the numbering going on without it. A failed
      // exchange is no refusal: the line can no longer be trusted, so the write stops at this point.
      const bool line = RouteItemLineFailed(written);
      CStr message(256);
      message.Format(line ? g_TextRoutePointFailed : g_TextRoutePointRefused, TransferText(eTextMachine),
                     plan[m].name.text ? plan[m].name.text : "", TransferText(eTextPoint),
                     p.name.text ? p.name.text : "");
      if (!block->messages.TextIsBlank()) block->messages.TextAppend("\n", 256);
      block->messages.TextAppend(message.text, 256);
      if (line) {
        block->messages.TextAppend("\n", 256);
        block->messages.TextAppend(g_TextRoutePartlyWritten, 256);
        // The line failures of both lists run in step: eRouteItemMachineLine gives
        // eRouteWrite2860ItemMachine, and the code one lower gives the result one lower. Both
        // lists must keep the same order and spacing.
        result = eRouteWrite2860ItemMachine + (written - eRouteItemMachineLine);
        break;
      }
    }
    if (block->pointIndex > 0) ++block->machineIndex;
  }
  structJobEnd end;
  end.device = device;
  end.messages = &block->messages;
  end.nothingCode = eRouteWrite2860Nothing;
  end.tree = eJobEndTreeRoutes;
  end.database = index;
  end.routeChain = block->location.ownChainId;
  TransferJobEnd(*manager, end, result);
  return result < 1 ? result : 0;
}

// --- The transfer interface ---

int32_t CRVXCommD2860::TransferRouteStart(const CRecordLocation* location, const structNodeKey* key,
                                          int32_t direction) {
  // Anything other than kRouteRead starts the write, so a new direction value needs its own case
  // here.
  return direction == kRouteRead ? RouteReadExecute(location, key) : RouteWriteExecute(location, key);
}
