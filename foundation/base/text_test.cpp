/*
 * Pins down the exact results of the text helpers, mostly by walking tables of inputs with the
 * return code and the text expected afterwards. The editing tests rebuild a fresh buffer or CStr
 * for each row, because the functions change it in place, and check that a refused edit leaves the
 * text as it was. Buffers are often filled with '#' so that a write outside the permitted room, or
 * a missing NUL, becomes visible. Several tests also pass a text as its own source or target,
 * which works only if the old characters are read before they are overwritten. The rule-table
 * tests depend on object lifetime, since a report acts when its scope closes.
 */
#include "foundation/base/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Maps a CStr without a buffer to a visible marker, so a comparison can tell it from an empty
// text; building a std::string from a null pointer would be undefined.
std::string Text(const CStr& s) {
  return s.text ? std::string(s.text) : std::string("<null>");
}

// Used only for failure messages: the tables contain null texts, and a null char pointer must not
// be streamed.
const char* Show(const char* text) {
  return text ? text : "<null>";
}

// ---------------------------------------------------------------------------------------------------------
// Searching

TEST(TextSearch, FindResults) {
  // The length limits the whole match, not just its start: in 'abcabc' the second 'bc' covers
  // positions 4 and 5, so length 5 cuts it off and the result is -1, while the first one at 1
  // still fits into length 4.
  struct {
    const char* text;
    int32_t length;
    const char* pattern;
    int32_t n, mode;
    int32_t result;
  } cases[] = {
      {"ABAB", -1, "b", 1, kFindIgnoreCase, 3},
      {"ABAB", -1, "b", 1, kFindExact, -1},
      {"ABAB", -1, "B", 0, kFindExact, 1},
      {"abab", -1, "b", -1, kFindExact, 1},  // a negative n finds the first
      {"aaa", -1, "aa", 0, kFindExact, 0},
      {"aaa", -1, "aa", 1, kFindExact, 1},  // occurrences overlap
      {"aaa", -1, "aa", 2, kFindExact, -1},
      {"abcabc", 3, "abc", 1, kFindExact, -1},  // the length bounds the search
      {"abcabc", 4, "bc", 0, kFindExact, 1},
      {"abcabc", 5, "bc", 1, kFindExact, -1},
      {"ab\0ab", 5, "ab", 1, kFindExact, -1},  // and so does the NUL
      {"abc", -1, "", 0, kFindExact, kTextNotFound},
      {"abc", -1, "b", 0, 2, kTextNotFound},
      {nullptr, -1, "a", 0, kFindExact, kTextNull},
      {"abc", -1, nullptr, 0, kFindExact, kTextNull},
      {"abc", 0, "a", 0, kFindExact, kTextLengthZero},
      {"Zz", -1, "zZ", 0, kFindIgnoreCase, 0},
      // Only a-z and A-Z fold: the Polish letters (and every byte from 0x80 on) compare exactly.
      {"\xB9\xE6", -1, "\xA5", 0, kFindIgnoreCase, -1},
      {"x\xB9", -1, "\xB9", 0, kFindIgnoreCase, 1},
      {"a\xE0", -1, "A\xC0", 0, kFindIgnoreCase, -1},
      {"[{", -1, "{", 0, kFindIgnoreCase, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextFind(c.text, c.length, c.pattern, c.n, c.mode), c.result)
        << Show(c.text) << " / " << Show(c.pattern) << " n=" << c.n << " mode=" << c.mode;
  }

  // Occurrence 1 of 'bc' starts at 4 and is 2 long, so the position behind it is 6.
  EXPECT_EQ(TextFindEnd("abcabc", -1, "bc", 1), 6);
  EXPECT_EQ(TextFindEnd("abcabc", -1, "BC", 0), -1);  // always exact
  EXPECT_EQ(TextFindEnd(nullptr, -1, "bc", 0), kTextNull);
  // The two '=' stand at 3 and 9, which gives 4 and 10 behind them; a third does not exist. A CStr
  // without a buffer reports a null text rather than not found.
  CStr s("key=value=x", -1);
  EXPECT_EQ(s.PatternEndFind(0, "="), 4);
  EXPECT_EQ(s.PatternEndFind(1, "="), 10);
  EXPECT_EQ(s.PatternEndFind(2, "="), -1);
  EXPECT_EQ(CStr().PatternEndFind(0, "="), kTextNull);
}

TEST(TextSearch, CountResults) {
  // 'aa' starts at 0, 1 and 2 in 'aaaa', hence 3. In the last row both bytes are forms of one
  // Polish letter, yet only the identical byte counts, even when case is ignored.
  struct {
    const char* text;
    const char* pattern;
    int32_t mode;
    int32_t result;
  } cases[] = {
      {"aaaa", "aa", kFindExact, 3}, {"AaAa", "aa", kFindIgnoreCase, 3}, {"AaAa", "aa", kFindExact, 0},
      {"abc", "", kFindExact, 0},    {"", "a", kFindExact, 0},           {"aaa", "a", 7, 0},
      {nullptr, "a", 0, kTextNull},  {"a", nullptr, 0, kTextNull},       {"\xB9\xA5", "\xB9", 0, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextCount(c.text, c.pattern, c.mode), c.result) << Show(c.text) << " / " << Show(c.pattern);
  }
}

TEST(TextSearch, CompareResults) {
  // A named pointer, because two equal literals need not share an address. With it in both columns
  // the result is 1 even for n = 9, although the text has only 3 characters.
  const char* same = "abc";
  // Two null pointers are equal as pointers but still give 0, so the null rule comes before the
  // same-pointer rule. The last two rows hold characters that differ by 0x20 just as 'A' and 'a'
  // do but are not letters; folding by that bit alone would wrongly make them equal.
  struct {
    const char* a;
    const char* b;
    int32_t mode, n;
    int32_t result;
  } cases[] = {
      {"abc", "ABC", kCompareIgnoreCase, -1, 1},
      {"abc", "ABC", kCompareExact, -1, 0},
      {"abc", "abcd", kCompareExact, 3, 1},
      {"ab", "abc", kCompareExact, 3, 0},
      {"ab", "ab\0", kCompareExact, 3, 0},  // fewer than n characters: not equal
      {"abc", "abd", kCompareExact, 2, 1},
      {"abc", "abc", kCompareExact, 0, 0},
      {"", "", kCompareExact, -1, 1},
      {"abc", "abcd", kCompareExact, -1, 0},
      {nullptr, "a", kCompareExact, -1, 0},
      {"a", nullptr, kCompareExact, -1, 0},
      {nullptr, nullptr, kCompareExact, -1, 0},
      {same, same, kCompareExact, 9, 1},
      {"Zebra", "zEBRA", kCompareIgnoreCase, -1, 1},
      {"\xB9", "\xA5", kCompareIgnoreCase, -1, 0},
      {"\xB9x", "\xB9X", kCompareIgnoreCase, -1, 1},
      {"[", "{", kCompareIgnoreCase, -1, 0},
      {"@", "`", kCompareIgnoreCase, -1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextCompare(c.a, c.b, c.mode, c.n), c.result)
        << Show(c.a) << " / " << Show(c.b) << " mode=" << c.mode << " n=" << c.n;
  }
}

