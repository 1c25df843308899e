// CStr, the one string type, and the free text primitives every other text operation builds on.
//
// Texts are single-byte code page 1250 characters, NUL-terminated. A blank is the space ' ' alone.
//
// Length arguments (n) of text operations:
//   n < 0  the whole text up to its NUL,
//   n = 0  nothing (an empty text),
//   n > 0  at most n characters, stopping earlier at a NUL (TextLengthLimit).
//
// Growth step (step) of the growing operations: step <= 0 allocates exactly the size needed; step > 0
// allocates (needed / step + 1) * step bytes, always strictly more than needed (256 with step 256: 512).
//
// Writers into existing buffers never overflow: they cut the text at size - 1 characters and report the
// cut only where their result says so.
//
// Every operation of CStr is safe when its source text points into the CStr's own buffer.
#pragma once

#include <cstdint>

// The format checks of the compilers: GCC names the C99 printf that both builds use gnu_printf, clang
// knows it as printf.
#if defined(__clang__)
#define KD_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#elif defined(__GNUC__)
#define KD_PRINTF_FORMAT(fmt, args) __attribute__((format(gnu_printf, fmt, args)))
#else
#define KD_PRINTF_FORMAT(fmt, args)
#endif

// Owned text buffer. No length is cached: the length is found by scanning for the NUL.
// Invariants: text is null exactly when size is 0; the text's length is at most size - 1; buffers are
// zero-filled when allocated, so bytes behind the NUL are zero after every operation that allocates or
// clears. An allocation that fails leaves the CStr empty (construction, BufferClear) or its text as it
// was (the other growing operations). The CStr owns text and frees it in the destructor. Copies only
// through the copy constructor and the operations below (no assignment operator).
class CStr {
 public:
  char* text = nullptr;  // null when nothing is allocated; otherwise a NUL-terminated text
  int32_t size = 0;      // bytes allocated, the NUL included; 0 when text is null

  // Empty: text null, size 0.
  CStr() = default;
  // size zero-filled bytes; size below 1 gives an empty CStr.
  explicit CStr(int32_t size);
  // A copy of n characters of text (length-argument rule) in exactly length + 1 bytes; a null text gives
  // an empty CStr; n = 0 a 1-byte buffer holding an empty text.
  CStr(const char* text, int32_t n);
  // other's size, zero-filled, then other's text copied unless it is null, empty or only blanks
  // (a blank-only text gives an empty text of the same size).
  CStr(const CStr& other);
  CStr& operator=(const CStr&) = delete;
  ~CStr();

  // --- Growing operations (may reallocate; the text pointer may change) ---

  // When n > size frees the buffer and allocates n bytes (the text is not kept); in every case zero-fills
  // the whole buffer. Returns the text (now empty; null when there is no buffer).
  char* BufferClear(int32_t n);
  // Replaces the text with n characters of text (length-argument rule), growing to length + 1 when
  // needed. A null text, or the CStr's own text pointer, leaves everything unchanged. Returns the text.
  char* TextSet(const char* text, int32_t n = -1);
  // TextSet with other's text and other's size as the count; an empty other gives an empty text.
  char* Assign(const CStr& other);
  // Sets the buffer to n bytes keeping the text: growing reallocates (rounded up by the step); n <= size
  // cuts the text at n characters and zeroes the bytes from n on. Negative n counts as 0; 0 on an empty
  // CStr does nothing. Returns the text.
  char* SizeSet(int32_t n, int32_t step = 0);
  // Makes room for n more characters (SizeSet (length + n + 1, step) when length + n + 1 >= size).
  // Returns 1; 0 when n < 1 or the room could not be had.
  [[nodiscard]] int32_t SpaceReserve(int32_t n, int32_t step = 0);
  // Appends the whole text, growing first by the step when it does not fit.
  // Returns 2, or 1 for a null text (nothing done), 0 when the room could not be had (the text stays).
  int32_t TextAppend(const char* text, int32_t step = 0);
  // printf-style formatting appended whole behind the present text, growing by the step as needed
  // (arguments may point into the own text). TextAppend's result; 1 for a null format.
  int32_t FormatAppendGrow(int32_t step, const char* format, ...) KD_PRINTF_FORMAT(3, 4);
  // Appends an item to a separated list held in the text: the separator (when non-empty) goes first only
  // when the text already holds a non-blank character. Returns the text; 0 (nothing done) for a null or
  // blank item.
  char* ListAppend(const char* item, const char* separator, int32_t step = 0);
  // Growing form of TailAppend: allocates for the item when there is no buffer, appends the tail unless
  // the text already ends with it, then the item. Returns the text; 0 when there is still no buffer.
  char* TailAppendGrow(const char* item, const char* tail, int32_t step = 0);

  // --- In-place operations (never reallocate; cut at size - 1) ---

  // Copies n characters (length-argument rule), cut to size - 1, NUL-terminated. Returns the bytes
  // written including the NUL; 0 (nothing changed) without a buffer or when size < 2; a null text or a
  // count of 0 writes an empty text and returns 1.
  int32_t TextCopy(const char* text, int32_t n = -1);
  // TextCopy (other's text, -1); when both share one buffer nothing is copied and the result is
  // length + 1 (1 for a null text).
  int32_t Copy(const CStr& other);
  // TextBufferAppend on text and size: 1 appended whole, -1 cut, 0 nothing to append.
  int32_t TextAppendInPlace(const char* text, int32_t n = -1);
  // printf-style formatting into the buffer, cut to size - 1. Arguments may point into the own text.
  // Returns 1 done, 0 for a null format, -1 when there is no buffer.
  int32_t Format(const char* format, ...) KD_PRINTF_FORMAT(2, 3);
  // printf-style formatting behind the present text into the free space, cut to size - 1; nothing when
  // no byte is free or the format is null. Returns the text (null without a buffer).
  char* FormatAppend(const char* format, ...) KD_PRINTF_FORMAT(2, 3);
  // Appends the tail (cut to the free space) unless the text already ends with it (an empty or blank text
  // gets the tail first), then the item when given (cut to size - 1). Returns the text; 0 without a
  // buffer.
  char* TailAppend(const char* item, const char* tail);

