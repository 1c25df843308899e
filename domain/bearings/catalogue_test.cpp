/*
 * Runs the catalogue commands on a real file and compares that file byte for byte with an
 * expectation built from a plain list of lines. Small helpers split, search, join and rewrite such
 * lines without calling the catalogue. One fixture drives a table of steps, where each step works
 * on the content the step before left and is repeated with file and memory calls failing one at a
 * time. The other tests cover grouping, line numbering, refusals and the one-pass rewrite on short
 * inputs written out by hand.
 */
#include "domain/bearings/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "domain/bearings/bearings_testutil.h"
#include "foundation/base/buffer.h"
#include "tests/fault_fileos.h"
#include "tests/workdir.h"

namespace {

using kdtest::BytesGet;
using kdtest::BytesPut;
using kdtest::CWorkDirTemp;
using Bearing = CPLBearings::CRecordBearing;
using kdtest::BearingMake;

// --- The expectation, kept apart from the catalogue code: the file as a list of lines with their ends ---

std::string Lower(const std::string& s) {
  std::string t = s;
  for (char& c : t) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return t;
}

// Splits a line at its TABs once its line end is off. Empty fields are kept, so an empty line
// gives one empty field and not an empty list.
std::vector<std::string> Fields(std::string line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  // A TAB after the sixth field makes an empty seventh one; dropping it lets the line still count
  // as a bearing, which needs exactly six. A seventh field with text stays, and the line is then
  // no bearing.
  if (fields.size() == 7 && fields.back().empty()) fields.pop_back();
  return fields;
}

bool IsManufacturer(const std::string& line, const std::string& manufacturer) {
  const std::vector<std::string> f = Fields(line);
  return f.size() == 6 && Lower(f[0]) == Lower(manufacturer);
}

// Finds the first bearing with this pair, ignoring case. The index counts lines that are no
// bearing too. Callers that use the result as an offset must name a pair that exists, since -1
// would point before the list.
int32_t IndexOf(const std::vector<std::string>& lines, const std::string& manufacturer,
                const std::string& type) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> f = Fields(lines[i]);
    if (f.size() == 6 && Lower(f[0]) == Lower(manufacturer) && Lower(f[1]) == Lower(type)) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l;
  return s;
}

// Gives the bytes expected for a line the catalogue has written: nine decimals, blanks between
// digit groups and CR LF, whatever end the old line had. For example 1234.5 becomes "1
// 234.500000000".
std::string Canonical(const std::string& manufacturer, const std::string& type, const double v[4]) {
  std::string s = manufacturer + "\t" + type;
  for (int i = 0; i < 4; ++i) {
    char number[64];
    snprintf(number, sizeof number, "%.9f", v[i]);
    // Digit groups of three, a blank between them.
    const std::string text = number;
    const size_t sign = text[0] == '-' ? 1 : 0;
    const size_t point = text.find('.');
    std::string grouped = text.substr(0, sign);
    for (size_t k = sign; k < point; ++k) {
      // The distance to the decimal point decides where a blank goes. In "1234567.0" the point is
      // at 7, so blanks fall before positions 1 and 4, giving "1 234 567". The test k > sign keeps
      // a blank from standing before the first digit, as it otherwise would in "123".
      if (k > sign && (point - k) % 3 == 0) grouped += ' ';
      grouped += text[k];
    }
    s += "\t" + grouped + text.substr(point);
  }
  return s + "\r\n";
}

// Takes the blanks out first, because atof stops at a blank inside a number: "1 013.5" would
// otherwise read as 1. An empty field counts as 0.
double FieldValue(const std::string& field) {
  std::string t;
  for (char c : field) {
    if (c != ' ') t += c;
  }
  return t.empty() ? 0.0 : atof(t.c_str());
}

// A line written anew from the old one: the manufacturer replaced, the values in nine decimals.
std::string Rebuilt(const std::string& line, const std::string& manufacturer) {
  const std::vector<std::string> f = Fields(line);
  double v[4];
  for (int i = 0; i < 4; ++i) v[i] = FieldValue(f[2 + i]);
  return Canonical(manufacturer, f[1], v);
}