// ---------------------------------------------------------------------------------------------------------
// In-place editing

TEST(TextEdit, RemoveResults) {
  // A negative count works backwards: position 4 with -2 removes positions 2 and 3 and leaves
  // 'abef'. The INT32_MAX and INT32_MIN rows guard the range checks: position + count would
  // overflow for the first, and negating the second has no int32_t result, so the checks must
  // avoid both.
  struct {
    int32_t position, count;
    int32_t result;
    const char* expect;
  } cases[] = {
      {4, -2, 2, "abef"},
      {2, 0, 4, "ab"},
      {1, 2, 2, "adef"},
      {6, 0, 0, "abcdef"},
      {6, -6, 6, ""},
      {0, 6, 6, ""},
      {-1, 1, kRemoveNegativePosition, "abcdef"},
      {7, 0, kRemovePastEnd, "abcdef"},
      {1, -2, kRemoveBeforeStart, "abcdef"},
      {4, 3, kRemoveRangePastEnd, "abcdef"},
      {1, INT32_MAX, kRemoveRangePastEnd, "abcdef"},
      {1, INT32_MIN, kRemoveBeforeStart, "abcdef"},
  };
  for (const auto& c : cases) {
    // Filled anew for each row, since the removal works in place; 6 characters and the NUL fit
    // into the 8 bytes.
    char buffer[8] = "abcdef";
    EXPECT_EQ(TextRemove(buffer, c.position, c.count), c.result) << c.position << "/" << c.count;
    EXPECT_STREQ(buffer, c.expect);
  }
  EXPECT_EQ(TextRemove(nullptr, 0, 1), kRemoveNullText);
}

TEST(TextEdit, InsertIsBoundedByTheBuffer) {
  // The room needed is old length + inserted length + 1: 3 + 2 + 1 = 6 succeeds at size 6 and is
  // refused at size 5. An explicit length does not carry the copy past a NUL, so 'XY' is all that
  // arrives from the row with length 4. An empty text succeeds even in a full buffer of 4.
  struct {
    int32_t size, position;
    const char* text;
    int32_t length;
    int32_t result;
    const char* expect;
  } cases[] = {
      {8, 1, "XY", -1, 1, "aXYbc"},         {6, 1, "XY", -1, 1, "aXYbc"},  // exactly size - 1
      {5, 1, "XY", -1, kEditNoRoom, "abc"}, {8, 3, "XY", -1, 1, "abcXY"},   {8, 0, "XY", 1, 1, "Xabc"},
      {8, 4, "XY", -1, 0, "abc"},  // past the text
      {8, -1, "XY", -1, 0, "abc"},          {8, 1, "", -1, 1, "abc"},       {4, 1, "", -1, 1, "abc"},
      {8, 1, nullptr, -1, 0, "abc"},        {8, 1, "XY\0Z", 4, 1, "aXYbc"},
  };
  for (const auto& c : cases) {
    // Larger than any size passed in the table, so the size argument, not the array, is the limit
    // being tested.
    char buffer[16] = "abc";
    EXPECT_EQ(TextInsert(buffer, c.size, c.position, c.text, c.length), c.result)
        << c.size << "/" << c.position << "/" << Show(c.text);
    EXPECT_STREQ(buffer, c.expect);
  }
  EXPECT_EQ(TextInsert(nullptr, 8, 0, "x", -1), 0);

  // Over every size: the whole insert or nothing, never a write at or past size.
  for (int32_t size = 1; size <= 9; ++size) {
    // The string has exactly size bytes, and the copy kept in before is later compared as a whole,
    // so a change behind the NUL is noticed too.
    std::string buffer(static_cast<size_t>(size), '#');
    // strncpy pads with NULs when there is room but writes none when size is 3 or less; the next
    // line therefore ends the text by force. Size 3 leaves 'ab', size 2 'a' and size 1 an empty
    // text.
    strncpy(&buffer[0], "abc", static_cast<size_t>(size));
    buffer[static_cast<size_t>(size - 1)] = 0;
    std::string before = buffer;
    int32_t result = TextInsert(&buffer[0], size, 2, "XYZ", -1);
    // 'abc' plus 'XYZ' plus the NUL needs 7 bytes.
    if (size >= 7) {
      EXPECT_EQ(result, 1) << size;
      EXPECT_STREQ(buffer.c_str(), "abXYZc");
    } else {
      // At sizes 1 and 2 the shortened text is less than 2 long, so position 2 lies outside it and
      // the result is 0. From size 3 on the position is valid and only the room is lacking.
      EXPECT_EQ(result, TextLength(before.c_str()) >= 2 ? kEditNoRoom : 0) << size;
      EXPECT_EQ(buffer, before) << size;
    }
  }

  // The tail 'bc' that has to move is also part of the source. The expected 'a' + 'abc' + 'bc'
  // comes out only if the inserted characters are the ones from before the move.
  char self[16] = "abc";
  EXPECT_EQ(TextInsert(self, 16, 1, self, -1), 1);  // a text from the buffer itself
  EXPECT_STREQ(self, "aabcbc");
}

