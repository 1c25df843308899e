// CBufferItems: a list of items one after another in one buffer.
#include <cstring>
#include <utility>

#include "foundation/base/buffer.h"
#include "foundation/base/str.h"
#include "foundation/base/text.h"

namespace {

// Reverses the bytes [first, last).
void BytesReverse(uint8_t* first, uint8_t* last) {
  // `last` is one past the range and is lowered inside the condition, after the first test has
  // ruled out an empty range. With 3 bytes, one swap is made and the middle byte stays.
  while (first < last && first < --last) {
    const uint8_t t = *first;
    *first++ = *last;
    *last = t;
  }
}

}  // namespace

CBufferItems::CBufferItems(const char* separatorText, const char* joinerText)
    : separator(separatorText), joiner(joinerText) {}

// Never below 1: an empty separator stands for a single NUL byte, so the scan in ItemLocate always
// moves forward.
int32_t CBufferItems::SeparatorLength() const {
  const int32_t n = TextLength(separator);
  return n < 1 ? 1 : n;
}

char CBufferItems::SeparatorChar(int32_t i) const {
  if (i < 0 || i >= TextLength(separator)) return 0;
  return separator[i];
}

int32_t CBufferItems::SeparatorIsNul() const {
  return TextLength(separator) == 0 ? 1 : 0;
}

// Scans from the start on each call, counting separators. In "ab", NUL, "cd", item 1 has offset 3,
// length 2 and `separated` false. A final separator leaves an empty last item, but an empty buffer
// has no items.
bool CBufferItems::ItemLocate(int32_t n, int32_t* offset, int32_t* length, bool* separated) const {
  *offset = 0;
  *length = 0;
  *separated = false;
  if (n < 0 || used < 1 || !data) return false;
  const int32_t sepLength = SeparatorLength();
  const char first = SeparatorChar(0);
  int32_t item = 0;
  int32_t start = 0;
  int32_t i = 0;
  while (i < used) {
    // A separator cut off by `used` is item text; the length test also keeps the comparison below
    // inside the used bytes.
    bool match = data[i] == static_cast<uint8_t>(first) && i + sepLength <= used;
    for (int32_t k = 1; match && k < sepLength; ++k)
      match = data[i + k] == static_cast<uint8_t>(separator[k]);
    if (!match) {
      ++i;
      continue;
    }
    if (item == n) {
      *offset = start;
      *length = i - start;
      *separated = true;
      return true;
    }
    ++item;
    i += sepLength;
    start = i;
  }
  // The bytes behind the last separator form the last item; any higher n does not exist.
  if (item != n) return false;
  *offset = start;
  *length = used - start;
  return true;
}

// A missing item gives `used` with length 0, the same answer as an empty last item, so callers
// cannot tell the two apart here.
int32_t CBufferItems::ItemFind(int32_t n, int32_t* length) const {
  int32_t offset;
  int32_t len;
  bool separated;
  const bool found = ItemLocate(n, &offset, &len, &separated);
  if (length) *length = len;
  if (n < 0) return -1;
  if (used < 1 || !data) return 0;
  return found ? offset : used;
}

// Returns the offset of the new item, behind any separator: "cd" added to "ab" gives 3. An empty
// item in an empty buffer adds nothing, so the next one appended is still item 0.
int32_t CBufferItems::ItemAppend(const uint8_t* bytes, int32_t len) {
  if (!bytes || len < 0) len = 0;
  const int32_t sepLength = used > 0 ? SeparatorLength() : 0;
  if (sepLength + len == 0) return used;
  // Summed in 64 bits so that the limit check sees an overflow. `used` changes only after the
  // growth has succeeded.
  const int64_t need = static_cast<int64_t>(used) + sepLength + len;
  if (need > INT32_MAX || SizeGrow(static_cast<int32_t>(need), 0) < 1) return -4;
  // The separator bytes: the separator's text, or one NUL (already there: the new bytes are zero).
  if (sepLength > 0 && !SeparatorIsNul()) memcpy(data + used, separator, static_cast<size_t>(sepLength));
  used += sepLength;
  const int32_t offset = used;
  if (len > 0) memmove(data + used, bytes, static_cast<size_t>(len));
  used += len;
  return offset;
}

int32_t CBufferItems::ItemTextAppend(const char* text) {
  return ItemAppend(reinterpret_cast<const uint8_t*>(text ? text : ""), TextLength(text));
}

