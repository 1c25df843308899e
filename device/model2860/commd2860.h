// The model 2860 family's transfer object (device types 1 and 2). Here: what the bits of a point's
// masks stand for, both ways: the measurement type code and first parameter byte of a mask bit, the
// mask bit of a measurement type, and the device type code of measurements of this collector.
//
//   bit  type code                               parameter byte 0
//   1    Acceleration                            4 on a version 2.2 collector, else 0
//   2    Acceleration                            1
//   4    Velocity                                0
//   8    Velocity                                1
//   16   Displacement                            0
//   32   Displacement                            1
//   64   Bearing condition - impact pulses (12)  none
//   128  Temperature                             none
//   256  Revolutional speed                      none
#pragma once

#include <cstdint>
#include <vector>

#include "device/job/readmode.h"
#include "device/job/transferdevice.h"
#include "device/job/transferhost.h"
#include "device/job/transferjob.h"
#include "device/model2860/onyxel2860.h"
#include "domain/database/measdb.h"

class CRVXJobManager;

// MaskBitKind's parameter byte for a kind that has none.
constexpr int32_t kMaskParamNone = -1;

// Results of CRVXCommD2860::KindMaskBit.
enum enumKindMaskBit : int32_t {
  eKindMaskBitDone = 1,
  eKindMaskBitNoTarget = 0,
  eKindMaskBitNotMeasured = -1,     // acceleration with parameter 2 or 3 (or 0 on version 2.2); types 7, 8, 9
  eKindMaskBitNoKind = -2,          // acceleration above 4; types 3, 4, 10, 11 and above 12
  eKindMaskBitVelocityFilter = -3,  // velocity with parameter 2 or 3
  eKindMaskBitVelocityCode = -4,    // velocity above 3
  eKindMaskBitDisplacementFilter = -5,  // displacement with parameter 2 or 3
  eKindMaskBitDisplacementCode = -6,    // displacement above 3
};

// Results of CRVXCommD2860::MachineFind.
enum enumMachineFind : int32_t {
  eMachineFound = 1,
  eMachineCreated = 2,
  eMachineSkipped = 3,  // missing and not to be created
  eMachineUnread = 0,   // the collector's record could not be read
  eMachineFailed = -1,  // the location could not be stored
};
// Results of the model 2860 measurement read job (every code from -2 on is shown to the user).
enum enumJob2860 : int32_t {
  eJob2860Done = 1,
  eJob2860NoBlock = -1,
  eJob2860NoTarget = -2,  // no device, node or open database
  eJob2860Port = -3,      // the port did not open
  eJob2860Silent = -4,    // the collector did not answer the version query, or with no known kind
  eJob2860Clock = -5,     // the collector refused the clock
  eJob2860Machine = -6,   // a machine record could not be read or its location not stored
  eJob2860Cancelled = -7,
  eJob2860Point = -8,    // a point record could not be read or its location not stored
  eJob2860Type = -9,     // a measurement type could not be stored or a measurement not read
  eJob2860Backup = -10,  // the database could not be backed up: nothing was asked of the collector
  eJob2860Store = -11,   // a measurement could not be stored
};
// Results of the route read job.
enum enumRouteRead2860 : int32_t {
  eRouteRead2860Done = 1,
  eRouteRead2860NoBlock = -1,
  eRouteRead2860NoTarget = -2,
  eRouteRead2860Port = -3,  // port, version, kind or clock
  eRouteRead2860Empty = -4,
  eRouteRead2860Machine = -5,
  eRouteRead2860Point = -6,
  eRouteRead2860Types = -7,
  eRouteRead2860Cancelled = -8,
  eRouteRead2860Backup = -9,
};
// Results of the route write job.
enum enumRouteWrite2860 : int32_t {
  eRouteWrite2860Done = 1,
  eRouteWrite2860Nothing = 2,  // no point with a measurement type to write: the collector is untouched
  eRouteWrite2860NoBlock = -1,
  eRouteWrite2860NoTarget = -2,
  eRouteWrite2860Port = -4,   // port, version, kind or clock
  eRouteWrite2860Begin = -5,  // the collector refused the route write
  eRouteWrite2860Name = -6,   // the route name
  eRouteWrite2860Walk = -7,   // the route could not be walked
  eRouteWrite2860Cancelled = -8,
  eRouteWrite2860TooLarge = -9,  // more points in a machine, or machines, than the collector can number
  // A route item's exchange failed (no answer, a damaged answer, a cut line): the write stops there and
  // the collector holds the route only up to that point. By the step that failed:
  eRouteWrite2860ItemMachine = -10,  // the machine of the item (0x1E)
  eRouteWrite2860ItemPoint = -11,    // its point ('*')
  eRouteWrite2860ItemAck = -12,      // the 0x19 before 'K'
  eRouteWrite2860ItemEnd = -13,      // 'K'
};
// Results of CRVXCommD2860::RouteNameSend.
enum enumRouteNameSend : int32_t {
  eRouteNameSent = 1,
  eRouteNameUnread = -1,   // the location could not be read
  eRouteNameKind = -2,     // the node is no location and no database
  eRouteNameRefused = -3,  // the collector refused the name
};

