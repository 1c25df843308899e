// What the communication manager asks of a collector family's transfer object (CRVXCommD724,
// CRVXCommD2860, CRVXCommD613), one call for each kind of transfer; each family answers with its own
// jobs. The manager picks the object of the attached family and calls through this interface only.
//
// Ownership: the transfer objects are the manager's; the request's pointers are read during the call
// only (the jobs copy what they keep).
#pragma once

#include <cstdint>

#include "device/job/transferhost.h"
#include "foundation/db/record.h"

class CRVXDeviceProtocol;

// Options of a measurement request (CRVXCommunication::MeaExecute).
constexpr int32_t kMeaOptionRead = 0;
constexpr int32_t kMeaOptionBalancing = 1;
// Directions of a route transfer (CRVXCommunication::RouteExecute).
constexpr int32_t kRouteWrite = 0;
constexpr int32_t kRouteRead = 1;

// A measurement read as the manager hands it on.
struct structMeaRequest {
  const structNodeKey* key = nullptr;         // the measurement tree's node; null for a read into a file
  const CRecordLocation* location = nullptr;  // the node's record
  int32_t readMode = 0;                       // enumReadMode (0..2: the collector is read)
  const char* path = nullptr;                 // the transfer buffer or the export file
  int32_t option = 0;                         // kMeaOptionRead or kMeaOptionBalancing
};

// What a family's transfers can do beyond reading into a database (TransferCapabilities).
constexpr uint32_t kTransferToFile = 0x1;     // reads the collector into a file (read mode 2)
constexpr uint32_t kTransferBalancing = 0x2;  // sends a balancing result (kMeaOptionBalancing)
constexpr uint32_t kTransferRoutes = 0x4;     // reads and writes routes

class CRVXTransferDevice {
 public:
  virtual ~CRVXTransferDevice() = default;
  // The kTransfer... bits of the family.
  virtual uint32_t TransferCapabilities() const = 0;
  // Starts the measurement read or the balancing send of the request: an enumJobStart result.
  [[nodiscard]] virtual int32_t TransferMeaStart(const structMeaRequest& request) = 0;
  // Starts the route read (kRouteRead) or write (kRouteWrite) of the location: an enumJobStart result;
  // eJobNotStarted for a family without routes.
  [[nodiscard]] virtual int32_t TransferRouteStart(const CRecordLocation* location, const structNodeKey* key,
                                                   int32_t direction) = 0;
  // The object's protocol side: the packets of its last exchange.
  virtual CRVXDeviceProtocol& TransferProtocolGet() = 0;
};