  // --- Queries ---

  int32_t TextLength() const;   // 0 for a null text
  int32_t TextSize() const;     // length + 1 (1 for a null text)
  int32_t TextIsBlank() const;  // 1 when null, empty or only blanks, else 0

  // --- Text helpers (text.cpp) ---

  // Position just behind occurrence n (from 0) of the pattern (exact); negative when not found.
  int32_t PatternEndFind(int32_t n, const char* pattern) const;
  // Inserts length characters of text (-1: up to the NUL) at position; when it does not fit and
  // step >= 0 the buffer grows first. 1 done (also for an empty text); 0 when it still does not fit or
  // the position lies outside the text.
  int32_t TextInsert(int32_t position, const char* text, int32_t length = -1, int32_t step = 0);
  // Replaces every occurrence of search (ignoring case) within the size (never grows), whole or
  // nothing: the number of replacements done, or kEditNoRoom when the result would not fit (the text
  // unchanged).
  int32_t TextReplaceAll(const char* search, const char* replacement);
  // Replaces every character from by to. Returns the number replaced; -1 without text.
  int32_t CharReplace(char from, char to);
  // Appends the text cut to the size (never grows); nothing for a null text, no buffer, or the own text.
  // Returns *this so that calls chain.
  CStr& TextAdd(const char* text);
  // Whole-text conversion in place: 0 strip leading blanks, 1 strip trailing blanks, 2 upper case with
  // every character other than a digit or a letter A-Z written as "%02X", 3 lower case, 4 upper case,
  // 5 cut at the first line feed; other modes nothing.
  void TextConvert(int32_t mode);
  // Replaces field n (as TextFieldFind finds it) with newText, growing by the step when needed.
  // Returns the field's start; 0 on failure.
  char* TextFieldReplace(int32_t n, const char* newText, const char* separator, int32_t step,
                         int32_t stopAtFirstChar);
  // Field n of the part [partOffset, partOffset + partLength) of the text (exact separator); writes its
  // offset and length relative to the text. 1 found; -1 empty part, -2 n < 0, -3 empty separator,
  // -4 field n missing.
  int32_t FieldOffsetFind(int32_t partOffset, int32_t partLength, int32_t n, const char* separator,
                          int32_t* offset, int32_t* length) const;
  // The text from offset up to the next separator (or the end), as offset and length; negative as
  // FieldOffsetFind.
  int32_t FieldOffsetNext(int32_t offset, const char* separator, int32_t* outOffset,
                          int32_t* outLength) const;
  // Stores the text with its NUL at area, never writing at or past end (null: unbounded). Returns the
  // bytes written (a CStr without text stores one NUL: 1); 0 for a null area or no room.
  int32_t TextStore(char* area, const char* end) const;
  // Loads the NUL-terminated text at area, never reading at or past end, growing as needed. Returns the
  // bytes consumed including the NUL; 0 (text emptied) when the area is empty or already at end.
  int32_t TextLoad(const char* area, const char* end);

  // --- Number texts (number.cpp) ---

  // NumberFormat into the buffer from its start, cut to size - 1. Returns the text.
  char* NumberFormat(double value, int32_t width, int32_t decimals, const char* separator);
  // Appends " [" prefix unit "]" (the blank only behind a non-blank text), cut to the size. Returns the text.
  char* UnitAppend(const char* unit, int32_t prefix);
  char* UnitStrAppend(const CStr& unit);

  // --- Hexadecimal digits (buffer.cpp) ---

  // Appends the two upper-case hex digits of value, each only while it fits. Returns 1.
  int32_t HexByteAppend(uint8_t value);
  // Appends "%02X %02X" of the two bytes, cut to the size. Returns the text.
  char* HexWordAppend(const uint8_t bytes[2]);
};

// --- Free text functions on plain char pointers (all null-safe) ---

// Length of the text; 0 for null.
int32_t TextLength(const char* text);
// The length-argument rule: 0 for n = 0 or a null text, the whole length for n < 0, else the position
// of the first NUL below n, or n.
int32_t TextLengthLimit(const char* text, int32_t n);
// 1 when the first n characters (length-argument rule) are absent, empty or only blanks; 1 for n = 0.
int32_t TextIsBlank(const char* text, int32_t n = -1);
// Position of the first c; the text's length when c does not occur or is NUL; 0 for a null text.
int32_t TextCharFind(const char* text, char c);
// Appends n characters of src (length-argument rule) behind the NUL-terminated text in dest, a buffer of
// size bytes. 1 appended whole; -1 cut so that the result is size - 1 characters long; 0 when a pointer
// is null or nothing is to be appended. src may lie inside dest.
int32_t TextBufferAppend(char* dest, const char* src, int32_t n, int32_t size);
// 1 when text and tail are both non-blank and the text ends exactly with the tail; else 0.
int32_t TextEndsWith(const char* text, const char* tail);
// printf-style formatting into one shared 1024-byte buffer (at most 1023 characters), valid until the
// next call; arguments may be an earlier result. Returns the buffer; "" for a null format.
const char* TextFormatStatic(const char* format, ...) KD_PRINTF_FORMAT(1, 2);

// Size of the shared formatting buffer of TextFormatStatic.
constexpr int32_t kTextFormatStaticSize = 1024;
