// The database name written into both property records or into neither.
#include "screens/trees/dbproperties.h"

#include <gtest/gtest.h>

#include <string>

#include "domain/database/measdb.h"
#include "tests/workdir.h"

namespace {

// A database whose writes of one property record can be refused.
class CPropertyLockedDb : public CRVXDbMea {
 public:
  using CRVXDbMea::CRVXDbMea;
  int32_t lockedId = -1;  // the record id whose writes are refused
  int32_t RecordChangeNotify(int32_t operation, int32_t phase, structChange* change) override {
    if (phase == 0 && operation == eChangeUpdate && location.recordId == lockedId) return 0;
    return CRVXDbMea::RecordChangeNotify(operation, phase, change);
  }
};

std::string PropertyText(CRVXDbMea& db, int32_t n) {
  EXPECT_TRUE(db.PropertyRead(n));
  return db.propertyText.text ? db.propertyText.text : "";
}

TEST(DatabaseName, BothPropertiesOrNeither) {
  kdtest::CWorkDirTemp work;
  struct Case {
    const char* what;
    int32_t locked;  // the property whose write is refused; -1 none
    int32_t result;
    bool renamed;
  };
  const Case cases[] = {
      {"both written", -1, eNameWritten, true},
      {"property 0 refused", 0, eNameWrite0Failed, false},
      {"property 1 refused", 1, eNameWrite1Failed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPropertyLockedDb db("Names.db");
    ASSERT_GT(db.DatabaseOpenCheck(), 0);
    const std::string before0 = PropertyText(db, 0);
    const std::string before1 = PropertyText(db, 1);
    const std::string file = db.databaseFile.FileNameGet();
    if (c.locked >= 0) db.lockedId = db.PropertyRead(c.locked)->recordId;
    EXPECT_EQ(DatabaseNameWrite(&db, "Plant north"), c.result);
    db.lockedId = -1;
    const std::string after0 = PropertyText(db, 0);
    const std::string after1 = PropertyText(db, 1);
    if (c.renamed) {
      // Field 1 changed, the part before the separator kept, in both.
      EXPECT_EQ(after0, before0.substr(0, before0.find("\x01\x01") + 2) + "Plant north");
      EXPECT_EQ(after1, before1.substr(0, before1.find("\x01\x01") + 2) + "Plant north");
      ASSERT_TRUE(db.PropertyRead(0));
      EXPECT_STREQ(db.PropertyValueGet(), "Plant north");
    } else {
      EXPECT_EQ(after0, before0);
      EXPECT_EQ(after1, before1);
    }
    EXPECT_EQ(db.databaseFile.FileNameGet(), file);
    EXPECT_GT(db.DatabaseClose(), 0);
    std::remove("Names.db");
    std::remove("Names.idx");
  }
  EXPECT_EQ(DatabaseNameWrite(nullptr, "x"), eNameNoDatabase);
}

}  // namespace