TEST(TextEdit, ReplaceFirstResults) {
  // The return value has two meanings: 'LL' by 'xy' gives 2, the length of an overwrite, while a
  // replacement of another length gives 1. Putting 'xx' for 'b' in 'abc' needs 3 - 1 + 2 + 1 = 5
  // bytes, so size 4 is refused and size 5 works.
  struct {
    int32_t size;
    const char* text;
    const char* search;
    const char* replacement;
    int32_t result, position;
    const char* expect;
  } cases[] = {
      {16, "a-b-c", "-", "+", 1, 1, "a+b-c"},        // same length: overwritten, the length returned
      {16, "Hello", "LL", "xy", 2, 2, "Hexyo"},      // case ignored
      {16, "a-b", "-", "--", 1, 1, "a--b"},          // remove and insert
      {16, "aXb", "x", "", 1, 1, "ab"},              //
      {16, "aXb", "x", nullptr, 1, 1, "ab"},         //
      {16, "abc", "zz", "y", 0, -1, "abc"},          //
      {16, "abc", "", "y", 0, -1, "abc"},            //
      {4, "abc", "b", "xx", kEditNoRoom, 1, "abc"},  // no room: refused, the place still reported
      {5, "abc", "b", "xx", 1, 1, "axxc"},           //
      {16, "\xB9x", "\xA5", "y", 0, -1, "\xB9x"},    // no folding of Polish letters
  };
  for (const auto& c : cases) {
    char buffer[16] = {};
    strcpy(buffer, c.text);
    // A value that no row expects, so a call that forgets to write the position fails, including
    // the rows where -1 must be written.
    int32_t position = 99;
    EXPECT_EQ(TextReplaceFirst(buffer, c.size, c.search, c.replacement, &position), c.result)
        << c.text << " / " << c.search;
    EXPECT_EQ(position, c.position) << c.text << " / " << c.search;
    EXPECT_STREQ(buffer, c.expect);
  }
  char buffer[8] = "abc";
  EXPECT_EQ(TextReplaceFirst(buffer, 8, "b", "B"), 1);  // no position wanted
  EXPECT_EQ(TextReplaceFirst(nullptr, 8, "b", "B"), 0);
  EXPECT_EQ(TextReplaceFirst(buffer, 8, nullptr, "B"), 0);
}

TEST(TextEdit, ReplaceAllIsWholeOrNothing) {
  // The room for all replacements has to be known before the first change. 'a::b::c' needs 8
  // bytes; at size 7 the first replacement alone would still fit ('a::b.c' takes 7), yet nothing
  // may be changed. The places are counted without overlap: 'aa' in 'aaaa' gives 2 here, where
  // TextCount gives 3.
  struct {
    int32_t size;
    const char* text;
    const char* search;
    const char* replacement;
    int32_t result;
    const char* expect;
  } cases[] = {
      {16, " 1 234,5 ", " ", "", 3, "1234,5"},
      {16, "1 234 567,5", " ", "", 2, "1234567,5"},
      {16, "aaa", "a", "aa", 3, "aaaaaa"},  // resumes behind each replacement
      {16, "AbAB", "ab", "-", 2, "--"},
      {16, "aXa", "x", "yy", 1, "ayya"},
      {16, "abc", "", "x", 0, "abc"},
      {16, "abc", "z", "x", 0, "abc"},
      {8, "a.b.c", ".", "::", 2, "a::b::c"},
      {7, "a.b.c", ".", "::", kEditNoRoom, "a.b.c"},  // the second would not fit: none is done
      {6, "a.b.c", ".", "::", kEditNoRoom, "a.b.c"},
      {8, "AbaB", "b", "xyz", kEditNoRoom, "AbaB"},  // one byte short
      {9, "AbaB", "b", "xyz", 2, "Axyzaxyz"},        // exactly full
      {16, "aaaa", "aa", "b", 2, "bb"},              // places do not overlap
      {6, "a.b.c", ".", "", 2, "abc"},
  };
  for (const auto& c : cases) {
    char buffer[16] = {};
    strcpy(buffer, c.text);
    EXPECT_EQ(TextReplaceAll(buffer, c.size, c.search, c.replacement), c.result)
        << c.size << " " << c.text << " / " << c.search;
    EXPECT_STREQ(buffer, c.expect);

    // Runs the same row through the CStr form with a buffer of the same size. The kEditNoRoom rows
    // show that this form does not grow the buffer, unlike TextReplaceAllGrow.
    CStr s(c.size);
    s.TextCopy(c.text, -1);
    EXPECT_EQ(s.TextReplaceAll(c.search, c.replacement), c.result);
    EXPECT_EQ(Text(s), c.expect);
  }
  EXPECT_EQ(TextReplaceAll(nullptr, 8, "a", "b"), 0);
  EXPECT_EQ(CStr().TextReplaceAll("a", "b"), 0);
  // There is no NUL within the 3 bytes given, so the search for the end of the text has to stop at
  // size; the result is 0 replacements.
  char unterminated[3] = {'a', 'a', 'a'};
  EXPECT_EQ(TextReplaceAll(unterminated, 3, "a", ""), 0);
  // 'a' + 'a-b' + 'b' gives 'aa-bb'. The inserted text brings a new '-', which is not replaced
  // again because the search goes on behind it, so the count stays 1.
  CStr self(16);
  self.TextCopy("a-b", -1);
  EXPECT_EQ(self.TextReplaceAll("-", self.text), 1);  // the replacement taken before the change
  EXPECT_EQ(Text(self), "aa-bb");
}

TEST(TextEdit, StrInsertGrows) {
  // The step controls growth: 0 grows to exactly what is needed (3 + 2 + 1 = 6), 32 yields a
  // buffer of 32 here, and -1 forbids growing, so the insert succeeds only where the room already
  // exists.
  struct {
    int32_t size;  // 0: no buffer
    int32_t position;
    const char* text;
    int32_t step;
    int32_t result, newSize;
    const char* expect;
  } cases[] = {
      {4, 1, "XY", 0, 1, 6, "aXYbc"},    {4, 1, "XY", 32, 1, 32, "aXYbc"}, {4, 1, "XY", -1, 0, 4, "abc"},
      {16, 1, "XY", -1, 1, 16, "aXYbc"}, {4, 4, "XY", 0, 0, 4, "abc"},     {4, 1, "", -1, 1, 4, "abc"},
      {4, 1, nullptr, 0, 0, 4, "abc"},   {0, 0, "ab", 0, 1, 3, "ab"},      {0, 0, "ab", -1, 0, 0, "<null>"},
  };
  for (const auto& c : cases) {
    CStr s(c.size);
    // In the rows with size 0 there is no buffer to copy into and the CStr stays without a text.
    // Position 0 is then valid, and the insert itself creates a buffer of 3 bytes unless the step
    // forbids it.
    s.TextCopy("abc", -1);
    EXPECT_EQ(s.TextInsert(c.position, c.text, -1, c.step), c.result)
        << c.size << "/" << c.position << "/" << Show(c.text) << "/" << c.step;
    EXPECT_EQ(s.size, c.newSize);
    EXPECT_EQ(Text(s), c.expect);
  }
  // Four bytes are full with 'abc', and the doubled text needs 7, so the buffer must grow while
  // the source pointer still refers to the old one. The old characters have to stay readable until
  // they are copied.
  CStr self(4);
  self.TextCopy("abc", -1);
  EXPECT_EQ(self.TextInsert(0, self.text, -1, 0), 1);  // the own text, moved by the growth
  EXPECT_EQ(Text(self), "abcabc");
}