class CRVXCommD2860 : public CRVXOnyxel2860, public CRVXTransferDevice {
 public:
  using structRouteItem = CRVXDevice21::structRouteItem;
  using LocationStruct = CRVXDbMea::LocationStruct;
  using PointStruct = CRVXDbMea::PointStruct;
  using MeasurementStruct = CRVXDbMea::MeasurementStruct;

  // The measurement read job's block.
  struct structMeaJob {
    uint32_t area = 0;  // 0 regular, 1 route
    CRVXCommD2860* device = nullptr;
    structNodeKey key;
    uint16_t machineCount = 0;
    uint16_t machineIndex = 0;
    uint8_t pointCount = 0;
    uint8_t pointIndex = 0;
    int32_t rootChain = 0;
    int32_t machineChain = 0;
    int32_t pointChain = 0;
    int32_t create = 0;  // 1: missing machines are created (read mode 0)
    CRecordLocation location;
  };
  // The route jobs' block.
  struct structRouteBlock {
    CRVXCommD2860* device = nullptr;
    structNodeKey key;
    uint16_t machineCount = 0;
    uint16_t machineIndex = 0;
    uint8_t pointCount = 0;
    uint8_t pointIndex = 0;
    uint8_t typeCount = 0;
    int32_t rootChain = 0;
    int32_t machineChain = 0;
    int32_t pointChain = 0;
    CRecordLocation location;
    CStr routeName{128};
    CStr messages;  // the route items the collector refused, and the one whose exchange failed
  };
  // One point of the route to write, and one machine with its points, as the analysis found them.
  struct structPlanPoint {
    CStr name;
    uint16_t mask = 0;
  };
  struct structPlanMachine {
    CStr name;
    std::vector<structPlanPoint> points;
  };

  explicit CRVXCommD2860(CCommPort* port = nullptr);

  // The measurement type code (kMeaType*, domain/codes/codes.h) of one mask bit by the table above, and its
  // parameter byte 0 into *param (may be null; kMaskParamNone when the kind has none). kMeaTypeNone for any
  // other value. The version is the one the last version query stored.
  int32_t MaskBitKind(uint32_t bit, int32_t* param) const;
  // The mask bit of a measurement type with parameter byte 0, the inverse of the table; on a version
  // 2.2 collector acceleration takes only the parameter 4 for bit 1, on others 0 or 4
  // (enumKindMaskBit: 1 with *bit set, 0 for a null target, else the refusal).
  int32_t KindMaskBit(int32_t type, uint8_t param, uint16_t* bit) const;
  // The device type code of measurements of this collector: 2 for version 2.2, else 1.
  int32_t MeasurementDeviceKind() const;

  // --- The measurement read ---

