/*
 * Reads the text report back as table rows, one per type and value kind that passes the filters,
 * machine by machine. ReportRead does the parsing: it walks the lines from the file's current
 * position, gathers the measurements of a type in structReadState, and turns them into rows when
 * the next type, point or machine, or the end of the file, closes that group. ReportMachineFind
 * repeats it section by section to count or locate machines, ReportMachineRead keeps a whole
 * machine's rows together with the section starts it passed, and ReportRowRead answers from those
 * kept rows when they still fit, else from the file.
 */
#include "domain/files/reportread.h"

#include <cmath>
#include <cstring>

#include "domain/files/backup.h"
#include "foundation/base/number.h"
#include "foundation/texts/texttable.h"

namespace {

constexpr int32_t kTextDate = 599;
// Limit j of kind v is field 2 + 3 v + j, so the last one (v = 4, j = 2) is field 16 and has 16
// TABs before it.
constexpr int32_t kTypeTabs = 16;
// The value of kind v is field 4 + 4 v, so the last one is field 20.
constexpr int32_t kValueTabs = 20;
constexpr int32_t kMaxFields = 24;  // the fields looked at: a "MEAVALUE" line's 21 and a few more
// A level nearer to zero than this is not compared, so a limit written as 0.000000 makes its kind
// present but is never counted as reached.
constexpr double kLevelSmallest = 1e-300;

enum enumKey : int32_t { eKeyNone, eKeyMachine, eKeyPoint, eKeyType, eKeyValue };

// The whole first field must match: a longer or shorter word that merely begins like a key gives
// eKeyNone, and ReportRead skips the line.
enumKey KeyOf(const char* line, size_t length) {
  static const struct {
    const char* text;
    enumKey key;
  } kKeys[] = {
      {"MACHINE", eKeyMachine}, {"POINT", eKeyPoint}, {"MEATYPE", eKeyType}, {"MEAVALUE", eKeyValue}};
  if (length == 0) return eKeyNone;
  for (const auto& k : kKeys) {
    if (strlen(k.text) == length && memcmp(k.text, line, length) == 0) return k.key;
  }
  return eKeyNone;
}

// The fields of one line held in its own buffer: offsets and lengths, never past the line's NUL.
struct structFields {
  int32_t count = 0;  // fields found (at most kMaxFields)
  int32_t tabs = 0;   // TABs in the whole line
  int32_t offset[kMaxFields] = {};
  int32_t length[kMaxFields] = {};

  // Two adjacent TABs give a field of length 0, which keeps the numbering of the later fields
  // fixed. Fields past kMaxFields are dropped but their TABs are still counted. The counters are
  // not reset here, so each line needs a fresh object.
  void Split(const char* line) {
    int32_t start = 0;
    for (int32_t i = 0;; ++i) {
      const char c = line[i];
      if (c != '\t' && c != 0) continue;
      if (count < kMaxFields) {
        offset[count] = start;
        length[count] = i - start;
        ++count;
      }
      if (c == 0) break;
      ++tabs;
      start = i + 1;
    }
  }
  bool Empty(int32_t n) const { return n >= count || length[n] == 0; }
  std::string Text(const char* line, int32_t n) const {
    return n < count ? std::string(line + offset[n], static_cast<size_t>(length[n])) : std::string();
  }
  double Number(const char* line, int32_t n) const {
    // The end passed is the index of the last character; testing for an empty field first avoids
    // an end that lies before the start.
    return Empty(n) ? 0.0 : TextToDouble(line, offset[n], offset[n] + length[n] - 1);
  }
};

// The state of one read: the open group's levels, exceedances and values per value kind.
struct structReadState {
  bool nonEmpty = false, warnings = false, alarms = false;
  double levels[kReportKinds][3] = {};
  int32_t exceedances[kReportKinds][3] = {};  // -1: no such level
  double first[kReportKinds] = {}, previous[kReportKinds] = {}, last[kReportKinds] = {};
  bool seen[kReportKinds] = {};
  std::string parameter[kReportKinds], unit[kReportKinds];
  // 0 means an open type without measurements yet, which differs from -1: only the open type can
  // still produce rows.
  int32_t group = -1;      // -1 none open; else the measurements read into it
  // Doubles as the number given to the next row, and as the result when the machine was never
  // reached (-1).
  int32_t rows = -1;       // rows counted in the wanted machine; -1 before it
  int32_t foundCount = 0;  // the wanted row's number + 1 once it was found
  std::string machine, point, type;

