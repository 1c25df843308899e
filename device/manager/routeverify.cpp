// The duplicate-name check of a route: machines anywhere below the route location, and points of one
// machine, may not share a name (letter case ignored), since the collector finds them by name. The check
// walks the route database's memory image and changes nothing.
#include <algorithm>
#include <cstring>

#include "device/job/transferjob.h"
#include "device/manager/communication.h"
#include "domain/dataroot/dataroot.h"
#include "foundation/base/text.h"

namespace {

using CRouteVerify = CRVXCommunication::CRouteVerify;

// The name of the current record of a scan: the location name inside its data, when the record is at
// least a header long, carries the magic, holds a location with a level and ends its name inside
// itself; else null.
const char* ScanNameGet(const CRecord::CScan& scan) {
  if (!scan.buffer || !scan.buffer->data || scan.offset < 0 || scan.length < kRecordOverhead) return nullptr;
  const uint8_t* record = scan.buffer->data + scan.offset;
  if (scan.offset + static_cast<int64_t>(scan.length) > scan.buffer->used) return nullptr;
  if (!CRecord::RecordMagicCheck(record, scan.length)) return nullptr;
  using L = CRecordLocation;
  const uint8_t* header = record + 4;
  if (L::FieldGet(header, L::kOffDataKind) != eDataLocation) return nullptr;
  if ((L::Field16Get(header, L::kOffAppBits) & kUserBitsLevel) == 0) return nullptr;
  const uint8_t* name = record + kRecordOverhead;
  if (!std::memchr(name, 0, static_cast<size_t>(scan.length - kRecordOverhead))) return nullptr;
  return reinterpret_cast<const char*>(name);
}

// Case-insensitive order of two names as the C library's C locale has it: ASCII letters folded, then
// byte order.
int FoldCase(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

int32_t NameOrder(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const int ca = FoldCase(static_cast<unsigned char>(*a));
    const int cb = FoldCase(static_cast<unsigned char>(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (!ca) return 0;
  }
}

// The path of the location that holds the name (the names of its parents, outermost first).
void HolderPathAppend(CBuffer* image, const char* name, CStr& out) {
  const uint8_t* record = CRVXDbMea::LocationRecordFromData(reinterpret_cast<const uint8_t*>(name), image);
  if (!record) return;
  using L = CRecordLocation;
  // The parent: the record that owns the holder's chain.
  CRecord::CRecordScan parent;
  parent.value = L::FieldGet(record + 4, L::kOffChainId);
  parent.selector = eSelectOwnChainId;
  // A damaged record behind the parent does not matter: the hit is what is looked for.
  (void)CRecord::CScan::BufferScan(&parent, image);
  if (!parent.hit) return;
  CStr path;
  if (!CRVXDbMea::LocationStruct::ParentPathFrom(image, L::FieldGet(parent.hit + 4, L::kOffRecordId), path)) {
    return;
  }
  out.TextAppend(path.text, 128);
}

// Sorts the names and counts the equal neighbours, reporting the first pair to the machine scan.
template <class TScan>
int32_t NamesCheck(TScan& scan, CRouteVerify::CMachineScan& reporter) {
  if (scan.names.size() < 2) return 1;
  scan.equal = 0;
  std::stable_sort(scan.names.begin(), scan.names.end(),
                   [](const char* a, const char* b) { return NameOrder(a, b) < 0; });
  for (size_t i = 1; i < scan.names.size(); ++i) {
    if (NameOrder(scan.names[i - 1], scan.names[i]) != 0) continue;
    reporter.ReportPair(scan.names[i - 1], scan.names[i]);
    ++scan.equal;
  }
  return scan.equal == 0 ? 1 : 0;
}

}  // namespace

// --- Points ---

CRouteVerify::CPointScan::CPointScan(CRVXDbRoute* routeHandle, CMachineScan* machines)
    : route(routeHandle), owner(machines) {}

void CRouteVerify::CPointScan::Clear() {
  names.clear();
  collected = 0;
  equal = 0;
}

int32_t CRouteVerify::CPointScan::Visit() {
  if (!(location.appBits & kUserBitPoint)) return 1;
  const char* name = ScanNameGet(*this);
  if (!name) return 0;
  names.push_back(name);
  ++collected;
  return 1;
}

int32_t CRouteVerify::CPointScan::DuplicatesFind() {
  return NamesCheck(*this, *owner);
}

int32_t CRouteVerify::CPointScan::NameCompare(CPointScan*, const char* a, const char* b) {
  return NameOrder(a, b);
}

// --- Machines ---

CRouteVerify::CMachineScan::CMachineScan(CRVXDbRoute* routeHandle, CAction* callback)
    : route(routeHandle), points(routeHandle, this), action(callback) {
  if (action) action->scan = this;
}

int32_t CRouteVerify::CMachineScan::Visit() {
  // Groups and points are passed over; the walk still descends into their chains.
  if (!(location.appBits & kUserBitMachine)) return 1;
  const char* name = ScanNameGet(*this);
  if (!name) return 0;
  names.push_back(name);
  points.Clear();
  if (points.ScanChain(location.ownChainId, 0, buffer, &points) < 0) return 0;
  // The first machine with two points of one name ends the walk.
  if (points.DuplicatesFind() == 0) return 0;
  ++collected;
  return 1;
}

int32_t CRouteVerify::CMachineScan::DuplicatesFind() {
  return NamesCheck(*this, *this);
}

int32_t CRouteVerify::CMachineScan::NameCompare(CMachineScan*, const char* a, const char* b) {
  return NameOrder(a, b);
}

void CRouteVerify::CMachineScan::ReportPair(const char* a, const char* b) {
  if (!report.TextIsBlank()) return;
  CStr text(128);
  HolderPathAppend(buffer, a, text);
  text.TextAppend("\x01\x01", 128);
  HolderPathAppend(buffer, b, text);
  report.TextSet(text.text);
}

// --- The manager's entries ---

int32_t CRVXCommunication::RouteVerifySelected(CRouteVerify::CAction* action) {
  structNodeKey key;
  CRecordLocation location;
  if (NodeLocationGet(eTreeRoutes, &key, &location) < 1) return 0;
  CRVXDbRoute* route = root->RouteDbGet(key.database);
  if (!route) return 0;
  return RouteVerify(route, key.recordId, action);
}

int32_t CRVXCommunication::RouteVerify(CRVXDbRoute* route, int32_t recordId, CRouteVerify::CAction* action) {
  if (!route || !root || recordId < 0) return 0;
  CRVXDbMea* database = route->DatabaseGet(root->databases);
  if (!database || !database->file || !database->file->MemoryImageIs()) return 0;
  // The walk only reads.
  CBuffer* image = database->file->MemoryImageEdit();
  if (!image || database->RecordReadFound(recordId, eSelectRecordId) < 1) return 0;
  // A location, or the database node: then the routes of every group are checked together.
  if (database->location.recordId != recordId ||
      (database->location.dataKind != eDataLocation && database->location.dataKind != eDataDatabase)) {
    return 0;
  }
  CRouteVerify::CMachineScan machines(route, action);
  if (machines.ScanChain(database->location.ownChainId, 1, image, &machines) < 0) return 0;
  if (machines.report.TextIsBlank()) machines.DuplicatesFind();
  if (machines.report.TextIsBlank()) return 1;
  if (action) action->DuplicatesReport();
  return 0;
}
