#include "domain/bearings/bearings.h"

#include <climits>
#include <cstring>
#include <string>

#include "foundation/base/text.h"

const char kBearingFileName[] = "Database\\Bearing.db";

namespace {

const char kLineEndWritten[] = "\r\n";
// Room for one factor's text: a double with 9 decimals and digit groups stays far below it.
constexpr int32_t kValueTextSize = 512;

// Sets the text to the span's characters (an empty text for an empty span).
void SpanTextSet(const TextSpan& span, CStr& text) {
  if (!span.start || span.length < 1) {
    text.TextSet("", 0);
    return;
  }
  text.TextSet(span.start, span.length);
}

// 1 when the text holds a character that would change the field count or break the line.
int32_t LineCharFound(const CStr& text) {
  for (const char* p = text.text; p && *p; ++p) {
    if (*p == '\t' || *p == '\r' || *p == '\n') return 1;
  }
  return 0;
}

// Whole texts equal, letters ignoring case; a missing text equals nothing.
int32_t NameEqual(const char* a, const char* b) {
  return TextCompare(a, b, kCompareIgnoreCase, -1);
}

// Item bytes (length bytes at item, not necessarily terminated) equal to a whole text, ignoring case.
int32_t ItemEqual(const uint8_t* item, int32_t length, const char* text) {
  if (!item || length < 1 || length != TextLength(text)) return 0;
  return TextCompare(reinterpret_cast<const char*>(item), text, kCompareIgnoreCase, length);
}

}  // namespace

// --- CRecordBearing ---

CPLBearings::CRecordBearing::CRecordBearing() {
  for (CUIFloating& v : values) v = CUIFloating(0.0, kBearingDecimals);
}

void CPLBearings::CRecordBearing::Clear() {
  if (manufacturer.text) manufacturer.BufferClear(0);
  if (type.text) type.BufferClear(0);
  for (CUIFloating& v : values) v.value = 0.0;
}

int32_t CPLBearings::CRecordBearing::FieldsSet(const CStr& line) {
  if (TextFieldCount(line.text) != kBearingFieldCount) return eFieldsCountWrong;
  TextSpan spans[kBearingFieldCount];
  if (TextFieldSplit(line.text, spans, kBearingFieldCount) != kBearingFieldCount) return eFieldsSplitFailed;
  SpanTextSet(spans[0], manufacturer);
  SpanTextSet(spans[1], type);
  for (int32_t i = 0; i < eValueCount; ++i) {
    const TextSpan& span = spans[2 + i];
    if (!span.start || span.length < 1) {
      values[i].value = 0.0;  // an empty field: "last" below 0 would mean the whole rest of the line
    } else {
      values[i].ValueFromText(span.start, span.length - 1);
    }
  }
  return eFieldsSet;
}

int32_t CPLBearings::CRecordBearing::LineBuild(CStr& line) const {
  // A TAB would add a field, a CR or LF would end the line inside the field: such a name is refused.
  if (LineCharFound(manufacturer) || LineCharFound(type)) return eLineCharRefused;
  // Each append either appends whole or reports that its room could not be had (0): a line with a
  // field left out is never written.
  CStr fields;
  bool whole = fields.TextAppend(manufacturer.text ? manufacturer.text : "") > 0 &&
               fields.TextAppend("\t") > 0 && fields.TextAppend(type.text ? type.text : "") > 0;
  for (int32_t i = 0; whole && i < eValueCount; ++i) {
    CStr number(kValueTextSize);
    if (!number.text) return eLineNoMemory;
    values[i].ValueToText(number);
    if (number.TextLength() >= kValueTextSize - 1) return eLineTooLong;
    whole = fields.TextAppend("\t") > 0 && fields.TextAppend(number.text) > 0;
  }
  if (!whole || !fields.text) return eLineNoMemory;
  if (line.TextIsBlank()) line.BufferClear(kBearingLineSize);
  if (!line.text) return eLineNoMemory;
  // The line is never cut: a line that does not fit is refused whole.
  if (fields.TextLength() > line.size - 1 - line.TextLength()) return eLineTooLong;
  line.TextAppendInPlace(fields.text, -1);
  return eLineBuilt;
}

