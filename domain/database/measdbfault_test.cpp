// The database open with its check and repair when a file operation fails: over damaged measurement
// and route databases, the k-th operation of each kind (write, seek, size change, flush, open, replace,
// allocation, read) fails, for every k the fault-free run makes. Afterwards the file on disk is the
// input, the repaired file, or a file that the next open takes as sound with the repaired file's
// records; every "-fail" copy equals the input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "domain/database/measdb.h"
#include "domain/database/measdbfile_testutil.h"
#include "domain/database/plantdb_benchutil.h"
#include "foundation/db/db_testutil.h"
#include "tests/fault_fileos.h"
#include "tests/workdir.h"

using namespace dbtest;
using namespace measdbtest;

namespace {

const std::string kName = "kd_domain_measdbfault.db";

// Opens with the check, answering yes, and closes. The open's result.
int32_t OpenClose(std::vector<int32_t>* events = nullptr) {
  return OpenYes(kName.c_str(), events);
}

void CopiesGone() {
  FileGone(kName + "-fail");
  for (int n = 2; n < 10; ++n) FileGone(kName + "-fail" + std::to_string(n));
}

// The "-fail" copies on disk.
std::vector<Bytes> Copies() {
  std::vector<Bytes> out;
  if (FileThere(kName + "-fail")) out.push_back(FileRead(kName + "-fail"));
  for (int n = 2; n < 10; ++n) {
    if (FileThere(kName + "-fail" + std::to_string(n)))
      out.push_back(FileRead(kName + "-fail" + std::to_string(n)));
  }
  return out;
}

std::multiset<Bytes> DataSet(const Bytes& b) {
  std::multiset<Bytes> out;
  for (const structRec& r : Records(b)) out.insert(DataOf(b, r));
  return out;
}

// A measurement database: a group, a machine, a point, a type with two measurements, another group.
Bytes MeasurementSound() {
  FileGone(kName);
  {
    CRVXDbMea db(kName.c_str());
    EXPECT_GT(db.DatabaseOpenCheck(), 0);
    const int32_t point =
        LocationAdd(db, LocationAdd(db, LocationAdd(db, 1, "Plant", eLevelGroup), "Pump", eLevelMachine),
                    "DE", eLevelPoint);
    const int32_t type = TypeAdd(db, point, "Velocity", 1);
    MeasurementAdd(db, type, 1);
    MeasurementAdd(db, type, 2);
    LocationAdd(db, 1, "Spare", eLevelGroup);
    EXPECT_EQ(db.DatabaseClose(), 1);
  }
  return FileRead(kName);
}

Bytes RouteSoundFile() {
  FileGone(kName);
  EXPECT_EQ(RouteDatabaseWrite(kName.c_str()), 1);
  return FileRead(kName);
}

struct structInput {
  std::string what;
  Bytes file;
};

// Damaged measurement and route databases, each of which the open repairs.
std::vector<structInput> DamagedInputs() {
  std::vector<structInput> inputs;
  {
    const Bytes m = MeasurementSound();
    const std::vector<structRec> r = Records(m);
    Bytes b = m;
    U32Set(b, r.back().offset, 9999);  // a length past the end
    inputs.push_back({"measurements, a length past the end", b});
    b = m;
    U32Set(b, r[3].offset + kChain, 5000);  // the machine in a chain nobody owns
    inputs.push_back({"measurements, a machine in a chain nobody owns", b});
    b = m;
    b[r[5].offset + kMagic + 1] ^= 0x10;  // the type lost
    b[r[7].offset + kFlags] |= 1;         // a measurement removed
    inputs.push_back({"measurements, a type lost and a measurement removed", b});
  }
  {
    const Bytes m = RouteSoundFile();
    const std::vector<structRec> r = Records(m);
    Bytes b = m;
    U32Set(b, r[1].offset + kKind, 1);  // property record 1 of another kind
    inputs.push_back({"routes, property record 1 of kind 1", b});
    b = m;
    b[r[9].offset + kMagic + 2] ^= 0x40;  // a route machine lost
    inputs.push_back({"routes, a route machine lost", b});
    b = m;
    U32Set(b, r[2].offset + kOwn, U32Get(m, r[9].offset + kOwn));  // a group owning a route machine's chain
    U32Set(b, r[13].offset, 7);                                    // and a damaged length
    inputs.push_back({"routes, a group owning a route machine's chain", b});
  }
  return inputs;
}

// Old databases that the open converts: a tree without levels (Site / Fan / Bearing / a type with a
// measurement, an empty group beside), the header record without bit 0; with both property records,
// and with the header record alone (the open appends the second one).
Bytes OldTree(bool secondProperty) {
  const std::string header = std::string(g_DatabaseHeaderText) + "\x01\x01" + std::string(1, '\0');
  auto rec = [](int32_t chain, int32_t own, int32_t id, int32_t kind, const std::string& name) {
    structHeader h;
    h.chain = chain;
    h.own = own;
    h.id = id;
    h.kind = kind;
    const std::string data = name + std::string(40, '\0');
    return Record(h, Bytes(data.begin(), data.end()));
  };
  Bytes file = rec(0, 1, 0, 0, header);
  if (secondProperty) file = Join({file, rec(0, 2, 1, 0, "p\x01\x01")});
  return Join({file, rec(1, 3, 2, 1, "Site"), rec(3, 4, 3, 1, "Fan"), rec(4, 5, 4, 1, "Bearing"),
               rec(5, 6, 5, 2, "Vel"), rec(6, 7, 6, 3, ""), rec(1, 8, 7, 1, "Spare")});
}

// Sound databases and the empty file: the one the open leaves as it is, those it completes (the
// conversion, the second property record) and the one it creates a database in.
std::vector<structInput> SoundInputs() {
  return {{"sound", MeasurementSound()},
          {"an old tree without levels", OldTree(true)},
          {"an old tree without levels and without property record 1", OldTree(false)},
          {"empty", Bytes()}};
}

class MeasDbFault : public ::testing::Test {
 protected:
  kdtest::CWorkDirTemp m_workDir;
};

// A sound database of a megabyte and more is checked where the open mapped it: the check's walks read
// the view of the file (no copy of its bytes is made), and the open builds the whole index the check
// and the property table ask for at once, reading nothing of the file for a table of record ids first.
TEST_F(MeasDbFault, TheCheckOfALargeSoundFileReadsTheViewOfItAndNothingMore) {
  const plantbench::structPlantShape shape = {5, 2, 50, 64};
  const int32_t measurements = plantbench::PlantDatabaseWrite(kName.c_str(), shape);
  ASSERT_EQ(measurements, 5 * 5 * 5 * 2 * 50);
  ASSERT_GE(FileLengthGet(kName.c_str()), CDatabaseFileIndex::kIndexDeferFrom);
  const int64_t records = plantbench::EngineOpen(kName.c_str(), true);
  CFileOSFault fault;
  fault.Arm(CFileOSFault::eFaultRead, 0);
  CRVXDbMea db(kName.c_str());
  ASSERT_EQ(db.DatabaseOpenCheck(), eIndexedOpened);
  EXPECT_EQ(fault.Count(CFileOSFault::eFaultRead), 0);
  EXPECT_EQ(db.databaseFile.ImageMappedIs(), 1);
  EXPECT_EQ(db.IndexDeferredIs(), 0);
  EXPECT_EQ(db.IndexIsOpen(), 1);
  EXPECT_EQ(db.IndexDeferFromGet(), CDatabaseFileIndex::kIndexDeferFrom);
  EXPECT_EQ(db.StatGet()[CRVXDbMea::eStatAll], records);
  EXPECT_EQ(db.DatabaseClose(), 1);
}

TEST_F(MeasDbFault, AFailedOperationLeavesTheInputTheRepairedFileOrASoundOne) {
  const std::vector<structInput> inputs = DamagedInputs();
  std::map<std::string, int32_t> classes;
  int32_t runs = 0;
  int32_t broken = 0;
  for (const structInput& input : inputs) {
    SCOPED_TRACE(input.what);
    FileGone(kName);
    CopiesGone();
    FileWrite(kName, input.file);
    ASSERT_EQ(OpenClose(), 1);
    const Bytes repaired = FileRead(kName);
    ASSERT_NE(repaired, input.file);
    for (int32_t kind = 0; kind < CFileOSFault::eFaultKinds; ++kind) {
      const auto fault = static_cast<CFileOSFault::enumFault>(kind);
      int32_t count = 0;
      {
        FileGone(kName);
        CopiesGone();
        FileWrite(kName, input.file);
        CFileOSFault os;
        os.Arm(fault, 0);
        OpenClose();
        count = os.Count(fault);
      }
      for (int32_t k = 1; k <= count && broken < 10; ++k) {
        SCOPED_TRACE(std::string(CFileOSFault::KindName(fault)) + " " + std::to_string(k));
        FileGone(kName);
        CopiesGone();
        FileWrite(kName, input.file);
        int32_t result = 0;
        {
          CFileOSFault os;
          os.Arm(fault, k);
          result = OpenClose();
        }
        ++runs;
        const int32_t before =
            ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        for (const Bytes& copy : Copies()) EXPECT_EQ(copy, input.file) << "a -fail copy is not the input";
        ASSERT_TRUE(FileThere(kName));
        const Bytes after = FileRead(kName);
        std::string what;
        if (after == input.file) {
          what = result > 0 ? "input, opened" : "input, refused";
        } else if (after == repaired) {
          what = result > 0 ? "repaired, opened" : "repaired, refused";
        } else {
          what = "sound with the records of the repaired file";
          std::vector<int32_t> events;
          EXPECT_GT(OpenClose(&events), 0);
          EXPECT_EQ(events, std::vector<int32_t>{CRVXDbMea::eEventCheckBegin}) << "open result " << result;
          EXPECT_EQ(DataSet(after), DataSet(repaired));
        }
        ++classes[what];
        if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > before)
          ++broken;
      }
    }
  }
  printf("%zu damaged files, %d runs:", inputs.size(), static_cast<int>(runs));
  for (const auto& [what, n] : classes) printf(" %s %d;", what.c_str(), static_cast<int>(n));
  printf("\n");
}

