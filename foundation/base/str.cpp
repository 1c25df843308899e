#include "foundation/base/str.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

// Texts up to this size are formatted through a stack buffer; larger ones through a heap buffer.
constexpr int32_t kFormatStackSize = 1024;

// Formats into dest (size bytes, size >= 1), cut at size - 1 and NUL-terminated. The text is built in a
// separate buffer first, so arguments (and the format) may point into dest. Both runtimes are used in their
// C99 form (the Windows build links the ANSI stdio), whose return value is only tested for an output error.
// Returns 1, or 0 after an output error of the runtime (dest then holds an empty text).
int32_t FormatInto(char* dest, int32_t size, const char* format, va_list args) {
  char stackBuffer[kFormatStackSize];
  std::unique_ptr<char[]> heapBuffer;
  char* work = stackBuffer;
  if (size > kFormatStackSize) {
    heapBuffer.reset(new char[size]);
    work = heapBuffer.get();
  }
  int written = vsnprintf(work, static_cast<size_t>(size), format, args);
  if (written < 0) {
    // Error path: the runtime could not convert an argument; nothing usable was written.
    dest[0] = 0;
    return 0;
  }
  work[size - 1] = 0;
  memcpy(dest, work, strlen(work) + 1);
  return 1;
}

// True when p points into the allocated bytes of s.
bool PointsInto(const CStr& s, const char* p) {
  if (!p || !s.text) return false;
  std::less_equal<const char*> le;
  return le(s.text, p) && !le(s.text + s.size, p);
}

// A source text that may lie in the buffer of the CStr about to be changed: when it does, a private copy
// is taken, so that a reallocation or a write into the buffer cannot change the source under the writer.
class CSourceText {
 public:
  CSourceText(const CStr& target, const char* text) : m_text(text) {
    if (PointsInto(target, text)) {
      m_copy.assign(text, static_cast<size_t>(TextLengthLimit(text, target.size - (text - target.text))));
      m_text = m_copy.c_str();
    }
  }
  const char* Get() const { return m_text; }

 private:
  const char* m_text;
  std::string m_copy;
};