// --- Reading ---

int32_t CPLBearings::RecordRead(CRecordBearing* bearing, int32_t n) {
  if (bearing) bearing->Clear();
  if (!OpenIs()) return eReadNotOpen;
  if (n >= 0) {
    if (PositionSet(0) != 0) return eReadRewind;
    if (LinesSkip(n) < 0) return eReadSkip;
  }
  const int32_t start = PositionGet();
  if (start < 0) return eReadBytes;
  const int32_t count = LineLength();  // the line's bytes and its line end; the position is kept
  if (count < 0) return eReadBytes;    // error path: the line could not be measured
  if (count == 0) return eReadNoLine;
  if (count == INT32_MAX) return eReadBytes;
  CStr line(count + 1);
  if (!line.text) return eReadBytes;  // error path: no memory for the line
  if (DataRead(line.text, line.size, count) != count) return eReadBytes;  // error path: a short read
  if (!bearing) return eReadNoBearing;
  return bearing->FieldsSet(line) == eFieldsSet ? eReadBearing : eReadNoBearing;
}

int32_t CPLBearings::RecordFind(CRecordBearing* key, int32_t copyValues) {
  if (!OpenIs()) return eFindNotOpen;
  if (!key) return eFindNone;
  if (PositionSet(0) != 0) return eFindRewind;
  CStr text(kBearingLineSize);
  CRecordBearing bearing;
  for (int32_t number = 1;; ++number) {
    const int32_t r = LineRead(text.text, text.size, nullptr);
    if (r < 0) return eFindLineRead;  // error path: a line could not be read
    if (r == 0) return eFindNone;
    if (bearing.FieldsSet(text) != eFieldsSet) continue;
    if (NameEqual(bearing.manufacturer.text, key->manufacturer.text) &&
        NameEqual(bearing.type.text, key->type.text)) {
      if (copyValues) {
        for (int32_t i = 0; i < CRecordBearing::eValueCount; ++i)
          key->values[i].value = bearing.values[i].value;
      }
      return number;
    }
    if (number == INT32_MAX) return eFindNone;
  }
}

// --- Editing ---

int32_t CPLBearings::Splice(int32_t position, int32_t oldLength, const char* data, int32_t n) {
  if (position < 0 || oldLength < 0 || n < 0) return eReplacePosition;
  if (MemoryImageIs()) {
    // The image grows before anything changes; shrinking and overwriting inside it cannot fail.
    if (n > oldLength && BytesInsert(position + oldLength, n - oldLength, nullptr) != eBytesMemory) {
      return eReplaceRoom;  // error path: no memory for the longer line
    }
    if (n < oldLength && BytesRemove(position + n, oldLength - n) != eBytesMemory) return eReplaceRemove;
    if (n > 0) {
      if (PositionSet(position) != position) return eReplaceSeek;
      if (DataWrite(n, data, 0) != n) return eReplaceWrite;
    }
    return PositionSet(position + n) == position + n ? 1 : eReplaceSeek;
  }
  // A stream: the new content is built whole and replaces the file through a file beside it, so that a
  // failure at any step leaves the old content (editing in place could leave a half-moved tail).
  const int32_t length = FileLength();
  if (length < 0 || position > length || oldLength > length - position) return eReplacePosition;
  const int64_t total64 = static_cast<int64_t>(length) - oldLength + n;
  if (total64 > INT32_MAX) return eReplaceRoom;
  const int32_t total = static_cast<int32_t>(total64);
  const int32_t tail = length - position - oldLength;
  uint8_t* content = static_cast<uint8_t*>(MemoryAlloc(static_cast<size_t>(total > 0 ? total : 1)));
  if (!content) return eReplaceRoom;  // error path: no memory for the new content
  int32_t ok = 1;
  if (position > 0 && (PositionSet(0) != 0 || DataRead(content, position, position) != position)) ok = 0;
  if (ok && tail > 0) {
    const int32_t from = position + oldLength;
    if (PositionSet(from) != from || DataRead(content + position + n, tail, tail) != tail) ok = 0;
  }
  if (!ok) {  // error path: the old content could not be read; nothing was written
    MemoryFree(content);
    return eReplaceWrite;
  }
  if (n > 0) memcpy(content + position, data, static_cast<size_t>(n));
  const int32_t written = ContentReplace(content, total, 1);
  MemoryFree(content);
  if (written == eWriteBackReopenFailed) return eReplaceReopen;  // error path: written, but now closed
  if (written != eWriteBackDone) return eReplaceWrite;           // error path: the file keeps its old content
  return PositionSet(position + n) == position + n ? 1 : eReplaceSeek;
}

