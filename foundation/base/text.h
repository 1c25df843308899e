// Text helpers above CStr: searching and counting, in-place editing, whole-text conversions, fields,
// equality, record texts, messages selected from rule tables, and the Polish letters between code page
// 1250 and the collector's character codes. (The CStr forms are declared with CStr in str.h.)
//
// Case: ignoring case folds only the ASCII letters a-z onto A-Z; the Polish letters and every other byte
// from 0x80 on compare exactly. Mind the two conventions of the mode argument: TextFind and TextCount
// take 0 = ignore case, 1 = exact; TextCompare takes 0 = exact, 1 = ignore case.
//
// The plain-pointer editors take the size of the buffer they edit and refuse (leave the buffer unchanged)
// an edit whose result would not fit in size - 1 characters.
#pragma once

#include <cstdint>

#include "foundation/base/str.h"

// Modes of TextFind and TextCount.
constexpr int32_t kFindIgnoreCase = 0;
constexpr int32_t kFindExact = 1;
// Modes of TextCompare.
constexpr int32_t kCompareExact = 0;
constexpr int32_t kCompareIgnoreCase = 1;

// Results of TextFind (and of the operations built on it).
constexpr int32_t kTextNotFound = -1;
constexpr int32_t kTextNull = -2;
constexpr int32_t kTextLengthZero = -3;

// Results of TextRemove.
constexpr int32_t kRemoveNullText = -1;
constexpr int32_t kRemoveNegativePosition = -2;
constexpr int32_t kRemovePastEnd = -3;
constexpr int32_t kRemoveBeforeStart = -4;
constexpr int32_t kRemoveRangePastEnd = -5;

// Result of TextInsert, TextReplaceFirst and TextReplaceAll: the result would not fit the buffer
// (nothing changed).
constexpr int32_t kEditNoRoom = -1;

// Results of CStr::FieldOffsetFind and CStr::FieldOffsetNext.
constexpr int32_t kFieldFound = 1;
constexpr int32_t kFieldEmptyPart = -1;
constexpr int32_t kFieldNegativeIndex = -2;
constexpr int32_t kFieldEmptySeparator = -3;
constexpr int32_t kFieldMissing = -4;

// Modes of CStr::TextConvert.
enum enumTextConvert : int32_t {
  eTextConvertTrimLeading = 0,
  eTextConvertTrimTrailing = 1,
  eTextConvertHexName = 2,
  eTextConvertLower = 3,
  eTextConvertUpper = 4,
  eTextConvertFirstLine = 5,
};

// --- Searching (occurrences are counted from 0 and may overlap: 'aaa' holds 'aa' at 0 and 1) ---

// Position of occurrence n of the pattern in the first length characters of the text (length < 0: up to
// the NUL). mode 0 ignores case, 1 is exact, any other finds nothing. kTextNotFound (also for an empty
// pattern), kTextNull for a null text or pattern, kTextLengthZero for length 0.
int32_t TextFind(const char* text, int32_t length, const char* pattern, int32_t n, int32_t mode);
// Position just behind occurrence n (exact); the negative TextFind result when not found.
int32_t TextFindEnd(const char* text, int32_t length, const char* pattern, int32_t n);
// Number of occurrences, overlapping ones included; 0 for an empty text or pattern or another mode;
// kTextNull for a null text or pattern.
int32_t TextCount(const char* text, const char* pattern, int32_t mode);
// 1 when equal (mode 0 exact, 1 ignoring case). n < 0: whole texts of equal length; n > 0: the first n
// characters, equal only when both texts hold n characters; n = 0 gives 0. A null text gives 0; the same
// pointer 1.
int32_t TextCompare(const char* a, const char* b, int32_t mode, int32_t n);

// --- In-place editing ---

// Removes count characters at position (count 0: to the end; count < 0: the |count| characters before
// position). Returns the number removed, or a kRemove... code (text unchanged).
int32_t TextRemove(char* text, int32_t position, int32_t count);
// Inserts length characters of text (-1: up to the NUL) at position of the text in buffer (size bytes),
// moving the tail. 1 done; 0 for a null pointer or a position outside the text; kEditNoRoom when the
// result would not fit (nothing changed). text may lie inside buffer.
int32_t TextInsert(char* buffer, int32_t size, int32_t position, const char* text, int32_t length = -1);
// Replaces the first occurrence of search (ignoring case) in the text in buffer (size bytes); writes the
// found position (or -1) to *position when given. Returns the replacement's length when both lengths
// agree (overwritten), 1 after remove and insert, 0 when not found, kEditNoRoom when the result would not
// fit (nothing changed). A null replacement counts as empty.
int32_t TextReplaceFirst(char* buffer, int32_t size, const char* search, const char* replacement,
                         int32_t* position = nullptr);
