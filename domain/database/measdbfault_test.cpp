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
    if (FileThere(kName + "-fail" + std::to_string(n))) out.push_back(FileRead(kName + "-fail" + std::to_string(n)));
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
    const int32_t point = LocationAdd(
        db, LocationAdd(db, LocationAdd(db, 1, "Plant", eLevelGroup), "Pump", eLevelMachine), "DE", eLevelPoint);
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

class MeasDbFault : public ::testing::Test {
 protected:
  kdtest::CWorkDirTemp m_workDir;
};

TEST_F(MeasDbFault, AFailedOperationLeavesTheInputTheRepairedFileOrASoundOne) {
  struct structInput {
    std::string what;
    Bytes file;
  };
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
    U32Set(b, r[13].offset, 7);                                      // and a damaged length
    inputs.push_back({"routes, a group owning a route machine's chain", b});
  }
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
        const int32_t before = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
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

}  // namespace