  bool Present(int32_t v) const {
    return exceedances[v][0] >= 0 || exceedances[v][1] >= 0 || exceedances[v][2] >= 0;
  }
  // Without "Warnings" and "Alarms" a kind needs only one limit field that is not empty; with
  // either of them a level must have been reached.
  bool RowMade(int32_t v) const {
    if (!warnings && !alarms) return Present(v);
    // A kind that reached its alarm level has its warning count held at 0 (MeasurementAdd): with
    // "Warnings" alone it is no row, with "Alarms" beside it one.
    return (alarms && exceedances[v][0] > 0) || (warnings && exceedances[v][1] > 0);
  }
  void RowFill(int32_t v, structReportRow& row) const {
    row.first = first[v];
    row.previous = previous[v];
    row.last = last[v];
    row.alarm = levels[v][0];
    row.warning = levels[v][1];
    row.third = levels[v][2];
    row.machine = machine;
    row.point = point;
    row.type = type;
    row.parameter = parameter[v];
    row.unit = unit[v];
  }
  // Closes the open group, numbering its rows: true when the wanted row was among them.
  bool GroupClose(int32_t wanted, structReportRow* out, CReportMachineRows* all) {
    if (group < 0) return false;
    // With "Non-empty" set, a type without measurement lines makes no rows and uses up no row
    // numbers.
    const bool dropped = group == 0 && nonEmpty;
    group = -1;
    if (dropped) return false;
    bool found = false;
    for (int32_t v = 0; v < kReportKinds; ++v) {
      if (!RowMade(v)) continue;
      const int32_t number = rows++;
      if (all) {
        all->rows.emplace_back();
        RowFill(v, all->rows.back());
      }
      if (number == wanted) {
        if (out) RowFill(v, *out);
        // Stored apart from rows, which goes on counting the later kinds of this group.
        foundCount = number + 1;
        found = true;
      }
    }
    return found;
  }
  void TypeOpen(const char* line, const structFields& f) {
    type = f.Text(line, 1);
    bool any = false;
    for (int32_t v = 0; v < kReportKinds; ++v) {
      for (int32_t j = 0; j < 3; ++j) {
        const int32_t n = 2 + 3 * v + j;
        exceedances[v][j] = f.Empty(n) ? -1 : 0;
        levels[v][j] = f.Number(line, n);
        if (!f.Empty(n)) any = true;
      }
      first[v] = previous[v] = last[v] = 0.0;
      seen[v] = false;
      parameter[v].clear();
      unit[v].clear();
    }
    // A type line without any limit opens no group, so its measurement lines are passed over and
    // it yields no rows.
    group = any ? 0 : -1;
  }
  void MeasurementAdd(const char* line, const structFields& f) {
    for (int32_t v = 0; v < kReportKinds; ++v) {
      const int32_t n = 4 + 4 * v;
      if (f.Empty(n)) continue;
      const double value = f.Number(line, n);
      if (!seen[v]) {
        seen[v] = true;
        // The first value fills all three, so a kind measured once shows the same number as first,
        // previous and last. After 1, 2 and 4 they are 1, 2 and 4.
        first[v] = previous[v] = last[v] = value;
        parameter[v] = f.Text(line, n - 2);
        unit[v] = f.Text(line, n - 1);
      } else {
        previous[v] = last[v];
        last[v] = value;
      }
      for (int32_t j = 0; j < 3; ++j) {
        if (exceedances[v][j] < 0 || std::fabs(levels[v][j]) < kLevelSmallest) continue;
        // A value equal to the level counts as reaching it.
        if (levels[v][j] <= value) ++exceedances[v][j];
      }
      // Reaching the alarm level wipes earlier warnings and keeps later ones from lasting. With
      // alarm 5 and warning 3, the values 4, 6, 4 give warning counts 1, 0, 0 and an alarm count
      // of 1.
      if (exceedances[v][0] > 0 && exceedances[v][1] > 0) exceedances[v][1] = 0;
    }
    ++group;
  }
};

int32_t OptionsFilterTest(const CRVXMeaReport* options, uint32_t bit) {
  return options && options->filters.BitTest(bit) == 1 ? 1 : 0;
}

// The filters that decide the rows, as bits 0 to 2.
uint32_t RowFilters(const CRVXMeaReport* options) {
  uint32_t bits = 0;
  for (uint32_t b : {kReportFilterNonEmpty, kReportFilterWarnings, kReportFilterAlarms}) {
    if (OptionsFilterTest(options, b)) bits |= 1u << b;
  }
  return bits;
}

// Notes where the section of ordinal indexFrom + met begins when it is the next one not yet known.
void StartRecord(CReportMachineRows* all, int32_t met, int32_t start) {
  if (!all || all->indexFrom < 0) return;
  if (static_cast<size_t>(all->indexFrom + met) == all->starts.size()) all->starts.push_back(start);
}

}  // namespace