// Interleaved manufacturers with types unique ignoring case; "ABC" and "Abc" one manufacturer, "ABCD"
// another; lines that are no bearing among them; every kind of line end; the last line without one.
std::vector<std::string> Fixture(int32_t count) {
  const char* makers[] = {"ABC", "FAG", "Abc", "SKF", "INA", "ABCD", "skf"};
  const char* ends[] = {"\r\n", "\n", "\r\n", "\r"};
  std::vector<std::string> lines;
  for (int32_t i = 0; i < count; ++i) {
    if (i % 97 == 13) {
      lines.push_back("notes " + std::to_string(i) + ends[i % 4]);
      continue;
    }
    char values[96];
    // Factor texts as people type them: no decimals, few decimals, digit groups.
    snprintf(values, sizeof values, "%d.%03d\t%.3f\t%d\t1 %03d.5", i % 9, i % 1000, i * 0.125, i % 7,
             i % 1000);
    lines.push_back(std::string(makers[i % 7]) + "\tT" + std::to_string(i) + "\t" + values + ends[i % 4]);
  }
  // Without an end on the last line, a command that appends has to finish that line before it adds
  // its own.
  std::string& last = lines.back();
  while (last.back() == '\n' || last.back() == '\r') last.pop_back();
  return lines;
}

// One catalogue command: what it does to the file, what the expectation does to the lines, and the
// result it gives.
struct Step {
  const char* name;
  // Called many times for one step, so it must set up what it needs itself and give the same
  // result for the same file content.
  std::function<int32_t(CPLBearings&)> run;
  std::function<void(std::vector<std::string>&)> expect;
  int32_t result;
  bool either = false;  // a failure may leave the old or the new content (both hold the same lines)
};

class BearingCatalogue : public ::testing::Test {
 protected:
  CWorkDirTemp m_work;
  CPLBearings m_catalogue;

  void SetUp() override { std::filesystem::create_directory("Database"); }

  // Runs each step after the one before, compares the file byte for byte with the expectation, and
  // first makes every call of the listed kinds fail in turn: a failure reported leaves the file as it
  // was, a success the expected content.
  std::vector<std::string> m_lines;  // the expectation before the running step

  // The result when the refusal named the line, else a result no step gives.
  static int32_t Refused(int32_t r, int32_t line, int32_t expected) {
    // In a round with a fault, -100 passes as one more failure, being negative; in the plain run
    // it differs from the expected result and fails the test.
    return r == eCatalogueDuplicate && line == expected ? r : -100;
  }

  // For each step and each kind of fault, one round counts the calls of that kind, and then one
  // round per call makes just that call fail. After the kinds comes a plain run without faults,
  // whose file the next step starts from.
  void Run(std::vector<std::string> lines, const std::vector<Step>& steps,
           const std::vector<CFileOSFault::enumFault>& kinds) {
    BytesPut(kBearingFileName, Join(lines));
    for (const Step& step : steps) {
      m_lines = lines;
      const std::string before = Join(lines);
      std::vector<std::string> after = lines;
      step.expect(after);
      const std::string expected = Join(after);
      for (CFileOSFault::enumFault kind : kinds) {
        int32_t calls = 0;
        {
          // The inner blocks end the fault before the test itself reads or writes the file, so the
          // test's own calls are neither counted nor made to fail.
          CFileOSFault fault;
          fault.Arm(kind, 0);
          step.run(m_catalogue);
          calls = fault.Count(kind);
        }
        // The count bounds this loop: with 3 write calls counted, writes 1, 2 and 3 fail in turn.
        // The old content is put back before each round.
        for (int32_t k = 1; k <= calls; ++k) {
          BytesPut(kBearingFileName, before);
          int32_t r = 0;
          {
            CFileOSFault fault;
            fault.Arm(kind, k);
            // A step's own check may allocate after the command (the kind new-throwing fails it then):
            // a failure like any other.
            try {
              r = step.run(m_catalogue);
            } catch (const std::bad_alloc&) {
              r = -101;
            }
          }
          const std::string now = BytesGet(kBearingFileName);
          const std::string label = std::string(step.name) + " " + CFileOSFault::KindName(kind) + " #" +
                                    std::to_string(k) + " result " + std::to_string(r);
          // The result eCatalogueWrittenReopen is treated like success: the new content must be in
          // the file already. For a step expected to be refused, old and new content are the same,
          // so the comparison holds for it too.
          if (r == step.result || r == eCatalogueWrittenReopen) {
            EXPECT_TRUE(now == expected) << label;
          } else {
            EXPECT_LT(r, 0) << label;
            EXPECT_TRUE(now == before || (step.either && now == expected)) << label;
          }
          EXPECT_EQ(m_catalogue.OpenIs(), 0) << label;
        }
        BytesPut(kBearingFileName, before);
      }
      EXPECT_EQ(step.run(m_catalogue), step.result) << step.name;
      EXPECT_EQ(m_catalogue.OpenIs(), 0) << step.name;
      // ASSERT rather than EXPECT, because the steps after this one would start from wrong
      // content.
      ASSERT_TRUE(BytesGet(kBearingFileName) == expected) << step.name;
      lines = after;
    }
  }
};