char* BufferNew(int32_t n) {
  return new char[static_cast<size_t>(n)]();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Free text functions

int32_t TextLength(const char* text) {
  return text ? static_cast<int32_t>(strlen(text)) : 0;
}

int32_t TextLengthLimit(const char* text, int32_t n) {
  if (!text || n == 0) return 0;
  if (n < 0) return ::TextLength(text);
  int32_t i = 0;
  while (i < n && text[i]) ++i;
  return i;
}

int32_t TextIsBlank(const char* text, int32_t n) {
  int32_t length = TextLengthLimit(text, n);
  for (int32_t i = 0; i < length; ++i) {
    if (text[i] != ' ') return 0;
  }
  return 1;
}

int32_t TextCharFind(const char* text, char c) {
  if (!text) return 0;
  int32_t i = 0;
  while (text[i] && text[i] != c) ++i;
  return i;
}

int32_t TextBufferAppend(char* dest, const char* src, int32_t n, int32_t size) {
  if (!dest || !src) return 0;
  int32_t added = TextLengthLimit(src, n);
  if (added == 0) return 0;
  // The present text is looked for within the buffer only.
  int32_t length = size > 0 ? TextLengthLimit(dest, size) : 0;
  int32_t room = size - 1 - length;
  if (room <= 0) return -1;  // full (or not terminated within its size): nothing fits
  int32_t count = added < room ? added : room;
  memmove(dest + length, src, static_cast<size_t>(count));
  dest[length + count] = 0;
  return count == added ? 1 : -1;
}

int32_t TextEndsWith(const char* text, const char* tail) {
  if (TextIsBlank(text, -1) || TextIsBlank(tail, -1)) return 0;
  int32_t length = ::TextLength(text);
  int32_t tailLength = ::TextLength(tail);
  if (length < tailLength) return 0;
  return memcmp(text + length - tailLength, tail, static_cast<size_t>(tailLength)) == 0 ? 1 : 0;
}

const char* TextFormatStatic(const char* format, ...) {
  static char s_buffer[kTextFormatStaticSize];
  if (!format) {
    s_buffer[0] = 0;
    return s_buffer;
  }
  va_list args;
  va_start(args, format);
  FormatInto(s_buffer, kTextFormatStaticSize, format, args);
  va_end(args);
  return s_buffer;
}

// ---------------------------------------------------------------------------------------------------------
// Construction

CStr::CStr(int32_t n) {
  if (n < 1) return;
  text = BufferNew(n);
  size = n;
}

CStr::CStr(const char* source, int32_t n) {
  if (!source) return;
  int32_t length = TextLengthLimit(source, n);
  text = BufferNew(length + 1);
  size = length + 1;
  memcpy(text, source, static_cast<size_t>(length));
}

CStr::CStr(const CStr& other) {
  if (other.size < 1) return;
  text = BufferNew(other.size);
  size = other.size;
  if (!::TextIsBlank(other.text, -1)) memcpy(text, other.text, strlen(other.text) + 1);
}

CStr::~CStr() {
  delete[] text;
  text = nullptr;
  size = 0;
}

// ---------------------------------------------------------------------------------------------------------
// Growing operations

char* CStr::BufferClear(int32_t n) {
  if (n > size) {
    delete[] text;
    text = BufferNew(n);
    size = n;
  }
  if (text) memset(text, 0, static_cast<size_t>(size));
  return text;
}

char* CStr::TextSet(const char* source, int32_t n) {
  if (!source || source == text) return text;
  int32_t length = TextLengthLimit(source, n);
  if (PointsInto(*this, source)) {
    // A part of the own text: it already fits; move it to the front and clear the rest.
    memmove(text, source, static_cast<size_t>(length));
    memset(text + length, 0, static_cast<size_t>(size - length));
    return text;
  }
  BufferClear(length + 1);
  TextCopy(source, length);
  return text;
}

char* CStr::Assign(const CStr& other) {
  if (other.size < 1) return TextSet("", 0);
  return TextSet(other.text, other.size);
}

char* CStr::SizeSet(int32_t n, int32_t step) {
  if (n < 0) n = 0;
  if (n == 0 && size == 0) return text;
  if (n > size) {
    int64_t newSize = n;
    if (step > 0) newSize = (static_cast<int64_t>(n) / step + 1) * step;
    if (newSize > INT32_MAX) newSize = INT32_MAX;
    char* grown = BufferNew(static_cast<int32_t>(newSize));
    if (text) {
      int32_t keep = TextLengthLimit(text, static_cast<int32_t>(newSize) - 1);
      memcpy(grown, text, static_cast<size_t>(keep));
    }
    delete[] text;
    text = grown;
    size = static_cast<int32_t>(newSize);
  } else {
    memset(text + n, 0, static_cast<size_t>(size - n));
  }
  return text;
}

int32_t CStr::SpaceReserve(int32_t n, int32_t step) {
  if (n < 1) return 0;
  int32_t needed = TextLength() + n + 1;
  if (needed >= size) SizeSet(needed, step);
  return 1;
}

int32_t CStr::TextAppend(const char* source, int32_t step) {
  if (!source) return 1;
  CSourceText added(*this, source);
  int32_t length = TextLength();
  int32_t addedLength = ::TextLength(added.Get());
  if (length + addedLength + 1 >= size) SizeSet(length + addedLength + 1, step);
  memcpy(text + length, added.Get(), static_cast<size_t>(addedLength) + 1);
  return 2;
}

char* CStr::ListAppend(const char* item, const char* separator, int32_t step) {
  if (::TextIsBlank(item, -1)) return nullptr;
  CSourceText itemText(*this, item);
  CSourceText separatorText(*this, separator);
  if (!TextIsBlank() && ::TextLength(separatorText.Get()) > 0) TextAppend(separatorText.Get(), step);
  TextAppend(itemText.Get(), step);
  return text;
}

char* CStr::TailAppendGrow(const char* item, const char* tail, int32_t step) {
  CSourceText itemText(*this, item);
  CSourceText tailText(*this, tail);
  if (!text) SizeSet(::TextLength(itemText.Get()), step);
  if (!text) return nullptr;
  if (!TextEndsWith(text, tailText.Get())) TextAppend(tailText.Get(), step);
  if (itemText.Get()) TextAppend(itemText.Get(), step);
  return text;
}

// ---------------------------------------------------------------------------------------------------------
// In-place operations

int32_t CStr::TextCopy(const char* source, int32_t n) {
  if (!text || size < 2) return 0;
  if (!source || n == 0) {
    text[0] = 0;
    return 1;
  }
  int32_t length = TextLengthLimit(source, n);
  if (length > size - 1) length = size - 1;
  memmove(text, source, static_cast<size_t>(length));
  text[length] = 0;
  return length + 1;
}

int32_t CStr::Copy(const CStr& other) {
  if (other.text == text) return TextSize();
  return TextCopy(other.text, -1);
}

int32_t CStr::TextAppendInPlace(const char* source, int32_t n) {
  return TextBufferAppend(text, source, n, size);
}

int32_t CStr::Format(const char* format, ...) {
  if (!format) return 0;
  if (!text) return -1;
  va_list args;
  va_start(args, format);
  int32_t done = FormatInto(text, size, format, args);
  va_end(args);
  return done ? 1 : -2;
}

char* CStr::FormatAppend(const char* format, ...) {
  if (!text || !format) return text;
  int32_t length = TextLengthLimit(text, size);
  int32_t room = size - length;
  if (room <= 1) return text;  // no byte free behind the text
  va_list args;
  va_start(args, format);
  FormatInto(text + length, room, format, args);
  va_end(args);
  return text;
}

char* CStr::TailAppend(const char* item, const char* tail) {
  if (!text) return nullptr;
  CSourceText itemText(*this, item);
  CSourceText tailText(*this, tail);
  if (!TextEndsWith(text, tailText.Get())) TextBufferAppend(text, tailText.Get(), -1, size);
  if (itemText.Get()) TextBufferAppend(text, itemText.Get(), -1, size);
  return text;
}

// ---------------------------------------------------------------------------------------------------------
// Queries

int32_t CStr::TextLength() const {
  return ::TextLength(text);
}

int32_t CStr::TextSize() const {
  return TextLength() + 1;
}

int32_t CStr::TextIsBlank() const {
  return ::TextIsBlank(text, -1);
}
