/*
 * Turns both kinds of line list into their stored bytes and back. Reading checks the count, makes
 * a zeroed line for each slot, then walks an offset from byte 4 that grows by what each line's
 * Read consumed. Writing adds up the line sizes, sizes the target once, then appends the count and
 * the lines in list order. The shared template does this through each line type's Read, Write and
 * Size, so these three must keep to the same byte layout.
 */
#include "domain/kinds/fftlines.h"

#include <new>

#include "foundation/base/numeric.h"

namespace {

// The name of a line, created empty on first use.
CStr* LineNameGet(std::unique_ptr<CStr>& name) {
  if (!name) name.reset(new (std::nothrow) CStr(kFFTLineNameSize));
  return name.get();
}

int32_t NameStoredSize(const std::unique_ptr<CStr>& name) {
  // LinesWrite sizes the target from this, so it must equal what TextPtrWrite appends: "ab" takes
  // 3 bytes, a missing name 1.
  return name ? name->TextSize() : 1;
}

// Empties a line's name; its buffer stays.
void NameEmpty(std::unique_ptr<CStr>& name) {
  if (name) name->BufferClear(0);
}

// Reads the flag byte at offset; false when it lies past the used bytes.
bool FlagRead(const CBuffer& source, int32_t offset, uint8_t* flags) {
  if (offset < 0 || offset >= source.used || !source.data) return false;
  *flags = source.data[offset];
  return true;
}

// The name stored at offset into name (made when missing); the bytes consumed or kFFTLineReadName.
int32_t NameRead(const CBuffer& source, int32_t offset, std::unique_ptr<CStr>& name) {
  // TextPtrRead only reads, but takes a non-const buffer; it makes the text when the slot is empty.
  CStr* text = name.release();
  // The unique_ptr gives up ownership for the call because TextPtrRead may fill the slot with a
  // new text. The reset takes back whatever the slot then holds, on failure too.
  const int32_t n = const_cast<CBuffer&>(source).TextPtrRead(&text, offset);
  name.reset(text);
  return n > 0 ? n : kFFTLineReadName;
}

bool FlagWrite(CBuffer& target, uint8_t flags) {
  return target.BytesWrite(-1, 1, &flags, 0) != nullptr;
}

uint32_t CountRead(const uint8_t* p) {
  // Built byte by byte, so neither host byte order nor alignment matters: B8 0B 00 00 gives 3000.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

// --- Both lists ---

template <class TLine>
int32_t TFFTLineList<TLine>::LinesRead(const CBuffer* source) {
  if (!source || !source->data || source->capacity < 1 || source->used < 4) return kFFTLinesReadNothing;
  const uint32_t count = CountRead(source->data);
  // Tested while still unsigned: 0xFFFFFFFF would become -1 as an int32_t and clear the list below
  // as if it were empty.
  if (count > kFFTLinesMax) return kFFTLinesReadNothing;  // damaged blob: the list stays as it was
  const int32_t n = static_cast<int32_t>(count);
  if (n < 1) {
    this->UnitsAlloc(0, 0);
    return kFFTLinesReadEmpty;
  }
  if (!this->UnitsAlloc(n, n)) return kFFTLinesReadNoMemory;
  for (int32_t i = 0; i < n; ++i) {
    // ItemGet makes the missing line. Making all of them before parsing keeps lack of memory apart
    // from damaged data, and leaves zeroed lines behind a damaged one.
    if (!this->ItemGet(i)) {
      this->UnitsAlloc(0, 0);  // out of memory: no half-made list
      return kFFTLinesReadNoMemory;
    }
  }
  int32_t offset = 4;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t r = this->ItemGet(i)->Read(*source, offset);
    if (r < 1) return -1 - i;  // damaged line: the lines before it stay read
    offset += r;
  }
  return offset;
}

template <class TLine>
int32_t TFFTLineList<TLine>::LinesSize() const {
  const int32_t n = this->ItemCount();
  int64_t size = 0;
  for (int32_t i = 0; i < n; ++i) {
    auto** slot = this->ItemSlot(i);
    if (!slot || !*slot) return -1 - i;
    size += (*slot)->Size();
  }
  // The 4 leaves room for the count that LinesWrite adds.
  return size > INT32_MAX - 4 ? kFFTLinesWriteNoMemory : static_cast<int32_t>(size);
}

template <class TLine>
int32_t TFFTLineList<TLine>::LinesWrite(CBuffer* target) const {
  if (!target) return 0;
  // A list the reader would refuse is not written: the stored lines stay as they were.
  if (this->ItemCount() > static_cast<int32_t>(kFFTLinesMax)) return kFFTLinesWriteTooMany;
  // Must come before BufferReset, so that a missing line leaves the target untouched. It also
  // proves every slot filled, which the unchecked dereference below relies on.
  const int32_t size = LinesSize();
  if (size < 0) return size;
  if (!target->BufferReset(size + 4, 0)) return kFFTLinesWriteNoMemory;
  // A negative count would be stored as a huge unsigned one.
  const int32_t n = this->ItemCount() < 0 ? 0 : this->ItemCount();
  target->LongAppend(static_cast<uint32_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    if ((*this->ItemSlot(i))->Write(*target) < 1) return -1 - i;
  }
  return target->used;
}

template class TFFTLineList<CFFTAlarmWarningLine>;
template class TFFTLineList<CFFTMaskLine>;

// --- Alarm/warning lines ---

CStr* CFFTAlarmWarningLine::NameGet() {
  return LineNameGet(name);
}

void CFFTAlarmWarningLine::Reset() {
  frequency = alarmLevel = warningLevel = 0.0;
  flags = 0;
  NameEmpty(name);
}

int32_t CFFTAlarmWarningLine::Read(const CBuffer& source, int32_t offset) {
  // Each tagged double takes 9 bytes, which puts the levels at 9 and 18, the flags at 27 and the
  // name at 28.
  if (source.DoubleRead(offset, &frequency) != 9) return kFFTLineReadFrequency;
  if (source.DoubleRead(offset + 9, &alarmLevel) != 9) return kFFTLineReadAlarm;
  if (source.DoubleRead(offset + 18, &warningLevel) != 9) return kFFTLineReadWarning;
  if (!FlagRead(source, offset + 27, &flags)) return kFFTLineReadFlags;
  const int32_t n = NameRead(source, offset + 28, name);
  return n < 0 ? n : 28 + n;
}

int32_t CFFTAlarmWarningLine::Write(CBuffer& target) const {
  if (target.DoubleWrite(-1, frequency) != 9) return kFFTAlarmLineWriteFrequency;
  if (target.DoubleWrite(-1, alarmLevel) != 9) return kFFTAlarmLineWriteAlarm;
  if (target.DoubleWrite(-1, warningLevel) != 9) return kFFTAlarmLineWriteWarning;
  if (!FlagWrite(target, flags)) return kFFTAlarmLineWriteFlags;
  const int32_t n = target.TextPtrWrite(name.get(), -1);
  return n < 1 ? kFFTAlarmLineWriteName : 28 + n;
}

int32_t CFFTAlarmWarningLine::Size() const {
  return 28 + NameStoredSize(name);
}

int32_t CFFTAlarmWarning::LevelMaxGet(double* level) const {
  const int32_t n = ItemCount();
  int32_t active = 0;
  double max = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const CLine* line = *ItemSlot(i);
    if (!line || !(line->flags & kFFTLineActive)) continue;
    // The first active line seeds the maximum; starting from 0.0 would report 0 when the levels
    // are all negative, such as -5 and -8.
    if (active == 0) max = line->alarmLevel;
    if (ValueGreater(line->alarmLevel, max)) max = line->alarmLevel;
    if (ValueGreater(line->warningLevel, max)) max = line->warningLevel;
    ++active;
  }
  if (active > 0 && level) *level = max;
  return active;
}

// --- Mask lines ---

CStr* CFFTMaskLine::NameGet() {
  return LineNameGet(name);
}

void CFFTMaskLine::Reset() {
  frequency = 0.0;
  flags = 0;
  NameEmpty(name);
}

int32_t CFFTMaskLine::Read(const CBuffer& source, int32_t offset) {
  if (source.DoubleRead(offset, &frequency) != 9) return kFFTLineReadFrequency;
  if (!FlagRead(source, offset + 9, &flags)) return kFFTLineReadFlags;
  const int32_t n = NameRead(source, offset + 10, name);
  return n < 0 ? n : 10 + n;
}

int32_t CFFTMaskLine::Write(CBuffer& target) const {
  if (target.DoubleWrite(-1, frequency) != 9) return kFFTMaskLineWriteFrequency;
  if (!FlagWrite(target, flags)) return kFFTMaskLineWriteFlags;
  const int32_t n = target.TextPtrWrite(name.get(), -1);
  return n < 1 ? kFFTMaskLineWriteName : 10 + n;
}

int32_t CFFTMaskLine::Size() const {
  return 10 + NameStoredSize(name);
}
