// Fuzz target: a report file of any bytes read back as the report window reads it. The first byte
// chooses the filters and the machine; the rest is the file, held in the in-memory file seam. A
// machine's rows read in one pass must equal its rows read one by one, every row number within the
// count, and counting the machines with rows, section after section, must end.
#include <cstdint>
#include <cstdlib>

#include "domain/files/reportread.h"
#include "tests/memory_fileos.h"

namespace {

bool RowsEqual(const structReportRow& a, const structReportRow& b) {
  auto same = [](double x, double y) { return x == y || (x != x && y != y); };
  return same(a.first, b.first) && same(a.previous, b.previous) && same(a.last, b.last) &&
         same(a.alarm, b.alarm) && same(a.warning, b.warning) && same(a.third, b.third) &&
         a.machine == b.machine && a.point == b.point && a.type == b.type && a.parameter == b.parameter &&
         a.unit == b.unit;
}

}  // namespace

// The answers of the calls are left unread (cast to void): whatever the input, the calls must end
// without a fault.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  static CFileOSMemory files;
  static CRVXMeaReport options;
  files.Clear();
  files.FileSet("r.report", data + 1, size - 1);
  for (uint32_t b = 0; b < 3; ++b) {
    if (data[0] & (1u << b)) {
      options.filters.BitSet(b);
    } else {
      options.filters.BitClear(b);
    }
  }
  const int32_t machine = data[0] >> 4;

  CFile file;
  if (file.FileOpen("r.report", eFileModeRead) < 1) abort();
  CReportMachineRows kept;
  CStr text;
  const int32_t count = ReportRead(&options, file, machine, &text, -1, nullptr, &kept);
  (void)file.FileClose();
  if (count < eReportReadValueShort) abort();
  if (count >= 0 && static_cast<size_t>(count) != kept.rows.size()) abort();
  if (count >= 0 && kept.machineText != (text.text ? text.text : "")) abort();
  for (int32_t r = 0; r < count && r < 16; ++r) {
    CFile again;
    if (again.FileOpen("r.report", eFileModeRead) < 1) abort();
    structReportRow row;
    if (ReportRead(&options, again, machine, nullptr, r, &row) != r + 1) abort();
    if (!RowsEqual(row, kept.rows[static_cast<size_t>(r)])) abort();
  }

  // Section after section from one open file: each read moves on, so the walk ends.
  CFile walk;
  if (walk.FileOpen("r.report", eFileModeRead) < 1) abort();
  int32_t sections = 0;
  for (;;) {
    const int32_t rows = ReportRead(&options, walk, 0, nullptr, -1, nullptr);
    if (rows < 0) break;
    if (++sections > static_cast<int32_t>(size)) abort();
  }
  return 0;
}