TEST(TextEdit, ReplaceAllGrowMakesRoom) {
  // A replacement may contain the search text, as '\r\n' contains '\n'. Searching on from behind
  // each replacement is what ends the loop and keeps the count at 3 for three line feeds.
  struct {
    int32_t size;
    const char* text;
    const char* search;
    const char* replacement;
    int32_t result;
    const char* expect;
  } cases[] = {
      {4, "a\nb", "\n", "\r\n", 1, "a\r\nb"},  // grows past the buffer
      {4, "\n\n\n", "\n", "\r\n", 3, "\r\n\r\n\r\n"},
      {16, "a\r\nb\r\n", "\r\n", "\n", 2, "a\nb\n"},
      {16, "aaa", "aa", "", 1, "a"},  // occurrences do not overlap
      {16, "aaa", "a", "aa", 3, "aaaaaa"},
      {16, "AbAB", "ab", "-", 0, "AbAB"},  // exact case
      {16, "abc", "", "x", 0, "abc"},
      {16, "abc", "b", nullptr, 1, "ac"},
  };
  for (const auto& c : cases) {
    CStr s(c.text, -1);
    // Fixes the starting size: 4 bytes are exactly full with three characters and the NUL, so any
    // longer result has to grow.
    s.SizeSet(c.size);
    EXPECT_EQ(TextReplaceAllGrow(s, c.search, c.replacement), c.result) << c.text;
    EXPECT_EQ(Text(s), c.expect);
  }
  CStr none;
  EXPECT_EQ(TextReplaceAllGrow(none, "a", "b"), 0);
  // The replacement lies in the buffer that grows and changes, so it must be preserved first; 'x'
  // + 'x-y' + 'y' is the result.
  CStr self("x-y", -1);
  EXPECT_EQ(TextReplaceAllGrow(self, "-", self.text), 1);
  EXPECT_EQ(Text(self), "xx-yy");
}

TEST(TextEdit, CharReplaceSectionsAndAdd) {
  // Replacing by 0 ends the text at the first hit, so the second '/' is no longer reached and the
  // count is 1, not 2. Without a buffer the result is -1, while TextReplaceAll returns 0 in that
  // case.
  CStr s("a.b.c", -1);
  EXPECT_EQ(s.CharReplace('.', '/'), 2);
  EXPECT_EQ(Text(s), "a/b/c");
  EXPECT_EQ(s.CharReplace('/', 0), 1);
  EXPECT_EQ(Text(s), "a");
  EXPECT_EQ(CStr().CharReplace('a', 'b'), -1);

  // The second separator stays: 'a|b|c' loses positions 1 and 2 and becomes 'a|c'. The first
  // literal is split because 'd' and 'e' are hex digits and would otherwise become part of the
  // escape before them.
  struct {
    const char* text;
    const char* separator;
    const char* expect;
  } removes[] = {
      {"name\x01\x01"
       "description",
       "\x01\x01", "name"},
      {"a|b|c", "|", "a|c"},
      {"a|b|c|d", "|", "a|c|d"},
      {"abc", "|", "abc"},
      {"abc", "", "abc"},
      {"|x", "|", ""},
  };
  for (const auto& c : removes) {
    CStr t(c.text, -1);
    TextSectionRemove(t, c.separator);
    EXPECT_EQ(Text(t), c.expect) << c.text;
  }
  CStr none;
  TextSectionRemove(none, "|");
  EXPECT_EQ(none.text, nullptr);

  // A missing or null separator leaves the old content of the output, whereas a separator with
  // nothing behind it succeeds with length 0 and empties the output. In 'axbXc' the start is the
  // exact 'x' at 1 and the end the 'X' at 3, leaving 'b'.
  struct {
    const char* separator;
    const char* text;
    int32_t result;
    const char* expect;
  } gets[] = {
      {"|", "a|bc|d", 2, "bc"},
      {"|", "a|bc", 2, "bc"},
      {"|", "abc", kTextNotFound, "old"},
      {"|", "a|", 0, ""},
      {"x", "axbXc", 1, "b"},  // the end is found ignoring case, the start is not
      {nullptr, "a|b", kTextNull, "old"},
  };
  for (const auto& c : gets) {
    CStr text(c.text, -1);
    CStr out("old", -1);
    EXPECT_EQ(TextSectionGet(c.separator, text, &out), c.result) << c.text;
    EXPECT_EQ(Text(out), c.expect);
  }
  // The -1 for a null output has the same value as kTextNotFound, so a caller can't tell the two
  // apart. With the text as its own output, 'b' moves from position 2 to the front, so source and
  // target share one buffer.
  CStr text("a|b", -1);
  EXPECT_EQ(TextSectionGet("|", text, nullptr), -1);
  EXPECT_EQ(TextSectionGet("|", text, &text), 1);  // into the text itself
  EXPECT_EQ(Text(text), "b");

  // TextAdd returns the object, which allows the chain. It cuts instead of growing: 'abcd' plus
  // 'efgh' stops at 7 characters in 8 bytes, and a null text adds nothing.
  CStr add(8);
  add.TextAdd("ab").TextAdd("cd").TextAdd(nullptr).TextAdd("efgh");
  EXPECT_EQ(Text(add), "abcdefg");
  // Appending the full buffer to itself must change nothing; the copy may not chase an end that
  // moves along with it.
  add.TextAdd(add.text);
  EXPECT_EQ(Text(add), "abcdefg");
  // Without a buffer TextAdd does not allocate one, so the text is lost silently.
  CStr noBuffer;
  noBuffer.TextAdd("x");
  EXPECT_EQ(noBuffer.text, nullptr);
}