// Callers take any result below 1 as a failure: 0 for an unknown database, otherwise a blank name
// or what the open returned.
int32_t ReportFileOpen(CRVXMain& root, uint16_t database, CFile& file) {
  CRVXDbMea* db = root.DatabaseGet(database);
  if (!db) return 0;
  CStr name;
  if (!DatabaseFileNameDerive(db->databaseFile.FileNameGet(), eDerivedReport, name))
    return eFileOpenNameBlank;
  return file.FileOpen(name.text, eFileModeRead);
}

// The machine number counts from the current file position, not from the file's start. A wanted
// row gives its number + 1 and ends the read at once; otherwise the result is the number of rows
// in the section. A result above row therefore means the row was found: in a section of 3 rows,
// row 1 gives 2 and row 5 gives 3.
int32_t ReportRead(const CRVXMeaReport* options, CFile& file, int32_t machine, CStr* machineText, int32_t row,
                   structReportRow* out, CReportMachineRows* all) {
  if (row >= 0 && out) out->RowClear();
  if (file.PositionGet() < 0) return eReportReadNotOpen;
  structReadState state;
  state.nonEmpty = OptionsFilterTest(options, kReportFilterNonEmpty) == 1;
  state.warnings = OptionsFilterTest(options, kReportFilterWarnings) == 1;
  state.alarms = OptionsFilterTest(options, kReportFilterAlarms) == 1;
  structReportRow* wantedOut = row >= 0 ? out : nullptr;
  const int32_t wanted = row >= 0 ? row : -1;
  int32_t met = 0;
  char line[kReportLineSize];
  for (;;) {
    // Taken before the line is read, so that the file can be set back to a "MACHINE" line that
    // ends the section.
    const int32_t start = file.PositionGet();
    const int32_t n = file.LineRead(line, kReportLineSize, nullptr);
    if (n == 0) break;
    if (n < 0 || start < 0) return eReportReadLineFailed;
    line[kReportLineSize - 1] = 0;
    if (line[0] == 0) continue;
    const size_t keyLength = strcspn(line, "\t");
    const enumKey key = KeyOf(line, keyLength);
    if (key == eKeyNone) continue;
    const char* rest = line[keyLength] == '\t' ? line + keyLength + 1 : "";
    if (key == eKeyMachine) {
      if (state.rows >= 0) {
        // The next machine ends the section; a further read starts at its line.
        if (state.GroupClose(wanted, wantedOut, all)) return state.foundCount;
        // Leaving the file at this line lets ReportMachineFind call again with machine 0 and get
        // the following section.
        if (file.PositionSet(start) < 0) return eReportReadLineFailed;
        StartRecord(all, met, start);
        return state.rows;
      }
      StartRecord(all, met, start);
      if (met++ == machine) {
        state.rows = 0;
        state.machine = rest;
        if (machineText) machineText->TextSet(rest);
        // Set as soon as the section begins, so the caller has the machine's name even if the
        // wanted row does not exist.
        if (wantedOut) wantedOut->machine = rest;
        if (all) {
          all->machineText = rest;
          all->rows.clear();
        }
      }
      continue;
    }
    // Lines of other sections are skipped before their TABs are checked, so a short line there
    // does not fail this read.
    if (state.rows < 0) continue;
    if (key == eKeyPoint) {
      if (state.GroupClose(wanted, wantedOut, all)) return state.foundCount;
      state.point = rest;
      continue;
    }
    structFields fields;
    fields.Split(line);
    if (key == eKeyType) {
      if (fields.tabs < kTypeTabs) return eReportReadTypeShort;
      if (state.GroupClose(wanted, wantedOut, all)) return state.foundCount;
      state.TypeOpen(line, fields);
      continue;
    }
    if (fields.tabs < kValueTabs) return eReportReadValueShort;
    if (state.group >= 0) state.MeasurementAdd(line, fields);
  }
  if (state.GroupClose(wanted, wantedOut, all)) return state.foundCount;
  return state.rows;
}

