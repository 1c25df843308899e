#include "foundation/base/str.h"

#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>
#include <string>

#include "foundation/base/text.h"
#include "foundation/base/textsource.h"

namespace {

// Texts up to this size are formatted through a stack buffer; larger ones through a heap buffer.
constexpr int32_t kFormatStackSize = 1024;

// Bounded output of the formatter: pieces are added behind each other and cut at size - 1.
class CFormatOut {
 public:
  CFormatOut(char* buffer, int32_t size) : m_buffer(buffer), m_size(size) { m_buffer[0] = 0; }
  bool Full() const { return m_length >= m_size - 1; }
  const char* Text() const { return m_buffer; }

  void Literal(const char* piece, int32_t n) {
    int32_t room = m_size - 1 - m_length;
    if (n > room) n = room;
    memcpy(m_buffer + m_length, piece, static_cast<size_t>(n));
    m_length += n;
    m_buffer[m_length] = 0;
  }

  // One conversion written by the runtime. Whatever it reports (C99: the length it wanted; older
  // runtimes: -1 when cut), only what stands in the buffer counts.
  template <typename T>
  void Conversion(const std::string& directive, T value) {
    int32_t room = m_size - m_length;
    int written = snprintf(m_buffer + m_length, static_cast<size_t>(room), directive.c_str(), value);
    m_buffer[m_size - 1] = 0;
    if (written >= 0 && written < room) {
      m_length += written;
    } else {
      // Cut, or an argument the runtime could not convert: keep what was written.
      m_length += TextLengthLimit(m_buffer + m_length, room - 1);
    }
    m_buffer[m_length] = 0;
  }

 private:
  char* m_buffer;
  int32_t m_size;
  int32_t m_length = 0;
};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// One conversion directive of a format: flags, width and precision as the runtime reads them (a '*'
// already taken from the arguments), the length modifier and the conversion character.
struct structDirective {
  std::string text;     // "%" and everything up to the conversion, the length modifier included
  std::string length;   // "", "hh", "h", "l", "ll", "j", "z", "t" or "L"
  char conversion = 0;  // 0 when the format ends inside the directive
};

// Reads the directive that begins behind a '%' at p (a "%%" is no directive); p moves behind it.
structDirective DirectiveRead(const char*& p, va_list* args) {
  structDirective d;
  d.text = "%";
  while (*p && strchr("-+ #0", *p)) d.text += *p++;
  if (*p == '*') {
    d.text += std::to_string(va_arg(*args, int));  // a negative width is the '-' flag and the width
    ++p;
  } else {
    while (IsDigit(*p)) d.text += *p++;
  }
  if (*p == '.') {
    ++p;
    if (*p == '*') {
      const int precision = va_arg(*args, int);
      if (precision >= 0) d.text += "." + std::to_string(precision);  // negative: as if none were given
      ++p;
    } else {
      d.text += '.';
      while (IsDigit(*p)) d.text += *p++;
    }
  }
  if ((p[0] == 'h' && p[1] == 'h') || (p[0] == 'l' && p[1] == 'l')) {
    d.length.assign(p, 2);
    p += 2;
  } else if (*p && strchr("hljztL", *p)) {
    d.length.assign(p, 1);
    ++p;
  }
  d.conversion = *p;
  if (!d.conversion) return d;
  ++p;
  d.text += d.length;
  d.text += d.conversion;
  return d;
}

// The argument of an integer conversion as TSigned (conversions d and i) or TUnsigned.
template <typename TSigned, typename TUnsigned>
void IntegerArgumentWrite(CFormatOut& out, const structDirective& d, va_list* args) {
  if (d.conversion == 'd' || d.conversion == 'i') {
    out.Conversion(d.text, va_arg(*args, TSigned));
  } else {
    out.Conversion(d.text, va_arg(*args, TUnsigned));
  }
}

// The argument of an integer conversion, by its length modifier.
void IntegerWrite(CFormatOut& out, const structDirective& d, va_list* args) {
  if (d.length == "l") {
    IntegerArgumentWrite<long, unsigned long>(out, d, args);
  } else if (d.length == "ll") {
    IntegerArgumentWrite<long long, unsigned long long>(out, d, args);
  } else if (d.length == "j") {
    IntegerArgumentWrite<intmax_t, uintmax_t>(out, d, args);
  } else if (d.length == "z" || d.length == "t") {
    IntegerArgumentWrite<ptrdiff_t, size_t>(out, d, args);
  } else {
    IntegerArgumentWrite<int, unsigned int>(out, d, args);
  }
}

// The argument of a character or text conversion: a null text is written as "(null)".
void TextWrite(CFormatOut& out, const structDirective& d, va_list* args) {
  if (d.conversion == 'c') {
    if (d.length == "l") {
      out.Conversion(d.text, static_cast<wint_t>(va_arg(*args, int)));  // wint_t arrives promoted
    } else {
      out.Conversion(d.text, va_arg(*args, int));
    }
  } else if (d.length == "l") {
    const wchar_t* wide = va_arg(*args, const wchar_t*);
    out.Conversion(d.text, wide ? wide : L"(null)");
  } else {
    const char* narrow = va_arg(*args, const char*);
    out.Conversion(d.text, narrow ? narrow : "(null)");
  }
}

// The argument of a floating-point conversion: a NaN is written without its sign.
void FloatWrite(CFormatOut& out, const structDirective& d, va_list* args) {
  if (d.length == "L") {
    const long double value = va_arg(*args, long double);
    out.Conversion(d.text, std::isnan(value) ? std::fabs(value) : value);
  } else {
    const double value = va_arg(*args, double);
    out.Conversion(d.text, std::isnan(value) ? std::fabs(value) : value);
  }
}

// The project's printf: the format is walked here and each conversion is handed to the runtime alone,
// so that both builds write the same text where their runtimes differ:
//   - a NaN is written without a sign ("nan"; the Linux runtime would write "-nan" for a negative NaN);
//   - a null text argument of %s is written as "(null)", cut by the precision like any text;
//   - %n writes nothing; an unknown conversion is copied as it stands.
// Writes into dest (size >= 1 bytes), cut at size - 1 and NUL-terminated. The text is built in a separate
// buffer first, so the format and the arguments may point into dest.
void FormatInto(char* dest, int32_t size, const char* format, va_list args) {
  char stackBuffer[kFormatStackSize];
  std::unique_ptr<char[]> heapBuffer;
  char* work = stackBuffer;
  int32_t workSize = size;
  if (size > kFormatStackSize) {
    heapBuffer.reset(new (std::nothrow) char[static_cast<size_t>(size)]);
    work = heapBuffer ? heapBuffer.get() : stackBuffer;
    if (!heapBuffer) workSize = kFormatStackSize;  // no memory: the text is cut at the stack buffer
  }
  va_list walk;
  va_copy(walk, args);
  CFormatOut out(work, workSize);
  const char* p = format;
  while (*p && !out.Full()) {
    if (*p != '%') {
      const char* next = strchr(p, '%');
      int32_t n = next ? static_cast<int32_t>(next - p) : TextLength(p);
      out.Literal(p, n);
      p += n;
      continue;
    }
    const char* start = p++;
    if (*p == '%') {
      out.Literal("%", 1);
      ++p;
      continue;
    }
    const structDirective d = DirectiveRead(p, &walk);
    switch (d.conversion) {
      case 0:  // the format ends inside the directive: copied as it stands
        out.Literal(start, static_cast<int32_t>(p - start));
        break;
      case 'd':
      case 'i':
      case 'o':
      case 'u':
      case 'x':
      case 'X':
        IntegerWrite(out, d, &walk);
        break;
      case 'c':
      case 's':
        TextWrite(out, d, &walk);
        break;
      case 'p':
        out.Conversion(d.text, va_arg(walk, void*));
        break;
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        FloatWrite(out, d, &walk);
        break;
      case 'n':
        va_arg(walk, void*);
        break;
      default:
        out.Literal(start, static_cast<int32_t>(p - start));
        break;
    }
    if (!d.conversion) break;
  }
  va_end(walk);
  memcpy(dest, out.Text(), strlen(out.Text()) + 1);
}

// n zero-filled bytes; null when they could not be had.
char* BufferNew(int32_t n) {
  return new (std::nothrow) char[static_cast<size_t>(n)]();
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
  return TextCompare(text + length - tailLength, tail, kCompareExact, -1);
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
  if (text) size = n;
}

CStr::CStr(const char* source, int32_t n) {
  if (!source) return;
  int32_t length = TextLengthLimit(source, n);
  text = BufferNew(length + 1);
  if (!text) return;
  size = length + 1;
  memcpy(text, source, static_cast<size_t>(length));
}

CStr::CStr(const CStr& other) {
  if (other.size < 1) return;
  text = BufferNew(other.size);
  if (!text) return;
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
    size = text ? n : 0;
  }
  if (text) memset(text, 0, static_cast<size_t>(size));
  return text;
}