TEST(TextEdit, CopyLimitedAndFaceName) {
  // Whether a text is blank is judged on the n characters taken, not on the whole: two characters
  // of '  a' give an empty result, all three keep their leading blanks and use 4 bytes. Size 0
  // writes nothing, so the '#' remains.
  struct {
    const char* text;
    int32_t n, size;
    int32_t result;
    const char* expect;
  } cases[] = {
      {"abcdef", -1, 4, 4, "abc"}, {"abcdef", 2, 8, 3, "ab"}, {"abcdef", 0, 8, 1, ""},
      {"   ", -1, 8, 1, ""},       {"  a", 2, 8, 1, ""},      {"  a", -1, 8, 4, "  a"},
      {nullptr, -1, 8, 1, ""},     {"abc", -1, 1, 1, ""},     {"abc", -1, 0, 0, "#"},
  };
  for (const auto& c : cases) {
    char buffer[8] = "#";
    EXPECT_EQ(TextCopyLimited(c.text, c.n, buffer, c.size), c.result) << Show(c.text) << "/" << c.size;
    EXPECT_STREQ(buffer, c.expect);
  }
  EXPECT_EQ(TextCopyLimited("abc", -1, nullptr, 8), 0);
  // The 1 returned here only says that nothing was done; the text still uses 4 bytes, so the value
  // must not be taken as its length.
  char self[8] = "abc";
  EXPECT_EQ(TextCopyLimited(self, -1, self, 8), 1);
  EXPECT_STREQ(self, "abc");
  for (int32_t size = 1; size <= 8; ++size) {
    char buffer[8];
    // No NUL is present beforehand, so reading the buffer back depends on the one the copy writes.
    // The source is longer than any size tried, hence the result equals size every time.
    memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(TextCopyLimited("0123456789", -1, buffer, size), size);
    EXPECT_EQ(std::string(buffer), std::string("0123456789").substr(0, static_cast<size_t>(size - 1)));
  }

  // Four bytes beyond the face name serve as a guard: 40 letters are cut to 31 plus the NUL, which
  // makes 32, and the byte at index 32 must still be '#'.
  char face[kFaceNameSize + 4];
  memset(face, '#', sizeof face);
  CStr longName(std::string(40, 'F').c_str(), -1);
  EXPECT_EQ(FaceNameCopy(longName, face), 32);
  EXPECT_EQ(std::string(face), std::string(31, 'F'));
  EXPECT_EQ(face[32], '#');
  EXPECT_EQ(FaceNameCopy(CStr("  ", -1), face), 1);
  EXPECT_STREQ(face, "");
  EXPECT_EQ(FaceNameCopy(CStr("Arial", -1), face), 6);
  EXPECT_EQ(FaceNameCopy(CStr(), face), 1);
  EXPECT_EQ(FaceNameCopy(longName, nullptr), 0);
}

TEST(TextEdit, Convert) {
  // The hex-name mode upper-cases letters, keeps digits and writes other bytes as two hex digits:
  // '-' is 0x2D, so 'a-b' becomes 'A2DB'. The text can get longer than its source; in a buffer of
  // 4 it is cut to 'A2D'. An unknown mode such as 9 changes nothing.
  struct {
    const char* text;
    int32_t size, mode;
    const char* expect;
  } cases[] = {
      {"  ab ", 16, eTextConvertTrimLeading, "ab "},
      {"  ab ", 16, eTextConvertTrimTrailing, "  ab"},
      {"   ", 16, eTextConvertTrimTrailing, ""},
      {"a-b", 16, eTextConvertHexName, "A2DB"},
      {"x y9", 16, eTextConvertHexName, "X20Y9"},
      {"\xB9z", 16, eTextConvertHexName, "B9Z"},
      {"a-b", 4, eTextConvertHexName, "A2D"},  // cut at size - 1
      {"AbC\xA5", 16, eTextConvertLower, "abc\xA5"},
      {"abc\xB9", 16, eTextConvertUpper, "ABC\xB9"},
      {"one\ntwo", 16, eTextConvertFirstLine, "one"},
      {"one", 16, eTextConvertFirstLine, "one"},
      {"a b", 16, 9, "a b"},
  };
  for (const auto& c : cases) {
    CStr s(c.size);
    s.TextCopy(c.text, -1);
    s.TextConvert(c.mode);
    EXPECT_EQ(Text(s), c.expect) << c.text << " mode " << c.mode;
  }
  CStr empty;
  empty.TextConvert(eTextConvertHexName);
  EXPECT_EQ(empty.text, nullptr);

  // An array, not a pointer to a literal, because the letters are changed in place. The Polish
  // letter keeps its byte but counts towards the length, so 'MiXed' and it give 6.
  char word[] = "MiXed\xA5";
  EXPECT_EQ(TextLower(word), 6);
  EXPECT_STREQ(word, "mixed\xA5");
  EXPECT_EQ(TextUpper(word), 6);
  EXPECT_STREQ(word, "MIXED\xA5");
  EXPECT_EQ(TextLower(nullptr), -1);
  EXPECT_EQ(TextUpper(nullptr), -1);
}

// ---------------------------------------------------------------------------------------------------------
// Fields

std::string SpanText(const TextSpan& span) {
  // A span has no NUL of its own, so the length must limit the copy. A null start, meaning no
  // field, stays distinct from an empty field.
  return span.start ? std::string(span.start, static_cast<size_t>(span.length)) : "<null>";
}

