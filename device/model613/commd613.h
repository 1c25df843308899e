// The model 613 family's transfer object (device types 4 and 6): the choice of the packet pair that
// every transfer of the family makes after connecting, the conversion between device records and
// measurement types, and the family's jobs: the measurement read (through a transfer buffer
// database), the route read and write, and the balancing result send.
#pragma once

#include <cstdint>
#include <vector>

#include "device/job/transferdevice.h"
#include "device/job/transferhost.h"
#include "device/job/transferjob.h"
#include "device/model613/onyxel613.h"
#include "domain/database/measdb.h"

class CRVXJobManager;

// Identity numbers from this one on speak the block pair.
constexpr int32_t kIdentityBlockPair = 100;
// The size of a balancing ('D') record.
constexpr int32_t kBalancingRecordSize = kBalancingHead + kBalancingRest;
// The lowest identity value of a collector that takes a balancing result back.
constexpr uint16_t kBalancingIdentityMin = 0x10A1;
// The most points of one machine and measurement types of one point of a route (8-bit numbering),
// and machines of a route.
constexpr size_t kRoutePointsMax = 255;
constexpr size_t kRouteTypesMax = 255;
constexpr size_t kRouteMachinesMax = 65535;

// Results of CRVXCommD613::RecordToMea.
enum enumRecordToMea : int32_t {
  eToMeaDone = 1,
  eToMeaVariantA = 0,   // an 'A' record with a variant above 3
  eToMeaVariantB = -1,  // a 'B' record with a variant above 2
  eToMeaUnknownLetter = -2,
  eToMeaAlerts = -4,    // the alert-limit block could not be sized
  eToMeaParams = -6,    // the parameter block could not be sized
  eToMeaPassband = -7,  // an 'A' record whose passband code is above 4
  eToMeaFilter = -8,    // a 'B' record whose filter code is above 7
};
// Results of CRVXCommD613::Convert.
enum enumConvert : int32_t {
  eConvertDone = 1,
  eConvertShortSource = 0,   // the source measurement holds fewer than 4 bytes
  eConvertUnknownType = -1,  // a measurement type this family has no record of (4, above 17)
  eConvertNoMemory = -2,
  eConvertIncompatible = -3,    // the source is no measurement of device type 4 or 6
  eConvertBalancingShort = -4,  // the source holds fewer than the bytes of a balancing record
  eConvertNotBalancing = -5,    // the source's letter is not 'D'
};
// Results of the measurement read job (MeaExecuteIdle) and its worker (MeaRead); the two lists share
// values, as the message shows the number only.
enum enumJob613 : int32_t {
  eJob613Done = 1,
  eJob613NoBlock = -1,
  eJob613Incomplete = -2,    // no device, no buffer path, or no node where the read mode needs one
  eJob613NoTarget = -3,      // a read mode other than 0..2, or the target database is not open
  eJob613OldBuffer = -4,     // the old buffer file cannot be removed
  eJob613BufferObject = -5,  // the buffer database object could not be made
  eJob613BufferOpen = -6,    // the buffer database could not be created
  eJob613BufferRoot = -7,    // the buffer database has no root
  eJob613Copy = -8,          // the merge into the target failed (the target is rolled back)
  eJob613Backup = -9,        // the target could not be backed up: it is left as it was
  eJob613Replace = -10,      // the file read could not take the chosen file's place (that is left as it was)
  eJob613NotTransmission = -11,  // the chosen file is no transmission file (or a listed database): left alone
};
enum enumRead613 : int32_t {
  eRead613Done = 1,
  eRead613Arguments = -1,
  eRead613Port = -3,      // the port did not open or the collector did not connect
  eRead613Kind = -4,      // not a collector of the model 613 family
  eRead613Speed = -5,     // the packet pair or the speed switch
  eRead613Details = -6,   // the memory details of an area
  eRead613Record = -7,    // a record of the walk could not be read
  eRead613Machine = -8,   // a machine location could not be stored
  eRead613Point = -9,     // a point location could not be stored
  eRead613Convert = -10,  // a record stands for no measurement type
  eRead613Type = -11,     // a measurement type could not be stored
  eRead613Store = -16,    // a measurement could not be stored (or not stamped with the time)
  eRead613Cancelled = -17,
};
// Results of the route job (RouteExecuteIdle).
enum enumRouteJob613 : int32_t {
  eRouteJob613Done = 1,
  eRouteJob613NoBlock = -1,
  eRouteJob613NoTarget = -2,  // no device, node or open route database
  eRouteJob613Port = -3,      // the port did not open or the collector did not connect
  eRouteJob613Speed = -4,     // the speed switch
  eRouteJob613Failed = -5,    // the packet pair, or the read or write failed
  eRouteJob613Backup = -6,    // the route database could not be backed up (read): nothing was asked
};
// Results of CRVXCommD613::RouteRead.
enum enumRouteRead613 : int32_t {
  eRouteRead613Done = 1,
  eRouteRead613Arguments = 0,
  eRouteRead613Machine = -1,  // the route memory's details, or a machine location
  eRouteRead613Walk = -2,     // a record of the walk could not be read
  eRouteRead613Point = -3,
  eRouteRead613Convert = -4,
  eRouteRead613Type = -5,
  eRouteRead613Cancelled = -6,
};
// Results of CRVXCommD613::RouteSave. The analysis refuses a route before anything is asked of the
// collector; from the erase on the collector's route memory is changed.
enum enumRouteSave613 : int32_t {
  eRouteSave613Done = 1,
  eRouteSave613Nothing = 2,  // no machine with a point with a measurement type: the collector untouched
  eRouteSave613Arguments = 0,
  eRouteSave613Erase = -1,  // the route memory could not be erased
  eRouteSave613Name = -2,
  eRouteSave613Node = -3,      // the selected location cannot be read
  eRouteSave613Memory = -4,    // the route database is not held in memory
  eRouteSave613Area = -5,      // the route memory could not be selected
  eRouteSave613Room = -6,      // the collector gave no room for the machines
  eRouteSave613TooLarge = -7,  // more points in a machine, types in a point or machines than numbered
  eRouteSave613Write = -8,     // a machine, point or context command failed while writing
  eRouteSave613Cancelled = -9,
  eRouteSave613RecordCut = -10,  // a measurement type's record failed on the line: the collector may hold part
  // A route the analysis refused: eRouteSave613Analysis + the code of RouteMachineWrite for the record
  // that cannot be taken into the route (so -22 .. -44).
  eRouteSave613Analysis = -20,
};
// Results of CRVXCommD613::RouteMachineWrite (pass 0 analyses, pass 1 writes).
enum enumMachineWrite613 : int32_t {
  eMachineWriteTaken = 1,
  eMachineWriteRemoved = 2,
  eMachineWriteEmpty = 3,  // no point with a measurement type
  eMachineWriteNoBlock = 0,
  eMachineWriteRead = -2,
  eMachineWriteKind = -4,  // the record is no location
  eMachineWriteLocation = -5,
  eMachineWriteArea = -6,
  eMachineWriteContext = -7,
  eMachineWriteRecord = -8,
  eMachineWriteWalk = -9,  // a machine's chain cannot be walked
  eMachineWritePointRead = -10,
  eMachineWritePointArea = -12,
  eMachineWritePointMachine = -13,
  eMachineWritePointContext = -14,
  eMachineWritePointRecord = -15,
  eMachineWriteTypeWalk = -16,
  eMachineWriteTypeKind = -17,  // a record of a point's chain that is no location or measurement type
  eMachineWriteTypeRead = -18,
  eMachineWriteConvert = -19,
  eMachineWriteTypeArea = -20,
  eMachineWriteTypeMachine = -21,
  eMachineWriteTypePoint = -22,
  eMachineWriteTypeContext = -23,
  eMachineWriteTooLarge = -24,    // more points or measurement types than the collector numbers
  eMachineWriteCancelled = -25,   // the user stopped the write
  eMachineWriteTypeMemory = -26,  // no memory for a measurement type's record
  eMachineWriteTypeLine = -27,    // a measurement type's record failed on the line (RecordWriteCut)
};
// Results of the balancing send (its messages: the table headed
// "CRVXCommD613::MeaExecuteIdle_Balancing::").
enum enumBalancing613 : int32_t {
  eBalancingDone = 1,
  eBalancingNoArgument = 0,
  eBalancingNoHost = -1,
  eBalancingPort = -2,
  eBalancingAccess = -3,
  eBalancingNoMeasurement = -4,
  eBalancingConvert = -6,
  eBalancingDetails = -7,
  eBalancingNewAreaContext = -8,  // the empty memory: its area context
  eBalancingNewAllocate = -9,
  eBalancingNewMachineContext = -10,
  eBalancingNewMachineWrite = -11,
  eBalancingNewPointContext = -12,
  eBalancingNewPointWrite = -13,
  eBalancingNewMeaContext = -14,
  eBalancingNewMeaWrite = -15,
  eBalancingMachineRead = -16,     // the first machine read
  eBalancingMachineReplace = -17,  // another first machine: replaced
  eBalancingMachinePointContext = -18,
  eBalancingMachinePointWrite = -19,
  eBalancingMachineMeaContext = -20,
  eBalancingMachineMeaWrite = -21,
  eBalancingPointRead = -22,     // machine 1: its first point read
  eBalancingPointReplace = -23,  // another first point: replaced
  eBalancingPointMeaContext = -24,
  eBalancingPointMeaWrite = -25,
  eBalancingMeaContext = -26,  // point 1: its first measurement replaced
  eBalancingMeaReplace = -27,
  eBalancingFirmware = -28,
};

