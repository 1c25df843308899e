/*
 * Exercises the owned string buffer and its free text functions: construction, growth, cutting at
 * the buffer's end, formatting, sources inside the own buffer, and queries. Much of it is tables
 * of small cases, where a loop builds a fresh string, runs one operation and compares result code,
 * text and, where it matters, buffer size. Make prepares a string of known size, Text turns its
 * content into a comparable value, and TailZero checks the bytes from the NUL on. The tests need
 * no particular order among themselves; the string objects are local to each test, and only
 * TextFormatStatic writes to a buffer that outlives a call.
 */
#include "foundation/base/str.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

// Some cases hand the formatter a format that is no literal (a null one) or an argument wider than its
// conversion (%hhd, %hu) on purpose: its answers to them are what those cases check.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wformat-security"
#pragma clang diagnostic ignored "-Wformat"
#endif

namespace {

// A CStr of the given size holding the given text.
CStr Make(int32_t size, const char* text) {
  CStr s(size);
  // A text longer than size - 1 is cut here. With a size below 2 TextCopy writes nothing, so the
  // string stays without a buffer or holds an empty text.
  s.TextCopy(text, -1);
  return s;
}

// True when every byte from the text's NUL to the end of the buffer is zero.
bool TailZero(const CStr& s) {
  // Starts at the NUL itself. Without a buffer length and size are both 0, so the loop does not
  // run and the answer is true.
  for (int32_t i = s.TextLength(); i < s.size; ++i) {
    if (s.text[i] != 0) return false;
  }
  return true;
}

std::string Text(const CStr& s) {
  // Keeps a missing buffer apart from an empty text in comparisons; building a std::string from a
  // null pointer would be undefined.
  return s.text ? std::string(s.text) : std::string("<null>");
}

// Keeps the compiler from seeing a literal null argument of a format.
const char* volatile g_nullText = nullptr;

// ---------------------------------------------------------------------------------------------------------
// Construction

TEST(StrConstruct, SizeTextAndCopy) {
  CStr empty;
  EXPECT_EQ(empty.text, nullptr);
  EXPECT_EQ(empty.size, 0);

  struct {
    int32_t size;
    int32_t expect;
  } sizes[] = {{0, 0}, {-3, 0}, {1, 1}, {16, 16}};
  for (const auto& c : sizes) {
    CStr s(c.size);
    EXPECT_EQ(s.size, c.expect) << c.size;
    // Holds the invariant that text is null exactly when size is 0; sizes 0 and -3 must therefore
    // leave both members empty.
    EXPECT_EQ(s.text == nullptr, c.expect == 0) << c.size;
    if (s.text) {
      EXPECT_TRUE(TailZero(s));
    }
  }

  // The buffer is always length + 1 bytes, whatever count was asked for: "ab\0cd" with n = 5 stops
  // at the NUL after 2 characters and takes 3 bytes. A count of 0 still allocates 1 byte, while a
  // null text allocates nothing.
  struct {
    const char* text;
    int32_t n;
    const char* expect;  // null: empty CStr
    int32_t size;
  } texts[] = {
      {"abcdef", -1, "abcdef", 7}, {"abcdef", 3, "abc", 4},   {"ab\0cd", 5, "ab", 3},
      {"abc", 0, "", 1},           {nullptr, -1, nullptr, 0},
  };
  for (const auto& c : texts) {
    CStr s(c.text, c.n);
    EXPECT_EQ(s.size, c.size) << c.n;
    if (c.expect) {
      EXPECT_EQ(Text(s), c.expect);
    } else {
      EXPECT_EQ(s.text, nullptr);
    }
  }
}

// The copy takes the source's size, not the length of its text: "abc" in 32 bytes gives another 32
// bytes. Three blanks are dropped, but " a " keeps its outer blanks because one character is not a
// blank.
TEST(StrConstruct, CopyKeepsSizeAndDropsBlankText) {
  struct {
    int32_t size;
    const char* text;
    const char* expect;
  } cases[] = {{32, "abc", "abc"}, {32, "   ", ""}, {32, "", ""}, {8, " a ", " a "}};
  for (const auto& c : cases) {
    CStr source = Make(c.size, c.text);
    CStr copy(source);
    EXPECT_EQ(copy.size, c.size);
    EXPECT_EQ(Text(copy), c.expect) << '"' << c.text << '"';
    // Each string frees its buffer in the destructor, so a shared pointer would be freed twice.
    EXPECT_NE(copy.text, source.text);
    EXPECT_TRUE(TailZero(copy));
  }
  CStr none;
  CStr copy(none);
  EXPECT_EQ(copy.text, nullptr);
  EXPECT_EQ(copy.size, 0);
}

// ---------------------------------------------------------------------------------------------------------
// Growth

TEST(StrGrowth, SizeSetFollowsTheStepRule) {
  // (needed / step + 1) * step for step > 0, exactly needed for step <= 0.
  struct {
    // Traced: 256 / 256 + 1 = 2 steps give 512, and 127 / 128 + 1 = 1 step gives 128. For n = 0 or
    // -5 the step plays no part, since SizeSet returns early on a string without a buffer.
    int32_t n, step, size;
  } cases[] = {
      {256, 256, 512}, {10, 0, 10}, {10, -4, 10}, {1, 1, 2},      {31, 32, 32},    {32, 32, 64},
      {33, 32, 64},    {0, 32, 0},  {-5, 32, 0},  {100, 64, 128}, {127, 128, 128}, {128, 128, 256},
  };
  for (const auto& c : cases) {
    CStr s;
    s.SizeSet(c.n, c.step);
    EXPECT_EQ(s.size, c.size) << c.n << "/" << c.step;
    EXPECT_EQ(s.text == nullptr, c.size == 0);
    if (s.text) {
      EXPECT_TRUE(TailZero(s));
    }
  }
}

TEST(StrGrowth, SizeSetKeepsOrCutsTheText) {
  CStr s = Make(16, "abcdef");
  char* old = s.text;
  EXPECT_EQ(s.SizeSet(16, 0), old);  // same size: nothing changes
  EXPECT_EQ(Text(s), "abcdef");
  // The step counts only when growing. Here bytes 3 to 15 are zeroed in place, which ends the text
  // after "abc".
  s.SizeSet(3, 64);  // no growth: cut at 3, buffer kept
  EXPECT_EQ(s.size, 16);
  EXPECT_EQ(s.text, old);
  EXPECT_EQ(Text(s), "abc");
  EXPECT_TRUE(TailZero(s));
  // 40 / 32 + 1 = 2 steps, so 64 bytes.
  s.SizeSet(40, 32);  // growth keeps the text
  EXPECT_EQ(s.size, 64);
  EXPECT_EQ(Text(s), "abc");
  EXPECT_TRUE(TailZero(s));
  // With a buffer present, 0 does not return early: the whole text is cleared, but the 64 bytes
  // stay allocated.
  s.SizeSet(0, 0);
  EXPECT_EQ(Text(s), "");
  EXPECT_EQ(s.size, 64);
}

TEST(StrGrowth, SpaceReserveAndTextAppend) {
  // The size asked for is length + n + 1. With "abc" and n = 5 that is 9: exactly 9 bytes without
  // a step, 16 with step 16. A count below 1 returns 0 before the buffer is touched.
  struct {
    int32_t size;
    const char* text;
    int32_t n, step;
    int32_t result, newSize;
  } reserve[] = {
      {4, "abc", 0, 0, 0, 4}, {4, "abc", -1, 0, 0, 4},  {8, "abc", 3, 0, 1, 8},  // 3+3+1 = 7 < 8
      {8, "abc", 4, 0, 1, 8},  // 8 >= 8: SizeSet (8) changes nothing
      {8, "abc", 5, 0, 1, 9}, {8, "abc", 5, 16, 1, 16}, {0, "", 2, 0, 1, 3},
  };
  for (const auto& c : reserve) {
    CStr s = c.size ? Make(c.size, c.text) : CStr();
    EXPECT_EQ(s.SpaceReserve(c.n, c.step), c.result);
    EXPECT_EQ(s.size, c.newSize) << c.n << "/" << c.step;
  }

  // Result 2 also covers an appended empty text: on a string without a buffer it needs 0 + 0 + 1
  // bytes, so one byte is allocated. A null source returns 1 and leaves the string without any
  // change.
  struct {
    int32_t size;
    const char* text;
    const char* added;
    int32_t step;
    int32_t result, newSize;
    const char* expect;
  } append[] = {
      {4, "abc", "de", 0, 2, 6, "abcde"},   {4, "abc", "de", 64, 2, 64, "abcde"},
      {16, "abc", "de", 0, 2, 16, "abcde"}, {6, "abc", "de", 0, 2, 6, "abcde"},  // 3+2+1 >= 6: SizeSet(6)
      {4, "abc", nullptr, 0, 1, 4, "abc"},  {0, nullptr, "xy", 0, 2, 3, "xy"},
      {0, nullptr, "", 0, 2, 1, ""},
  };
  for (const auto& c : append) {
    CStr s = c.size ? Make(c.size, c.text) : CStr();
    EXPECT_EQ(s.TextAppend(c.added, c.step), c.result);
    EXPECT_EQ(s.size, c.newSize) << c.text << "+" << (c.added ? c.added : "null") << "/" << c.step;
    EXPECT_EQ(Text(s), c.expect);
  }
}

TEST(StrGrowth, FormatAppendGrow) {
  CStr s;  // no buffer yet
  EXPECT_EQ(s.FormatAppendGrow(0, "%i\t%s", 12, "Date"), 2);
  EXPECT_EQ(Text(s), "12\tDate");
  const std::string long600(600, 'x');
  // The text is first measured, then formatted into a temporary string of that length, so no fixed
  // buffer limits it. The need is 7 + 602 + 1 = 610 bytes, which step 64 rounds up to 640.
  EXPECT_EQ(s.FormatAppendGrow(64, "[%s]", long600.c_str()), 2);
  EXPECT_EQ(Text(s).size(), 7u + 602u);  // nothing cut
  CStr self = Make(4, "ab");
  // Formatting is finished in the temporary string before TextAppend replaces the buffer, so the
  // arguments are still readable when they are used.
  EXPECT_EQ(self.FormatAppendGrow(0, "%s%s", self.text, self.text), 2);  // its own text as argument
  EXPECT_EQ(Text(self), "ababab");
  EXPECT_EQ(self.FormatAppendGrow(0, nullptr), 1);
}

TEST(StrGrowth, BufferClearTextSetAssign) {
  CStr s = Make(8, "abcdef");
  char* old = s.text;
  EXPECT_EQ(s.BufferClear(4), old);  // smaller: kept and cleared
  EXPECT_EQ(s.size, 8);
  EXPECT_TRUE(TailZero(s));
  EXPECT_EQ(Text(s), "");
  s.BufferClear(20);
  EXPECT_EQ(s.size, 20);
  EXPECT_TRUE(TailZero(s));

  CStr t = Make(4, "ab");
  EXPECT_EQ(Text(CStr()), "<null>");
  t.TextSet("longer text", -1);
  EXPECT_EQ(Text(t), "longer text");
  EXPECT_EQ(t.size, 12);
  // 3 bytes are needed and 12 are there, so BufferClear keeps the buffer and zeroes all of it
  // before the copy. Without that, remains of "longer text" would stand behind the new NUL.
  t.TextSet("xyz", 2);  // no shrink, rest cleared
  EXPECT_EQ(Text(t), "xy");
  EXPECT_EQ(t.size, 12);
  EXPECT_TRUE(TailZero(t));
  t.TextSet(nullptr, -1);
  EXPECT_EQ(Text(t), "xy");

  CStr source = Make(32, "value");
  CStr target;
  // Assign passes the source's size, 32, as the count, but the copy stops at the NUL after 5
  // characters. The target thus gets 6 bytes and does not take over the source's spare room.
  target.Assign(source);
  EXPECT_EQ(Text(target), "value");
  EXPECT_EQ(target.size, 6);
  CStr none;
  target.Assign(none);  // an empty other gives an empty text
  EXPECT_EQ(Text(target), "");
  target.Assign(target);
  EXPECT_EQ(Text(target), "");
}

TEST(StrGrowth, ListAppend) {
  struct {
    const char* text;  // null: no buffer
    const char* item;
    const char* separator;
    bool result;
    const char* expect;
  } cases[] = {
      {nullptr, "x", ", ", true, "x"}, {"", "x", ", ", true, "x"},       {"a", "x", ", ", true, "a, x"},
      {"a", "  ", ", ", false, "a"},   {"a", nullptr, ", ", false, "a"}, {"a", "x", nullptr, true, "ax"},
      {"a", "x", "", true, "ax"},      {"  ", "x", ", ", true, "  x"},
  };
  for (const auto& c : cases) {
    CStr s = c.text ? CStr(c.text, -1) : CStr();
    char* r = s.ListAppend(c.item, c.separator, 0);
    EXPECT_EQ(r != nullptr, c.result) << c.text << "+" << (c.item ? c.item : "null");
    if (r) {
      // Growing may move the text, so the returned pointer must be the current one and not the one
      // from before the call.
      EXPECT_EQ(r, s.text);
    }
    EXPECT_EQ(Text(s), c.expect);
  }
  CStr list;
  // "one" needs 4 bytes, which step 32 rounds to 32. The finished list has 15 characters, so later
  // items fit without another allocation.
  for (const char* item : {"one", "two", "three"}) list.ListAppend(item, "; ", 32);
  EXPECT_EQ(Text(list), "one; two; three");
  EXPECT_EQ(list.size, 32);
}

TEST(StrGrowth, TailAppendGrow) {
  const char tail[] = "\x01\x01";
  CStr s;
  // A null item counts as length 0, and SizeSet with 0 on an empty string allocates nothing. The
  // call returns null before the tail is considered.
  EXPECT_EQ(s.TailAppendGrow(nullptr, tail, 0), nullptr);  // nothing to size the buffer by
  EXPECT_EQ(s.text, nullptr);
  EXPECT_NE(s.TailAppendGrow("a", tail, 0), nullptr);
  // The literal is split because a hex escape takes in all hex digits that follow: "\x01a" would
  // be read as one escape instead of two characters.
  EXPECT_EQ(Text(s),
            "\x01\x01"
            "a");
  s.TailAppendGrow("b", tail, 16);
  EXPECT_EQ(Text(s),
            "\x01\x01"
            "a\x01\x01"
            "b");
  CStr ended("x\x01\x01", -1);
  ended.TailAppendGrow("y", tail, 0);
  EXPECT_EQ(Text(ended),
            "x\x01\x01"
            "y");
}

// ---------------------------------------------------------------------------------------------------------
// In-place writers: every one cuts at size - 1

TEST(StrInPlace, TextCopyResults) {
  // The result counts the NUL: "abcdef" in 4 bytes leaves "abc" and returns 4. A count of 0 or a
  // null text writes only the NUL and returns 1; size 1 returns 0 because TextCopy needs at least
  // 2 bytes.
  struct {
    int32_t size;
    const char* text;
    int32_t n;
    int32_t result;
    const char* expect;
  } cases[] = {
      {4, "abcdef", -1, 4, "abc"},    {8, "abcdef", -1, 7, "abcdef"}, {8, "abcdef", 2, 3, "ab"},
      {8, "abcdef", 0, 1, ""},        {8, nullptr, -1, 1, ""},        {2, "abcdef", -1, 2, "a"},
      {1, "abcdef", -1, 0, ""},  // too small: unchanged
      {7, "abcdef", -1, 7, "abcdef"},
  };
  for (const auto& c : cases) {
    CStr s(c.size);
    EXPECT_EQ(s.TextCopy(c.text, c.n), c.result) << c.size << "/" << c.n;
    EXPECT_EQ(Text(s), c.expect);
  }
  CStr none;
  EXPECT_EQ(none.TextCopy("abc", -1), 0);
  EXPECT_EQ(none.text, nullptr);

  CStr a = Make(8, "abc");
  CStr b = Make(3, "xy");
  EXPECT_EQ(b.Copy(a), 3);
  EXPECT_EQ(Text(b), "ab");
  // Source and target share one buffer, so the result is just length + 1. Two null texts compare
  // equal as well, which gives 0 + 1 in the next check.
  EXPECT_EQ(a.Copy(a), 4);
  EXPECT_EQ(none.Copy(none), 1);
}

TEST(StrInPlace, EveryBoundedWriterCutsAtSizeMinusOne) {
  const std::string full = "0123456789";
  // Ten characters need 11 bytes, so sizes 1 to 10 cut, 11 fits exactly and 12 has a byte to
  // spare. For 12, substr stops at the end of the text by itself.
  for (int32_t size = 1; size <= 12; ++size) {
    std::string expect = full.substr(0, static_cast<size_t>(size - 1));
    SCOPED_TRACE(size);
    {
      CStr s(size);
      s.TextCopy(full.c_str(), -1);
      if (size >= 2) {
        EXPECT_EQ(Text(s), expect);
      }
    }
    {
      CStr s(size);
      EXPECT_EQ(s.TextAppendInPlace(full.c_str(), -1), size > 10 ? 1 : -1);
      EXPECT_EQ(Text(s), expect);
    }
    {
      CStr s(size);
      EXPECT_EQ(s.Format("%s", full.c_str()), 1);
      EXPECT_EQ(Text(s), expect);
    }
    {
      CStr s(size);
      s.Format("%d%d%s", 0, 1, "23456789");
      EXPECT_EQ(Text(s), expect);
    }
    {
      CStr s(size);
      // Two calls move the cut to the seam between them: at size 2 the first leaves "0", and the
      // second finds only the NUL's byte free and writes nothing.
      s.FormatAppend("%s", "01");
      s.FormatAppend("%s", "23456789");
      EXPECT_EQ(Text(s), expect);
    }
    {
      CStr s(size);
      // The tail goes in before the item, so "01" as tail and the remaining digits as item again
      // form the full text.
      s.TailAppend("23456789", "01");
      EXPECT_EQ(Text(s), expect);
    }
    {
      // The bytes behind the starting NUL are filled with 'x', so a missing terminator would show
      // up as extra characters.
      std::string buffer(static_cast<size_t>(size), 'x');
      buffer[0] = 0;
      TextBufferAppend(&buffer[0], full.c_str(), -1, size);
      EXPECT_EQ(std::string(buffer.c_str()), expect);
    }
  }
  std::string longText(1500, 'q');
  EXPECT_EQ(std::string(TextFormatStatic("%s", longText.c_str())), longText.substr(0, 1023));
  EXPECT_EQ(std::string(TextFormatStatic("%s", "short")), "short");
  EXPECT_EQ(std::string(TextFormatStatic(g_nullText)), "");
}

TEST(StrInPlace, AppendResults) {
  // Room is size - 1 - length: "ab" in 4 bytes leaves 1, so "xyz" is cut to "x" and gives -1. A
  // full buffer also gives -1, whereas 0 means there was nothing to append.
  struct {
    const char* dest;
    const char* src;
    int32_t n, size;
    int32_t result;
    const char* expect;
  } cases[] = {
      {"ab", "xyz", -1, 4, -1, "abx"}, {"ab", "xyz", -1, 6, 1, "abxyz"}, {"ab", "xyz", 2, 5, 1, "abxy"},
      {"ab", "xyz", 0, 8, 0, "ab"},    {"ab", "", -1, 8, 0, "ab"},       {"abc", "x", -1, 4, -1, "abc"},
      {"ab", "x\0y", 3, 8, 1, "abx"},
  };
  for (const auto& c : cases) {
    char buffer[16] = {};
    strcpy(buffer, c.dest);
    EXPECT_EQ(TextBufferAppend(buffer, c.src, c.n, c.size), c.result)
        << c.dest << "+" << c.src << "/" << c.size;
    EXPECT_STREQ(buffer, c.expect);
  }
  char buffer[8] = "ab";
  EXPECT_EQ(TextBufferAppend(nullptr, "x", -1, 8), 0);
  EXPECT_EQ(TextBufferAppend(buffer, nullptr, -1, 8), 0);
  // A buffer whose text is not terminated within its size is full: nothing is written.
  char unterminated[4] = {'a', 'b', 'c', 'd'};
  // No NUL is found within 4 bytes, so the length counts as 4 and the room is 4 - 1 - 4 = -1. The
  // function returns before writing.
  EXPECT_EQ(TextBufferAppend(unterminated, "x", -1, 4), -1);
  EXPECT_EQ(std::string(unterminated, 4), "abcd");

  CStr none;
  EXPECT_EQ(none.TextAppendInPlace("x", -1), 0);
}

TEST(StrInPlace, FormatResults) {
  CStr none;
  EXPECT_EQ(none.Format("%d", 1), -1);
  EXPECT_EQ(none.FormatAppend("%d", 1), nullptr);
  CStr s(16);
  EXPECT_EQ(s.Format(g_nullText), 0);
  EXPECT_EQ(s.Format("%s=%i", "n", 42), 1);
  EXPECT_EQ(Text(s), "n=42");
  EXPECT_EQ(s.FormatAppend(g_nullText), s.text);
  EXPECT_EQ(s.FormatAppend(" %s", "ok"), s.text);
  EXPECT_EQ(Text(s), "n=42 ok");
  CStr full = Make(4, "abc");
  full.FormatAppend("%s", "x");
  EXPECT_EQ(Text(full), "abc");
}

TEST(StrInPlace, FormatWritesTheSameTextInBothBuilds) {
  // Negating a NaN flips its sign bit, which some runtimes print as "-nan". The formatter removes
  // the sign of a NaN only; infinities keep theirs.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  CStr s(128);
  // A negative '*' width becomes the '-' flag, so -4 pads on the right; a negative '*' precision
  // is dropped, so 2.5 gets the default six decimals. %hhd of 300 gives 300 - 256 = 44, and %hu of
  // 70000 gives 70000 - 65536 = 4464. Ties go to the even digit: 0.5 gives 0 and 2.5 gives 2.
  struct {
    // Each entry formats into the same s and copies the text out at once. Braced initializers are
    // evaluated from left to right, so one buffer can serve the whole table.
    std::string got;
    const char* expect;
  } cases[] = {
      {(s.Format("%f|%f|%f|%f", nan, -nan, inf, -inf), Text(s)), "nan|nan|inf|-inf"},
      {(s.Format("%5.1f|%e|%g|%F", -nan, inf, -nan, nan), Text(s)), "  nan|inf|nan|NAN"},
      {(s.Format("%*.*f", 8, 2, 3.14159), Text(s)), "    3.14"},
      {(s.Format("%*d|%-4d|", -4, 7, 8), Text(s)), "7   |8   |"},
      {(s.Format("%.*f", -1, 2.5), Text(s)), "2.500000"},
      {(s.Format("%s|%.2s|%8s", g_nullText, g_nullText, "x"), Text(s)), "(null)|(n|       x"},
      {(s.Format("%lld|%llu|%zu|%ld", -(1LL << 40), 1ULL << 63, static_cast<size_t>(5), -7L), Text(s)),
       "-1099511627776|9223372036854775808|5|-7"},
      {(s.Format("%hhd|%hu|%02X|%#x|%o|%c|%%", 300, 70000, 0xAB, 255, 8, 'z'), Text(s)),
       "44|4464|AB|0xff|10|z|%"},
      {(s.Format("%.3f|%.0f|%.0f|%.2f|%a", 2.0005, 0.5, 2.5, 1.005, 1.0), Text(s)), "2.001|0|2|1.00|0x1p+0"},
      {(s.Format("%Lf", 1.5L), Text(s)), "1.500000"},
      {(s.Format("%ls", L"wide"), Text(s)), "wide"},
      {(s.Format("\xB9\xE6%s", "\xEA"), Text(s)), "\xB9\xE6\xEA"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expect);
}

TEST(StrInPlace, TailAppend) {
  const char tail[] = "\x01\x01";
  // When space runs short the tail wins: "abc" in 5 bytes has room for one tail byte and none for
  // the item. In 4 bytes an empty text takes both tail bytes and then only the first character of
  // "abc".
  struct {
    const char* text;
    const char* item;
    int32_t size;
    const char* expect;
  } cases[] = {
      {"", "a", 16,
       "\x01\x01"
       "a"},
      {"b\x01\x01", "a", 16,
       "b\x01\x01"
       "a"},
      {"b", "a", 16,
       "b\x01\x01"
       "a"},
      {"   ", "a", 16,
       "   \x01\x01"
       "a"},  // a blank text never ends with the tail
      {"b", nullptr, 16, "b\x01\x01"},
      {"abc", "zz", 5, "abc\x01"},
      {"", "abc", 4,
       "\x01\x01"
       "a"},
  };
  for (const auto& c : cases) {
    CStr s = Make(c.size, c.text);
    EXPECT_EQ(s.TailAppend(c.item, tail), s.text);
    EXPECT_EQ(Text(s), c.expect);
  }
  CStr none;
  EXPECT_EQ(none.TailAppend("a", tail), nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Sources inside the own buffer

TEST(StrAlias, CopiesFromTheOwnBuffer) {
  CStr s = Make(16, "abcdef");
  char* old = s.text;
  // The count of 2 is ignored here: TextSet compares the pointers first and returns, so this call
  // cannot be used to shorten a text.
  EXPECT_EQ(s.TextSet(s.text, 2), old);  // the own pointer: unchanged
  EXPECT_EQ(Text(s), "abcdef");
  // A source further inside the buffer is moved to the front with memmove, as the ranges overlap,
  // and the 12 bytes behind "cdef" are cleared.
  s.TextSet(s.text + 2, -1);
  EXPECT_EQ(Text(s), "cdef");
  EXPECT_EQ(s.text, old);
  EXPECT_TRUE(TailZero(s));
  s.TextSet(s.text + 1, 2);
  EXPECT_EQ(Text(s), "de");

  CStr c = Make(16, "abcdef");
  EXPECT_EQ(c.TextCopy(c.text + 3, -1), 4);
  EXPECT_EQ(Text(c), "def");
  EXPECT_EQ(c.TextCopy(c.text, 2), 3);  // onto itself: only re-terminated
  EXPECT_EQ(Text(c), "de");

  CStr a = Make(16, "abc");
  a.Assign(a);
  EXPECT_EQ(Text(a), "abc");
}

TEST(StrAlias, AppendsFromTheOwnBuffer) {
  CStr s = Make(4, "abc");
  EXPECT_EQ(s.TextAppend(s.text, 0), 2);  // grows: the source moves with the buffer
  EXPECT_EQ(Text(s), "abcabc");
  EXPECT_EQ(s.size, 7);
  s.TextAppend(s.text + 4, 0);
  EXPECT_EQ(Text(s), "abcabcbc");

  CStr list = Make(4, "ab");
  // The separator is appended before the item, so the item has to be captured beforehand; read
  // afterwards through the raw pointer, it would already include ", ".
  list.ListAppend(list.text, ", ", 0);
  EXPECT_EQ(Text(list), "ab, ab");
  CStr list2 = Make(8, "ab, ");
  list2.ListAppend("x", list2.text + 2, 0);
  EXPECT_EQ(Text(list2), "ab, , x");

  CStr tail = Make(3, "xy");
  tail.TailAppendGrow(tail.text, tail.text + 1, 0);
  EXPECT_EQ(Text(tail), "xyxy");  // ends with "y": only the item

  CStr fixed = Make(8, "abc");
  EXPECT_EQ(fixed.TextAppendInPlace(fixed.text, -1), 1);
  EXPECT_EQ(Text(fixed), "abcabc");
  // The text now has 6 characters, which leaves 8 - 1 - 6 = 1 free. The count is fixed before the
  // move, so overwriting the source's own NUL does no harm.
  EXPECT_EQ(fixed.TextAppendInPlace(fixed.text, -1), -1);
  EXPECT_EQ(Text(fixed), "abcabca");

  CStr t = Make(12, "ab");
  t.TailAppend(t.text, t.text + 1);
  EXPECT_EQ(Text(t), "abab");  // ends with "b": only the item
}

TEST(StrAlias, FormatsWithTheOwnText) {
  CStr s = Make(32, "abc");
  // The result is built in a separate buffer and copied over at the end; written directly, the
  // first %s would destroy the text the second one still has to read.
  s.Format("%s-%s", s.text, s.text);
  EXPECT_EQ(Text(s), "abc-abc");
  s.Format("[%s]", s.text + 4);
  EXPECT_EQ(Text(s), "[abc]");
  CStr f = Make(32, "x%dy");
  f.Format(f.text, 5);  // the own text as the format
  EXPECT_EQ(Text(f), "x5y");
  CStr a = Make(16, "abc");
  a.FormatAppend("%s%s", a.text, a.text);
  EXPECT_EQ(Text(a), "abcabcabc");
  CStr cut = Make(6, "abc");
  cut.Format("%s%s", cut.text, cut.text);
  EXPECT_EQ(Text(cut), "abcab");
  const char* first = TextFormatStatic("x%d", 1);
  // first points into the shared buffer that this call writes to. Both arguments are read before
  // the result is copied there, but afterwards first shows the new text.
  EXPECT_EQ(std::string(TextFormatStatic("%s|%s", first, first)), "x1|x1");
}

// ---------------------------------------------------------------------------------------------------------
// Queries and free functions

TEST(StrQuery, LengthsAndBlanks) {
  CStr none;
  EXPECT_EQ(none.TextLength(), 0);
  EXPECT_EQ(none.TextSize(), 1);
  EXPECT_EQ(none.TextIsBlank(), 1);
  CStr s = Make(16, " ab ");
  EXPECT_EQ(s.TextLength(), 4);
  EXPECT_EQ(s.TextSize(), 5);
  EXPECT_EQ(s.TextIsBlank(), 0);
  CStr tabs = Make(16, " \t ");
  EXPECT_EQ(tabs.TextIsBlank(), 0);  // only the space is a blank

  // The count also limits the blank test: "  x" is blank for n = 2, which sees only the two
  // spaces, but not for n = -1. With n = 0 nothing is looked at, so even "abc" counts as blank.
  struct {
    const char* text;
    int32_t n;
    int32_t limit, blank;
  } cases[] = {
      {"abc", -1, 3, 0}, {"abc", 0, 0, 1}, {"abc", 2, 2, 0},  {"abc", 9, 3, 0},   {nullptr, -1, 0, 1},
      {"", -1, 0, 1},    {"  x", 2, 2, 1}, {"  x", -1, 3, 0}, {"ab\0c", 4, 2, 0}, {"   ", -1, 3, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextLengthLimit(c.text, c.n), c.limit) << (c.text ? c.text : "null") << "/" << c.n;
    EXPECT_EQ(TextIsBlank(c.text, c.n), c.blank) << (c.text ? c.text : "null") << "/" << c.n;
  }
  EXPECT_EQ(TextLength(nullptr), 0);
  EXPECT_EQ(TextLength("\xB9\xE6"), 2);
}

// Searching for NUL gives the text's length, the same answer as for a character that does not
// occur; a caller tells a hit by checking that the position does not hold the NUL.
TEST(StrQuery, CharFindAndEndsWith) {
  struct {
    const char* text;
    char c;
    int32_t result;
  } finds[] = {{"abcb", 'b', 1}, {"abc", 'z', 3}, {"abc", 0, 3}, {nullptr, 'a', 0}, {"x\xB9y", '\xB9', 1}};
  for (const auto& c : finds) EXPECT_EQ(TextCharFind(c.text, c.c), c.result);

  // The comparison respects case, and a tail longer than the text fails before any comparing.
  // Blank or empty tails give 0 even where the text does end with them, as in "a  " with two
  // blanks.
  struct {
    const char* text;
    const char* tail;
    int32_t result;
  } ends[] = {
      {"file.db", ".db", 1}, {"file.db", ".DB", 0}, {".db", ".db", 1},
      {"db", ".db", 0},      {"a  ", "  ", 0},      {"", "", 0},
      {nullptr, "a", 0},     {"a", nullptr, 0},     {"x\x01\x01", "\x01\x01", 1},
  };
  for (const auto& c : ends) {
    EXPECT_EQ(TextEndsWith(c.text, c.tail), c.result)
        << (c.text ? c.text : "null") << "/" << (c.tail ? c.tail : "null");
  }
}

}  // namespace