TEST(TextFields, CountAndSplit) {
  // Only an empty field at the very end is dropped: a single TAB has one empty field before it and
  // counts 1, and 'a' TAB TAB 'b' keeps its empty middle field and counts 3.
  struct {
    const char* text;
    int32_t count;
  } counts[] = {{"a\tb\t", 2}, {"a\t\tb", 3}, {"", 0}, {nullptr, 0}, {"a", 1}, {"\t", 1}, {"\t\t", 2}};
  for (const auto& c : counts) EXPECT_EQ(TextFieldCount(c.text), c.count) << Show(c.text);

  TextSpan spans[4];
  // Kept in a variable because the spans point into this text and hold no copies. Even the empty
  // field has a place: it starts at index 2, between the two TABs.
  const char* text = "a\t\tbc\t";
  EXPECT_EQ(TextFieldSplit(text, spans, 4), 3);
  EXPECT_EQ(SpanText(spans[0]), "a");
  EXPECT_EQ(SpanText(spans[1]), "");
  EXPECT_EQ(spans[1].start, text + 2);
  EXPECT_EQ(SpanText(spans[2]), "bc");
  // The unused fourth span is zeroed, so a caller can recognise it by its null start.
  EXPECT_EQ(spans[3].start, nullptr);
  // With max 2 the third field is dropped, and the result is the number stored, not the number
  // present.
  EXPECT_EQ(TextFieldSplit("x\ty\tz", spans, 2), 2);
  EXPECT_EQ(SpanText(spans[1]), "y");
  EXPECT_EQ(TextFieldSplit(nullptr, spans, 4), 0);
  EXPECT_EQ(TextFieldSplit("a", nullptr, 4), 0);
  EXPECT_EQ(TextFieldSplit("a", spans, 0), 0);
  EXPECT_EQ(TextFieldSplit("", spans, 4), 0);

  TextSpan whole;
  EXPECT_EQ(SpanText(whole.SpanSet("abc")), "abc");
  // Setting a null text must also reset the length of 3 left by 'abc', otherwise the span would
  // claim characters it does not have.
  EXPECT_EQ(whole.SpanSet(nullptr).start, nullptr);
  EXPECT_EQ(whole.length, 0);
}

TEST(TextFields, FindAndReplace) {
  CStr list("k1=v1;k2=v2", -1);
  TextSpan span;
  // The separator may be longer than one character: '=v' stands at 2 and 8, so field 1 runs from 4
  // up to 8 and is '1;k2'. A separator that does not occur makes the whole text field 0.
  struct {
    int32_t n;
    const char* separator;
    int32_t stop;
    const char* expect;  // null: not found
  } finds[] = {
      {0, ";", 0, "k1=v1"},       {1, ";", 0, "k2=v2"}, {2, ";", 0, nullptr}, {-1, ";", 0, nullptr},
      {0, "|", 0, "k1=v1;k2=v2"}, {0, "=v", 0, "k1"},   {1, "=v", 0, "1;k2"}, {2, "=v", 0, "2"},
  };
  for (const auto& c : finds) {
    TextSpan* found = TextFieldFind(list, c.n, c.separator, c.stop, &span);
    if (c.expect) {
      // ASSERT ends the test here, because after a miss the span would not describe this row.
      ASSERT_EQ(found, &span) << c.n << " " << c.separator;
      EXPECT_EQ(SpanText(span), c.expect);
    } else {
      EXPECT_EQ(found, nullptr) << c.n << " " << c.separator;
    }
  }
  // The full separator starts at 3, giving 'a:b' for field 0; with the stop flag set, the single
  // ':' at 1 already ends it.
  CStr colons("a:b::c", -1);
  EXPECT_EQ(SpanText(*TextFieldFind(colons, 0, "::", 0, &span)), "a:b");
  EXPECT_EQ(SpanText(*TextFieldFind(colons, 0, "::", 1, &span)), "a");  // ends at the first ':'
  EXPECT_EQ(SpanText(*TextFieldFind(colons, 1, "::", 0, &span)), "c");
  EXPECT_EQ(TextFieldFind(list, 0, ";", 0, nullptr), nullptr);
  // Even a CStr without a text has a field 0, returned as a valid span with a null start; only
  // field 1 is reported as missing.
  EXPECT_EQ(TextFieldFind(CStr(), 0, ";", 0, &span), &span);
  EXPECT_EQ(span.start, nullptr);
  EXPECT_EQ(TextFieldFind(CStr(), 1, ";", 0, &span), nullptr);

  // The offset is where the new field starts, also when it is empty: emptying field 2 gives 4, the
  // end of 'a;b;'. Here a null new text is refused, unlike a null replacement in the replace
  // functions, which deletes. With step -1 a field of equal length can still be replaced, since it
  // needs no growth.
  struct {
    int32_t n;
    const char* newText;
    int32_t step;
    int32_t offset;  // -1: refused
    const char* expect;
  } replaces[] = {
      {1, "XYZ", 0, 2, "a;XYZ;c"},
      {0, "", 0, 0, ";b;c"},
      {2, "", 0, 4, "a;b;"},
      {5, "X", 0, -1, "a;b;c"},
      {1, nullptr, 0, -1, "a;b;c"},
      {1, "XYZ", -1, -1, "a;b;c"},  // no growth allowed: refused, the old field kept
      {1, "Y", -1, 2, "a;Y;c"},
  };
  for (const auto& c : replaces) {
    CStr s("a;b;c", -1);
    char* start = s.TextFieldReplace(c.n, c.newText, ";", c.step, 0);
    if (c.offset < 0) {
      EXPECT_EQ(start, nullptr) << c.n;
    } else {
      // The expected address is built from s.text after the call, as growing may have moved the
      // buffer.
      EXPECT_EQ(start, s.text + c.offset) << c.n;
    }
    EXPECT_EQ(Text(s), c.expect);
  }
  // 'a;longer' needs 9 bytes; with a step of 32 the buffer ends up at 32.
  CStr grow("a;b", -1);
  grow.TextFieldReplace(1, "longer", ";", 32, 0);
  EXPECT_EQ(Text(grow), "a;longer");
  EXPECT_EQ(grow.size, 32);
  EXPECT_EQ(CStr().TextFieldReplace(0, "x", ";", 0, 0), nullptr);
}