int32_t CPLBearings::RecordReplace(CRecordBearing* bearing, int32_t n) {
  if (!OpenIs()) return eReplaceNotOpen;
  if (!bearing) return eReplaceBuild;
  CStr line;
  const int32_t built = bearing->LineBuild(line);
  if (built == eLineNoMemory) return eReplaceNoMemory;
  if (built != eLineBuilt) return eReplaceBuild;
  if (PositionSet(0) != 0) return eReplaceRewind;
  if (n >= 0) {
    const int32_t passed = LinesSkip(n);
    if (passed < 0) return eReplaceFewLines;
    if (passed < n) return eReplaceFewLines;
    const int32_t position = PositionGet();
    if (position < 0) return eReplacePosition;
    const int32_t oldLength = LineLength();
    if (oldLength < 1) return eReplaceNoLine;
    CStr text(line.text, -1);
    // A line whose buffer could not be had would replace the old one by nothing.
    if (!text.text || text.TextAppend(kLineEndWritten) < 1) return eReplaceNoMemory;
    const int32_t r = Splice(position, oldLength, text.text, text.TextLength());
    return r == 1 ? n : r;
  }
  const int32_t passed = LinesSkip(INT32_MAX);
  if (passed < 0) return eReplaceEnd;
  const int32_t end = PositionGet();
  if (end < 0) return eReplacePosition;
  if (end != FileLength()) return eReplaceEnd;
  // A last line without line end gets one first, or the new line would be joined to it.
  CStr text;
  if (end > 0) {
    char last = 0;
    if (PositionSet(end - 1) != end - 1 || DataRead(&last, 1, 1) != 1) return eReplaceEnd;
    if (last != '\n' && last != '\r' && text.TextAppend(kLineEndWritten) < 1) return eReplaceNoMemory;
  }
  if (text.TextAppend(line.text) < 1 || text.TextAppend(kLineEndWritten) < 1) return eReplaceNoMemory;
  const int32_t r = Splice(end, 0, text.text, text.TextLength());
  return r == 1 ? passed : r;
}

int32_t CPLBearings::RecordRemove(int32_t n) {
  if (!OpenIs() || n < 0) return eRemoveNothing;
  if (PositionSet(0) != 0) return eRemoveRewind;
  if (LinesSkip(n) < 0) return eRemoveSkip;
  const int32_t position = PositionGet();
  if (position < 0) return eRemovePosition;
  const int32_t length = LineLength();
  if (length < 1) return eRemoveLength;
  const int32_t r = Splice(position, length, nullptr, 0);
  if (r == eReplaceSeek || r == eReplaceReopen) return eRemoveSeekBack;
  return r == 1 ? eRemoveDone : eRemoveFailed;
}