// Without an index, or with a negative one, the machines are counted. Otherwise the index picks
// one: with "Non-empty" set it numbers only machines that have rows, is replaced by the ordinal in
// the file, and the result is that machine's row count. Without the filter it stays as it is and
// the result is index + 1, or 0 when there are fewer machines.
int32_t ReportMachineFind(CRVXMain& root, const CRVXMeaReport* options, uint16_t database, int32_t* index) {
  CFile file;
  if (ReportFileOpen(root, database, file) < 1) return eReportFindNoFile;
  const int32_t wanted = index && *index >= 0 ? *index : -1;
  int32_t result = 0;
  if (OptionsFilterTest(options, kReportFilterNonEmpty)) {
    int32_t withRows = 0;
    result = eReportFindNone;
    for (int32_t ordinal = 0;; ++ordinal) {
      // Each call consumes one section and stops at the next, so ordinal follows the sections in
      // the file.
      const int32_t rows = ReportRead(options, file, 0, nullptr, -1, nullptr);
      if (rows < 0) {
        // The end of the file (no machine found) or a failed read.
        const bool end = rows == eReportReadNotOpen && file.FileEndIs() == 1;
        if (wanted < 0 && end) result = withRows;
        break;
      }
      if (rows == 0) continue;
      // If three machines have 0, 4 and 2 rows, index 1 skips the first, passes the second and
      // becomes 2, with result 2.
      if (withRows++ == wanted) {
        *index = ordinal;
        result = rows;
        break;
      }
    }
  } else {
    char line[kReportLineSize];
    int32_t machines = 0;
    for (;;) {
      const int32_t n = file.LineRead(line, kReportLineSize, nullptr);
      if (n == 0) break;
      if (n < 0) {
        machines = eReportFindLineFailed;
        break;
      }
      line[kReportLineSize - 1] = 0;
      if (KeyOf(line, strcspn(line, "\t")) != eKeyMachine) continue;
      if (machines++ == wanted) break;
    }
    result = machines;
    // The loop leaves machines at wanted + 1 only when it broke off at the wanted line; a failed
    // read keeps its negative result.
    if (wanted >= 0 && machines >= 0) result = machines == wanted + 1 ? machines : 0;
  }
  (void)file.FileClose();  // only read
  return result;
}