// A value of a timing record as two bytes: limited to -100..100, in hundredths rounded half away from
// zero, the whole part + 128 and the hundredths left as a signed byte.
void DeviceValueEncode(double value, uint8_t* bytes);
double DeviceValueDecode(const uint8_t* bytes);

// The location of a record of a memory walk: the collector's name, or the default name (format with
// the number) when it is blank; found by name in the chain (removed records and groups passed over) or
// appended as a record of the transmission at the level. Its own chain; -1 when it could not be stored.
[[nodiscard]] int32_t WalkLocationPut(CRVXDbMea& database, CRVXDbMea::LocationStruct& work, const CStr& name,
                                      const char* format, int32_t number, int32_t level, int32_t chain);
// The measurement type of a walk record in the point chain, found or appended as a record of the
// transmission. Its own chain; -1 when it could not be stored.
[[nodiscard]] int32_t WalkTypePut(CRVXDbMea& database, const CRVXDbMea::PointStruct& type, int32_t chain);
// The progress text of a walk record: format (title, then machine, point and measurement, each with
// its position and count) and the memory area's name behind it.
void WalkProgressShow(CRVXTransferHost* host, const char* format, const char* title,
                      const CRVXOnyxel613::structMemoryInspect& walk);

class CRVXCommD613 : public CRVXOnyxel613, public CRVXTransferDevice {
 public:
  using LocationStruct = CRVXDbMea::LocationStruct;
  using PointStruct = CRVXDbMea::PointStruct;
  using MeasurementStruct = CRVXDbMea::MeasurementStruct;

