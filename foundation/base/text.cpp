/*
 * Works on zero-terminated byte texts: searching, editing inside a fixed buffer, cutting into
 * fields, storing in records and composing messages. TextFind underlies much of it; replacing,
 * sections and separator-based fields locate their places through it. The free editing functions
 * take the buffer's size and refuse a result that would not fit, while the CStr methods supply
 * their own text and size and may grow the buffer first. Spans and returned pointers refer to the
 * caller's text instead of copying it, so they hold only while that text stays put and unchanged.
 */
#include "foundation/base/text.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/base/textsource.h"

// Column 0 holds the lower-case form and column 1 the upper-case one. Row order must agree with
// g_CharPairsCollector, because CharPairConvert carries row and column from one table to the
// other.
const uint8_t g_CharPairs1250[9][2] = {
    {0xB9, 0xA5}, {0xE6, 0xC6}, {0xEA, 0xCA}, {0xB3, 0xA3}, {0xF1, 0xD1},
    {0xF3, 0xD3}, {0x9C, 0x8C}, {0x9F, 0x8F}, {0xBF, 0xAF},
};

// The byte ranges overlap with the table above: 0x8C and 0x8F occur in both, in different rows. A
// text must therefore be converted once only, and the caller has to know which table it is in.
const uint8_t g_CharPairsCollector[9][2] = {
    {0x8A, 0x80}, {0x8B, 0x81}, {0x8C, 0x82}, {0x8D, 0x83}, {0x8E, 0x84},
    {0x8F, 0x85}, {0x90, 0x86}, {0x91, 0x87}, {0x92, 0x88},
};

