// Fuzz target: a measurement database file of any bytes is opened as the measurement tree opens it
// (check, and repair answering yes to every question), every record is read as its kind, and the
// open's promise is held: a file the open refuses is left byte for byte (a "-fail" copy equals it), a
// file it opens opens a second time with nothing reported but the check and nothing changed; in a file
// it opens every record stands below a root (the header record or a property record), chain 0 holds
// the property records and nothing else holds one; a record the repair put in another chain stands
// where the tree allows it (a measurement below a measurement type, a type below a Point, a Point
// below a Machine), or below a root when its tree has no such place. A broken promise aborts. The
// files live in the in-memory file seam.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "domain/database/measdb.h"
#include "domain/database/measdbfile_testutil.h"
#include "tests/memory_fileos.h"

namespace {

const char kName[] = "fuzz.db";
const char kFail[] = "fuzz.db-fail";

class CYes : public CRVXDbMea::CActionOpen {
 public:
  std::vector<int32_t> events;
  int32_t Event(int32_t code) override {
    if (code != CRVXDbMea::eEventChainsProgress) events.push_back(code);
    return 1;
  }
};

// Reads every record of the open database through the readers of its kind.
void RecordsRead(CRVXDbMea& db) {
  CRecord::structChainScan scan;
  if (db.ChainScanBegin(-1, &scan, nullptr) < 1) return;
  CRVXDbMea::LocationStruct location;
  CRVXDbMea::PointStruct point;
  CRVXDbMea::MeasurementStruct measurement;
  CStr path;
  while (db.ChainScanNextRecord(&scan) > 0) {
    const int32_t own = db.location.ownChainId;
    (void)db.LocationRead(location);
    (void)db.PointRead(point);
    (void)db.MeasurementRead(measurement);
    db.LocationPathText(own, path);
  }
  RecordReadBufferRelease(&scan);
}

int32_t Open(std::vector<int32_t>* events, bool read) {
  CYes sink;
  int32_t result = 0;
  {
    CRVXDbMea db(kName);
    db.ActionOpenSet(&sink);
    result = db.DatabaseOpenCheck();
    db.ActionOpenSet(nullptr);
    if (result > 0 && read) RecordsRead(db);
  }
  *events = sink.events;
  return result;
}

using namespace measdbtest;

// Whether the tree allows the record at offset i below the record at offset parent: a measurement
// below a measurement type, a type below a Point (or a location without a level), a Point below a
// Machine (or a location without a level); below a root anything (where its tree has no place for it).
bool PlaceAllowed(const Bytes& b, size_t i, size_t parent) {
  const uint32_t kind = U32Get(b, i + kKind);
  const uint32_t parentKind = U32Get(b, parent + kKind);
  auto level = [&](size_t at) { return CRVXTreeRecords::LocationStruct::LevelFromFlags(BytesU16Get(b.data() + at + kApp)); };
  if (parentKind == eDataDatabase) return true;
  if (kind == eDataMeasurement) return parentKind == eDataPoint;
  if (kind == eDataPoint) return parentKind == eDataLocation && (level(parent) == eLevelPoint || level(parent) == eLevelNone);
  if (kind == eDataLocation && level(i) == eLevelPoint) {
    return parentKind == eDataLocation && (level(parent) == eLevelMachine || level(parent) == eLevelNone);
  }
  return true;
}

// The tree promises of an opened file (input: the bytes before the open; repaired: the open repaired).
bool TreesHold(const Bytes& input, const Bytes& after, bool repaired) {
  const std::vector<structRec> recs = Records(after);
  const std::vector<structPlace> places = Places(after);
  for (size_t i = 0; i < recs.size(); ++i) {
    const bool chain0 = U32Get(after, recs[i].offset + kChain) == 0;
    const bool kind0 = U32Get(after, recs[i].offset + kKind) == 0;
    if (chain0 != kind0 || places[i].root < 0) return false;
  }
  if (!repaired) return true;
  // The records of an input whose records all check, matched to those of the result by their data in
  // file order (the repair changes headers only; removed records leave at the close).
  const std::vector<structRec> in = Records(input);
  size_t whole = 0;
  for (const structRec& r : in) whole += r.length;
  if (whole != input.size()) return true;
  size_t j = 0;
  for (size_t i = 0; i < recs.size(); ++i) {
    const Bytes data = DataOf(after, recs[i]);
    while (j < in.size() && DataOf(input, in[j]) != data) ++j;
    if (j >= in.size()) break;
    const bool moved = U32Get(after, recs[i].offset + kChain) != U32Get(input, in[j].offset + kChain);
    ++j;
    if (!moved || places[i].parent < 0) continue;
    if (!PlaceAllowed(after, recs[i].offset, recs[static_cast<size_t>(places[i].parent)].offset)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The answers are dropped: the target looks for reads past the input, not for what it reads.
  if (size > 1 << 16) return 0;
  static CFileOSMemory files;
  files.Clear();
  files.FileSet(kName, data, size);
  const std::vector<uint8_t> input(data, data + size);
  std::vector<int32_t> events;
  const int32_t result = Open(&events, true);
  std::vector<uint8_t> after;
  std::vector<uint8_t> copy;
  if (!files.FileGet(kName, &after)) abort();
  if (files.FileGet(kFail, &copy) && copy != input) abort();
  if (result < 1) {
    if (after != input) abort();  // refused, yet changed
    return 0;
  }
  const bool repaired = std::find(events.begin(), events.end(), CRVXDbMea::eEventFixAsk) != events.end();
  if (!TreesHold(input, after, repaired)) abort();  // a record in the wrong place
  std::vector<int32_t> second;
  if (Open(&second, false) < 1) abort();
  if (second != std::vector<int32_t>{CRVXDbMea::eEventCheckBegin}) abort();  // the open did not mend it all
  std::vector<uint8_t> again;
  files.FileGet(kName, &again);
  if (again != after) abort();  // the second open wrote
  return 0;
}