// A file that is there but cannot be looked at is not taken for a missing one: the open fails with its
// own message and the file keeps its bytes.
TEST_F(MeasDbFault, AFileThatCannotBeLookedAtIsRefusedUntouched) {
  Bytes b = MeasurementSound();
  U32Set(b, Records(b).back().offset, 9999);
  for (int32_t k = 1; k <= 2; ++k) {
    SCOPED_TRACE(k);
    FileGone(kName);
    CopiesGone();
    FileWrite(kName, b);
    std::vector<int32_t> events;
    int32_t result = 0;
    {
      CFileOSFault os;
      os.Arm(CFileOSFault::eFaultOpen, k);
      result = OpenClose(&events);
    }
    // k 1: the look before the open fails; k 2: the engine's open itself (it looks at the file no
    // second time). Either way nothing is created or repaired over the file.
    EXPECT_EQ(result, CRVXDbMea::eOpenCannotCreate);
    EXPECT_EQ(events, std::vector<int32_t>{CRVXDbMea::eEventUnreadable});
    EXPECT_EQ(FileRead(kName), b);
    EXPECT_TRUE(Copies().empty());
  }
}

bool KnownResult(int32_t result) {
  return result > 0 || (result <= CRVXDbMea::eOpenCannotCreate && result >= CRVXDbMea::eOpenCloseFailed);
}

