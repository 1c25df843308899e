/*
 * Checks both line lists against stored bytes built by hand, and then their behaviour on damaged
 * input, failed allocations, too many lines and missing lines. The builders produce the expected
 * bytes, Load puts them into a CBuffer for LinesRead, and Used turns the result of LinesWrite into
 * a string for comparison. Two scope guards inject allocation failures through global variables:
 * one drives the operator new replaced here, the other sets g_MemoryFailAfter. Because these
 * globals are shared, guards of the same kind must not overlap, and a guard's scope should enclose
 * just the call under test.
 */
#include "domain/kinds/fftlines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace {

// The lines and names of a list are made with new (std::nothrow); this executable's own form of it can
// be told to fail the k-th call from the moment it is armed.
int32_t g_NothrowNewCount = 0;
int32_t g_NothrowNewFailAt = 0;  // 0: none fails

// Arms the failure for its own lifetime. The constructor restarts the count, so k is relative to
// this object, and k = 0 counts without failing. The destructor disarms but leaves the count
// running.
class CNothrowNewFailure {
 public:
  explicit CNothrowNewFailure(int32_t k) {
    g_NothrowNewCount = 0;
    g_NothrowNewFailAt = k;
  }
  ~CNothrowNewFailure() { g_NothrowNewFailAt = 0; }
  // The calls since the object was made.
  static int32_t Count() { return g_NothrowNewCount; }
};

}  // namespace

// Replaces the nothrow form for the whole executable, so every such call in it is counted, whoever
// makes it. Just the k-th call fails; the count then moves past k and later calls succeed.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  ++g_NothrowNewCount;
  if (g_NothrowNewFailAt > 0 && g_NothrowNewCount == g_NothrowNewFailAt) return nullptr;
  // The function is noexcept, so an exception leaving it would end the program; it has to become
  // null here.
  try {
    return ::operator new(n);
  } catch (...) {
    return nullptr;
  }
}