  // The measurement read job's block.
  struct structMeaExecute {
    CRVXCommD613* device = nullptr;
    structNodeKey key;
    bool keyed = false;        // a node was given (not in read mode 2)
    CRecordLocation location;  // the selected node's record
    int32_t readMode = 0;
    CStr bufferPath;  // the transfer buffer (read modes 0, 1) or the export file (2)
  };
  // The balancing send's block.
  struct structBalancingJob {
    CRVXCommD613* device = nullptr;
    structNodeKey key;
  };
  // What the route write found to write: machines with their points, points with the device records
  // of their measurement types.
  struct structRoutePoint {
    int32_t recordId = 0;
    CStr name;
    std::vector<std::vector<uint8_t>> records;
  };
  struct structRouteMachine {
    int32_t recordId = 0;
    CStr name;
    std::vector<structRoutePoint> points;
  };
  // The route job's block.
  struct structRouteExecute {
    CRVXCommD613* device = nullptr;
    structNodeKey key;
    int32_t direction = 1;  // 1 read, 0 write
    uint16_t machineNumber = 0;
    uint8_t pointNumber = 0;
    uint8_t typeNumber = 0;
    CRecordLocation location;
    CStr routeName{128};
    structMemoryDetail area;  // the route memory and the machines announced to it
    std::vector<structRouteMachine> machines;
    CStr messages{512};        // measurement types the collector refused; the error of a failed read
    CTransmissionGuard guard;  // the route read's transmission
  };