// The open of the file in place with the fault armed at k while the open runs (not the close), answering
// yes. The open's result; the calls of that kind it made go to *count when given.
int32_t OpenFaulted(CFileOSFault& os, CFileOSFault::enumFault kind, int32_t k, int32_t* count = nullptr) {
  CYes sink;
  sink.events.reserve(64);  // the sink's own list asks for no memory while the fault is armed
  int32_t result = 0;
  {
    CRVXDbMea db(kName.c_str());
    db.ActionOpenSet(&sink);
    os.Arm(kind, k);
    result = db.DatabaseOpenCheck();
    if (count) *count = os.Count(kind);
    os.Disarm();
    db.ActionOpenSet(nullptr);
  }
  return result;
}

// What an open with a failure at every step makes of each input, checked against the open without a
// failure: the file is the input, or what the fault-free open makes of it, or a file that the next
// open takes as sound with those records; every "-fail" copy equals the input. failedUnchanged: a
// failed open leaves the input byte for byte. The number of runs goes to *runs.
void EveryStepFails(const std::vector<structInput>& inputs, const std::vector<CFileOSFault::enumFault>& kinds,
                    bool failedUnchanged, int32_t* runs) {
  *runs = 0;
  int32_t broken = 0;
  for (const structInput& input : inputs) {
    SCOPED_TRACE(input.what);
    auto fresh = [&]() {
      FileGone(kName);
      CopiesGone();
      FileWrite(kName, input.file);
    };
    fresh();
    ASSERT_GT(OpenClose(), 0);
    const Bytes done = FileRead(kName);
    for (CFileOSFault::enumFault kind : kinds) {
      int32_t count = 0;
      fresh();
      {
        CFileOSFault os;
        ASSERT_GT(OpenFaulted(os, kind, 0, &count), 0);
      }
      for (int32_t k = 1; k <= count && broken < 10; ++k) {
        SCOPED_TRACE(std::string(CFileOSFault::KindName(kind)) + " " + std::to_string(k));
        const int32_t before =
            ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        fresh();
        int32_t result = 0;
        {
          CFileOSFault os;
          result = OpenFaulted(os, kind, k);
        }
        ++*runs;
        EXPECT_TRUE(KnownResult(result)) << result;
        for (const Bytes& copy : Copies()) EXPECT_EQ(copy, input.file) << "a -fail copy is not the input";
        EXPECT_FALSE(FileThere(kName + "~")) << "the write-back's working file stays";
        ASSERT_TRUE(FileThere(kName));
        const Bytes after = FileRead(kName);
        if (result < 1 && failedUnchanged) {
          EXPECT_EQ(after, input.file) << "the open failed with " << result << " but changed the file";
        } else if (after != input.file && after != done) {
          std::vector<int32_t> events;
          EXPECT_GT(OpenClose(&events), 0);
          EXPECT_EQ(events, std::vector<int32_t>{CRVXDbMea::eEventCheckBegin}) << "open result " << result;
          EXPECT_EQ(DataSet(after), DataSet(done));
        }
        if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > before)
          ++broken;
      }
    }
  }
}