TEST(TextFields, OffsetsWithinAPart) {
  CStr s("x|a,b,c|y", -1);
  // The part at 2 with length 5 is 'a,b,c', and the offsets returned count from the start of the
  // whole text. A length beyond the end is limited, so 99 still works. With length 4 the part ends
  // in a comma and field 2 exists with length 0 at 6, whereas the TAB functions would drop such a
  // last field.
  struct {
    int32_t partOffset, partLength, n;
    const char* separator;
    int32_t result, offset, length;
  } cases[] = {
      {2, 5, 0, ",", kFieldFound, 2, 1},
      {2, 5, 1, ",", kFieldFound, 4, 1},
      {2, 5, 2, ",", kFieldFound, 6, 1},
      {2, 5, 3, ",", kFieldMissing, -9, -9},
      {2, 4, 2, ",", kFieldFound, 6, 0},
      {0, 99, 1, "|", kFieldFound, 2, 5},
      {2, 5, -1, ",", kFieldNegativeIndex, -9, -9},
      {2, 5, 0, "", kFieldEmptySeparator, -9, -9},
      {2, 5, 0, nullptr, kFieldEmptySeparator, -9, -9},
      {2, 0, 0, ",", kFieldEmptyPart, -9, -9},
      {9, 1, 0, ",", kFieldEmptyPart, -9, -9},
      {-1, 3, 0, ",", kFieldEmptyPart, -9, -9},
  };
  for (const auto& c : cases) {
    // The -9 shows whether an output was written; both outputs must stay untouched unless the
    // field is found.
    int32_t offset = -9;
    int32_t length = -9;
    EXPECT_EQ(s.FieldOffsetFind(c.partOffset, c.partLength, c.n, c.separator, &offset, &length), c.result)
        << c.partOffset << "/" << c.partLength << "/" << c.n;
    EXPECT_EQ(offset, c.offset);
    EXPECT_EQ(length, c.length);
  }
  // Takes the field that begins at the given offset: from 4 it is 'b', ended by the comma at 5,
  // and from 8 it is 'y', ended by the text itself. Offset 9 is the NUL, so nothing is left.
  int32_t offset = 0;
  int32_t length = 0;
  EXPECT_EQ(s.FieldOffsetNext(4, ",", &offset, &length), kFieldFound);
  EXPECT_EQ(offset, 4);
  EXPECT_EQ(length, 1);
  EXPECT_EQ(s.FieldOffsetNext(8, ",", &offset, &length), kFieldFound);
  EXPECT_EQ(offset, 8);
  EXPECT_EQ(length, 1);
  EXPECT_EQ(s.FieldOffsetNext(9, ",", &offset, &length), kFieldEmptyPart);
  EXPECT_EQ(CStr().FieldOffsetNext(0, ",", &offset, &length), kFieldEmptyPart);
}

// ---------------------------------------------------------------------------------------------------------
// Record texts

TEST(TextRecord, StoreIsBoundedAndLoadKeepsStep) {
  CStr s("abcdef", -1);
  // The result counts the NUL: with room for 4 bytes, three characters are stored and 4 returned;
  // the whole text takes 7, however much more room there is. With no room not even the NUL is
  // written.
  struct {
    int32_t room;  // -1: unbounded
    int32_t result;
    const char* expect;
  } stores[] = {{4, 4, "abc"}, {7, 7, "abcdef"}, {9, 7, "abcdef"},
                {1, 1, ""},    {0, 0, "#"},      {-1, 7, "abcdef"}};
  for (const auto& c : stores) {
    char area[10];
    memset(area, '#', sizeof area);
    // Lies outside the largest room of 9 and makes sure a string comparison ends even if the call
    // stored no NUL.
    area[9] = 0;
    EXPECT_EQ(s.TextStore(area, c.room < 0 ? nullptr : area + c.room), c.result) << c.room;
    if (c.room != 0) {
      EXPECT_STREQ(area, c.expect);
    } else {
      EXPECT_EQ(area[0], '#');
    }
    if (c.room > 0) {
      EXPECT_EQ(area[c.result - 1], 0);  // the last byte written is the NUL
      // With a room of 9 the next byte is the NUL set above, not a '#', so only smaller rooms can
      // be checked this way.
      if (c.room < 9) {
        EXPECT_EQ(area[c.room], '#');
      }
    }
  }
  // A CStr without a text still stores one NUL. Writing nothing would shift the texts that follow
  // in a record.
  char area[4] = "###";
  EXPECT_EQ(CStr().TextStore(area, area + 4), 1);
  EXPECT_EQ(area[0], 0);
  EXPECT_EQ(s.TextStore(nullptr, nullptr), 0);

  // A record area holding "ab", "" and "cd" reads back with the positions the writer used.
  char record[16] = {};
  // The writer advances by what TextStore returns: 3 + 1 + 3 = 7 bytes for the three texts.
  char* write = record;
  const char* end = record + sizeof record;
  for (const char* t : {"ab", "", "cd"}) write += CStr(t, -1).TextStore(write, end);
  EXPECT_EQ(write - record, 7);
  const char* read = record;
  // The reader must stop at the end of what was written, not of the array: the zero bytes behind
  // it would read as further empty texts.
  const char* used = write;
  // One object is reused for all the texts, so loading the empty one also proves that the earlier
  // 'ab' is cleared.
  CStr loaded(32);
  for (const char* t : {"ab", "", "cd"}) {
    int32_t consumed = loaded.TextLoad(read, used);
    EXPECT_EQ(consumed, TextLength(t) + 1);
    EXPECT_EQ(Text(loaded), t);
    read += consumed;
  }
  EXPECT_EQ(loaded.TextLoad(read, used), 0);  // at the end: emptied
  EXPECT_EQ(Text(loaded), "");

  // A record that ends inside a text: what is there is taken, nothing is read at or past end.
  const char cut[] = {'x', 'y', 'z'};
  // No NUL lies in the array, so only the end pointer stops the load. Two bytes are consumed, with
  // no NUL among them, and the buffer is made 3 long to hold its own.
  CStr partial;
  EXPECT_EQ(partial.TextLoad(cut, cut + 2), 2);
  EXPECT_EQ(Text(partial), "xy");
  EXPECT_EQ(partial.size, 3);
  EXPECT_EQ(partial.TextLoad(nullptr, nullptr), 0);
  EXPECT_EQ(Text(partial), "");
  // With a null end the load relies on the NUL of the source: 4 characters and the NUL give 5.
  CStr unbounded;
  EXPECT_EQ(unbounded.TextLoad("free", nullptr), 5);
  EXPECT_EQ(Text(unbounded), "free");
}

// ---------------------------------------------------------------------------------------------------------
// Messages by rule table

using structRule = CRuleReport::structRule;

