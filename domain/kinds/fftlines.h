// The two line lists that the user draws on a spectrum, in memory and in their stored form:
// - CFFTAlarmWarning: alarm/warning lines, a frequency with an alarm level and a warning level; a
//   spectral line inside the tolerance band of an active line whose amplitude exceeds a level counts
//   as a line in alarm or in warning;
// - CFFTMask: mask lines, a frequency around which the amplitudes of a spectrum read as 0.
//
// Stored forms (little-endian; a tagged double is a 0 byte and an 8-byte IEEE double, see CBuffer):
//   alarm/warning list  u32 count (at most 3000), then per line: tagged frequency, tagged alarm level,
//                       tagged warning level, u8 flags, the name and its NUL (28 bytes + name length + 1)
//   mask list           u32 count (at most 3000), then per line: tagged frequency, u8 flags, the name
//                       and its NUL (10 bytes + name length + 1)
// An absent name is stored as the NUL alone. Line flags: bit 0 the line is active.
//
// The lists own their lines and the lines own their names.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/base/buffer.h"
#include "foundation/base/list.h"
#include "foundation/base/str.h"

// Most lines a stored list may hold.
constexpr uint32_t kFFTLinesMax = 3000;
// Flag bit of an active line.
constexpr uint8_t kFFTLineActive = 0x01;
// Size of a name text made by NameGet.
constexpr int32_t kFFTLineNameSize = 32;

// Results of LinesRead beyond the byte count and the line codes -1 - i (line i failed):
constexpr int32_t kFFTLinesReadNothing = 0;  // no source bytes, fewer than 4, or a count above 3000
constexpr int32_t kFFTLinesReadEmpty = 4;    // a count of 0: the list is now empty
// The lines could not be allocated: the list is left empty. Below every line code.
constexpr int32_t kFFTLinesReadNoMemory = -4000;

// Results of the line readers (the bytes consumed when above 0).
constexpr int32_t kFFTLineReadFrequency = -1;
constexpr int32_t kFFTLineReadAlarm = -2;
constexpr int32_t kFFTLineReadWarning = -3;
constexpr int32_t kFFTLineReadFlags = -4;
constexpr int32_t kFFTLineReadName = -5;

// Results of the line writers (the bytes written when above 0).
constexpr int32_t kFFTAlarmLineWriteFrequency = -1;
constexpr int32_t kFFTAlarmLineWriteAlarm = -2;
constexpr int32_t kFFTAlarmLineWriteWarning = -3;
constexpr int32_t kFFTAlarmLineWriteFlags = -4;
constexpr int32_t kFFTAlarmLineWriteName = -5;
constexpr int32_t kFFTMaskLineWriteFrequency = -1;
constexpr int32_t kFFTMaskLineWriteFlags = -2;
constexpr int32_t kFFTMaskLineWriteName = -3;

// One alarm/warning line (CFFTAlarmWarning::CLine).
struct CFFTAlarmWarningLine {
  double frequency = 0.0;      // centre frequency [Hz]
  double alarmLevel = 0.0;     // in the spectrum's display unit
  double warningLevel = 0.0;   // in the spectrum's display unit
  uint8_t flags = 0;           // kFFTLineActive
  std::unique_ptr<CStr> name;  // null until NameGet or a read

  CFFTAlarmWarningLine() = default;
  CFFTAlarmWarningLine(const CFFTAlarmWarningLine&) = delete;
  CFFTAlarmWarningLine& operator=(const CFFTAlarmWarningLine&) = delete;
  // The name, created empty (kFFTLineNameSize bytes) when missing; null when it cannot be made.
  CStr* NameGet();
  // Zero values and an empty name (the name's buffer stays).
  void Reset();
  // Reads the line stored at offset of source's used bytes. The bytes consumed, or kFFTLineReadFrequency,
  // kFFTLineReadAlarm, kFFTLineReadWarning (that tagged double is cut or its tag is not 0),
  // kFFTLineReadFlags (no flag byte) or kFFTLineReadName (no NUL before the end, or no memory).
  // Fields read before a failure keep their new values.
  [[nodiscard]] int32_t Read(const CBuffer& source, int32_t offset);
  // Appends the line to target's used bytes: the bytes written, or kFFTAlarmLineWrite* for the part
  // that could not be written (the target keeps what was written).
  [[nodiscard]] int32_t Write(CBuffer& target) const;
  // 28 + the name's length + 1.
  int32_t Size() const;
};