// The commands of the catalogue screens one after another on a catalogue of a few thousand lines.
TEST_F(BearingCatalogue, CommandsOnInterleavedManufacturers) {
  // Kept unchanged beside the working lines, because two steps derive their expected result from
  // counts in the starting content.
  const std::vector<std::string> fixture = Fixture(3000);
  std::vector<std::string> lines = fixture;
  Bearing copied;  // the copy buffer: a key, not a line
  int32_t line = -2;
  const double n1[4] = {1.5, 2.25, 3, 0.5};
  const double p1[4] = {4, 5, 6, 7};
  const std::vector<Step> steps = {
      {"new",
       [&](CPLBearings& c) {
         Bearing b = BearingMake("Abc", "N-1", 1.5, 2.25, 3, 0.5);
         return CatalogueBearingNew(c, b, &line);
       },
       [&](std::vector<std::string>& l) {
         // The last line of the fixture has no end, so it gets CR LF first; the new bearing then
         // stands at index 3000, the line the next step expects in its refusal.
         l.back() += "\r\n";
         l.push_back(Canonical("Abc", "N-1", n1));
       },
       eCatalogueDone},
      {"new duplicate in other letter case",
       [&](CPLBearings& c) {
         const int32_t r = CatalogueBearingNew(c, BearingMake("aBC", "n-1", 9, 9, 9, 9), &line);
         return Refused(r, line, 3000);
       },
       [](std::vector<std::string>&) {}, eCatalogueDuplicate},
      {"properties to a pair held by another line",
       [&](CPLBearings& c) {
         const int32_t r =
             CatalogueBearingSave(c, BearingMake("abc", "t0"), BearingMake("ABC", "t2", 1, 1, 1, 1), &line);
         return Refused(r, line, 2);
       },
       [](std::vector<std::string>&) {}, eCatalogueDuplicate},
      {"properties",
       [&](CPLBearings& c) {
         return CatalogueBearingSave(c, BearingMake("abc", "t0"), BearingMake("ABC", "T0x", 4, 5, 6, 7),
                                     &line);
       },
       [&](std::vector<std::string>& l) { l[0] = Canonical("ABC", "T0x", p1); }, eCatalogueDone},
      {"copy, then remove a line before the copied one",
       [&](CPLBearings& c) {
         // The key is set inside the run, so it is there again in each round. It names the bearing
         // by text, so the paste still finds it though this removal and the sort move its line.
         copied.manufacturer.TextSet("fag", -1);
         copied.type.TextSet("T1499", -1);
         return CatalogueBearingRemove(c, BearingMake("SKF", "T3"));
       },
       [](std::vector<std::string>& l) { l.erase(l.begin() + IndexOf(l, "SKF", "T3")); }, eCatalogueDone},
      {"refill sorts", [&](CPLBearings& c) { return CatalogueSort(c); },
       [](std::vector<std::string>& l) {
         // Lines are compared without their ends and by at most their first 127 characters. Lines
         // equal that far keep their order, hence the stable sort.
         std::stable_sort(l.begin(), l.end(), [](const std::string& a, const std::string& b) {
           std::string x = a.substr(0, a.find_first_of("\r\n")).substr(0, 127);
           std::string y = b.substr(0, b.find_first_of("\r\n")).substr(0, 127);
           return x < y;
         });
       },
       eCatalogueDone, true},
      {"paste onto another manufacturer",
       [&](CPLBearings& c) {
         Bearing b;
         const int32_t r = CatalogueBearingRead(c, copied, &b);
         if (r < 1) return r;
         b.manufacturer.TextSet("INA", -1);
         return CatalogueBearingNew(c, b, &line);
       },
       [&](std::vector<std::string>& l) {
         const std::string source = l[static_cast<size_t>(IndexOf(l, "FAG", "T1499"))];
         if (l.back().back() != '\n' && l.back().back() != '\r') l.back() += "\r\n";
         l.push_back(Rebuilt(source, "INA"));
       },
       eCatalogueDone},
      {"remove a bearing named by its key",
       [&](CPLBearings& c) { return CatalogueBearingRemove(c, BearingMake("Skf", "t6")); },
       [](std::vector<std::string>& l) { l.erase(l.begin() + IndexOf(l, "skf", "T6")); }, eCatalogueDone},
      {"remove a manufacturer of two spellings",
       [&](CPLBearings& c) { return CatalogueManufacturerRemove(c, "abc"); },
       [](std::vector<std::string>& l) {
         // Both spellings go at once, while "ABCD" stays. The expected result is the number of
         // such lines in the fixture plus 1 for N-1, added by the first step; changing T0 to T0x
         // leaves the count as it is.
         l.erase(std::remove_if(l.begin(), l.end(),
                                [](const std::string& s) { return IsManufacturer(s, "abc"); }),
                 l.end());
       },
       static_cast<int32_t>(std::count_if(fixture.begin(), fixture.end(),
                                          [](const std::string& s) { return IsManufacturer(s, "ABC"); })) +
           1},
      {"rename a manufacturer",
       [&](CPLBearings& c) { return CatalogueManufacturerRename(c, "fag", "Schaeffler", &line); },
       [](std::vector<std::string>& l) {
         // Lines are rewritten in their place, so the order does not change. The pasted copy of
         // T1499 carries another manufacturer and is not counted.
         for (std::string& s : l) {
           if (IsManufacturer(s, "FAG")) s = Rebuilt(s, "Schaeffler");
         }
       },
       static_cast<int32_t>(std::count_if(fixture.begin(), fixture.end(),
                                          [](const std::string& s) { return IsManufacturer(s, "FAG"); }))},
      {"rename onto a pair the new name holds",
       [&](CPLBearings& c) {
         // The paste left T1499 under the manufacturer to be renamed, and the rename before gave
         // the source its new name, so the two pairs meet. The line is looked up in m_lines, as
         // removals and the sort have moved it.
         const int32_t r = CatalogueManufacturerRename(c, "ina", "schaeffler", &line);
         return Refused(r, line, IndexOf(m_lines, "Schaeffler", "T1499"));
       },
       [](std::vector<std::string>&) {}, eCatalogueDuplicate},
      {"attach",
       [&](CPLBearings& c) {
         CBufferItems set;
         int32_t r = CatalogueBearingAttach(c, BearingMake("skf", "t10"), &set);
         // The same bearing is attached again in another letter case; the set must not gain a
         // second pair.
         if (r == eCatalogueDone) r = CatalogueBearingAttach(c, BearingMake("SKF", "T10"), &set);
         if (r != eCatalogueDone) return r;
         int32_t length = 0;
         const int32_t a = set.ItemFind(0, &length);
         const std::string first(reinterpret_cast<const char*>(set.data + a), static_cast<size_t>(length));
         const int32_t b = set.ItemFind(1, &length);
         const std::string second(reinterpret_cast<const char*>(set.data + b), static_cast<size_t>(length));
         // One pair, spelled as in the catalogue (T10 is a bearing of "SKF").
         const int32_t third = set.ItemFind(2, &length);
         // A third item that is not there may show as a negative position or as one at or past the
         // used length.
         const bool onePair = third < 0 || third >= set.used;
         return first == "SKF" && second == "T10" && onePair ? eCatalogueDone : -100;
       },
       [](std::vector<std::string>&) {}, eCatalogueDone},
  };
  Run(lines, steps,
      {CFileOSFault::eFaultWrite, CFileOSFault::eFaultReplace, CFileOSFault::eFaultOpen,
       CFileOSFault::eFaultFlush, CFileOSFault::eFaultNewThrowing});
}

}  // namespace