// No memory at any step of the open, the check, the repair and the conversion (the memory images'
// allocations, and every allocation of the global operator new: the standard containers of the check
// and the repair, the file layer's names): the open answers with one of its codes and leaves the
// files as a failed or a completed open does; the program goes on.
TEST_F(MeasDbFault, NoMemoryAtAnyStepRefusesTheOpenWithItsCode) {
  std::vector<structInput> inputs = DamagedInputs();
  for (const structInput& input : SoundInputs()) inputs.push_back(input);
  int32_t runs = 0;
  EveryStepFails(inputs, {CFileOSFault::eFaultAlloc, CFileOSFault::eFaultNew}, false, &runs);
  printf("%zu files, %d runs without memory\n", inputs.size(), static_cast<int>(runs));
}

// A failed open leaves a sound file, one the open completes (the conversion, the second property
// record) and an empty one byte for byte as they were, whichever file operation or allocation fails:
// the open writes what it completed in one write-back at its end, and takes back the header record it
// wrote into an empty file.
TEST_F(MeasDbFault, AFailedOpenLeavesASoundOrEmptyFileAsItWas) {
  std::vector<CFileOSFault::enumFault> kinds;
  for (int32_t kind = 0; kind < CFileOSFault::eFaultKindsAll; ++kind)
    kinds.push_back(static_cast<CFileOSFault::enumFault>(kind));
  int32_t runs = 0;
  EveryStepFails(SoundInputs(), kinds, true, &runs);
  printf("%d runs over sound and empty files\n", static_cast<int>(runs));
}

}  // namespace