// One mask line (CFFTMask::CLine).
struct CFFTMaskLine {
  double frequency = 0.0;      // centre frequency [Hz]
  uint8_t flags = 0;           // kFFTLineActive
  std::unique_ptr<CStr> name;  // null until NameGet or a read

  CFFTMaskLine() = default;
  CFFTMaskLine(const CFFTMaskLine&) = delete;
  CFFTMaskLine& operator=(const CFFTMaskLine&) = delete;
  CStr* NameGet();
  void Reset();
  // As CFFTAlarmWarningLine::Read: kFFTLineReadFrequency, kFFTLineReadFlags or kFFTLineReadName.
  [[nodiscard]] int32_t Read(const CBuffer& source, int32_t offset);
  // As CFFTAlarmWarningLine::Write with the kFFTMaskLineWrite* codes.
  [[nodiscard]] int32_t Write(CBuffer& target) const;
  // 10 + the name's length + 1.
  int32_t Size() const;
};

// Results of LinesWrite when the target cannot be sized, and when the list holds more lines than a
// stored list may (it could not be read back). Below every line code.
constexpr int32_t kFFTLinesWriteNoMemory = -4000;
constexpr int32_t kFFTLinesWriteTooMany = -4001;

// The operations both line lists share: a TBufferUnitPtr of owned lines (index rule of TBufferUnitPtr:
// a negative index n stands for count + n + 1) with the stored form above.
template <class TLine>
class TFFTLineList : public TBufferUnitPtr<TLine> {
 public:
  using CLine = TLine;

  // Opens a slot at index (-1 appends) and returns the new zeroed line; null when the slot cannot be
  // made (an index past the end, no memory, or the list holds kFFTLinesMax lines already: a stored list
  // holds no more).
  CLine* LineInsert(int32_t index) {
    return this->ItemCount() >= static_cast<int32_t>(kFFTLinesMax) ? nullptr : this->ItemInsert(index);
  }
  // The line at index, created zeroed when its slot is empty; null outside the list.
  CLine* LineGet(int32_t index) { return this->ItemGet(index); }
  // Replaces the lines by those stored in source: the bytes consumed; kFFTLinesReadNothing (the list
  // unchanged), kFFTLinesReadEmpty, kFFTLinesReadNoMemory, or -1 - i when line i fails (the lines before
  // it are read, the lines from i on stay zeroed).
  [[nodiscard]] int32_t LinesRead(const CBuffer* source);
  // Sets target to exactly LinesSize () + 4 bytes and writes the count and every line: the bytes
  // written; -1 - i when line i is missing or cannot be written; kFFTLinesWriteNoMemory when the target
  // cannot be sized; kFFTLinesWriteTooMany for more than kFFTLinesMax lines, which LinesRead refuses;
  // 0 for a null target. Nothing is changed when a line is missing or there are too many.
  [[nodiscard]] int32_t LinesWrite(CBuffer* target) const;
  // Sum of the line sizes (without the count); -1 - i when line i is missing.
  int32_t LinesSize() const;
};

extern template class TFFTLineList<CFFTAlarmWarningLine>;
extern template class TFFTLineList<CFFTMaskLine>;

// The alarm/warning lines of a spectrum measurement type.
class CFFTAlarmWarning : public TFFTLineList<CFFTAlarmWarningLine> {
 public:
  // Over the active lines, the largest alarm or warning level into *level (a level replaces the running
  // maximum only when greater by at least 1e-300). The number of active lines; 0 when there is none
  // (*level untouched).
  int32_t LevelMaxGet(double* level) const;
};

// The mask lines of the spectra under a point.
class CFFTMask : public TFFTLineList<CFFTMaskLine> {};