  explicit CRVXCommD613(CCommPort* port = nullptr);

  // Installs the handshake pair, reads the identity text ('S' 07) and, when it reads as a number of 100
  // or more, installs the block pair. 1; 0 when the identity could not be read (the handshake pair
  // stays). The pair stays in force until the next call.
  int32_t ProtocolOptimize();

  // --- Records and measurement types ---

  // The measurement type (code, alert-limit and parameter blocks, empty name) of a device record: its
  // letter field and raw bytes are read (enumRecordToMea).
  static int32_t RecordToMea(PointStruct& type, const structMeasurement& record);
  // The device record of a measurement type into out (enumConvert); with a source, a balancing
  // measurement read from a collector of this family, whose record is sent back. The message of a
  // failure is appended to the report (when given) under "CRVXCommD613::Convert::".
  [[nodiscard]] static int32_t Convert(CStr* report, structMeasurement& out, const PointStruct& type,
                                       const MeasurementStruct* source);

  // --- The measurement read ---

  // The start function: option 0 the measurement read, option 1 the balancing send (only when the
  // selected record is a measurement type of code 9). Fills the chosen job's own block and installs
  // the job when the idle-job slot is free (enumJobStart); eJobNotStarted without manager or location,
  // or for another option or record.
  [[nodiscard]] int32_t MeaExecute(const CRecordLocation* location, const structNodeKey* key,
                                   int32_t readMode, const char* bufferPath, int32_t option);
  // The transfer interface: every read mode of the collector, the balancing send, the routes.
  uint32_t TransferCapabilities() const override {
    return kTransferToFile | kTransferBalancing | kTransferRoutes;
  }
  [[nodiscard]] int32_t TransferMeaStart(const structMeaRequest& r) override {
    return MeaExecute(r.location, r.key, r.readMode, r.path, r.option);
  }
  [[nodiscard]] int32_t TransferRouteStart(const CRecordLocation* location, const structNodeKey* key,
                                           int32_t direction) override {
    return RouteExecute(location, key, direction);
  }
  CRVXDeviceProtocol& TransferProtocolGet() override { return *this; }
  // The job: the collector read whole into a fresh buffer database, then (modes 0 and 1) the buffer
  // merged into the selected node as one transmission. 0 after a success; the negative code after a
  // failure, which is shown (jobResult keeps it).
  static int MeaExecuteIdle(void* block);
  // Reads the regular and the route memory into the database below the root chain (enumRead613).
  [[nodiscard]] int32_t MeaRead(structMeaExecute& job, CRVXDbMea& database, int32_t rootChain);
  // The measurement read's line: the port opened, the collector connected and checked for a model of
  // this family, the protocol optimised and the rate raised. eRead613Done, or the failed step.
  [[nodiscard]] int32_t MeaReadLineOpen();
  // The chains the memory walk puts its records into (-1: none yet).
  struct structWalkChains {
    int32_t machine = -1, point = -1, type = -1;
  };
  // One record of the memory walk into the buffer database: a new machine or point, the measurement
  // type, and in the regular memory (or taken in the route memory) the measurement. eRead613Done, or
  // the failed step.
  [[nodiscard]] int32_t MeaWalkRecordPut(CRVXDbMea& database, const structMemoryInspect& walk, uint8_t area,
                                         int32_t kind, int32_t rootChain, structWalkChains& chains);

