// Fuzz target: a measurement database file of any bytes is opened as the measurement tree opens it
// (check, and repair answering yes to every question), every record is read as its kind, and the
// open's promise is held: a file the open refuses is left byte for byte (a "-fail" copy equals it), a
// file it opens opens a second time with nothing reported but the check and nothing changed. A broken
// promise aborts. The files live in the in-memory file seam.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "domain/database/measdb.h"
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
    db.LocationRead(location);
    db.PointRead(point);
    db.MeasurementRead(measurement);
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
  std::vector<int32_t> second;
  if (Open(&second, false) < 1) abort();
  if (second != std::vector<int32_t>{CRVXDbMea::eEventCheckBegin}) abort();  // the open did not mend it all
  std::vector<uint8_t> again;
  files.FileGet(kName, &again);
  if (again != after) abort();  // the second open wrote
  return 0;
}