  // The start function (enumJobStart): fills the measurement job block and installs MeaExecuteIdle when
  // the idle-job slot is free. eJobNotStarted without manager, key or location.
  [[nodiscard]] int32_t MeaExecute(const structNodeKey* key, const CRecordLocation* location, int32_t create);
  // The transfer interface: a read into a database only (MeaExecute, read mode 0 creates what is
  // missing), and the routes (RouteReadExecute, RouteWriteExecute).
  uint32_t TransferCapabilities() const override { return kTransferRoutes; }
  [[nodiscard]] int32_t TransferMeaStart(const structMeaRequest& r) override {
    return MeaExecute(r.key, r.location, r.readMode == eReadToDatabase ? 1 : 0);
  }
  [[nodiscard]] int32_t TransferRouteStart(const CRecordLocation* location, const structNodeKey* key,
                                           int32_t direction) override;
  CRVXDeviceProtocol& TransferProtocolGet() override { return *this; }
  // The job: the database backed up and made the transmission, the clock set, the regular and then the
  // route memory walked machine by machine and point by point, a measurement stored for every kind of a
  // point's measurement mask. A failure is shown and rolled back. Returns 0 (jobResult keeps the
  // enumJob2860 result).
  static int MeaExecuteIdle(void* block);
  // Reads machine record index and finds its location in the chain by name (groups passed over),
  // creating it when create is set (enumMachineFind). The name is the record's, or "M%03i" with the
  // machine number + 1 when blank; the comment the index.
  [[nodiscard]] int32_t MachineFind(CRVXDbMea& database, int32_t chain, uint16_t index, int32_t create);
  // The same for point record index in the machine's chain, always created when missing ("P%03i"): 1,
  // 0 when the record could not be read or the location not stored.
  [[nodiscard]] int32_t PointFind(CRVXDbMea& database, int32_t chain, uint8_t index);
  // Finds or stores the measurement type of one mask bit in the point chain: 1 (it is the database's
  // current record); 0 when the bit stands for no kind or the type could not be stored.
  [[nodiscard]] int32_t TypeFind(CRVXDbMea& database, int32_t pointChain, uint32_t bit);
  // TypeFind for every set bit of the mask, from bit 1 up to bit 256: 1, 0 at the first failure.
  [[nodiscard]] int32_t TypesFind(CRVXDbMea& database, int32_t pointChain, uint32_t mask);
  // Reads the data of one mask bit of the point last read and stores it as a measurement below the
  // current measurement type: 1; 0 when the collector gave no data; -1 when it could not be stored (or
  // not stamped with the time).
  [[nodiscard]] int32_t MeasurementStore(CRVXDbMea& database, uint32_t bit);
  // TypeFind and MeasurementStore for every set bit: 1; 0 a type or the data failed; -1 a measurement
  // could not be stored.
  [[nodiscard]] int32_t MeasurementsStore(CRVXDbMea& database, int32_t pointChain, uint32_t mask);
  // The working records and the job blocks cleared.
  void Reset();

  // --- The route read and write ---

  // The start functions (enumJobStart): fill the route block and install RouteReadExecuteIdle or
  // RouteWriteExecuteIdle when the idle-job slot is free. eJobNotStarted without manager, key or
  // location.
  [[nodiscard]] int32_t RouteReadExecute(const CRecordLocation* location, const structNodeKey* key);
  [[nodiscard]] int32_t RouteWriteExecute(const CRecordLocation* location, const structNodeKey* key);
  // Builds machines, points and measurement types below the selected location from the collector's
  // route memory, as one transmission rolled back on failure. 0 (routeResult keeps the code).
  static int RouteReadExecuteIdle(void* block);
  // Analyses the route below the selected location first; only a route with something to write is
  // sent: the route name, then one item per point with measurement types. 0 after a write, else the
  // negative code (routeResult keeps it, also eRouteWrite2860Nothing).
  static int RouteWriteExecuteIdle(void* block);
  // The route name (the location's name, or the database's property text for the database node) sent
  // to the collector (enumRouteNameSend).
  [[nodiscard]] int32_t RouteNameSend(CRVXDbMea& database, structRouteBlock& block);
  // The route below chain as machines with their points and masks: machines in stored order, a group
  // level passed through to the machines below it, only points with a measurement type that has a
  // mask bit, only machines with such points. 1; -1 when a chain cannot be walked or the tree is
  // deeper than the engine allows.
  [[nodiscard]] int32_t RoutePlanBuild(CRVXDbMea& database, int32_t chain,
                                       std::vector<structPlanMachine>& plan, int32_t depth);

  CRVXJobManager* manager = nullptr;  // set by the manager that made the object; no job without it
  LocationStruct machineWork;
  LocationStruct pointWork;
  PointStruct typeWork;
  MeasurementStruct measurementWork;
  structMeaJob meaJob;
  structRouteBlock routeBlock;
  int32_t jobResult = 0;    // the last measurement read (enumJob2860)
  int32_t routeResult = 0;  // the last route read or write

 private:
  // Fills the route block and installs the route job when the idle-job slot is free (enumJobStart).
  [[nodiscard]] int32_t RouteJobStart(int (*job)(void*), const CRecordLocation* location,
                                      const structNodeKey* key);
};