// Replaces every occurrence of search (ignoring case), resuming behind each inserted replacement; an
// empty (or null) replacement deletes. Whole or nothing: kEditNoRoom when the text with every
// replacement would not fit the size (nothing changed). Returns the number of replacements done.
int32_t TextReplaceAll(char* buffer, int32_t size, const char* search, const char* replacement);
// Replaces every occurrence of search (exact case) in the text by the replacement, growing the buffer
// as needed (an empty or null replacement deletes); the text after a replacement is searched from
// behind it. Returns the number of replacements; 0 for an empty or null search or no text.
int32_t TextReplaceAllGrow(CStr& text, const char* search, const char* replacement);
// Removes the section from the first occurrence of separator (exact) up to before its next occurrence;
// with one occurrence the text is cut there; no occurrence changes nothing.
void TextSectionRemove(CStr& text, const char* separator);
// Copies into *out (growing it) the text behind the first occurrence of separator (exact) up to its next
// occurrence (ignoring case) or the end. Returns the copied length; the negative TextFind result when the
// separator is missing; -1 for a null out. Nothing behind the separator empties out.
int32_t TextSectionGet(const char* separator, const CStr& text, CStr* out);
// Copies n characters (length-argument rule) into buffer (size bytes), cut at size - 1, NUL-terminated;
// a text of blanks only gives an empty result. Returns the bytes used including the NUL; 0 for a null
// buffer or size < 1; 1 when text is buffer itself (nothing done).
int32_t TextCopyLimited(const char* text, int32_t n, char* buffer, int32_t size);
// Size of a font face-name buffer.
constexpr int32_t kFaceNameSize = 32;
// Copies the text into a kFaceNameSize-byte face-name buffer, cut to 31 characters; an empty or blank
// text gives an empty name. Returns the bytes used including the NUL; 0 for a null buffer.
int32_t FaceNameCopy(const CStr& text, char* faceName);
// Lower- or upper-cases the ASCII letters in place. Returns the length; -1 for a null text.
int32_t TextLower(char* text);
int32_t TextUpper(char* text);

// --- Fields ---

// A part of a text (not NUL-terminated): start null for none.
struct TextSpan {
  const char* start = nullptr;
  int32_t length = 0;
  // The span of the whole text ({null, 0} for a null text). Returns *this.
  TextSpan& SpanSet(const char* text);
};

// Number of TAB-separated fields; an empty last field is not counted; 0 for a null or empty text.
int32_t TextFieldCount(const char* text);
// Zeroes max spans, then fills up to max of them with the TAB-separated fields in order (an empty last
// field is not stored). Returns the number filled; 0 for null arguments or max < 1.
int32_t TextFieldSplit(const char* text, TextSpan* spans, int32_t max);
// Field n of the text delimited by separator (exact): field 0 from the start to the first separator,
// field n >= 1 from behind occurrence n - 1 to occurrence n or the end. With stopAtFirstChar a field also
// ends at the first character equal to the separator's first character. Returns out; null when field n
// does not exist (or out is null).
TextSpan* TextFieldFind(const CStr& text, int32_t n, const char* separator, int32_t stopAtFirstChar,
                        TextSpan* out);

// --- Messages by rule table ---

// A scope object that appends the message for a result code to a target text when its life ends.
class CRuleReport {
 public:
  enum enumRule : uint8_t {
    eRuleEnd = 0,
    eRuleHeading = 1,
    eRuleLess = 2,
    eRuleAtMost = 3,
    eRuleEqual = 4,
    eRuleAtLeast = 5,
    eRuleGreater = 6,
  };
  // One rule; a table ends with a rule whose operation is eRuleEnd. A heading's operand 1 shows the code.
  struct structRule {
    uint8_t operation;
    int8_t operand;
    const char* text;
  };

  CRuleReport(const structRule* rules, int8_t code, CStr* target)
      : rules(rules), code(code), target(target) {}
  CRuleReport(const CRuleReport&) = delete;
  CRuleReport& operator=(const CRuleReport&) = delete;
  // Appends the selected message to the target when one is given.
  ~CRuleReport();

  const structRule* rules;  // null when no table is given
  int8_t code;              // the result code to report
  CStr text;                // the line built behind the heading
  CStr* target;             // receives the message; null for none
};

// Selects the message for report.code and appends it to target (each piece cut to its size): "\n" when
// the target already holds a non-blank text, the heading, the code line, the rule's text.
// 1 a rule matched; 2 no rule matched (target unchanged); 0 no rule table.
int32_t TextRuleSelect(CRuleReport& report, CStr& target);

// --- Polish letters ---

// Tables of 9 pairs {lower-case form, upper-case form}, in the order of the letters
// a-ogonek, c-acute, e-ogonek, l-stroke, n-acute, o-acute, s-acute, z-acute, z-dot.
// The letters in code page 1250.
extern const uint8_t g_CharPairs1250[9][2];
// The letters in the collector's character codes (lower case 0x8A.., upper case 0x80..).
extern const uint8_t g_CharPairsCollector[9][2];
// Looks for c in source (the upper-case form of a pair before its lower-case form) and writes the entry at
// the same place of target to *out. 1 converted; 0 c not in the table (out untouched); -1 target or out
// null.
int32_t CharPairConvert(const uint8_t source[9][2], char c, const uint8_t target[9][2], char* out);
