/*
 * Carries out the commands of a tool for measurement databases: check, repair, tree and export.
 * DbToolRun wraps CommandRun, which picks the command and hands it the file name. Before opening,
 * a command looks whether the file holds data; then a COpenSink answers the questions of the open
 * and records its events, and only repair lets it mend or convert. Tree and export open the file
 * through a CToolRoot, read the nodes into one flat list with CTreeWalk and work from that list.
 * Findings go to the output stream, usage errors to the error stream, and the return value is the
 * exit code.
 */
#include "domain/cli/dbtool.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "domain/database/measdb.h"
#include "domain/database/meatypes.h"
#include "domain/dataroot/dataroot.h"
#include "domain/export/measexport.h"
#include "domain/series/measseries.h"
#include "foundation/base/file.h"
#include "foundation/base/str.h"
#include "foundation/base/text.h"

const char kDbToolUsage[] =
    "usage: tessra-db check FILE | repair FILE | tree FILE [--json] | export FILE --node "
    "\"GROUP/MACHINE/POINT/TYPE\" --format uff58|csv [--from YYYY-MM-DD] [--to YYYY-MM-DD] OUT";

namespace {

std::string Utf8(const char* text) {
  CStr out(64);
  if (!TextUtf8Append(text, out) || !out.text) return std::string();
  return out.text;
}

// A text of the command line: kept when it is UTF-8 already (as on Linux), else taken as the program's
// code page (a Windows command line).
bool Utf8Valid(const char* text) {
  // Only the shape of the sequences is checked: each lead byte must be followed by its number of
  // continuation bytes. A null text counts as empty, hence as valid. For a code page byte 0xE9
  // before "x", two continuation bytes are due and "x" is none, so ArgumentUtf8 converts the text.
  for (const uint8_t* p = reinterpret_cast<const uint8_t*>(text ? text : ""); *p;) {
    const int32_t n = *p < 0x80             ? 0
                      : (*p & 0xE0) == 0xC0 ? 1
                      : (*p & 0xF0) == 0xE0 ? 2
                      : (*p & 0xF8) == 0xF0 ? 3
                                            : -1;
    if (n < 0) return false;
    ++p;
    for (int32_t k = 0; k < n; ++k, ++p) {
      // The closing zero is no continuation byte either, so a sequence cut off at the end stops
      // here and nothing past the end is read.
      if ((*p & 0xC0) != 0x80) return false;
    }
  }
  return true;
}
std::string ArgumentUtf8(const char* text) {
  return Utf8Valid(text) ? std::string(text ? text : "") : Utf8(text);
}

// A line of out: the file's name (in UTF-8), ": " and the formatted text.
void Say(FILE* out, const char* name, const char* format, ...) KD_PRINTF_FORMAT(3, 4);
void Say(FILE* out, const char* name, const char* format, ...) {
  // Formatted text beyond 1023 bytes is cut off; the name is printed separately and does not count
  // towards that.
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::fprintf(out, "%s: %s\n", ArgumentUtf8(name).c_str(), text);
}

std::string JsonText(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const uint8_t u = static_cast<uint8_t>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", u);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// --- Opening ---

// What the open of a database reported.
class COpenSink : public CRVXDbMea::CActionOpen {
 public:
  explicit COpenSink(bool repair) : m_repair(repair) {}
  // The return value answers the open: 0 refuses the mending or conversion it asks about. Without
  // repair both are refused, so the file is not mended or converted, and the flags tell the caller
  // afterwards why the open failed.
  int32_t Event(int32_t code) override {
    events.push_back(code);
    switch (code) {
      case CRVXDbMea::eEventFixAsk:
        damaged = true;
        if (!m_repair) FindingsCollect();
        return m_repair ? 1 : 0;
      case CRVXDbMea::eEventConversion:
        older = true;
        return m_repair ? 1 : 0;
      case CRVXDbMea::eEventUnreadable:
      case CRVXDbMea::eEventWrongFormat:
        unreadable = true;
        return 1;
      default:
        return 1;
    }
  }
  bool Happened(int32_t code) const {
    for (const int32_t e : events) {
      if (e == code) return true;
    }
    return false;
  }

  std::vector<int32_t> events;
  std::vector<std::string> findings;
  bool damaged = false, older = false, unreadable = false;

 private:
  bool m_repair;

  // Where the walk over the records stops, as the check found it.
  class CWalk : public CScanRecords {
   public:
    int32_t next = 0;
    int32_t Visit() override {
      // The end of the last record visited is where the next should begin: a record at offset 100
      // with length 40 makes it 140, and the finding names that offset. It stays 0 when no record
      // was visited.
      next = offset + length;
      return 0;
    }
  };
  void FindingsCollect() {
    if (!database) return;
    CWalk walk;
    // A negative result names what stopped the walk. A result of 0 or more is the number of
    // records read, which means that each could be read and the damage must lie in how they are
    // linked.
    const int32_t walked = CScanRecords::ImageScan(&walk, database->file);
    char text[256];
    const char* why = nullptr;
    switch (walked) {
      case kImageBadMagic:
        why = "no record begins here (its mark is missing)";
        break;
      case kImageShort:
        why = "the file ends inside a record";
        break;
      case kImageBadLength:
        why = "a record's length runs past the end of the file or is too short";
        break;
      case kImageLengthsDisagree:
        why = "a record's two lengths disagree";
        break;
      case kImageBadEnd:
        why = "the records do not end where the file ends";
        break;
      default:
        break;
    }
    if (why) {
      std::snprintf(text, sizeof text, "offset %d: %s (%d records read before it)", walk.next, why,
                    walk.count);
      findings.push_back(text);
    } else if (walked >= 0) {
      std::snprintf(text, sizeof text,
                    "the %d records read, but their trees are not sound (a record id carried twice, a record "
                    "no chain reaches, a chain that leads round, or a live record below a removed one)",
                    walked);
      findings.push_back(text);
    } else {
      findings.push_back("the records could not be walked");
    }
  }
};

// The file as the open sees it before it opens: eExitDone when it holds data.
int32_t FileLook(const char* name, FILE* out) {
  // Called before each open, so a file that is absent, empty or unreadable gets the same message
  // from each command, and no database is opened on it.
  const int32_t data = FileDataCheck(name);
  if (data == eFileDataHeld) return eExitDone;
  Say(out, name, "%s", data == eFileDataNone ? "no such file, or it is empty" : "the file cannot be read");
  return eExitUnreadable;
}

void StatsPrint(FILE* out, const char* name, const int32_t* c) {
  Say(out, name, "%d records: %d locations, %d measurement types, %d measurements, %d removed",
      c[CRVXDbMea::eStatAll], c[CRVXDbMea::eStatLocations], c[CRVXDbMea::eStatPoints],
      c[CRVXDbMea::eStatMeasurements], c[CRVXDbMea::eStatRemoved]);
}

// --- check ---

int32_t Check(const char* name, FILE* out) {
  const int32_t look = FileLook(name, out);
  if (look != eExitDone) return look;
  CRVXDbMea db(name);
  COpenSink sink(false);
  db.ActionOpenSet(&sink);
  const int32_t opened = db.DatabaseOpenCheck();
  // The sink is declared after db and so destroyed before it; the pointer is taken back so that db
  // holds none to a dead object.
  db.ActionOpenSet(nullptr);
  if (opened > 0) {
    StatsPrint(out, name, db.StatGet());
    (void)db.DatabaseClose();  // only read
    Say(out, name, "sound");
    return eExitDone;
  }
  if (sink.damaged) {
    for (const std::string& f : sink.findings) Say(out, name, "%s", f.c_str());
    Say(out, name, "damaged (tessra-db repair mends it)");
    return eExitDamaged;
  }
  // The older form counts as sound although its conversion was refused, since check needs nothing
  // more from the file. ReadOpen gives eExitDamaged in the same case, because tree and export need
  // the database open.
  if (sink.older) {
    Say(out, name, "kept in the older form of the database, which the program converts when it opens it");
    Say(out, name, "sound");
    return eExitDone;
  }
  Say(out, name, "%s (%d)",
      sink.Happened(CRVXDbMea::eEventWrongFormat) ? "no measurement database" : "the file cannot be read",
      opened);
  return eExitUnreadable;
}

// --- repair ---

int32_t Repair(const char* name, FILE* out) {
  const int32_t look = FileLook(name, out);
  if (look != eExitDone) return look;
  CStr copy;
  // The name is asked for before the open, because the mending, and the copy with it, happens
  // within DatabaseOpenCheck. Whether the copy was made is judged afterwards by the file being
  // there.
  const bool copyNamed = FailCopyName(name, copy);
  CRVXDbMea db(name);
  COpenSink sink(true);
  db.ActionOpenSet(&sink);
  const int32_t opened = db.DatabaseOpenCheck();
  db.ActionOpenSet(nullptr);
  if (sink.damaged) {
    Say(out, name, "damaged: repaired by the program's repair");
    if (copyNamed && FileExists(copy.text)) Say(out, name, "the damaged file is kept as %s", copy.text);
    if (sink.Happened(CRVXDbMea::eEventFailCopyFailed))
      Say(out, name, "the copy of the damaged file could not be made: nothing was changed");
    if (sink.Happened(CRVXDbMea::eEventRestoreFailed)) Say(out, name, "the records could not be mended");
    if (sink.Happened(CRVXDbMea::eEventIdsFailed)) Say(out, name, "the record ids could not be mended");
    if (sink.Happened(CRVXDbMea::eEventChainsFailed)) Say(out, name, "the trees could not be mended");
    if (sink.Happened(CRVXDbMea::eEventUnrecoverable))
      Say(out, name, "the file is still damaged after the repair");
  }
  if (sink.older && opened > 0) Say(out, name, "converted from the older form of the database");
  if (opened > 0) {
    StatsPrint(out, name, db.StatGet());
    // Unlike in check, the result of the close counts: the mended or converted database is written
    // back here, so after a failure the command must not report success.
    const int32_t closed = db.DatabaseClose();
    if (closed < 1) {
      Say(out, name, "the database could not be written back (%d)", closed);
      return eExitDamaged;
    }
    Say(out, name, "%s", sink.damaged ? "repaired: sound" : "sound: nothing to repair");
    return eExitDone;
  }
  if (sink.unreadable) {
    Say(out, name, "%s (%d)",
        sink.Happened(CRVXDbMea::eEventWrongFormat) ? "no measurement database" : "the file cannot be read",
        opened);
    return eExitUnreadable;
  }
  Say(out, name, "the repair failed (%d)", opened);
  return eExitDamaged;
}

// --- The tree ---

// The data root of the tool: no configuration file is written when it goes.
class CToolRoot : public CRVXMain {
 public:
  // This body runs before the destructor of CRVXMain, which then finds no file name to write to.
  ~CToolRoot() override { (void)configFile.FileNameSet("", 0); }
  CRVXAppInterface* AppGet() override { return nullptr; }
};

// One node of the tree as the walk meets it (depth first, parents before their children).
struct structNode {
  int32_t depth = 0;
  int32_t recordId = -1;
  bool type = false;
  std::string name;  // UTF-8: a location's name, a type's name in paths (with " #n")
  std::string path;  // UTF-8, from the top
  std::string signature, params, typeName;
  int32_t level = 0;
  int32_t code = 0;
  int32_t counters[3] = {};
};

class CTreeWalk : public CRVXDbMea::CVisitRequest {
 public:
  std::vector<structNode> nodes;
  bool failed = false;
  int32_t Visit(CRVXDbMea& db, CRecord::structTreeScan* scan) override {
    const int32_t depth = scan ? scan->depth : 0;
    structNode node;
    node.depth = depth;
    node.recordId = db.location.recordId;
    if (db.location.dataKind == eDataLocation) {
      CRVXDbMea::LocationStruct l;
      if (db.LocationRead(l) < 1) return Fail();
      node.name = Utf8(l.name.text);
      node.signature = Utf8(TextIsBlank(l.signature.text) ? "" : l.signature.text);
      node.level = l.level;
      std::memcpy(node.counters, l.relations, sizeof node.counters);
    } else if (db.location.dataKind == eDataPoint) {
      CRVXDbMea::PointStruct p;
      if (db.PointRead(p) < 1) return Fail();
      CStr text;
      node.type = true;
      node.code = p.typeCode;
      node.name = Utf8(ExportTypeName(p, text));
      node.typeName = Utf8(MeaTypeName(p.typeCode));
      CStr params(128);
      CRVXDbMea::PointStruct::ParamsText(&p, params);
      node.params = Utf8(params.text);
      std::memcpy(node.counters, p.relations, sizeof node.counters);
    } else {
      // Records of other kinds are left out of the list but do not stop the walk.
      return 1;
    }
    // Cutting the stack to the depth leaves just the names of the ancestors, which works because
    // parents are visited first. With "Hall", "Pump" and "Fan" at depths 0, 1 and 1, the third
    // visit shrinks the stack to "Hall", and the path becomes "Hall/Fan".
    m_stack.resize(static_cast<size_t>(depth));
    // The type names met under the current location of each depth: a node drops the lists of the
    // subtree before it and opens one for its own children.
    m_siblings.resize(static_cast<size_t>(depth) + 1);
    if (node.type) {
      std::vector<std::string>& met = m_siblings[static_cast<size_t>(depth)];
      int32_t same = 1;
      // The list met keeps the names without numbers, so the third "X" under one location counts
      // two others and becomes "X #3", while the first stays "X". The number goes into the path
      // too, by which export tells them apart.
      for (const std::string& s : met) same += s == node.name ? 1 : 0;
      met.push_back(node.name);
      if (same > 1) node.name += " #" + std::to_string(same);
    }
    m_siblings.emplace_back();
    node.path.clear();
    for (const std::string& s : m_stack) node.path += s + "/";
    node.path += node.name;
    m_stack.push_back(node.name);
    nodes.push_back(node);
    return 1;
  }

 private:
  std::vector<std::string> m_stack;
  std::vector<std::vector<std::string>> m_siblings;
  int32_t Fail() {
    // Ends the walk with 0 and sets the flag, by which TreeRead recognises the failure without
    // relying on the result of TreeScan alone.
    failed = true;
    return 0;
  }
};

// Opens the database of the root for reading (no repair, no conversion): its index, eExitDone; else the
// exit code with the message written.
int32_t ReadOpen(CToolRoot& root, const char* name, uint16_t* index, FILE* out) {
  const int32_t look = FileLook(name, out);
  if (look != eExitDone) return look;
  if (root.DatabaseAdd(name, -1, index) != eDatabaseAdded) {
    // Listed already by a configuration file: take that entry.
    bool found = false;
    for (uint16_t i = 0; CRVXDbMea* db = root.DatabaseGet(i); ++i) {
      // TextCompare gives nonzero for equal texts, so the first entry with exactly this file name
      // is taken. The loop ends at the first index for which DatabaseGet gives null.
      if (TextCompare(db->databaseFile.FileNameGet(), name, kCompareExact, -1)) {
        *index = i;
        found = true;
        break;
      }
    }
    if (!found) {
      Say(out, name, "the database cannot be taken in");
      return eExitUnreadable;
    }
  }
  CRVXDbMea* db = root.DatabaseGet(*index);
  COpenSink sink(false);
  db->ActionOpenSet(&sink);
  const int32_t opened = db->DatabaseOpenCheck();
  // The database belongs to root and lives on after this function, while the sink does not.
  db->ActionOpenSet(nullptr);
  if (opened > 0) return eExitDone;
  if (sink.damaged) {
    Say(out, name, "damaged (tessra-db check tells more, tessra-db repair mends it)");
    return eExitDamaged;
  }
  if (sink.older) {
    Say(out, name, "kept in the older form of the database: open it in the program or repair it first");
    return eExitDamaged;
  }
  Say(out, name, "%s (%d)",
      sink.Happened(CRVXDbMea::eEventWrongFormat) ? "no measurement database" : "the file cannot be read",
      opened);
  return eExitUnreadable;
}

int32_t TreeRead(CRVXDbMea& db, CTreeWalk& walk, const char* name, FILE* out) {
  // This has to come first: it puts the root record into db.location, whose ownChainId is where
  // the scan below starts.
  if (!db.PropertyRead(0)) {
    Say(out, name, "the measurement tree has no root");
    return eExitDamaged;
  }
  if (db.TreeScan(db.location.ownChainId, -1, &walk, 1) < 0 || walk.failed) {
    Say(out, name, "the tree could not be walked");
    return eExitDamaged;
  }
  return eExitDone;
}

const char* LevelName(int32_t level) {
  switch (level) {
    case eLevelGroup:
      return "group";
    case eLevelMachine:
      return "machine";
    case eLevelPoint:
      return "point";
    default:
      return "location";
  }
}

void TreePrint(const CTreeWalk& walk, FILE* out) {
  for (const structNode& n : walk.nodes) {
    std::string line(static_cast<size_t>(2 * n.depth), ' ');
    line += n.name;
    if (!n.signature.empty()) line += ":" + n.signature;
    if (n.type && !n.params.empty()) line += "  " + n.params;
    // The line is passed as an argument, not as the format, so a percent sign in a name is printed
    // as it is. The three numbers are alarms, warnings and measurements.
    std::fprintf(out, "%s (%d,%d,%d)\n", line.c_str(), n.counters[0], n.counters[1], n.counters[2]);
  }
}

// Turns the flat list into nested objects by comparing depths. The variable open is the number of
// nodes whose children list is still unclosed, and sibling[d] tells whether an object was already
// written in the current list at depth d.
void TreeJsonPrint(const CTreeWalk& walk, const char* name, FILE* out) {
  std::string j = "{\"file\":" + JsonText(ArgumentUtf8(name)) + ",\"nodes\":[";
  std::vector<bool> sibling(1, false);
  int32_t open = 0;
  for (const structNode& n : walk.nodes) {
    // Closes each node that is not an ancestor of this one. For depths 0, 1, 1 nothing is closed
    // before the second node; before the third, open is 2, so one "]}" is written and then a
    // comma.
    for (; open > n.depth; --open) j += "]}";
    sibling.resize(static_cast<size_t>(n.depth) + 2, false);
    if (sibling[static_cast<size_t>(n.depth)]) j += ",";
    sibling[static_cast<size_t>(n.depth)] = true;
    // The node's own children list starts empty, so its first child gets no comma, whatever an
    // earlier sibling left there.
    sibling[static_cast<size_t>(n.depth) + 1] = false;
    j += "{\"name\":" + JsonText(n.name) + ",\"path\":" + JsonText(n.path) +
         ",\"record\":" + std::to_string(n.recordId);
    if (n.type) {
      j += ",\"kind\":\"type\",\"type\":" + JsonText(n.typeName) + ",\"code\":" + std::to_string(n.code) +
           ",\"params\":" + JsonText(n.params);
    } else {
      j += ",\"kind\":" + JsonText(LevelName(n.level)) + ",\"signature\":" + JsonText(n.signature);
    }
    j += ",\"alarms\":" + std::to_string(n.counters[0]) + ",\"warnings\":" + std::to_string(n.counters[1]) +
         ",\"measurements\":" + std::to_string(n.counters[2]) + ",\"children\":[";
    open = n.depth + 1;
  }
  for (; open > 0; --open) j += "]}";
  j += "]}\n";
  std::fputs(j.c_str(), out);
}

int32_t Tree(const char* name, bool json, FILE* out) {
  std::unique_ptr<CToolRoot> root(new (std::nothrow) CToolRoot());
  if (!root) return eExitDamaged;
  uint16_t index = 0;
  const int32_t opened = ReadOpen(*root, name, &index, out);
  if (opened != eExitDone) return opened;
  CTreeWalk walk;
  const int32_t read = TreeRead(*root->DatabaseGet(index), walk, name, out);
  if (read != eExitDone) return read;
  if (json) {
    TreeJsonPrint(walk, name, out);
  } else {
    TreePrint(walk, out);
  }
  return eExitDone;
}

// --- export ---

struct structExportArgs {
  // The pointers refer into the argument list and are not owned; null means not given. The format
  // is 0 until set and -1 for an unknown name.
  const char* file = nullptr;
  const char* node = nullptr;
  const char* out = nullptr;
  int32_t format = 0;
  CDate from, to;
  int32_t fromSet = 0, toSet = 0;
};

// "YYYY-MM-DD": 1 with the date set; 0 for any other text.
int32_t DateParse(const char* text, CDate* date) {
  if (!text || std::strlen(text) != 10 || text[4] != '-' || text[7] != '-') return 0;
  for (int32_t k = 0; k < 10; ++k) {
    if (k != 4 && k != 7 && (text[k] < '0' || text[k] > '9')) return 0;
  }
  // Here atoi stops at the dash, so "2024-03-15" gives 2024, 3 and 15.
  const int32_t y = std::atoi(text), m = std::atoi(text + 5), d = std::atoi(text + 8);
  // Day 31 is let through for every month here; a date such as 31 February is left to DateSet,
  // whose result is returned.
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > 31) return 0;
  return date->DateSet(static_cast<uint16_t>(y), static_cast<uint8_t>(m), static_cast<uint8_t>(d));
}

// The two names stand for one file (their full paths the same, letters compared ignoring case).
bool SameFile(const char* a, const char* b) {
  CStr fa, fb;
  if (PathFullGet(a, fa) < 1 || PathFullGet(b, fb) < 1) return std::strcmp(a, b) == 0;
  return TextCompare(fa.text, fb.text, kCompareIgnoreCase, -1) != 0;
}

int32_t Export(const structExportArgs& a, FILE* out) {
  std::unique_ptr<CToolRoot> root(new (std::nothrow) CToolRoot());
  if (!root) return eExitDamaged;
  uint16_t index = 0;
  const int32_t opened = ReadOpen(*root, a.file, &index, out);
  if (opened != eExitDone) return opened;
  CTreeWalk walk;
  const int32_t read = TreeRead(*root->DatabaseGet(index), walk, a.file, out);
  if (read != eExitDone) return read;
  const std::string wanted = a.node;
  const std::string wantedUtf8 = ArgumentUtf8(a.node);
  const structNode* found = nullptr;
  for (const structNode& n : walk.nodes) {
    if (n.path == wanted || n.path == wantedUtf8) {
      found = &n;
      break;
    }
  }
  // A path that names a location is refused as well, since the series is loaded from the record of
  // a type.
  if (!found || !found->type) {
    Say(out, a.file, "no measurement type \"%s\" (tessra-db tree lists them)", ArgumentUtf8(a.node).c_str());
    return eExitDamaged;
  }
  // The series is given a pointer to root and is declared after it, so it is destroyed first.
  std::unique_ptr<CMeasurements> series(new (std::nothrow) CMeasurements(root.get()));
  if (!series) return eExitDamaged;
  structRecordKey key;
  key.database = index;
  key.kind = 0;
  key.recordId = found->recordId;
  const int32_t loaded = series->Load(&key);
  if (loaded == eLoadEmpty) {
    Say(out, a.file, "\"%s\" holds no measurements: nothing written", ArgumentUtf8(a.node).c_str());
    return eExitDamaged;
  }
  if (loaded < 1) {
    Say(out, a.file, "the measurements of \"%s\" cannot be read (%d)", ArgumentUtf8(a.node).c_str(), loaded);
    return eExitDamaged;
  }
  structExportRequest request;
  request.format = a.format;
  request.fileName = a.out;
  request.from = a.from;
  request.to = a.to;
  request.fromSet = a.fromSet;
  request.toSet = a.toSet;
  const int32_t written = MeasurementsExport(*series, request);
  if (written > 0) {
    Say(out, a.out, "%d measurements of \"%s\" written", written, ArgumentUtf8(a.node).c_str());
    return eExitDone;
  }
  if (written == eExportNothing) {
    Say(out, a.file, "no measurement of \"%s\" in the dates given: nothing written",
        ArgumentUtf8(a.node).c_str());
    return eExitDamaged;
  }
  Say(out, a.out, "the export failed (%d); no file was left", written);
  return eExitDamaged;
}

// The export's arguments: 1; 0 when they are bad.
int32_t ExportArgsParse(int32_t argc, const char* const* argv, structExportArgs& a, const char** bad) {
  a.file = argv[2];
  for (int32_t k = 3; k < argc; ++k) {
    const char* arg = argv[k];
    const bool hasValue = k + 1 < argc;
    // An option given twice fails the test on its own field, and one in last place fails hasValue;
    // both fall through to the last branch and its message.
    if (std::strcmp(arg, "--node") == 0 && hasValue && !a.node) {
      a.node = argv[++k];
    } else if (std::strcmp(arg, "--format") == 0 && hasValue && !a.format) {
      const char* f = argv[++k];
      a.format = std::strcmp(f, "uff58") == 0 ? eExportFormatUFF58
                 : std::strcmp(f, "csv") == 0 ? eExportFormatCSV
                                              : -1;
      if (a.format < 0) {
        *bad = "the format is uff58 or csv";
        return 0;
      }
    } else if (std::strcmp(arg, "--from") == 0 && hasValue && !a.fromSet) {
      if (!DateParse(argv[++k], &a.from)) {
        *bad = "a date is written YYYY-MM-DD";
        return 0;
      }
      a.fromSet = 1;
    } else if (std::strcmp(arg, "--to") == 0 && hasValue && !a.toSet) {
      if (!DateParse(argv[++k], &a.to)) {
        *bad = "a date is written YYYY-MM-DD";
        return 0;
      }
      a.toSet = 1;
    } else if (arg[0] != '-' && !a.out) {
      // A value is consumed with its option by ++k, so only a free word that does not start with
      // "-" gets here, and only the first one.
      a.out = arg;
    } else {
      *bad = "an argument is unknown, given twice or lacks its value";
      return 0;
    }
  }
  // Has to precede the check with SameFile, which is given a.out; up to here that may still be
  // null.
  if (!a.node || !a.format || !a.out || TextIsBlank(ArgumentUtf8(a.node).c_str()) || TextIsBlank(a.out)) {
    *bad = "export needs --node, --format and OUT";
    return 0;
  }
  if (a.fromSet && a.toSet && !DateNotAfter(a.from, a.to)) {
    *bad = "--from lies after --to";
    return 0;
  }
  // Without this check the export would write over the database it is reading.
  if (SameFile(a.file, a.out)) {
    *bad = "OUT is the database itself";
    return 0;
  }
  return 1;
}

int32_t Usage(FILE* err, const char* why) {
  if (why) std::fprintf(err, "tessra-db: %s\n", why);
  std::fprintf(err, "%s\n", kDbToolUsage);
  return eExitUsage;
}

}  // namespace