char* CStr::TextSet(const char* source, int32_t n) {
  if (!source || source == text) return text;
  int32_t length = TextLengthLimit(source, n);
  if (TextPointsInto(text, size, source)) {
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
    if (!grown) return text;  // no memory: the text stays as it was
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
  return size >= needed ? 1 : 0;
}

int32_t CStr::TextAppend(const char* source, int32_t step) {
  if (!source) return 1;
  CTextSource added(*this, source);
  int32_t length = TextLength();
  int32_t addedLength = ::TextLength(added.Get());
  if (length + addedLength + 1 >= size) SizeSet(length + addedLength + 1, step);
  if (length + addedLength + 1 > size) return 0;  // no memory: the text stays as it was
  memcpy(text + length, added.Get(), static_cast<size_t>(addedLength) + 1);
  return 2;
}

char* CStr::ListAppend(const char* item, const char* separator, int32_t step) {
  if (::TextIsBlank(item, -1)) return nullptr;
  CTextSource itemText(*this, item);
  CTextSource separatorText(*this, separator);
  if (!TextIsBlank() && ::TextLength(separatorText.Get()) > 0) TextAppend(separatorText.Get(), step);
  TextAppend(itemText.Get(), step);
  return text;
}

char* CStr::TailAppendGrow(const char* item, const char* tail, int32_t step) {
  CTextSource itemText(*this, item);
  CTextSource tailText(*this, tail);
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
  return TextCutCopy(text, size, source, n);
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
  FormatInto(text, size, format, args);
  va_end(args);
  return 1;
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

int32_t CStr::FormatAppendGrow(int32_t step, const char* format, ...) {
  if (!format) return 1;
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string formatted(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(&formatted[0], formatted.size() + 1, format, again);
  va_end(again);
  return TextAppend(formatted.c_str(), step);
}

char* CStr::TailAppend(const char* item, const char* tail) {
  if (!text) return nullptr;
  CTextSource itemText(*this, item);
  CTextSource tailText(*this, tail);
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
