// The model 724 family's transfer object (device types 0, 3 and 5). Here: what a stored block stands
// for, read from the block buffer of CRVXOnyxel724: its record type, the measurement type it becomes
// with the type's first parameter byte, and the device type code of the measurement made from it.
//
// Block layout as read here (byte offsets):
//   version 4.x: 0 record type; 1-10 identity; 16 quantity of type 1 and parameter of type 4;
//                17 parameter of type 1; 26 parameter of type 8.
//   version 3.0: 0 record type; 1 bits 5-6 (0x60) the parameter of type 1; 2 bits 0 and 2 (mask 5) the
//                quantity of type 1 and the parameter of type 8; 24-33 identity.
// A field that lies past the block's end holds no value.
#pragma once

#include <cstdint>

#include "device/job/readmode.h"
#include "device/job/transferdevice.h"
#include "device/job/transferhost.h"
#include "device/job/transferjob.h"
#include "device/model724/onyxel724.h"
#include "domain/database/measdb.h"

class CRVXJobManager;

// Results of CRVXCommD724::MeaRecordStore.
enum enumRecordStore724 : int32_t {
  eStore724Done = 1,
  eStore724NoPoint = 2,       // no point of the block's identity, and none may be created
  eStore724Skipped = 3,       // a record type a version 3 collector keeps no measurement of
  eStore724Failed = 0,        // the block could not be read, or its type is unknown
  eStore724WriteFailed = -1,  // a location, measurement type or measurement could not be stored (or
                              // the measurement not stamped with the time)
};
// Results of the model 724 measurement read job (shown with the error message from -3 on).
enum enumJob724 : int32_t {
  eJob724Done = 1,
  eJob724NoBlock = -1,
  eJob724NoTarget = -2,  // no device, node or open database
  eJob724Port = -3,      // the port did not open or the collector did not connect
  eJob724Empty = -4,     // no stored measurement (or the count query failed)
  eJob724Cancelled = -5,
  eJob724Block = -6,   // a block could not be read or stored
  eJob724Backup = -7,  // the database could not be backed up: nothing was asked of the collector
};

class CRVXCommD724 : public CRVXOnyxel724, public CRVXTransferDevice {
 public:
  using LocationStruct = CRVXDbMea::LocationStruct;
  using PointStruct = CRVXDbMea::PointStruct;
  using MeasurementStruct = CRVXDbMea::MeasurementStruct;

  // The measurement read job's block, filled by MeaExecute when the job is installed.
  struct structJob {
    CRVXCommD724* device = nullptr;
    structNodeKey key;         // the target node (its database index names the database)
    uint8_t count = 0;         // stored measurements
    uint8_t index = 0;         // the block being read
    int32_t targetChain = 0;   // the chain owned by the target node
    int32_t create = 0;        // 1: missing points are created (read mode 0)
    CRecordLocation location;  // the target node's record
  };

  explicit CRVXCommD724(CCommPort* port = nullptr);

  // The record type of the last block read (its byte 0). A version 3 collector keeps only the types 1,
  // 6, 7 and 8: any other counts as 0. -1 when no block is held.
  int32_t RecordTypeGet() const;
  // The measurement type code (kMeaType*, domain/codes/codes.h) of record type t for the last block read, by
  // the table of the collector's version, and the type's first parameter byte into *param (may be null; 0
  // when the table gives none):
  //   t  version 4.x                                   version 3.0
  //   1  byte 16: 10 Acceleration, 20 Velocity,        byte 2 & 5: 0 Acceleration, 1 Velocity,
  //      30 Displacement; param byte 17: 10 0, 20 1,   4 Displacement; param byte 1 & 0x60: 0x00 7,
  //      30 2, 40 3                                    0x20 1, 0x40 2, 0x60 8
  //   4  Vibration phase; param byte 16: 10 2, 20 1,   -
  //      30 0
  //   5  Revolutional speed                            -
  //   6, 7  Balancing                                  Balancing
  //   8  FFT; param byte 26: 10 2, 20 1, 30 0, 45 4,   FFT; param byte 2 & 5: 0 2, 1 1, 4 0
  //      46 5, 47 6
  //   9  Bearing condition - impact pulses (724)       -
  // Any other t or value: kMeaTypeNone (a parameter value outside its list leaves the byte 0). A
  // field past the block's end counts as a value outside the list.
  int32_t KindFromBlock(int32_t t, uint8_t* param) const;
  // The device type code of measurements of this collector: 5 for version major 3, else 3 when the
  // minor version is 3, else 0.
  int32_t MeasurementDeviceKind() const;

  // --- The measurement read job ---

  // The start function: with a manager and a key, and the idle-job slot free, fills the job block and
  // installs MeaExecuteIdle (enumJobStart; a busy slot is told to the user and leaves the pending job's
  // block as it was). eJobNotStarted without manager, key or location.
  [[nodiscard]] int32_t MeaExecute(const structNodeKey* key, const CRecordLocation* location, int32_t create);
  // The transfer interface: a read into a database only (MeaExecute, read mode 0 creates what is
  // missing); no routes.
  uint32_t TransferCapabilities() const override { return 0; }
  [[nodiscard]] int32_t TransferMeaStart(const structMeaRequest& r) override {
    return MeaExecute(r.key, r.location, r.readMode == eReadToDatabase ? 1 : 0);
  }
  [[nodiscard]] int32_t TransferRouteStart(const CRecordLocation*, const structNodeKey*, int32_t) override {
    return eJobNotStarted;
  }
  CRVXDeviceProtocol& TransferProtocolGet() override { return *this; }
  // The job (argument: the job block): the database backed up and made the transmission, the
  // collector's blocks read one by one under the progress dialog, each stored below the target node;
  // a failure from -3 on is shown and rolled back; the database checked. 0, so that the slot is
  // cleared; the job's result stays in jobResult.
  static int MeaExecuteIdle(void* block);
  // Reads block `number` and stores it below the target chain (enumRecordStore724).
  [[nodiscard]] int32_t MeaRecordStore(uint8_t number, CRVXDbMea& database, int32_t targetChain,
                                       int32_t create);
  // The measurement type code of record type t of the block just read (KindFromBlock), and the
  // measurement-type work record's parameter block sized to the type (zero-filled) with its first
  // byte set. kMeaTypeNone when the type is unknown or the block cannot be sized.
  int32_t RecordKindMap(int32_t t);

  CRVXJobManager* manager = nullptr;  // set by the manager that made the object; no job without it
  LocationStruct locationWork;
  PointStruct typeWork;
  MeasurementStruct measurementWork;
  structJob job;
  int32_t jobResult = 0;  // the result of the last job (enumJob724)
};