// Removes the item and the separator behind it. The last item has none behind it, so the one in
// front stays and an empty last item remains.
int32_t CBufferItems::ItemDelete(int32_t n) {
  if (n < 0) return 0;
  if (used < 1 || !data) return -1;
  int32_t offset;
  int32_t length;
  bool separated;
  if (!ItemLocate(n, &offset, &length, &separated)) return -3;
  const int32_t count = length + (separated ? SeparatorLength() : 0);
  if (count == 0) return 1;  // an empty last item: nothing to remove
  return BytesDelete(offset, count) == count ? 1 : -4;
}

// Works in place and leaves `used` unchanged, even when the lengths differ.
int32_t CBufferItems::ItemSwap(int32_t a, int32_t b) {
  if (b < 0) return -1;
  if (a < 0 || used < 1 || !data) return -2;
  int32_t offsetA, lengthA, offsetB, lengthB;
  bool separated;
  if (!ItemLocate(a, &offsetA, &lengthA, &separated)) return -3;
  if (!ItemLocate(b, &offsetB, &lengthB, &separated)) return -5;
  if (a == b) return 1;
  if (offsetA > offsetB) {
    std::swap(offsetA, offsetB);
    std::swap(lengthA, lengthB);
  }
  // Region = A M B; reversed whole it is B' M' A', and reversing each part again gives B M A.
  uint8_t* region = data + offsetA;
  const int32_t total = offsetB + lengthB - offsetA;
  // The middle includes the separators on both sides. Swapping 0 and 2 in "a, bbb, cc" gives total
  // 10 and middle 7, so the parts reversed again are 2, 7 and 1 bytes long.
  const int32_t middle = offsetB - offsetA - lengthA;
  BytesReverse(region, region + total);
  BytesReverse(region, region + lengthB);
  BytesReverse(region + lengthB, region + lengthB + middle);
  BytesReverse(region + lengthB + middle, region + total);
  return 1;
}

// Checks n bytes from the last used one on, so n = 2 also needs a zero byte at `used`, within the
// capacity.
int32_t CBufferItems::EndIsTerminated(int32_t n) const {
  if (!SeparatorIsNul() || used < n) return 0;
  for (int64_t i = static_cast<int64_t>(used) - 1; i < static_cast<int64_t>(used) - 1 + n; ++i) {
    if (i < 0 || i >= capacity || !data || data[i] != 0) return 0;
  }
  return 1;
}

char* CBufferItems::PairText(int32_t n, CStr& out) const {
  // Keeps 2 * n + 1 within int32_t.
  if (n < 0 || n > INT32_MAX / 2 - 1) return nullptr;
  int32_t offset1, length1, offset2, length2;
  bool separated;
  if (!ItemLocate(2 * n, &offset1, &length1, &separated) ||
      !ItemLocate(2 * n + 1, &offset2, &length2, &separated))
    return nullptr;
  const char* item1 = reinterpret_cast<const char*>(data + offset1);
  const char* item2 = reinterpret_cast<const char*>(data + offset2);
  // Checked before `out` is written, so a missing or blank pair leaves it as it was.
  if (TextIsBlank(item1, length1) || TextIsBlank(item2, length2)) return nullptr;
  if (out.TextCopy(item1, length1) < 1) return nullptr;
  out.TextAppendInPlace(joiner, -1);
  out.TextAppendInPlace(item2, length2);
  return out.text;
}

int32_t CBufferItems::PairSplit(const char* line, CStr* first, CStr* second) const {
  const int32_t position = TextFind(line, -1, joiner, 0, kFindIgnoreCase);
  const int32_t joinerLength = TextLength(joiner);
  // Both sides must have text: "k=v" splits at 1, while "=v" and "k=" return 0 with the outputs
  // untouched.
  if (position < 1 || position + joinerLength >= TextLength(line)) return 0;
  if (first) first->TextSet(line, position);
  if (second) second->TextSet(line + position + joinerLength, -1);
  return 1;
}

int32_t CBufferItems::PairSwapFirst(int32_t n) {
  if (n < 0 || n > INT32_MAX / 2 - 1) return -1;
  // The odd item goes first: if it exists, so does the even one before it, so a half pair fails
  // before anything has moved.
  if (ItemSwap(1, 2 * n + 1) < 1) return -1;
  if (ItemSwap(0, 2 * n) < 1) return -2;
  return 1;
}

int32_t CBufferItems::FirstPairIsSet() const {
  int32_t offset1, length1, offset2, length2;
  bool separated;
  if (!ItemLocate(0, &offset1, &length1, &separated) || !ItemLocate(1, &offset2, &length2, &separated))
    return 0;
  if (TextIsBlank(reinterpret_cast<const char*>(data + offset1), length1) ||
      TextIsBlank(reinterpret_cast<const char*>(data + offset2), length2))
    return 0;
  return 1;
}
