// A measurement database registered with a data root in a temporary working directory, the ground of the
// tests of the series and of what reads series (the export): the root, the database's index in it and
// the database, opened and checked at SetUp; locations appended as the cases build their trees.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "domain/database/measdb.h"
#include "domain/dataroot/dataroot.h"
#include "tests/workdir.h"

namespace seriestest {

// A data root without an application.
class CTestRoot : public CRVXMain {
 public:
  CRVXAppInterface* AppGet() override { return nullptr; }
};

class CSeriesDatabaseTest : public ::testing::Test {
 protected:
  // The database's file name in the temporary working directory.
  explicit CSeriesDatabaseTest(const char* fileName) : file(fileName) {}

  void SetUp() override {
    ASSERT_EQ(root->DatabaseAdd(file, -1, &index), eDatabaseAdded);
    db = root->DatabaseGet(index);
    ASSERT_NE(db, nullptr);
    ASSERT_GT(db->DatabaseOpenCheck(), 0);
  }
  void TearDown() override { root.reset(); }

  // A location of the name and level appended to the chain: its record id, its own chain in own.
  int32_t LocationAdd(int32_t chain, const char* name, int32_t level, int32_t* own) {
    CRVXDbMea::LocationStruct l;
    l.name.TextSet(name);
    l.level = level;
    db->location.Clear();
    EXPECT_GT(db->LocationWrite(l), 0);
    EXPECT_GT(db->LocationAppend(chain), 0);
    *own = db->location.ownChainId;
    return db->location.recordId;
  }

  const char* file;
  kdtest::CWorkDirTemp dir;
  std::unique_ptr<CTestRoot> root{new CTestRoot()};
  uint16_t index = 0;
  CRVXDbMea* db = nullptr;
};

}  // namespace seriestest