namespace {

using kdtest::BearingMake;
using kdtest::BytesGet;
using kdtest::BytesPut;
using Bearing = CPLBearings::CRecordBearing;

// --- What the tree shows ---

TEST(BearingCatalogueItems, ManufacturersGroupedIgnoringCase) {
  const std::vector<structCatalogueEntry> entries = {
      {"Abc", "1", 0}, {"FAG", "2", 2}, {"ABC", "3", 3}, {"ABCD", "4", 4}, {"abc", "5", 7}, {"fag", "6", 9},
  };
  // Names are grouped ignoring case and shown in the spelling and at the place of their first
  // entry, so "ABC" and "abc" go under "Abc".
  EXPECT_EQ(CatalogueManufacturers(entries), (std::vector<std::string>{"Abc", "FAG", "ABCD"}));
  struct Case {
    const char* manufacturer;
    std::vector<std::string> shown;
  };
  // "AB" is only the beginning of some names and must match none; an empty name and a null pointer
  // give an empty list too.
  const Case cases[] = {
      {"ABC", {"1 / 0", "3 / 3", "5 / 7"}},
      {"abcd", {"4 / 4"}},
      {"Fag", {"2 / 2", "6 / 9"}},
      {"AB", {}},
      {"", {}},
      {nullptr, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> shown;
    for (const structCatalogueEntry& e : CatalogueManufacturerBearings(entries, c.manufacturer)) {
      shown.push_back(CatalogueBearingItemText(e));
    }
    EXPECT_EQ(shown, c.shown) << (c.manufacturer ? c.manufacturer : "null");
  }
  EXPECT_EQ(CatalogueManufacturerItemText("Abc"), "Abc");
  EXPECT_TRUE(CatalogueManufacturers({}).empty());
}

class BearingCatalogueSteps : public ::testing::Test {
 protected:
  kdtest::CWorkDirTemp m_work;
  CPLBearings m_catalogue;
  void SetUp() override { std::filesystem::create_directory("Database"); }
};

TEST_F(BearingCatalogueSteps, EntriesKeepLineIndexesPastLinesThatAreNoBearing) {
  // The notes line and the empty line are passed over but counted, so the third bearing carries
  // index 4, not 2.
  BytesPut(kBearingFileName, "Abc\t1\t1\t1\t1\t1\r\nnotes\nABC\t2\t1\t1\t1\t1\r\n\r\nFAG\t3\t1\t1\t1\t1");
  std::vector<structCatalogueEntry> entries;
  ASSERT_EQ(CatalogueEntriesRead(m_catalogue, &entries), eCatalogueDone);
  std::vector<std::string> shown;
  for (const structCatalogueEntry& e : entries)
    shown.push_back(e.manufacturer + ":" + CatalogueBearingItemText(e));
  EXPECT_EQ(shown, (std::vector<std::string>{"Abc:1 / 0", "ABC:2 / 2", "FAG:3 / 4"}));
  EXPECT_EQ(CatalogueManufacturers(entries), (std::vector<std::string>{"Abc", "FAG"}));
  // A missing file is an empty catalogue; an open object is refused.
  std::filesystem::remove(kdtest::Local(kBearingFileName));
  // The vector still holds the three entries of the read above, so finding it empty shows that the
  // read clears it.
  EXPECT_EQ(CatalogueEntriesRead(m_catalogue, &entries), eCatalogueDone);
  EXPECT_TRUE(entries.empty());
  ASSERT_EQ(m_catalogue.FileOpen(kBearingFileName, eFileModeRead), eFileOpened);
  EXPECT_EQ(CatalogueEntriesRead(m_catalogue, &entries), eCatalogueBusy);
  EXPECT_GT(m_catalogue.FileClose(), 0);
}

// Refusals and steps with nothing to do leave the file byte for byte as it was.
TEST_F(BearingCatalogueSteps, RefusalsChangeNothing) {
  const std::string before = "ABC\t1\t1\t1\t1\t1\nAbc\t2\t2\t2\t2\t2\r\nFAG\t1\t3\t3\t3\t3\r\nnotes";
  struct Case {
    const char* name;
    std::function<int32_t(CPLBearings&, int32_t*)> run;
    int32_t result;
    // A value of -1 stands for a case whose reported line is not compared.
    int32_t line;
  };
  const Case cases[] = {
      {"new, blank manufacturer",
       [](CPLBearings& c, int32_t* l) { return CatalogueBearingNew(c, BearingMake(" ", "9"), l); },
       eCatalogueManufacturerBlank, -1},
      {"new, blank type",
       [](CPLBearings& c, int32_t* l) { return CatalogueBearingNew(c, BearingMake("X", ""), l); },
       eCatalogueTypeBlank, -1},
      {"new, TAB in the type",
       [](CPLBearings& c, int32_t* l) { return CatalogueBearingNew(c, BearingMake("X", "a\tb"), l); },
       eCatalogueBuild, -1},
      {"properties of a bearing gone",
       [](CPLBearings& c, int32_t* l) {
         return CatalogueBearingSave(c, BearingMake("ABC", "3"), BearingMake("ABC", "3"), l);
       },
       eCatalogueNotFound, -1},
      {"properties onto the other spelling's pair",
       [](CPLBearings& c, int32_t* l) {
         return CatalogueBearingSave(c, BearingMake("abc", "1"), BearingMake("aBc", "2"), l);
       },
       eCatalogueDuplicate, 1},
      {"properties, blank type",
       [](CPLBearings& c, int32_t* l) {
         return CatalogueBearingSave(c, BearingMake("abc", "1"), BearingMake("abc", " "), l);
       },
       eCatalogueTypeBlank, -1},
      {"remove a bearing gone",
       [](CPLBearings& c, int32_t*) { return CatalogueBearingRemove(c, BearingMake("FAG", "2")); },
       eCatalogueNothing, -1},
      {"remove a manufacturer without bearings",
       [](CPLBearings& c, int32_t*) { return CatalogueManufacturerRemove(c, "AB"); }, eCatalogueNothing, -1},
      {"remove a blank manufacturer",
       [](CPLBearings& c, int32_t*) { return CatalogueManufacturerRemove(c, ""); },
       eCatalogueManufacturerBlank, -1},
      {"rename to a blank name",
       [](CPLBearings& c, int32_t* l) { return CatalogueManufacturerRename(c, "abc", " ", l); },
       eCatalogueManufacturerBlank, -1},
      {"rename to a name with a TAB",
       [](CPLBearings& c, int32_t* l) { return CatalogueManufacturerRename(c, "abc", "A\tB", l); },
       eCatalogueBuild, -1},
      {"rename onto a type the new name holds",
       [](CPLBearings& c, int32_t* l) { return CatalogueManufacturerRename(c, "abc", "fag", l); },
       eCatalogueDuplicate, 2},
      {"rename a manufacturer without bearings",
       [](CPLBearings& c, int32_t* l) { return CatalogueManufacturerRename(c, "INA", "SKF", l); },
       eCatalogueNothing, -1},
      {"read a bearing gone",
       [](CPLBearings& c, int32_t*) {
         Bearing b;
         return CatalogueBearingRead(c, BearingMake("INA", "1"), &b);
       },
       eCatalogueNothing, -1},
      {"attach a bearing gone",
       [](CPLBearings& c, int32_t*) {
         CBufferItems set;
         return CatalogueBearingAttach(c, BearingMake("INA", "1"), &set);
       },
       eCatalogueNotFound, -1},
  };
  for (const Case& c : cases) {
    BytesPut(kBearingFileName, before);
    int32_t line = -2;
    EXPECT_EQ(c.run(m_catalogue, &line), c.result) << c.name;
    if (c.line >= 0) {
      EXPECT_EQ(line, c.line) << c.name;
    }
    EXPECT_EQ(m_catalogue.OpenIs(), 0) << c.name;
    EXPECT_EQ(BytesGet(kBearingFileName), before) << c.name;
  }
  // A step on an open object is refused before it touches the file.
  ASSERT_EQ(m_catalogue.FileOpen(kBearingFileName, eFileModeRead), eFileOpened);
  EXPECT_EQ(CatalogueManufacturerRemove(m_catalogue, "ABC"), eCatalogueBusy);
  EXPECT_EQ(CatalogueBearingNew(m_catalogue, BearingMake("X", "1"), nullptr), eCatalogueBusy);
  EXPECT_GT(m_catalogue.FileClose(), 0);
  EXPECT_EQ(BytesGet(kBearingFileName), before);
}

// A rename that only changes the letter case meets its own bearings, not a duplicate.
TEST_F(BearingCatalogueSteps, RenameInLetterCaseOnly) {
  BytesPut(kBearingFileName, "abc\t1\t1\t1\t1\t1\nFAG\t1\t1\t1\t1\t1\nAbc\t2\t2\t2\t2\t2");
  int32_t line = -2;
  // Old and new name are the same, so each of the two lines meets its own pair under the new name.
  // The result 2 counts the lines rewritten: both come out in the written form, the last with an
  // end it did not have, while the line between keeps its bytes.
  EXPECT_EQ(CatalogueManufacturerRename(m_catalogue, "ABC", "ABC", &line), 2);
  EXPECT_EQ(BytesGet(kBearingFileName),
            "ABC\t1\t1.000000000\t1.000000000\t1.000000000\t1.000000000\r\n"
            "FAG\t1\t1\t1\t1\t1\n"
            "ABC\t2\t2.000000000\t2.000000000\t2.000000000\t2.000000000\r\n");
}

// The one-pass rewrite on a memory image too, and whole or nothing when the image cannot grow.
TEST_F(BearingCatalogueSteps, RewriteOfAMemoryImage) {
  // Uses three answers in one pass: the notes line is kept, the bearing at index 0 dropped and the
  // other replaced by the changed record.
  struct CRenameAll : CPLBearings::CActionRewrite {
    int32_t Action(Bearing& b, int32_t isBearing, int32_t index) override {
      if (!isBearing) return eRewriteKeep;
      if (index == 0) return eRewriteDrop;
      b.manufacturer.TextSet("A much longer manufacturer", -1);
      return eRewriteLine;
    }
  };
  const std::string before = "A\t1\t1\t1\t1\t1\r\nnotes\nB\t2\t2\t2\t2\t2";
  const std::string after =
      "notes\nA much longer manufacturer\t2\t2.000000000\t2.000000000\t2.000000000\t2.000000000\r\n";
  // Every allocation fails in turn: the file holds the old content unless the rewrite reports success.
  int32_t calls = 1;
  // Round 0 replaces the start value of calls by the number of allocations counted, and the rounds
  // from 1 up to that number fail one each.
  for (int32_t k = 0; k <= calls; ++k) {
    BytesPut(kBearingFileName, before);
    ASSERT_EQ(m_catalogue.FileOpen(kBearingFileName, eFileModeReadWrite | eFileModeMemory), eFileOpened);
    m_catalogue.GrowthStepSet(1);
    CRenameAll rename;
    int32_t r = 0;
    {
      CFileOSFault fault;
      // Armed after the open and gone before the close, so only allocations inside RecordsRewrite
      // are counted or fail.
      fault.Arm(CFileOSFault::eFaultAlloc, k);
      r = m_catalogue.RecordsRewrite(&rename);
      if (k == 0) calls = fault.Count(CFileOSFault::eFaultAlloc);
    }
    EXPECT_GT(m_catalogue.FileClose(), 0);
    // The result 2 is the one line dropped plus the one replaced. With any other result, closing
    // the image must leave the old file.
    EXPECT_EQ(BytesGet(kBearingFileName), r == 2 ? after : before) << k;
    EXPECT_TRUE(r == 2 || (k > 0 && r < 0)) << k << " result " << r;
  }
  // With a count of 0 the loop would have ended after round 0 without trying a single failure.
  EXPECT_GT(calls, 0);
  // A visitor that stops writes nothing.
  struct CStop : CPLBearings::CActionRewrite {
    int32_t Action(Bearing&, int32_t, int32_t index) override { return index == 0 ? eRewriteDrop : 0; }
  };
  BytesPut(kBearingFileName, before);
  ASSERT_EQ(m_catalogue.FileOpen(kBearingFileName, eFileModeReadWrite), eFileOpened);
  CStop stop;
  EXPECT_EQ(m_catalogue.RecordsRewrite(&stop), eRewriteStopped);
  EXPECT_GT(m_catalogue.FileClose(), 0);
  EXPECT_EQ(BytesGet(kBearingFileName), before);
  EXPECT_EQ(m_catalogue.RecordsRewrite(&stop), eRewriteNotOpen);
}

}  // namespace