TEST(TextRules, SelectResults) {
  // Rows are operation, operand and text: a heading that shows the code, a message for code 5, and
  // the end mark. Code 5 thus yields the heading, the code, a line break and the text.
  const structRule error[] = {{1, 1, "Error: "}, {4, 5, "Timeout"}, {0, 0, nullptr}};
  CStr target(64);
  {
    // The report gets no target of its own, because its destructor would otherwise append the same
    // message a second time when the block ends.
    CRuleReport report(error, 5, nullptr);
    EXPECT_EQ(TextRuleSelect(report, target), 1);
  }
  EXPECT_EQ(Text(target), "Error: 5\nTimeout");
  {
    CRuleReport report(error, 6, nullptr);
    // Without a matching rule the heading is not written either, so the target keeps the earlier
    // message.
    EXPECT_EQ(TextRuleSelect(report, target), 2);
  }
  EXPECT_EQ(Text(target), "Error: 5\nTimeout");
  {
    CRuleReport report(nullptr, 5, nullptr);
    EXPECT_EQ(TextRuleSelect(report, target), 0);
  }

  // A heading with operand 0 shows no code but still gets a line break behind it. Operation 9 is
  // unknown and passed over, so -3 reaches the rule 'less than 0'.
  const structRule plain[] = {{1, 0, "Failed"}, {9, 0, "skipped"}, {2, 0, "negative"}, {0, 0, nullptr}};
  CStr other(64);
  other.TextCopy("before", -1);
  {
    CRuleReport report(plain, -3, nullptr);
    EXPECT_EQ(TextRuleSelect(report, other), 1);
  }
  EXPECT_EQ(Text(other), "before\nFailed\nnegative");

  // The comparisons are signed; the first rule that holds decides.
  const structRule ranges[] = {{2, -5, "below -5"}, {3, 0, "up to 0"}, {4, 3, "three"},
                               {6, 3, "above 3"},   {5, 1, "1 or 2"},  {0, 0, nullptr}};
  // The order of the rules matters: 3 also satisfies 'at least 1' but meets 'equal 3' first, while
  // 2 fails the four rules before that last one. -5 is not below -5 and falls to the second rule.
  // -128 and 127 are the limits of int8_t; an unsigned comparison would put -128 above 3.
  struct {
    int8_t code;
    const char* expect;
  } codes[] = {{-128, "below -5"}, {-5, "up to 0"},  {0, "up to 0"}, {3, "three"},
               {4, "above 3"},     {127, "above 3"}, {2, "1 or 2"}};
  for (const auto& c : codes) {
    CStr out(32);
    CRuleReport report(ranges, c.code, nullptr);
    EXPECT_EQ(TextRuleSelect(report, out), 1);
    // The cast makes the code print as a number; int8_t would be streamed as a character.
    EXPECT_EQ(Text(out), c.expect) << int(c.code);
  }

  // 'Error: ' and its NUL fill the 8 bytes exactly, so the code and the rule's text find no room,
  // although the rule did match.
  CStr small(8);
  {
    CRuleReport report(error, 5, nullptr);
    TextRuleSelect(report, small);
  }
  EXPECT_EQ(Text(small), "Error: ");  // each piece cut to the size
}

TEST(TextRules, ReportAppendsWhenItsScopeEnds) {
  const structRule rules[] = {{1, 1, "Write: "}, {2, 0, "failed"}, {0, 0, nullptr}};
  CStr message(64);
  {
    // Nothing is added while the report lives; the closing brace runs the destructor, which
    // appends the message. A caller must therefore read the target only after that scope.
    CRuleReport report(rules, -2, &message);
    EXPECT_EQ(Text(message), "");
  }
  EXPECT_EQ(Text(message), "Write: -2\nfailed");
  { CRuleReport report(rules, 1, &message); }  // no rule holds: unchanged
  EXPECT_EQ(Text(message), "Write: -2\nfailed");
  { CRuleReport report(rules, -1, nullptr); }  // no target: nothing
}

// ---------------------------------------------------------------------------------------------------------
// Polish letters

TEST(TextLetters, PairConvert) {
  // 0xBF is the lower-case form of the ninth pair, so it becomes 0x8A + 8 = 0x92. 0x8A belongs to
  // the collector's codes and is not in the source table, so it is not converted and the output
  // keeps its '#'.
  struct {
    unsigned char c;
    int32_t result;
    unsigned char out;
  } cases[] = {{0xB9, 1, 0x8A}, {0xA5, 1, 0x80}, {0xBF, 1, 0x92},
               {0xAF, 1, 0x88}, {'a', 0, '#'},   {0x8A, 0, '#'}};
  for (const auto& c : cases) {
    char out = '#';
    EXPECT_EQ(CharPairConvert(g_CharPairs1250, static_cast<char>(c.c), g_CharPairsCollector, &out), c.result)
        << int(c.c);
    EXPECT_EQ(static_cast<unsigned char>(out), c.out) << int(c.c);
  }
  // Every letter goes to the collector's code and back unchanged.
  for (int32_t i = 0; i < 9; ++i) {
    for (int32_t form = 0; form < 2; ++form) {
      char there = 0;
      char back = 0;
      // ASSERT, because the way back needs the code produced here.
      ASSERT_EQ(CharPairConvert(g_CharPairs1250, static_cast<char>(g_CharPairs1250[i][form]),
                                g_CharPairsCollector, &there),
                1);
      EXPECT_EQ(static_cast<unsigned char>(there), form ? 0x80 + i : 0x8A + i);
      ASSERT_EQ(CharPairConvert(g_CharPairsCollector, there, g_CharPairs1250, &back), 1);
      EXPECT_EQ(static_cast<unsigned char>(back), g_CharPairs1250[i][form]);
    }
  }
  // One output serves the three calls and must still be '#' at the end. A null source counts as a
  // table without the letter and gives 0, while a null target or output gives -1.
  char out = '#';
  EXPECT_EQ(CharPairConvert(g_CharPairs1250, '\xB9', nullptr, &out), -1);
  EXPECT_EQ(CharPairConvert(g_CharPairs1250, '\xB9', g_CharPairsCollector, nullptr), -1);
  EXPECT_EQ(CharPairConvert(nullptr, '\xB9', g_CharPairsCollector, &out), 0);
  EXPECT_EQ(out, '#');
}

}  // namespace