  // --- The route read and write ---

  // The start function (enumJobStart).
  [[nodiscard]] int32_t RouteExecute(const CRecordLocation* location, const structNodeKey* key,
                                     int32_t direction);
  // The job: the line prepared at 38400 baud, then RouteRead or RouteSave. 0 after a success, else the
  // negative code (routeResult keeps the code of the read or write).
  static int RouteExecuteIdle(void* block);
  // Builds machines, points and measurement types below the selected location from the route memory;
  // a failure is shown and rolled back, and the walk is always ended (enumRouteRead613).
  [[nodiscard]] int32_t RouteRead(CRVXDbMea& database, structRouteExecute& block, const char* title);
  // Analyses and converts the whole route, then erases the route memory and writes it
  // (enumRouteSave613).
  [[nodiscard]] int32_t RouteSave(CRVXDbMea& database, structRouteExecute& block, const char* title);
  // Pass 0: takes the machine with that record id into the block's route (its points with their
  // converted measurement types). Pass 1: writes the block's machine m (enumMachineWrite613).
  [[nodiscard]] int32_t RouteMachineWrite(CRVXDbMea& database, int32_t recordId, structRouteExecute& block,
                                          int32_t pass, size_t m = 0);
  // Pass 0 of RouteMachineWrite: the machine with that record id analysed and taken into the block.
  [[nodiscard]] int32_t RouteMachineTake(CRVXDbMea& database, int32_t recordId, structRouteExecute& block);
  // Pass 1 of RouteMachineWrite: the machine's header written, then each of its points.
  [[nodiscard]] int32_t RouteMachineSend(structRouteExecute& block, const structRouteMachine& machine);
  // One point of a machine written with its measurement types (a refused type is noted in the block's
  // messages and the write goes on; a record whose exchange failed stops it, noted with the route left
  // incomplete in the collector). eMachineWriteTaken, or the failure of a context or record write.
  [[nodiscard]] int32_t RoutePointSend(structRouteExecute& block, const structRouteMachine& machine,
                                       int32_t machineIndex, const structRoutePoint& point);
  // The route write's progress text: the step, the route, and the machine, point and type counters.
  void RouteProgressShow(const structRouteExecute& block, const char* step, int32_t points, int32_t types);
  // The route name: the selected location's name (or the database's property text for the database
  // node): 1; -1 not readable; -2 another kind of node.
  [[nodiscard]] int32_t RouteNameGet(CRVXDbMea& database, structRouteExecute& block);

  // --- The balancing result send ---

  // Sends the balancing measurement the measurements pane shows back to the collector as the first
  // measurement of its first point of its first machine (enumBalancing613; every failure is shown
  // with its message). 0 after a success or without a block, else the negative code.
  static int MeaExecuteIdle_Balancing(void* block);

  CRVXJobManager* manager = nullptr;  // set by the manager that made the object; no job without it
  LocationStruct locationWork;
  PointStruct typeWork;
  MeasurementStruct measurementWork;
  structMeaExecute meaJob;
  structBalancingJob balancingJob;
  structRouteExecute routeJob;
  int32_t jobResult = 0;        // the last measurement read (enumJob613 / enumRead613)
  int32_t routeResult = 0;      // the last route read or write
  int32_t balancingResult = 0;  // the last balancing send
};