int32_t CPLBearings::RecordsScan(CActionScan* action) {
  if (OpenIs()) return eScanBusy;
  if (!action) return 0;
  action->counter = 0;
  const int32_t opened = FileOpen(kBearingFileName, eFileModeReadWrite);
  if (opened != eFileOpened && opened != eFileOpenedEmpty) return eScanOpenFailed;
  CRecordBearing bearing;
  while (!FileEndIs()) {
    if (RecordRead(&bearing, -1) < 1) break;
    if (action->Action(bearing) < 1) break;
    ++action->counter;
  }
  (void)FileClose();  // only read
  return action->counter;
}

int32_t CPLBearings::RecordsRewrite(CActionRewrite* action) {
  if (!OpenIs()) return eRewriteNotOpen;
  if (!action) return 0;
  const int32_t length = FileLength();
  if (length < 0) return eRewriteRead;
  if (PositionSet(0) != 0) return eRewriteRewind;
  std::string content;
  content.reserve(static_cast<size_t>(length));
  int32_t changed = 0;
  CRecordBearing bearing;
  for (int32_t index = 0; index < INT32_MAX; ++index) {
    const int32_t count = LineLength();
    if (count == 0) break;
    if (count < 0 || count == INT32_MAX) return eRewriteRead;  // error path: the line cannot be measured
    CStr line(count + 1);
    if (!line.text) return eRewriteRead;  // error path: no memory for the line
    if (DataRead(line.text, line.size, count) != count) return eRewriteRead;  // error path: a short read
    bearing.Clear();
    const int32_t isBearing = bearing.FieldsSet(line) == eFieldsSet ? 1 : 0;
    const int32_t r = action->Action(bearing, isBearing, index);
    if (r == eRewriteKeep) {
      content.append(line.text, static_cast<size_t>(count));
    } else if (r == eRewriteDrop) {
      ++changed;
    } else if (r == eRewriteLine) {
      CStr built;
      if (bearing.LineBuild(built) != eLineBuilt) return eRewriteBuild;
      content.append(built.text);
      content.append(kLineEndWritten);
      ++changed;
    } else {
      return eRewriteStopped;
    }
  }
  if (changed == 0) return 0;
  if (content.size() > static_cast<size_t>(INT32_MAX)) return eRewriteWrite;
  const int32_t r = Splice(0, length, content.data(), static_cast<int32_t>(content.size()));
  if (r == eReplaceReopen) return eRewriteReopen;  // error path: written, but now closed
  if (r == eReplaceSeek) return eRewriteSeek;
  return r == 1 ? changed : eRewriteWrite;
}

// --- Bearings set ---

int32_t CPLBearings::BearingPairAttach(CBufferItems* bearings, const char* manufacturer, const char* type) {
  if (!bearings || TextIsBlank(manufacturer) || TextIsBlank(type)) return eAttachBlank;
  for (int32_t k = 0; k < INT32_MAX - 1; k += 2) {
    int32_t length = 0;
    const int32_t offset = bearings->ItemFind(k, &length);
    if (offset < 0 || offset >= bearings->used) break;
    if (!ItemEqual(bearings->data + offset, length, manufacturer)) continue;
    int32_t typeLength = 0;
    const int32_t typeOffset = bearings->ItemFind(k + 1, &typeLength);
    if (typeOffset < 0 || typeOffset >= bearings->used) continue;
    if (ItemEqual(bearings->data + typeOffset, typeLength, type)) return offset;
  }
  const int32_t before = bearings->used;
  const int32_t separator = bearings->SeparatorLength();
  if (bearings->EndIsTerminated(separator)) bearings->used -= separator;
  const int32_t start = bearings->used;
  const int32_t offset = bearings->ItemTextAppend(manufacturer);
  if (offset < 0) {
    bearings->used = before;  // error path: nothing was appended; the terminator byte is still zero
    return eAttachManufacturer;
  }
  if (bearings->ItemTextAppend(type) < 0) {
    // error path: a manufacturer without its type would shift every later pair; it is taken back
    memset(bearings->data + start, 0, static_cast<size_t>(bearings->used - start));
    bearings->used = before;
    return eAttachType;
  }
  return offset;
}