int32_t ReportMachineRead(CRVXMain& root, const CRVXMeaReport* options, int32_t machine, CStr* machineText,
                          CReportMachineRows* rows) {
  if (rows) rows->Clear();
  CFile file;
  if (!options || ReportFileOpen(root, options->nodeKey.database, file) < 1) return -2;
  int32_t ordinal = machine;
  if (rows) {
    // The section starts known for this report: the read begins at the nearest one.
    const int32_t length = file.FileLength();
    // Positions hold only for the file they were taken from, so another database, length or report
    // time drops them all.
    if (rows->database != options->nodeKey.database || rows->fileLength != length ||
        memcmp(&rows->date, &options->date, sizeof(CDate)) != 0 ||
        memcmp(&rows->time, &options->time, sizeof(CTime)) != 0) {
      rows->starts.clear();
      rows->database = options->nodeKey.database;
      rows->fileLength = length;
      rows->date = options->date;
      rows->time = options->time;
    }
    const int32_t known = static_cast<int32_t>(rows->starts.size());
    rows->indexFrom = 0;
    if (machine >= 0 && known > 0) {
      // For a machine past the known starts the read begins at the last known one: with 4 starts
      // and machine 6, from is 3 and ordinal 3.
      const int32_t from = machine < known ? machine : known - 1;
      // A section start must still hold a "MACHINE" line; else the file is read from its start.
      char line[kReportLineSize];
      const int32_t at = rows->starts[static_cast<size_t>(from)];
      if (file.PositionSet(at) >= 0 && file.LineRead(line, kReportLineSize, nullptr) > 0 &&
          KeyOf(line, strcspn(line, "\t")) == eKeyMachine && file.PositionSet(at) >= 0) {
        rows->indexFrom = from;
        ordinal = machine - from;
      } else {
        rows->starts.clear();
        if (file.PositionSet(0) < 0) return -2;
      }
    }
  }
  const int32_t result = ReportRead(options, file, ordinal, machineText, -1, nullptr, rows);
  (void)file.FileClose();  // only read
  if (rows) {
    // Ends the noting of starts, which StartRecord does only while indexFrom is 0 or more.
    rows->indexFrom = -1;
    if (result >= 0) {
      // The number within the file is kept, not the shortened ordinal, since ReportRowRead
      // compares it with the machine asked for.
      rows->machine = machine;
      rows->filters = RowFilters(options);
    } else {
      rows->Clear();
      // After a failed read, or a machine that was not reached, the next call starts again from
      // the beginning of the file.
      rows->starts.clear();
    }
  }
  return result;
}

int32_t ReportRowRead(CRVXMain& root, const CRVXMeaReport* options, int32_t machine, int32_t row,
                      structReportRow* out, const CReportMachineRows* rows) {
  if (out) out->RowClear();
  // The kept rows were chosen and numbered under certain filters, so a change of filter sends the
  // request back to the file.
  if (options && rows && rows->machine >= 0 && rows->machine == machine &&
      rows->database == options->nodeKey.database && rows->filters == RowFilters(options)) {
    const structReportRow* kept = rows->RowGet(row);
    if (kept && out) *out = *kept;
    const int32_t count = static_cast<int32_t>(rows->rows.size());
    // The same result as ReportRead gives: number + 1 for a row that exists, else the number of
    // rows.
    return kept ? row + 1 : count;
  }
  CFile file;
  if (!options || ReportFileOpen(root, options->nodeKey.database, file) < 1) return -1;
  const int32_t result = ReportRead(options, file, machine, nullptr, row, out);
  (void)file.FileClose();  // only read
  return result;
}

// Without options the text ends after the caption and the colon.
void ReportDateTextAppend(const CRVXMeaReport* options, CStr& text) {
  text.TextAppend(CLocalityRVX::TextGetUnchecked(kTextDate), 64);
  text.TextAppend(" : ", 64);
  if (!options) return;
  ReportDateAppend(options->date, text);
  text.TextAppend(" ", 64);
  CTimeText timeText;
  timeText.time = options->time;
  text.TextAppend(timeText.TextGet(), 64);
}
