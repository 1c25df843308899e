// The OS block of COS objects: made on first use, zero-filled, freed with the object.
#include "foundation/os/osobject.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/base/buffer.h"

namespace {

// The fields take 4 + 37 = 41 bytes, which alignment to 4 rounds up to 44; the block must have the
// full sizeof as its capacity.
struct structRecord {
  int32_t handle;
  uint8_t bytes[37];
};

// The smallest concrete COS: it names its record size through OSRecordCreate and counts the calls,
// so a test can tell a reused record from one created again.
class CTestOS : public COS {
 public:
  void* OSDataCreate() override {
    ++creations;
    return OSRecordCreate(sizeof(structRecord));
  }
  int creations = 0;
};

TEST(COS, RecordIsMadeOnFirstUseZeroFilledWithItsSize) {
  CTestOS object;
  EXPECT_EQ(object.OSBlockGet(), nullptr);
  // No block exists yet, so this call goes through OSDataCreate.
  auto* record = static_cast<structRecord*>(object.OSDataGet());
  ASSERT_NE(record, nullptr);
  const CBuffer* block = object.OSBlockGet();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->capacity, static_cast<int32_t>(sizeof(structRecord)));
  EXPECT_EQ(block->used, 0);
  EXPECT_EQ(static_cast<void*>(block->data), static_cast<void*>(record));
  const structRecord zero{};
  EXPECT_EQ(std::memcmp(record, &zero, sizeof zero), 0);

  // Later reads reach the same record without creating it again.
  record->handle = 7;
  EXPECT_EQ(object.OSDataGet(), record);
  EXPECT_EQ(record->handle, 7);
  EXPECT_EQ(object.creations, 1);
}

TEST(COS, CreatingAgainZeroFillsTheSameRecord) {
  CTestOS object;
  auto* record = static_cast<structRecord*>(object.OSDataGet());
  ASSERT_NE(record, nullptr);
  record->handle = 12;
  // Dirties the whole array, so any byte that the second creation fails to clear shows up.
  std::memset(record->bytes, 0xAB, sizeof record->bytes);
  // Called directly, because OSDataGet skips creation once a block exists. The address must stay
  // the same while the contents are cleared.
  EXPECT_EQ(object.OSDataCreate(), record);
  EXPECT_EQ(record->handle, 0);
  for (uint8_t b : record->bytes) EXPECT_EQ(b, 0);
  EXPECT_EQ(object.OSBlockGet()->capacity, static_cast<int32_t>(sizeof(structRecord)));
}

}  // namespace
