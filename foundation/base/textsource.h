// Source texts of editing operations that may point into the buffer being edited.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "foundation/base/str.h"

// True when p points into the size bytes at buffer.
inline bool TextPointsInto(const char* buffer, int32_t size, const char* p) {
  if (!p || !buffer || size < 1) return false;
  std::less_equal<const char*> le;
  return le(buffer, p) && !le(buffer + size, p);
}

// A source text for a change of the buffer at (buffer, size): when the text lies in that buffer a private
// copy is taken (up to its NUL or the buffer's end), so that moving bytes or reallocating cannot change the
// source under the writer. Otherwise the text is used where it stands.
class CTextSource {
 public:
  CTextSource(const char* buffer, int32_t size, const char* text) : m_text(text) {
    if (TextPointsInto(buffer, size, text)) {
      m_copy.assign(text,
                    static_cast<size_t>(TextLengthLimit(text, static_cast<int32_t>(buffer + size - text))));
      m_text = m_copy.c_str();
    }
  }
  CTextSource(const CStr& target, const char* text) : CTextSource(target.text, target.size, text) {}
  const char* Get() const { return m_text; }

 private:
  const char* m_text;
  std::string m_copy;
};

// Copies n characters of text (length-argument rule) to buffer (size >= 1 bytes), cut at size - 1 and
// NUL-terminated; text may overlap buffer. Returns the bytes written including the NUL.
inline int32_t TextCutCopy(char* buffer, int32_t size, const char* text, int32_t n) {
  int32_t length = TextLengthLimit(text, n);
  if (length > size - 1) length = size - 1;
  memmove(buffer, text, static_cast<size_t>(length));
  buffer[length] = 0;
  return length + 1;
}