namespace {

// DbToolRun without its net.
int32_t CommandRun(int32_t argc, const char* const* argv, FILE* out, FILE* err) {
  // The count is tested first, so argv[1] and argv[2] are read only when they exist.
  if (argc < 3 || !argv || !argv[1] || !argv[2] || TextIsBlank(argv[2])) return Usage(err, nullptr);
  const char* command = argv[1];
  const char* file = argv[2];
  if (std::strcmp(command, "check") == 0 && argc == 3) return Check(file, out);
  if (std::strcmp(command, "repair") == 0 && argc == 3) return Repair(file, out);
  if (std::strcmp(command, "tree") == 0 && (argc == 3 || (argc == 4 && std::strcmp(argv[3], "--json") == 0)))
    return Tree(file, argc == 4, out);
  if (std::strcmp(command, "export") == 0) {
    structExportArgs a;
    const char* bad = nullptr;
    if (!ExportArgsParse(argc, argv, a, &bad)) return Usage(err, bad);
    return Export(a, out);
  }
  return Usage(err, nullptr);
}

}  // namespace

int32_t DbToolRun(int32_t argc, const char* const* argv, FILE* out, FILE* err) {
  try {
    return CommandRun(argc, argv, out, err);
  } catch (const std::bad_alloc&) {
    // A fixed text through fputs needs no std::string, so the message does not depend on memory
    // being free for one.
    std::fputs("tessra-db: not enough memory: the command was stopped\n", err);
    return eExitNoMemory;
  }
}