namespace {

// The C library's case mapping in its default locale: only the ASCII letters change. Bytes from 0x80 on
// (the Polish letters of code page 1250) are taken as unsigned and stay as they are.
char CharUpper(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<char>(u - 'a' + 'A') : c;
}

char CharLower(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<char>(u - 'A' + 'a') : c;
}

// Without case only the ASCII letters fold, so the two forms of a Polish letter still count as
// different.
bool CharEqual(char a, char b, bool ignoreCase) {
  return ignoreCase ? CharUpper(a) == CharUpper(b) : a == b;
}

// 1 when the count characters at text equal the pattern's.
bool Matches(const char* text, const char* pattern, int32_t count, bool ignoreCase) {
  // Terminators are not looked for, so the caller must make sure that count characters exist on
  // both sides. A count of 0 matches anything, which is why the searches reject an empty pattern
  // beforehand.
  for (int32_t i = 0; i < count; ++i) {
    if (!CharEqual(text[i], pattern[i], ignoreCase)) return false;
  }
  return true;
}

// Length of the text in a buffer of size bytes; size when it is not terminated there (a full buffer).
int32_t BufferTextLength(const char* buffer, int32_t size) {
  // A result equal to size tells the callers that no terminator was found and the buffer cannot
  // take an insertion.
  return size > 0 ? TextLengthLimit(buffer, size) : 0;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Searching

int32_t TextFind(const char* text, int32_t length, const char* pattern, int32_t n, int32_t mode) {
  // A null argument and a zero length get codes of their own, tested in this order. An unknown
  // mode finds nothing instead of falling back to one of the two comparisons.
  if (!text || !pattern) return kTextNull;
  if (length == 0) return kTextLengthZero;
  if (mode != kFindIgnoreCase && mode != kFindExact) return kTextNotFound;
  int32_t patternLength = TextLength(pattern);
  if (patternLength == 0) return kTextNotFound;
  int32_t textLength = TextLengthLimit(text, length);
  bool ignoreCase = mode == kFindIgnoreCase;
  // Every position is tried in turn, so occurrences may overlap.
  for (int32_t start = 0; start + patternLength <= textLength; ++start) {
    // The countdown runs only on a match, so n is zero-based: in "aaaa", "aa" with n = 1 passes
    // the match at 0 and returns 1. A negative n acts like 0.
    if (Matches(text + start, pattern, patternLength, ignoreCase) && --n < 0) return start;
  }
  return kTextNotFound;
}

// Gives the offset just behind the occurrence: for "ab;cd" and ";" the match is at 2 and the
// result is 3. Failure codes of TextFind pass through unchanged.
int32_t TextFindEnd(const char* text, int32_t length, const char* pattern, int32_t n) {
  int32_t found = TextFind(text, length, pattern, n, kFindExact);
  return found < 0 ? found : found + TextLength(pattern);
}

int32_t TextCount(const char* text, const char* pattern, int32_t mode) {
  if (!text || !pattern) return kTextNull;
  if (mode != kFindIgnoreCase && mode != kFindExact) return 0;
  int32_t textLength = TextLength(text);
  int32_t patternLength = TextLength(pattern);
  if (patternLength == 0) return 0;
  int32_t count = 0;
  // Steps by one character, so overlapping matches count: "aaa" holds "aa" twice here, though
  // TextReplaceAll would replace it once.
  for (int32_t start = 0; start + patternLength <= textLength; ++start) {
    if (Matches(text + start, pattern, patternLength, mode == kFindIgnoreCase)) ++count;
  }
  return count;
}

// Answers 1 for equal and 0 for different, not an ordering as strcmp does. A null text or n = 0
// counts as different, a negative n compares the whole texts, and a mode other than
// kCompareIgnoreCase compares exactly.
int32_t TextCompare(const char* a, const char* b, int32_t mode, int32_t n) {
  if (!a || !b || n == 0) return 0;
  if (a == b) return 1;
  bool ignoreCase = mode == kCompareIgnoreCase;
  if (n < 0) {
    int32_t i = 0;
    for (; a[i] && b[i]; ++i) {
      if (!CharEqual(a[i], b[i], ignoreCase)) return 0;
    }
    return a[i] == b[i] ? 1 : 0;  // both ended: the lengths agree
  }
  for (int32_t i = 0; i < n; ++i) {
    // Both texts must really have n characters: two separate copies of "ab" compared with n = 3
    // are different, because the terminator comes first.
    if (!a[i] || !b[i] || !CharEqual(a[i], b[i], ignoreCase)) return 0;
  }
  return 1;
}

int32_t CStr::PatternEndFind(int32_t n, const char* pattern) const {
  return TextFindEnd(text, -1, pattern, n);
}

// ---------------------------------------------------------------------------------------------------------
// In-place editing

int32_t TextRemove(char* text, int32_t position, int32_t count) {
  // The sign of count picks the range: positive removes from position onwards, zero removes
  // everything from position to the end, negative removes the characters before position. "abcdef"
  // with position 4 and count -2 loses "cd", becomes "abef" and returns 2. A range outside the
  // text is refused with its own code and changes nothing.
  if (!text) return kRemoveNullText;
  if (position < 0) return kRemoveNegativePosition;
  int64_t length = TextLength(text);
  if (position > length) return kRemovePastEnd;
  int64_t first = position;
  int64_t last = position;  // exclusive
  if (count == 0) {
    last = length;
  } else if (count < 0) {
    // Computed in 64 bits, so an extreme count cannot wrap round and slip past the range checks.
    first = static_cast<int64_t>(position) + count;
    if (first < 0) return kRemoveBeforeStart;
  } else {
    last = static_cast<int64_t>(position) + count;
    if (last > length) return kRemoveRangePastEnd;
  }
  // The extra byte moves the terminator along; the ranges may overlap, hence memmove.
  memmove(text + first, text + last, static_cast<size_t>(length - last + 1));
  return static_cast<int32_t>(last - first);
}

int32_t TextInsert(char* buffer, int32_t size, int32_t position, const char* text, int32_t length) {
  if (!buffer || !text || position < 0) return 0;
  int32_t bufferLength = BufferTextLength(buffer, size);
  if (position > bufferLength) return 0;
  // From here on the text is read through source: if it lay inside buffer, the move below would
  // shift it before it is copied.
  CTextSource source(buffer, size, text);
  int32_t insertLength = TextLengthLimit(source.Get(), length);
  if (insertLength == 0) return 1;
  // No room (also a buffer whose text is not terminated within its size): refused, nothing changes.
  if (static_cast<int64_t>(bufferLength) + insertLength > static_cast<int64_t>(size) - 1) return kEditNoRoom;
  // Opens the gap by moving the tail with its terminator. Inserting "cd" at 2 in "abef" moves
  // three bytes from 2 to 4, and the result needs a size of at least 7.
  memmove(buffer + position + insertLength, buffer + position,
          static_cast<size_t>(bufferLength - position + 1));
  memcpy(buffer + position, source.Get(), static_cast<size_t>(insertLength));
  return 1;
}

int32_t TextReplaceFirst(char* buffer, int32_t size, const char* search, const char* replacement,
                         int32_t* position) {
  // Set first, so each early return below leaves -1 for "not found".
  if (position) *position = -1;
  if (!buffer || !search) return 0;
  int32_t bufferLength = BufferTextLength(buffer, size);
  if (bufferLength == 0) return 0;
  int32_t found = TextFind(buffer, bufferLength, search, 0, kFindIgnoreCase);
  if (found < 0) return 0;
  // Reported before the room is checked, so the place is known even when the result is
  // kEditNoRoom.
  if (position) *position = found;
  CTextSource with(buffer, size, replacement ? replacement : "");
  int32_t searchLength = TextLength(search);
  int32_t withLength = TextLength(with.Get());
  if (searchLength == withLength) {
    // Equal lengths need no shifting. Success then returns the replacement's length, not the 1 of
    // the path below.
    memmove(buffer + found, with.Get(), static_cast<size_t>(withLength));
    return withLength;
  }
  // No room for the longer text: refused, nothing changes.
  if (static_cast<int64_t>(bufferLength) - searchLength + withLength > static_cast<int64_t>(size) - 1) {
    return kEditNoRoom;
  }
  // searchLength cannot be 0 here, since an empty search is never found; a 0 would make TextRemove
  // cut off the whole rest. The search text is not read after this point.
  TextRemove(buffer, found, searchLength);
  TextInsert(buffer, size, found, with.Get(), withLength);
  return 1;
}

int32_t TextReplaceAll(char* buffer, int32_t size, const char* search, const char* replacement) {
  if (!buffer || !search) return 0;
  int32_t length = BufferTextLength(buffer, size);
  if (length >= size) return 0;  // not terminated within its size: left alone
  CTextSource what(buffer, size, search);
  CTextSource with(buffer, size, replacement ? replacement : "");
  int32_t searchLength = TextLength(what.Get());
  int32_t withLength = TextLength(with.Get());
  if (searchLength == 0) return 0;
  // The search resumes behind each replacement, so the places are those of the untouched text, one
  // after another without overlap. They are counted first: a result that would not fit changes
  // nothing, since a text converted half way (line ends, separators) is worse than one left alone.
  int32_t count = 0;
  for (int32_t from = 0; from < length;) {
    int32_t found = TextFind(buffer + from, length - from, what.Get(), 0, kFindIgnoreCase);
    if (found < 0) break;
    from += found + searchLength;
    ++count;
  }
  if (count == 0) return 0;
  // For "a,b,c" with "," replaced by "; " this is 5 + 2 * (2 - 1) = 7, so a size of 8 is needed.
  // Each replacement changes the length by the same amount, so no intermediate text is longer than
  // the larger of the first and last, and one check covers all the steps.
  const int64_t finalLength =
      static_cast<int64_t>(length) + static_cast<int64_t>(count) * (withLength - searchLength);
  if (finalLength > static_cast<int64_t>(size) - 1) return kEditNoRoom;
  int32_t from = 0;
  for (int32_t done = 0; done < count; ++done) {
    // Finds the same places as the counting pass, because the text behind from is still untouched;
    // that is why the result is not tested for failure.
    int32_t found = from + TextFind(buffer + from, length - from, what.Get(), 0, kFindIgnoreCase);
    memmove(buffer + found + withLength, buffer + found + searchLength,
            static_cast<size_t>(length - found - searchLength + 1));
    memcpy(buffer + found, with.Get(), static_cast<size_t>(withLength));
    length += withLength - searchLength;
    from = found + withLength;
  }
  return count;
}

int32_t TextReplaceAllGrow(CStr& text, const char* search, const char* replacement) {
  // Compares exactly, through strstr, whereas TextReplaceAll ignores ASCII case. The 0 returned
  // covers missing arguments, no match and a result too long for an int32_t size.
  if (!text.text || !search || !*search) return 0;
  if (!replacement) replacement = "";
  const int64_t searchLength = TextLength(search);
  int64_t count = 0;
  for (const char* p = std::strstr(text.text, search); p; p = std::strstr(p + searchLength, search)) ++count;
  if (count < 1) return 0;
  const int64_t withLength = TextLength(replacement);
  const int64_t length = text.TextLength() + count * (withLength - searchLength);
  if (length > INT32_MAX - 1) return 0;
  // Built apart, so that the replacement may come from the text itself.
  CStr result(static_cast<int32_t>(length) + 1);
  // The scan below goes from left to right and skips each match whole, just as the count did, so
  // it writes exactly the computed length plus the terminator.
  char* out = result.text;
  int32_t done = 0;
  for (const char* p = text.text; *p;) {
    if (std::strncmp(p, search, static_cast<size_t>(searchLength)) == 0) {
      std::memcpy(out, replacement, static_cast<size_t>(withLength));
      out += withLength;
      p += searchLength;
      ++done;
    } else {
      *out++ = *p++;
    }
  }
  *out = 0;
  // Search and replacement are no longer read from here on, so they may have pointed into the text
  // being resized. The buffer is never made smaller.
  if (text.size < result.size) text.SizeSet(result.size);
  std::memcpy(text.text, result.text, static_cast<size_t>(out - result.text) + 1);
  return done;
}

int32_t CStr::TextInsert(int32_t position, const char* source, int32_t length, int32_t step) {
  if (!source) return 0;
  // Taken before the buffer is grown or shifted, as the source may be part of this same text.
  CTextSource inserted(*this, source);
  int32_t insertLength = TextLengthLimit(inserted.Get(), length);
  // Inserting nothing succeeds before position is looked at, so even a position outside the text
  // gives 1 here.
  if (insertLength == 0) return 1;
  if (position < 0 || position > TextLength()) return 0;
  // Whether the room came is what the insertion below finds.
  if (TextLength() + insertLength + 1 > size && step >= 0) (void)SpaceReserve(insertLength, step);
  // A negative step has ruled out growth. Any outcome but 1, kEditNoRoom included, becomes 0, so
  // the caller cannot tell a full buffer from a bad position.
  return ::TextInsert(text, size, position, inserted.Get(), insertLength) == 1 ? 1 : 0;
}

// Stays within the present size and returns kEditNoRoom if that is too small; TextReplaceAllGrow
// is the variant that enlarges the buffer.
int32_t CStr::TextReplaceAll(const char* search, const char* replacement) {
  return ::TextReplaceAll(text, size, search, replacement);
}

// Returns the number of characters changed, or -1 without a buffer. Replacing by zero cuts the
// text at the first occurrence and returns 1; searching for zero changes nothing, as the loop ends
// at the terminator.
int32_t CStr::CharReplace(char from, char to) {
  if (!text) return -1;
  int32_t count = 0;
  for (int32_t i = 0; text[i]; ++i) {
    if (text[i] != from) continue;
    text[i] = to;
    ++count;
    if (!to) break;  // the text ends here now
  }
  return count;
}

void TextSectionRemove(CStr& text, const char* separator) {
  int32_t first = TextFind(text.text, -1, separator, 0, kFindExact);
  if (first < 0) return;
  int32_t separatorLength = TextLength(separator);
  int32_t next = TextFind(text.text + first + separatorLength, -1, separator, 0, kFindExact);
  // The second separator stays: "a|b|c" becomes "a|c". Without a second one the count of 0 makes
  // TextRemove cut to the end, so "a|b" becomes "a".
  TextRemove(text.text, first, next < 0 ? 0 : separatorLength + next);
}

int32_t TextSectionGet(const char* separator, const CStr& text, CStr* out) {
  // A negative result means no section and leaves out untouched, while 0 means a section that is
  // there but empty.
  if (!out) return -1;
  int32_t first = TextFind(text.text, -1, separator, 0, kFindExact);
  if (first < 0) return first;
  const char* start = text.text + first + TextLength(separator);
  int32_t next = TextFind(start, -1, separator, 0, kFindIgnoreCase);
  // Without a closing separator the section runs to the end of the text: both "a|b|c" and "a|b"
  // give "b".
  int32_t length = next < 0 ? TextLength(start) : next;
  if (length == 0) {
    if (out->text) out->text[0] = 0;
    return 0;
  }
  out->TextSet(start, length);
  return length;
}

CStr& CStr::TextAdd(const char* source) {
  // A null source, a missing buffer or the text itself leaves the string as it is; the reference
  // is returned regardless, so calls can be chained.
  if (source && text && source != text) TextBufferAppend(text, source, -1, size);
  return *this;
}

int32_t TextCopyLimited(const char* text, int32_t n, char* buffer, int32_t size) {
  if (!buffer || size < 1) return 0;
  if (text == buffer) return 1;
  // A blank text is stored as an empty one and counts as success.
  if (TextIsBlank(text, n)) {
    buffer[0] = 0;
    return 1;
  }
  return TextCutCopy(buffer, size, text, n);
}

// The caller's array must hold kFaceNameSize bytes, since that constant is the only limit passed
// on.
int32_t FaceNameCopy(const CStr& text, char* faceName) {
  return TextCopyLimited(text.text, -1, faceName, kFaceNameSize);
}

// Returns the text's length, not the number of letters changed, or -1 for null; TextUpper does the
// same.
int32_t TextLower(char* text) {
  if (!text) return -1;
  int32_t i = 0;
  for (; text[i]; ++i) text[i] = CharLower(text[i]);
  return i;
}

int32_t TextUpper(char* text) {
  if (!text) return -1;
  int32_t i = 0;
  for (; text[i]; ++i) text[i] = CharUpper(text[i]);
  return i;
}

void CStr::TextConvert(int32_t mode) {
  if (!text) return;
  int32_t length = TextLength();
  switch (mode) {
    case eTextConvertTrimLeading: {
      int32_t blanks = 0;
      while (text[blanks] == ' ') ++blanks;
      // Moves the terminator too, so a text of spaces alone becomes empty. Tabs are not trimmed
      // here.
      memmove(text, text + blanks, static_cast<size_t>(length - blanks + 1));
      break;
    }
    case eTextConvertTrimTrailing:
      while (length > 0 && text[length - 1] == ' ') text[--length] = 0;
      break;
    case eTextConvertHexName: {
      static const char kHex[] = "0123456789ABCDEF";
      TextUpper(text);
      // Digits and letters are kept and any other byte becomes two hex digits, so "a b" turns into
      // "A20B". The result can be twice as long as the text and is therefore built apart.
      std::string converted;
      for (int32_t i = 0; i < length; ++i) {
        char c = text[i];
        if (IsDigit(c) || (c >= 'A' && c <= 'Z')) {
          converted += c;
        } else {
          // Taken as unsigned, or a byte from 0x80 on could give a negative index into kHex.
          unsigned char u = static_cast<unsigned char>(c);
          converted += kHex[u >> 4];
          converted += kHex[u & 0x0F];
        }
      }
      if (::TextIsBlank(converted.c_str(), -1)) converted.clear();
      TextCopy(converted.c_str(), -1);
      break;
    }
    case eTextConvertLower:
      TextLower(text);
      break;
    case eTextConvertUpper:
      TextUpper(text);
      break;
    case eTextConvertFirstLine:
      // With no line feed the offset is that of the terminator, and the write changes nothing. A
      // carriage return before the line feed stays.
      text[TextCharFind(text, '\n')] = 0;
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Fields

TextSpan& TextSpan::SpanSet(const char* text) {
  // Only the pointer is kept, so the text must outlive the span.
  start = text;
  length = TextLength(text);
  return *this;
}

int32_t TextFieldCount(const char* text) {
  if (!text || !*text) return 0;
  int32_t count = 1;
  int32_t i = 0;
  for (; text[i]; ++i) {
    if (text[i] == '\t') ++count;
  }
  // The text is not empty here, so i is at least 1. "a\tb\t" counts 2 fields, "a\t\tb" counts 3:
  // only an empty last field is dropped.
  if (text[i - 1] == '\t') --count;  // an empty last field is not counted
  return count;
}

int32_t TextFieldSplit(const char* text, TextSpan* spans, int32_t max) {
  if (!spans || max < 1) return 0;
  // Resets all max spans, so those beyond the returned count hold no leftovers from an earlier
  // split.
  for (int32_t i = 0; i < max; ++i) spans[i] = TextSpan();
  if (!text) return 0;
  int32_t filled = 0;
  const char* field = text;
  while (filled < max) {
    // Fields beyond max are left out. The spans point into text and are not terminated, so their
    // length has to be used.
    int32_t length = TextCharFind(field, '\t');
    bool last = field[length] == 0;
    if (last && length == 0) break;  // an empty last field is not stored
    spans[filled].start = field;
    spans[filled].length = length;
    ++filled;
    if (last) break;
    field += length + 1;
  }
  return filled;
}

TextSpan* TextFieldFind(const CStr& text, int32_t n, const char* separator, int32_t stopAtFirstChar,
                        TextSpan* out) {
  if (!out || n < 0) return nullptr;
  int32_t separatorLength = TextLength(separator);
  const char* field = text.text;
  if (!field) {
    // A null text is treated as having a single empty field, number 0.
    if (n > 0) return nullptr;
    *out = TextSpan();
    return out;
  }
  for (int32_t k = 0; k < n; ++k) {
    int32_t found = TextFind(field, -1, separator, 0, kFindExact);
    if (found < 0) return nullptr;
    field += found + separatorLength;
  }
  // Here an empty last field does exist, unlike in TextFieldSplit: "a;" has an empty field 1
  // behind the separator.
  int32_t found = TextFind(field, -1, separator, 0, kFindExact);
  int32_t length = found < 0 ? TextLength(field) : found;
  // Ends the field at the separator's first character even where the rest does not follow: with
  // "\r\n", field 0 of "ab\rcd\r\nef" has length 2 instead of 5. The fields before it are still
  // skipped by the whole separator.
  if (stopAtFirstChar && separatorLength > 0) {
    int32_t first = TextCharFind(field, separator[0]);
    if (first < length) length = first;
  }
  out->start = field;
  out->length = length;
  return out;
}

char* CStr::TextFieldReplace(int32_t n, const char* newText, const char* separator, int32_t step,
                             int32_t stopAtFirstChar) {
  if (!text || !newText) return nullptr;
  TextSpan field;
  if (!TextFieldFind(*this, n, separator, stopAtFirstChar, &field)) return nullptr;
  // Kept as an offset, because growing may move the buffer and leave field.start pointing at the
  // old one.
  int32_t offset = static_cast<int32_t>(field.start - text);
  CTextSource replacement(*this, newText);
  int32_t newLength = ::TextLength(replacement.Get());
  // Without growth a text that would not fit is refused before anything changes.
  if (step < 0 &&
      static_cast<int64_t>(TextLength()) - field.length + newLength > static_cast<int64_t>(size) - 1) {
    return nullptr;
  }
  // An empty field must skip this call, since a count of 0 would remove everything behind it.
  if (field.length > 0) ::TextRemove(text, offset, field.length);
  TextInsert(offset, replacement.Get(), newLength, step);
  return text + offset;
}

int32_t CStr::FieldOffsetFind(int32_t partOffset, int32_t partLength, int32_t n, const char* separator,
                              int32_t* offset, int32_t* length) const {
  int32_t textLength = TextLength();
  // The order of these checks decides which code is returned when several apply. Both outputs are
  // written only with kFieldFound, and either may be null.
  if (partLength < 1 || partOffset < 0 || partOffset >= textLength) return kFieldEmptyPart;
  if (n < 0) return kFieldNegativeIndex;
  int32_t separatorLength = ::TextLength(separator);
  if (separatorLength == 0) return kFieldEmptySeparator;
  // Clips the part to the text; subtracting avoids the overflow that partOffset + partLength could
  // cause.
  if (partLength > textLength - partOffset) partLength = textLength - partOffset;
  const char* part = text + partOffset;
  int32_t start = 0;
  for (int32_t k = 0; k < n; ++k) {
    int32_t found =
        start < partLength ? TextFind(part + start, partLength - start, separator, 0, kFindExact) : -1;
    if (found < 0) return kFieldMissing;
    start += found + separatorLength;
  }
  // Can be 0 when a separator closes the part; the field then exists with length 0.
  int32_t rest = partLength - start;
  int32_t found = rest > 0 ? TextFind(part + start, rest, separator, 0, kFindExact) : -1;
  // Offsets count from the start of the whole text, not of the part: in "x=a;b" with part offset
  // 2, part length 3 and ";", field 1 has offset 4 and length 1.
  if (offset) *offset = partOffset + start;
  if (length) *length = found < 0 ? rest : found;
  return kFieldFound;
}

// Gives the field that begins at offset. To walk on, the caller continues at outOffset + outLength
// + the separator's length; an offset at the end of the text returns kFieldEmptyPart.
int32_t CStr::FieldOffsetNext(int32_t offset, const char* separator, int32_t* outOffset,
                              int32_t* outLength) const {
  return FieldOffsetFind(offset, TextLength() - offset, 0, separator, outOffset, outLength);
}

// ---------------------------------------------------------------------------------------------------------
// Record texts

int32_t CStr::TextStore(char* area, const char* end) const {
  // Returns the bytes written with the terminator, so the caller can advance area by it; 0 means
  // nothing was written. With 3 bytes of room "abc" is stored as "ab" and gives 3. A null end
  // means no limit, and the caller answers for the room.
  if (!area) return 0;
  int64_t length = TextLength();
  if (end) {
    int64_t room = end - area;
    if (room < 1) return 0;  // no byte left before end
    if (length > room - 1) length = room - 1;
  }
  if (length > 0) memcpy(area, text, static_cast<size_t>(length));
  area[length] = 0;
  return static_cast<int32_t>(length + 1);
}

int32_t CStr::TextLoad(const char* area, const char* end) {
  // Counterpart of TextStore: returns the bytes consumed, 4 for a terminated "abc" but 3 when end
  // cuts it off. With a null end the area must contain a terminator.
  if (!area || (end && end - area < 1)) {
    BufferClear(0);
    return 0;
  }
  int32_t length = 0;
  while ((!end || area + length < end) && area[length]) ++length;
  // A text cut off by end (a record that ends early) is taken as far as it goes.
  bool terminated = !end || area + length < end;
  TextSet(area, length);
  return length + (terminated ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------------------
// Messages by rule table

int32_t TextRuleSelect(CRuleReport& report, CStr& target) {
  // Returns 0 without a table, 1 when a message was added and 2 when no rule matched. The first
  // matching rule wins, so narrower rules must stand before wider ones, and the table must close
  // with eRuleEnd.
  if (!report.rules) return 0;
  report.text.BufferClear(0);
  const char* heading = nullptr;
  for (const CRuleReport::structRule* rule = report.rules; rule->operation != CRuleReport::eRuleEnd; ++rule) {
    bool match = false;
    switch (rule->operation) {
      case CRuleReport::eRuleHeading:
        // Holds for the rules that follow, up to the next heading. With operand 1 the code is put
        // between heading and message: heading "Error ", code 7 and text "Disk" give "Error
        // 7\nDisk".
        heading = rule->text;
        if (rule->operand == 1) {
          report.text.BufferClear(16);
          report.text.Format("%i\n", report.code);
        } else if (!TextIsBlank(heading, -1)) {
          report.text.TextSet("\n", -1);
        }
        break;
      case CRuleReport::eRuleLess:
        match = report.code < rule->operand;
        break;
      case CRuleReport::eRuleAtMost:
        match = report.code <= rule->operand;
        break;
      case CRuleReport::eRuleEqual:
        match = report.code == rule->operand;
        break;
      case CRuleReport::eRuleAtLeast:
        match = report.code >= rule->operand;
        break;
      case CRuleReport::eRuleGreater:
        match = report.code > rule->operand;
        break;
      default:
        break;
    }
    if (!match) continue;
    // Messages already in the target are kept, and the new one starts on its own line.
    if (!target.TextIsBlank()) target.TextAdd("\n");
    target.TextAdd(heading).TextAdd(report.text.text).TextAdd(rule->text);
    return 1;
  }
  return 2;
}

// The message is composed when the report goes out of scope, so the code may be set until then,
// and target and the rule table must outlive the report.
CRuleReport::~CRuleReport() {
  if (target) TextRuleSelect(*this, *target);
}

// ---------------------------------------------------------------------------------------------------------
// Polish letters

int32_t CharPairConvert(const uint8_t source[9][2], char c, const uint8_t target[9][2], char* out) {
  // Gives -1 without a target table or out, 0 when the byte is not in the source table and 1 when
  // converted. In the first two cases nothing is written, so the caller keeps its own character.
  if (!target || !out) return -1;
  if (!source) return 0;
  // Where char is signed, a byte such as 0xA5 would be negative and never equal a table entry.
  uint8_t u = static_cast<uint8_t>(c);
  for (int32_t i = 0; i < 9; ++i) {
    // The form found is also the form written, so case is kept: from the 1250 table to the
    // collector's, 0xA5 becomes 0x80 and 0xB9 becomes 0x8A.
    for (int32_t form : {1, 0}) {  // the upper-case form first
      if (source[i][form] == u) {
        *out = static_cast<char>(target[i][form]);
        return 1;
      }
    }
  }
  return 0;
}