namespace {

// Builders of stored bytes, written independently of the list code.
void PutU32(std::string& s, uint32_t v) {
  // Shifts put the low byte first on any host: 3001 becomes B9 0B 00 00.
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutTagged(std::string& s, double v) {
  uint64_t bits;
  // memcpy takes the bit pattern without breaking the aliasing rules. With the 0 tag in front the
  // value fills 9 bytes.
  memcpy(&bits, &v, sizeof bits);
  s.push_back(0);
  for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}
// Three tagged doubles, the flags, the name and its NUL: 28 + 2 + 1 = 31 bytes for "1x".
std::string AlarmLineBytes(double f, double alarm, double warning, uint8_t flags, const char* name) {
  std::string s;
  PutTagged(s, f);
  PutTagged(s, alarm);
  PutTagged(s, warning);
  s.push_back(static_cast<char>(flags));
  s.append(name);
  // append stops before the terminator of a C string, so the NUL is added separately.
  s.push_back(0);
  return s;
}
// One tagged double, the flags, the name and its NUL: 10 + 1 + 1 = 12 bytes for "m".
std::string MaskLineBytes(double f, uint8_t flags, const char* name) {
  std::string s;
  PutTagged(s, f);
  s.push_back(static_cast<char>(flags));
  s.append(name);
  s.push_back(0);
  return s;
}
// The results of both calls are ignored, so fill the buffer before arming a CAllocFailure.
void Load(CBuffer& b, const std::string& bytes) {
  b.BufferReset(static_cast<int32_t>(bytes.size()), 0);
  b.BytesWrite(0, static_cast<int32_t>(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.data()), 0);
}
std::string Used(const CBuffer& b) {
  return std::string(reinterpret_cast<const char*>(b.data), static_cast<size_t>(b.used));
}
// Treats a missing name and an empty one alike, as their stored forms are the same lone NUL.
const char* NameOf(const std::unique_ptr<CStr>& name) {
  return name && name->text ? name->text : "";
}

// With 0 the first allocation under g_MemoryFailAfter fails; the destructor's -1 turns the
// failures off again.
class CAllocFailure {
 public:
  explicit CAllocFailure(int32_t after = 0) { g_MemoryFailAfter = after; }
  ~CAllocFailure() { g_MemoryFailAfter = -1; }
};

TEST(CFFTAlarmWarning, TwoLetterNameLineSizes) {
  CFFTAlarmWarning list;
  CFFTAlarmWarning::CLine* line = list.LineInsert(-1);
  ASSERT_NE(line, nullptr);
  line->NameGet()->TextSet("ab");
  // 28 + 2 letters + 1 NUL = 31; the count adds 4, which makes 35 below.
  EXPECT_EQ(line->Size(), 31);
  EXPECT_EQ(list.LinesSize(), 31);
  CBuffer out;
  EXPECT_EQ(list.LinesWrite(&out), 35);
  EXPECT_EQ(out.used, 35);
}

TEST(CFFTAlarmWarning, WriteMatchesHandBuiltBytesAndReadsBack) {
  CFFTAlarmWarning list;
  CFFTAlarmWarning::CLine* a = list.LineInsert(-1);
  a->frequency = 50.0;
  a->alarmLevel = 4.5;
  a->warningLevel = 2.25;
  a->flags = kFFTLineActive;
  a->NameGet()->TextSet("1x");
  CFFTAlarmWarning::CLine* b = list.LineInsert(-1);  // no name: stored as the NUL alone
  b->frequency = 100.0;
  b->alarmLevel = -1.0;
  b->warningLevel = 0.5;
  std::string expected;
  PutU32(expected, 2);
  expected += AlarmLineBytes(50.0, 4.5, 2.25, 1, "1x");
  expected += AlarmLineBytes(100.0, -1.0, 0.5, 0, "");
  CBuffer out;
  // 4 for the count, 31 for the line named "1x" and 29 for the unnamed one: 64 bytes.
  EXPECT_EQ(list.LinesWrite(&out), static_cast<int32_t>(expected.size()));
  // Comparing with independent bytes catches a layout error that Read and Write share, which the
  // round trip below would not show.
  EXPECT_EQ(Used(out), expected);

  CFFTAlarmWarning back;
  EXPECT_EQ(back.LinesRead(&out), static_cast<int32_t>(expected.size()));
  ASSERT_EQ(back.ItemCount(), 2);
  EXPECT_EQ(back.LineGet(0)->frequency, 50.0);
  EXPECT_EQ(back.LineGet(0)->alarmLevel, 4.5);
  EXPECT_EQ(back.LineGet(0)->warningLevel, 2.25);
  EXPECT_EQ(back.LineGet(0)->flags, 1);
  EXPECT_STREQ(NameOf(back.LineGet(0)->name), "1x");
  EXPECT_EQ(back.LineGet(1)->frequency, 100.0);
  EXPECT_EQ(back.LineGet(1)->alarmLevel, -1.0);
  EXPECT_STREQ(NameOf(back.LineGet(1)->name), "");
}

TEST(CFFTAlarmWarning, CountLimitsAndEmptyList) {
  CFFTAlarmWarning list;
  list.LineInsert(-1)->frequency = 7.0;
  std::string s;
  // One above the limit. The refusal has to come before the slots are reallocated, or the line
  // with 7.0 would be lost.
  PutU32(s, 3001);
  CBuffer b;
  Load(b, s);
  EXPECT_EQ(list.LinesRead(&b), kFFTLinesReadNothing);
  ASSERT_EQ(list.ItemCount(), 1);  // refused: unchanged
  EXPECT_EQ(list.LineGet(0)->frequency, 7.0);

  CBuffer none;
  EXPECT_EQ(list.LinesRead(&none), kFFTLinesReadNothing);
  EXPECT_EQ(list.LinesRead(nullptr), kFFTLinesReadNothing);
  CBuffer shortCount;
  // The explicit length is needed: without it the string would end at the first NUL and be empty.
  Load(shortCount, std::string("\x00\x00\x00", 3));
  EXPECT_EQ(list.LinesRead(&shortCount), kFFTLinesReadNothing);
  EXPECT_EQ(list.ItemCount(), 1);

  s.clear();
  PutU32(s, 0);
  Load(b, s);
  EXPECT_EQ(list.LinesRead(&b), kFFTLinesReadEmpty);
  EXPECT_EQ(list.ItemCount(), 0);
}

// Two stored alarm lines (1 Hz "x", 4 Hz "y") loaded into b; their bytes.
std::string TwoAlarmLines(CBuffer& b) {
  std::string s;
  PutU32(s, 2);
  s += AlarmLineBytes(1.0, 2.0, 3.0, 1, "x");
  s += AlarmLineBytes(4.0, 5.0, 6.0, 1, "y");
  Load(b, s);
  return s;
}

TEST(CFFTAlarmWarning, AllocationFailureIsNotAnEmptyList) {
  CBuffer b;
  const std::string s = TwoAlarmLines(b);
  for (int32_t after = 0; after < 2; ++after) {
    CFFTAlarmWarning list;
    list.LineInsert(-1);
    int32_t r;
    {
      CAllocFailure fail(after);
      r = list.LinesRead(&b);
    }
    // A full read is accepted here, so the loop alone could pass without a single failure; the
    // block after it demands one at the first allocation.
    if (r == static_cast<int32_t>(s.size())) continue;  // the failing allocation was not on this path
    EXPECT_EQ(r, kFFTLinesReadNoMemory) << "after " << after;
    EXPECT_LT(list.ItemCount(), 1);
  }
  CFFTAlarmWarning list;
  {
    CAllocFailure fail(0);
    EXPECT_EQ(list.LinesRead(&b), kFFTLinesReadNoMemory);
  }
  // The list works again afterwards.
  EXPECT_EQ(list.LinesRead(&b), static_cast<int32_t>(s.size()));
  EXPECT_EQ(list.ItemCount(), 2);
}

// The lines are made one by one after the slots: a line that cannot be made leaves the list empty
// (never a list with a line missing), and a name that cannot be made fails that line.
TEST(CFFTAlarmWarning, ALineThatCannotBeMadeLeavesNoHalfList) {
  CBuffer b;
  const std::string s = TwoAlarmLines(b);
  int32_t calls = 0;
  {
    CFFTAlarmWarning list;
    // A run without failures, to learn how many nothrow calls a full read makes. The inner scope
    // ends before the failing runs start.
    CNothrowNewFailure count(0);
    ASSERT_EQ(list.LinesRead(&b), static_cast<int32_t>(s.size()));
    calls = CNothrowNewFailure::Count();
  }
  ASSERT_EQ(calls, 4);  // two lines, then the name of each as it is read
  const int32_t expected[] = {kFFTLinesReadNoMemory, kFFTLinesReadNoMemory, -1, -2};
  for (int32_t k = 1; k <= calls; ++k) {
    SCOPED_TRACE(k);
    CFFTAlarmWarning list;
    // Inserted before the guard is armed, so this allocation does not count towards k.
    list.LineInsert(-1)->frequency = 9.0;
    int32_t r;
    {
      CNothrowNewFailure fail(k);
      r = list.LinesRead(&b);
    }
    EXPECT_EQ(r, expected[k - 1]);
    if (r == kFFTLinesReadNoMemory) {
      EXPECT_LT(list.ItemCount(), 1);
    } else {
      ASSERT_EQ(list.ItemCount(), 2);  // the lines before the failed one are read
      EXPECT_EQ(list.LineGet(0)->frequency, 1.0);
    }
    // The list reads again afterwards.
    EXPECT_EQ(list.LinesRead(&b), static_cast<int32_t>(s.size()));
  }
}

TEST(CFFTAlarmWarning, DamagedLinesStopTheRead) {
  // 31 bytes: frequency from 0, alarm level from 9, warning level from 18, flags at 27, name from
  // 28. The cuts below are chosen from these offsets.
  const std::string good = AlarmLineBytes(10.0, 1.0, 0.5, 1, "ok");
  struct {
    const char* what;
    std::string second;  // bytes of line 1
    int32_t result;
  } cases[] = {
      {"frequency cut", good.substr(0, 5), -2},
      {"bad tag of the alarm level", good.substr(0, 9) + std::string(1, '\x01') + good.substr(10), -2},
      {"warning level cut", good.substr(0, 20), -2},
      {"no flag byte", good.substr(0, 27), -2},
      {"name without its NUL", good.substr(0, 29), -2},
  };
  for (const auto& c : cases) {
    std::string s;
    PutU32(s, 2);
    s += good + c.second;
    CBuffer b;
    Load(b, s);
    CFFTAlarmWarning list;
    EXPECT_EQ(list.LinesRead(&b), c.result) << c.what;
    // Both lines exist because LinesRead makes them all before it parses the first.
    ASSERT_EQ(list.ItemCount(), 2) << c.what;
    EXPECT_EQ(list.LineGet(0)->frequency, 10.0) << c.what;  // line 0 stays read
    EXPECT_STREQ(NameOf(list.LineGet(0)->name), "ok") << c.what;
  }
  // The reader codes of one line.
  struct {
    size_t keep;
    int32_t code;
  } cuts[] = {{0, kFFTLineReadFrequency},
              {12, kFFTLineReadAlarm},
              {20, kFFTLineReadWarning},
              {27, kFFTLineReadFlags},
              {29, kFFTLineReadName}};
  // Keeping 12 bytes cuts the alarm level after 3 of its 9, 20 cuts the warning level after 2, 27
  // ends right before the flags, and 29 leaves one letter without a NUL.
  for (const auto& c : cuts) {
    CBuffer b;
    Load(b, good.substr(0, c.keep));
    CFFTAlarmWarning::CLine line;
    EXPECT_EQ(line.Read(b, 0), c.code) << c.keep;
  }
}

TEST(CFFTAlarmWarning, NonFiniteLevelsReadAsZero) {
  std::string s;
  PutU32(s, 1);
  s += AlarmLineBytes(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 3.0,
                      1, "");
  CBuffer b;
  Load(b, s);
  CFFTAlarmWarning list;
  // The full byte count shows that a NaN or infinity is no failure: it is consumed like any double
  // and the read goes on.
  EXPECT_EQ(list.LinesRead(&b), static_cast<int32_t>(s.size()));
  EXPECT_EQ(list.LineGet(0)->frequency, 0.0);
  EXPECT_EQ(list.LineGet(0)->alarmLevel, 0.0);
  EXPECT_EQ(list.LineGet(0)->warningLevel, 3.0);
}

TEST(CFFTAlarmWarning, LevelMaxOverActiveLines) {
  CFFTAlarmWarning list;
  // A start value that no level has, so that an unwanted write to level would show.
  double level = -7.0;
  EXPECT_EQ(list.LevelMaxGet(&level), 0);
  EXPECT_EQ(level, -7.0);
  struct {
    double alarm, warning;
    uint8_t flags;
  } lines[] = {{2.0, 1.0, 1}, {9.0, 9.5, 0}, {3.0, 4.0, 1}, {0.5, 0.25, 1}};
  for (const auto& l : lines) {
    CFFTAlarmWarning::CLine* line = list.LineInsert(-1);
    line->alarmLevel = l.alarm;
    line->warningLevel = l.warning;
    line->flags = l.flags;
  }
  // The maximum runs 2, then 3 and 4 from the third line; the last line's 0.5 and 0.25 do not
  // lower it.
  EXPECT_EQ(list.LevelMaxGet(&level), 3);
  EXPECT_EQ(level, 4.0);  // the inactive 9.5 does not count
}

TEST(CFFTAlarmWarning, InsertAndGetFollowTheIndexRule) {
  CFFTAlarmWarning list;
  list.LineInsert(-1)->frequency = 1.0;
  list.LineInsert(-1)->frequency = 3.0;
  // Inserting at 1 moves the 3.0 line up, and inserting at 0 then moves all three, which gives the
  // order checked below.
  list.LineInsert(1)->frequency = 2.0;
  list.LineInsert(0)->frequency = 0.5;
  ASSERT_EQ(list.ItemCount(), 4);
  const double expected[] = {0.5, 1.0, 2.0, 3.0};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(list.LineGet(i)->frequency, expected[i]);
  EXPECT_EQ(list.LineInsert(6), nullptr);  // past the end
  EXPECT_EQ(list.LineGet(4), nullptr);
  // With 4 lines, -2 stands for 4 - 2 + 1 = 3, the last line. -1 stands for 4, the position after
  // it, which is why it appends.
  EXPECT_EQ(list.LineGet(-2)->frequency, 3.0);
  EXPECT_EQ(list.ItemCount(), 4);
}

TEST(CFFTMask, WriteMatchesHandBuiltBytesAndReadsBack) {
  CFFTMask list;
  CFFTMask::CLine* a = list.LineInsert(-1);
  a->frequency = 49.5;
  a->flags = kFFTLineActive;
  a->NameGet()->TextSet("net");
  list.LineInsert(-1)->frequency = 150.0;
  EXPECT_EQ(list.LineGet(0)->Size(), 14);
  EXPECT_EQ(list.LineGet(1)->Size(), 11);
  std::string expected;
  PutU32(expected, 2);
  expected += MaskLineBytes(49.5, 1, "net") + MaskLineBytes(150.0, 0, "");
  CBuffer out;
  // 4 for the count, then 14 and 11 for the two lines.
  EXPECT_EQ(list.LinesWrite(&out), 29);
  EXPECT_EQ(Used(out), expected);

  CFFTMask back;
  EXPECT_EQ(back.LinesRead(&out), 29);
  ASSERT_EQ(back.ItemCount(), 2);
  EXPECT_EQ(back.LineGet(0)->frequency, 49.5);
  EXPECT_EQ(back.LineGet(0)->flags, 1);
  EXPECT_STREQ(NameOf(back.LineGet(0)->name), "net");
  EXPECT_EQ(back.LineGet(1)->frequency, 150.0);
  EXPECT_EQ(back.LineGet(5), nullptr);
}

TEST(CFFTMask, DamagedAndLimitedBlobs) {
  const std::string good = MaskLineBytes(10.0, 1, "m");
  struct {
    size_t keep;
    int32_t code;
  } cuts[] = {{3, kFFTLineReadFrequency}, {9, kFFTLineReadFlags}, {11, kFFTLineReadName}};
  for (const auto& c : cuts) {
    CBuffer b;
    Load(b, good.substr(0, c.keep));
    CFFTMask::CLine line;
    EXPECT_EQ(line.Read(b, 0), c.code) << c.keep;
    std::string s;
    PutU32(s, 1);
    s += good.substr(0, c.keep);
    Load(b, s);
    CFFTMask list;
    EXPECT_EQ(list.LinesRead(&b), -1) << c.keep;
  }
  std::string s;
  PutU32(s, 3001);
  CBuffer b;
  Load(b, s);
  CFFTMask list;
  EXPECT_EQ(list.LinesRead(&b), kFFTLinesReadNothing);
  s.clear();
  PutU32(s, 0);
  Load(b, s);
  EXPECT_EQ(list.LinesRead(&b), kFFTLinesReadEmpty);
  {
    s.clear();
    PutU32(s, 1);
    s += good;
    Load(b, s);
    CAllocFailure fail(0);
    EXPECT_EQ(list.LinesRead(&b), kFFTLinesReadNoMemory);
  }
}

// A list holds at most as many lines as a stored list may: the insert stops there, and a list made
// longer by other means is not written, since the reader would refuse it. At the limit both go through.
template <class TList>
void LineCountLimitHolds() {
  TList list;
  for (uint32_t i = 0; i < kFFTLinesMax; ++i) ASSERT_NE(list.LineInsert(-1), nullptr) << i;
  EXPECT_EQ(list.LineInsert(-1), nullptr);
  // Refused at the front too: the limit depends on the count, not on the index.
  EXPECT_EQ(list.LineInsert(0), nullptr);
  ASSERT_EQ(list.ItemCount(), static_cast<int32_t>(kFFTLinesMax));
  list.LineGet(static_cast<int32_t>(kFFTLinesMax) - 1)->frequency = 25.0;
  CBuffer stored;
  const int32_t written = list.LinesWrite(&stored);
  ASSERT_GT(written, 0);
  TList back;
  EXPECT_EQ(back.LinesRead(&stored), written);
  ASSERT_EQ(back.ItemCount(), static_cast<int32_t>(kFFTLinesMax));
  // -2 stands for 3000 - 2 + 1 = 2999, the line set above by its plain index.
  EXPECT_EQ(back.LineGet(-2)->frequency, 25.0);  // the last line

  // One more line through the buffer's own operations.
  const int32_t over = static_cast<int32_t>(kFFTLinesMax) + 1;
  ASSERT_NE(list.UnitsAlloc(over, over), nullptr);
  // Fills every slot, so the refusal below comes from the count and not from a missing line.
  for (int32_t i = 0; i < over; ++i) ASSERT_NE(list.LineGet(i), nullptr);
  const std::string before = Used(stored);
  EXPECT_EQ(list.LinesWrite(&stored), kFFTLinesWriteTooMany);
  // EXPECT_TRUE keeps a mismatch from printing both strings, which are 33,004 bytes each even for
  // unnamed mask lines.
  EXPECT_TRUE(Used(stored) == before);  // the stored lines stay as they were
}

TEST(CFFTAlarmWarning, LineCountLimitHolds) {
  LineCountLimitHolds<CFFTAlarmWarning>();
}

TEST(CFFTMask, LineCountLimitHolds) {
  LineCountLimitHolds<CFFTMask>();
}

TEST(CFFTMask, MissingLineIsReported) {
  CFFTMask list;
  list.LineInsert(-1);
  // The inserted line is not kept by the new allocation, so slot 0 is already missing and the
  // result is -1 - 0.
  list.UnitsAlloc(2, 2);  // two empty slots
  EXPECT_EQ(list.LinesSize(), -1);
  CBuffer out;
  Load(out, "keep");
  // LinesSize fails before the target is resized, so the earlier bytes survive.
  EXPECT_EQ(list.LinesWrite(&out), -1);
  EXPECT_EQ(Used(out), "keep");  // nothing changed
  EXPECT_EQ(list.LinesWrite(nullptr), 0);
}

}  // namespace
