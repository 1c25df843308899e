// Fuzz target: the bearing catalogue file "Database\Bearing.db" of any bytes, held in memory or as a
// stream (the first byte chooses): every line is read, the second bearing is looked up, a line is
// replaced, one appended and one removed, the manufacturer visitors rename and remove through a scan,
// the catalogue steps rename, sort, read and remove by key and by manufacturer in one pass, and the
// first bearings read build their lines again and read back the same. The file lives in the
// in-memory file seam.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "domain/bearings/bearings.h"
#include "domain/bearings/bearingvisitors.h"
#include "domain/bearings/catalogue.h"
#include "tests/memory_fileos.h"

namespace {

// A bearing builds its line and reads back from it as it was.
void RoundTrip(const CPLBearings::CRecordBearing& bearing) {
  CStr line;
  if (bearing.LineBuild(line) != eLineBuilt) return;
  CPLBearings::CRecordBearing back;
  if (back.FieldsSet(line) != eFieldsSet) abort();
  if (strcmp(back.manufacturer.text ? back.manufacturer.text : "",
             bearing.manufacturer.text ? bearing.manufacturer.text : "") != 0) {
    abort();
  }
}

}  // namespace

// The answers of the calls are left unread (cast to void): whatever the input, the calls must end
// without a fault.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A catalogue of some 20 lines: every edit rewrites the file, and a longer one adds no new paths.
  if (size < 1 || size > 1024) return 0;
  static CFileOSMemory files;
  files.Clear();
  files.FileSet(kBearingFileName, data + 1, size - 1);
  const int32_t mode = (data[0] & 1) ? eFileModeReadWrite | eFileModeMemory : eFileModeReadWrite;
  {
    CPLBearings catalogue;
    if (catalogue.FileOpen(kBearingFileName, mode) < 1) return 0;
    CPLBearings::CRecordBearing bearing;
    for (int32_t n = 0; n < 400; ++n) {
      if (catalogue.RecordRead(&bearing, -1) < 1) break;
      if (n < 4) RoundTrip(bearing);
      if (n == 1) {
        const int32_t at = catalogue.PositionGet();
        catalogue.RecordFind(&bearing, 1);
        (void)catalogue.PositionSet(at);
      }
    }
    catalogue.RecordRead(&bearing, 1);
    bearing.manufacturer.TextSet("SKF");
    bearing.type.TextSet("6205");
    catalogue.RecordReplace(&bearing, data[0] >> 1 & 7);
    catalogue.RecordReplace(&bearing, -1);
    catalogue.RecordRemove(data[0] >> 4);
    (void)catalogue.FileClose();
  }
  {
    CPLBearings catalogue;
    CActionReplace rename(&catalogue, "SKF", "FAG");
    catalogue.RecordsScan(&rename);
    CActionRemove remove(&catalogue, "FAG");
    catalogue.RecordsScan(&remove);
  }
  {
    files.FileSet(kBearingFileName, data + 1, size - 1);
    CPLBearings catalogue;
    std::vector<structCatalogueEntry> entries;
    CatalogueEntriesRead(catalogue, &entries);
    const std::vector<std::string> makers = CatalogueManufacturers(entries);
    int32_t line = -1;
    if (!makers.empty()) CatalogueManufacturerRename(catalogue, makers[0].c_str(), "SKF", &line);
    CatalogueSort(catalogue);
    CPLBearings::CRecordBearing key;
    key.manufacturer.TextSet("skf");
    key.type.TextSet(entries.empty() ? "6205" : entries[0].type.c_str());
    CPLBearings::CRecordBearing found;
    CatalogueBearingRead(catalogue, key, &found);
    CatalogueBearingSave(catalogue, key, found, &line);
    CatalogueBearingRemove(catalogue, key);
    if (makers.size() > 1) CatalogueManufacturerRemove(catalogue, makers[1].c_str());
  }
  return 0;
}
