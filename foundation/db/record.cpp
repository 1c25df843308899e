// The record object: whole records in files and in buffers, and the five writes with their change
// notification.
#include "foundation/db/record.h"

#include <cstring>

#include "foundation/base/file.h"
#include "foundation/base/str.h"
#include "foundation/db/recordio.h"

const char g_RecordMagic[kRecordMagicSize] = "_KwDxXi_ReCoRd_";

// --- CRecordLocation ---

void CRecordLocation::Clear() {
  *this = CRecordLocation();
}

void CRecordLocation::Decode(const uint8_t* src) {
  chainId = BytesI32Get(src + kOffChainId);
  ownChainId = BytesI32Get(src + kOffOwnChainId);
  recordId = BytesI32Get(src + kOffRecordId);
  dataKind = BytesI32Get(src + kOffDataKind);
  reserved = BytesU16Get(src + kOffReserved);
  flags = BytesU16Get(src + kOffFlags);
  appBits = BytesU16Get(src + kOffAppBits);
  memcpy(magic, src + kOffMagic, kRecordMagicSize);
}

void CRecordLocation::Encode(uint8_t* dst) const {
  BytesI32Put(dst + kOffChainId, chainId);
  BytesI32Put(dst + kOffOwnChainId, ownChainId);
  BytesI32Put(dst + kOffRecordId, recordId);
  BytesI32Put(dst + kOffDataKind, dataKind);
  BytesU16Put(dst + kOffReserved, reserved);
  BytesU16Put(dst + kOffFlags, flags);
  BytesU16Put(dst + kOffAppBits, appBits);
  memcpy(dst + kOffMagic, magic, kRecordMagicSize);
}

void CRecordLocation::MagicSet() {
  memcpy(magic, g_RecordMagic, kRecordMagicSize);
}

int32_t CRecordLocation::MagicIs() const {
  return memcmp(magic, g_RecordMagic, kRecordMagicSize) == 0 ? 1 : 0;
}

int32_t CRecordLocation::SelectorValue(int32_t selector) const {
  switch (selector) {
    case eSelectRecordId:
      return recordId;
    case eSelectOwnChainId:
      return ownChainId;
    case eSelectChainId:
      return chainId;
    case eSelectDataKind:
      return dataKind;
    default:
      return 0;
  }
}

int32_t CRecordLocation::CopyBounded(CRecordLocation* target, const uint8_t* source, const uint8_t* end) {
  if (!target) return 0;
  uint8_t bytes[kRecordHeaderSize] = {};
  int32_t n = 0;
  if (source) {
    n = kRecordHeaderSize;
    if (end && end - source < n) n = end > source ? static_cast<int32_t>(end - source) : 0;
    if (n > 0) memcpy(bytes, source, static_cast<size_t>(n));
  }
  target->Decode(bytes);
  return n;
}

// --- CData ---

int32_t CData::TextSet(const char* text, int32_t size) {
  BufferReset(size, 0);
  if (!text || !*text || !data) return 0;
  int32_t n = static_cast<int32_t>(strlen(text)) + 1;
  if (n > capacity) n = capacity;
  memcpy(data, text, static_cast<size_t>(n));
  used = n;
  return n;
}

int32_t CData::DataCopy(const CData* source, CData* target, CDatabase* owner) {
  if (!source || !target) return -1;
  target->owner = owner;
  if (source == target) return target->used;
  if (source->used < 1 || !source->data) {
    target->used = 0;
    return 0;
  }
  if (target->SizeGrow(source->used) < 0) {
    // No memory: the target is left empty rather than half copied.
    target->used = 0;
    return -1;
  }
  memcpy(target->data, source->data, static_cast<size_t>(source->used));
  target->used = source->used;
  return source->used;
}

// --- CRecord: the notices and hooks with a base behaviour of their own ---

int32_t CRecord::RecordChangeNotify(int32_t, int32_t, structChange*) {
  return 1;
}
int32_t CRecord::ChainBeginNotify(structTreeScan*) {
  return 0;
}
int32_t CRecord::RecordVisit(structTreeScan*) {
  return 0;
}
int32_t CRecord::ChainEndNotify(structTreeScan*) {
  return 0;
}

// --- Whole records in a file ---

int32_t CRecord::RecordHeaderPeek(CFileIO* file, int32_t position, int32_t fileLength,
                                  CRecordLocation* header) {
  uint8_t bytes[kRecordOverhead];
  if (!file || position < 0) return -1;
  if (const CBuffer* image = IoImageFlat(file)) {
    if (position > image->used - kRecordOverhead) {
      // Too short for a record: unreadable.
      return -1;
    }
    memcpy(bytes, image->data + position, kRecordOverhead);
  } else {
    if (!IoSeek(file, position) || !IoRead(file, bytes, kRecordOverhead)) return -1;
  }
  const uint32_t total = BytesU32Get(bytes);
  if (memcmp(bytes + 4 + kRecordMagicOffset, g_RecordMagic, kRecordMagicSize) != 0) return -3;
  // Damaged lengths: below the smallest record, reaching past the end, or a data-length field that
  // disagrees with the total length.
  if (total < static_cast<uint32_t>(kRecordOverhead) ||
      static_cast<int64_t>(position) + total > static_cast<int64_t>(fileLength) ||
      BytesU32Get(bytes + kRecordPrefixSize) != total - kRecordPrefixSize) {
    return -5;
  }
  if (header) header->Decode(bytes + 4);
  return static_cast<int32_t>(total);
}

int32_t CRecord::RecordReadImage(CFileIO* file, const CBuffer* image, int32_t position) {
  if (position < 0) {
    position = file->PositionGet();
    if (position < 0) return -1;
  } else if (file->PositionSet(position) != position) {
    return -1;
  }
  // The same steps as from a stream, each part taken straight from the image; the position is left
  // where reading the parts one by one leaves it (in the image a position is always taken once the
  // first one was).
  const int32_t length = image->used;
  if (position > length) return -1;
  const int32_t rest = length - position;
  const uint8_t* p = image->data + position;
  if (rest < 4) {
    (void)file->PositionSet(length);
    return -1;
  }
  if (rest < kRecordPrefixSize) {
    (void)file->PositionSet(length);
    return -2;
  }
  if (memcmp(p + 4 + kRecordMagicOffset, g_RecordMagic, kRecordMagicSize) != 0) {
    (void)file->PositionSet(position + kRecordPrefixSize);
    return -3;
  }
  if (rest < kRecordOverhead) {
    (void)file->PositionSet(length);
    return -4;
  }
  (void)file->PositionSet(position + kRecordOverhead);
  const uint32_t total = BytesU32Get(p);
  const uint32_t field = BytesU32Get(p + kRecordPrefixSize);
  if (total < static_cast<uint32_t>(kRecordOverhead) || field != total - kRecordPrefixSize) return -5;
  // The data part reaches past the end of the image.
  if (total > static_cast<uint32_t>(rest)) return -4;
  return RecordTake(file, p, position, static_cast<int32_t>(total));
}

int32_t CRecord::RecordTake(CFileIO* file, const uint8_t* p, int32_t position, int32_t total) {
  const int32_t dataLength = total - kRecordOverhead;
  if (dataLength >= 1) {
    if (data && capacity >= dataLength) {
      // What BufferReset and the copy leave, each byte written once: the data, then zeros behind it.
      memcpy(data, p + kRecordOverhead, static_cast<size_t>(dataLength));
      if (capacity > dataLength) memset(data + dataLength, 0, static_cast<size_t>(capacity - dataLength));
    } else if (!BufferReset(dataLength, 0) || capacity < dataLength) {
      used = 0;
      (void)file->PositionSet(position + kRecordOverhead);  // error path: no memory is the result
      return -4;
    } else {
      memcpy(data, p + kRecordOverhead, static_cast<size_t>(dataLength));
    }
    used = dataLength;
  } else {
    used = 0;
  }
  (void)file->PositionSet(position + total);  // inside the image: always taken
  location.Decode(p + 4);
  return total;
}

int32_t CRecord::RecordTakeChecked(CFileIO* file, const CBuffer* image, int32_t position, int32_t total) {
  if (!file || !image || position < 0 || total < kRecordOverhead || total > image->used - position) return -1;
  return RecordTake(file, image->data + position, position, total);
}

int32_t CRecord::RecordRead(CFileIO* file, int32_t position) {
  if (!file) return -1;
  if (const CBuffer* image = IoImageFlat(file)) return RecordReadImage(file, image, position);
  if (position >= 0) {
    if (!IoSeek(file, position)) return -1;
  } else {
    position = file->PositionGet();
    if (position < 0) return -1;
  }
  const int32_t fileLength = file->FileLength();
  uint8_t bytes[kRecordOverhead];
  if (!IoRead(file, bytes, 4)) return -1;
  if (!IoRead(file, bytes + 4, kRecordHeaderSize)) return -2;
  if (memcmp(bytes + 4 + kRecordMagicOffset, g_RecordMagic, kRecordMagicSize) != 0) return -3;
  if (!IoRead(file, bytes + kRecordPrefixSize, 4)) return -4;
  const uint32_t total = BytesU32Get(bytes);
  const uint32_t field = BytesU32Get(bytes + kRecordPrefixSize);
  // The lengths are checked before anything is allocated: a damaged field never asks for memory.
  if (total < static_cast<uint32_t>(kRecordOverhead) || field != total - kRecordPrefixSize) return -5;
  if (static_cast<int64_t>(position) + total > static_cast<int64_t>(fileLength)) {
    // The data part reaches past the end of the file.
    return -4;
  }
  const int32_t dataLength = static_cast<int32_t>(field) - 4;
  if (dataLength >= 1) {
    if (!BufferReset(dataLength, 0) || capacity < dataLength) {
      used = 0;
      return -4;
    }
    if (!IoRead(file, data, dataLength)) {
      used = 0;
      return -4;
    }
    used = dataLength;
  } else {
    used = 0;
  }
  location.Decode(bytes + 4);
  return static_cast<int32_t>(total);
}

int32_t CRecord::RecordWriteRaw(CFileIO* file, int32_t position) {
  if (!file) return 0;
  if (position >= 0 && !IoSeek(file, position)) return -1;
  const int32_t dataLength = used > 0 && data ? used : 0;
  const int32_t total = dataLength + kRecordOverhead;
  uint8_t bytes[kRecordOverhead];
  BytesI32Put(bytes, total);
  location.MagicSet();
  location.Encode(bytes + 4);
  if ((location.flags & kRecordFlagRemoved) && removedFlagged >= 0) ++removedFlagged;
  BytesI32Put(bytes + kRecordPrefixSize, dataLength + 4);
  // The view of the file is left first (laid out in blocks, or copied), so that the memory that takes
  // is had before any part is written.
  if (file->ImageMappedIs() && file->ImageEditPrepare() < 1) return -1;
  if (CBuffer* image = file->ImageBlockedIs() ? nullptr : IoImageEdit(file)) {
    // The image grows once for the whole record first, so that no part of it is written when the
    // memory cannot be had.
    const int64_t end = static_cast<int64_t>(file->PositionGet()) + total;
    if (end > image->capacity) {
      // By the growth step, and at least half the image, so that appends stay cheap: every growth
      // copies the image and touches the new memory, and fewer, larger steps do that less often.
      int64_t step = file->GrowthStepGet() > 0 ? file->GrowthStepGet() : 0;
      if (step < image->used / 2) step = image->used / 2;
      const int64_t grown = end + step;
      if (grown > INT32_MAX || image->SizeGrow(static_cast<int32_t>(grown)) < 0) return -1;
    }
  }
  if (!IoWrite(file, bytes, 4, 1)) return -1;
  if (!IoWrite(file, bytes + 4, kRecordHeaderSize, 1)) return -2;
  if (!IoWrite(file, bytes + kRecordPrefixSize, 4, 1)) return -3;
  if (!IoWrite(file, data, dataLength, 1)) return -4;
  return total;
}

int32_t CRecord::RecordReadFound(int32_t value, int32_t selector) {
  if (value < 0 || selector < eSelectOrdinal || selector > eSelectDataKind) return 0;
  CFileIO* file = FileGet();
  if (!file) return 0;
  if (RecordChangeNotify(eChangeRead, 0, nullptr) == 0) return 0;
  structRecordFound found;
  const int32_t position = RecordFind(value, selector, &found);
  if (position < 0) return 0;
  const int32_t r = RecordRead(file, position);
  return r > 0 ? r : 0;
}

int32_t CRecord::RecordUpdate(int32_t recordId) {
  CFileIO* file = FileGet();
  if (!file || recordId < 0) return 0;
  if (RecordChangeNotify(eChangeUpdate, 0, nullptr) == 0) return 0;
  structRecordFound found;
  const int32_t position = RecordFind(recordId, eSelectRecordId, &found);
  if (position < 0) return 0;
  // The stored length is taken only from a sound record that is the one asked for.
  CRecordLocation stored;
  const int32_t oldTotal = RecordHeaderPeek(file, position, file->FileLength(), &stored);
  if (oldTotal < 0 || stored.recordId != recordId) return 0;
  const int32_t newTotal = (used > 0 ? used : 0) + kRecordOverhead;
  if (newTotal > oldTotal) {
    if (file->BytesInsert(position, newTotal - oldTotal, nullptr) == eBytesFailed) return 0;
  } else if (newTotal < oldTotal) {
    if (file->BytesRemove(position, oldTotal - newTotal) == eBytesFailed) return 0;
  }
  const int32_t written = RecordWriteRaw(file, position);
  if (written != newTotal) return 0;
  structChange change;
  change.header = &location;
  change.position = position;
  change.lengthChange = newTotal - oldTotal;
  change.length = newTotal;
  // The index (or whatever follows the file) could not follow: reported as a failure.
  if (RecordChangeNotify(eChangeUpdate, 1, &change) < 1) return 0;
  return written;
}

namespace {

// After a record was written: known next-free counters are raised past its ids; unknown ones (-1) stay
// unknown, so that the next user counts them over the whole file instead of handing out ids that other
// records may carry.
void FreeIdsRaise(CRecord& record) {
  auto raise = [](int32_t& counter, int32_t id) {
    if (counter >= 0 && id >= 0 && id < INT32_MAX && counter < id + 1) counter = id + 1;
  };
  raise(record.nextFreeChainId, record.location.chainId);
  raise(record.nextFreeChainId, record.location.ownChainId);
  raise(record.nextFreeRecordId, record.location.recordId);
}

}  // namespace

int32_t CRecord::RecordAppend() {
  CFileIO* file = FileGet();
  if (!file) return 0;
  if (RecordChangeNotify(eChangeAppend, 0, nullptr) == 0) return 0;
  const int32_t position = file->PositionEndSet(0);
  if (position < 0) return 0;
  const int32_t written = RecordWriteRaw(file, position);
  if (written < kRecordOverhead) {
    // A record written in part is cut off again, so the file keeps only whole records.
    if (!IoImage(file)) (void)file->FileLengthSet(position);  // error path: the write's failure is the result
    return -1;
  }
  FreeIdsRaise(*this);
  structChange change;
  change.header = &location;
  change.position = position;
  change.lengthChange = written;
  change.length = written;
  if (RecordChangeNotify(eChangeAppend, 1, &change) < 1) return -1;
  return written;
}

int32_t CRecord::RecordRemove(int32_t recordId) {
  CFileIO* file = FileGet();
  if (!file || recordId < 0) return 0;
  if (RecordChangeNotify(eChangeRemove, 0, nullptr) == 0) return 0;
  structRecordFound found;
  const int32_t position = RecordFind(recordId, eSelectRecordId, &found);
  if (position < 0) return 0;
  CRecordLocation stored;
  const int32_t length = RecordHeaderPeek(file, position, file->FileLength(), &stored);
  if (length < 0 || stored.recordId != recordId) return 0;
  if (file->BytesRemove(position, length) == eBytesFailed) return 0;
  structChange change;
  change.position = position;
  change.lengthChange = -length;
  change.length = length;
  if (RecordChangeNotify(eChangeRemove, 1, &change) < 1) return 0;
  return length;
}

int32_t CRecord::RecordInsertAt(int32_t position, structRecordFound* found) {
  CFileIO* file = FileGet();
  if (!file) return 0;
  const int32_t total = (used > 0 ? used : 0) + kRecordOverhead;
  if (file->BytesInsert(position, total, nullptr) == eBytesFailed) return 0;
  if (RecordWriteRaw(file, position) != total) {
    // The gap opened for the record is closed again (the write's failure is the result).
    (void)file->BytesRemove(position, total);
    return 0;
  }
  // An inserted record takes its ids as an appended one does.
  FreeIdsRaise(*this);
  structChange change;
  change.header = &location;
  change.found = found;
  change.position = position;
  change.lengthChange = total;
  change.length = total;
  if (RecordChangeNotify(eChangeInsert, 1, &change) < 1) return 0;
  return total;
}

int32_t CRecord::RecordInsert(int32_t recordId) {
  CFileIO* file = FileGet();
  if (!file || recordId == INT32_MIN) return 0;
  if (RecordChangeNotify(eChangeInsert, 0, nullptr) == 0) return 0;
  const int32_t id = recordId < 0 ? -recordId : recordId;
  structRecordFound found;
  int32_t position = RecordFind(id, eSelectRecordId, &found);
  if (position < 0) return 0;
  CRecordLocation stored;
  const int32_t length = RecordHeaderPeek(file, position, file->FileLength(), &stored);
  if (length < 0 || stored.recordId != id) return 0;
  if (recordId < 0) position += length;
  return RecordInsertAt(position, &found);
}

int32_t CRecord::RecordReadListed(int32_t list, int32_t n) {
  if (list != 0 || n < 0 || !positions.data || n >= positions.used / 4) return 0;
  CFileIO* file = FileGet();
  if (!file) return 0;
  const uint32_t position = BytesU32Get(positions.data + 4 * n);
  if (position > static_cast<uint32_t>(INT32_MAX)) return 0;
  return RecordRead(file, static_cast<int32_t>(position));
}

// --- Header and data ---

int32_t CRecord::LocationGet(CRecordLocation* target) const {
  if (!target) return 0;
  *target = location;
  return 1;
}

int32_t CRecord::LocationSet(const CRecordLocation* source) {
  if (!source) return 0;
  location = *source;
  return 1;
}

int32_t CRecord::RecordAssign(const CRecord* source) {
  if (!source) return -1;
  if (source == this) return used + kRecordHeaderSize;
  if (DataCopy(source, this, owner) < 0) return -1;
  location = source->location;
  return used + kRecordHeaderSize;
}

int32_t CRecord::DataTextSet(const CStr& text) {
  return TextSet(text.text, text.TextLength() + 1);
}

// --- Serialised records in memory ---

int32_t CRecord::RecordMagicCheck(const uint8_t* record, int32_t available) {
  if (!record || available < kRecordPrefixSize) return 0;
  return memcmp(record + 4 + kRecordMagicOffset, g_RecordMagic, kRecordMagicSize) == 0 ? 1 : 0;
}

uint8_t* CRecord::RecordHeaderGet(uint8_t* record, int32_t available) {
  if (!RecordMagicCheck(record, available)) return nullptr;
  if (BytesU32Get(record) < static_cast<uint32_t>(kRecordPrefixSize)) return nullptr;
  return record + 4;
}

int32_t CRecord::RecordLengthCheck(const CBuffer* buffer, int32_t offset, uint8_t** header) {
  if (!buffer || !buffer->data || buffer->used < 1) return 0;
  if (offset < 0) return -1;
  if (offset >= buffer->used - kRecordPrefixSize) return -2;
  const uint32_t total = BytesU32Get(buffer->data + offset);
  if (total < static_cast<uint32_t>(kRecordPrefixSize)) return -3;
  if (offset + kRecordPrefixSize > buffer->used) return -4;
  if (!RecordMagicCheck(buffer->data + offset, buffer->used - offset)) return -5;
  // The record must lie wholly inside the used bytes.
  if (static_cast<int64_t>(offset) + total > static_cast<int64_t>(buffer->used)) return -6;
  if (header) *header = buffer->data + offset + 4;
  return static_cast<int32_t>(total);
}

int32_t CRecord::RecordParse(const CBuffer* buffer, int32_t offset, CRecord* record) {
  if (!buffer || !record || !buffer->data || offset < 0 || offset >= buffer->used) return -1;
  const uint8_t* p = buffer->data + offset;
  const int32_t available = buffer->used - offset;
  if (available < kRecordOverhead) {
    // Too short for a record: the data part cannot be read.
    return -2;
  }
  if (!RecordMagicCheck(p, available)) return -3;
  const uint32_t total = BytesU32Get(p);
  if (total < static_cast<uint32_t>(kRecordOverhead) || total > static_cast<uint32_t>(available) ||
      BytesU32Get(p + kRecordPrefixSize) != total - kRecordPrefixSize) {
    // Lengths that disagree or reach past the end of the buffer.
    return -2;
  }
  const int32_t dataLength = static_cast<int32_t>(total) - kRecordOverhead;
  if (dataLength > 0) {
    if (!record->BufferReset(dataLength, 0) || record->capacity < dataLength) {
      record->used = 0;
      return -2;
    }
    memcpy(record->data, p + kRecordOverhead, static_cast<size_t>(dataLength));
    record->used = dataLength;
  } else {
    record->used = 0;
  }
  CRecordLocation::CopyBounded(&record->location, p + 4, buffer->data + buffer->used);
  return static_cast<int32_t>(total);
}

// --- The held record kept ---

CRecordHeldKeep::CRecordHeldKeep(CRecord& record) : m_record(record), m_location(record.location) {
  m_file = record.FileGet();
  if (m_file) m_position = m_file->PositionGet();  // negative when nothing is open
  m_kept = CData::DataCopy(&record, &m_data, record.owner) >= 0 ? 1 : 0;
}

CRecordHeldKeep::~CRecordHeldKeep() {
  if (m_dropped) return;
  if (m_kept) {
    // The bytes go back as they were, without a read (the buffer only grows to what it held).
    if (CData::DataCopy(&m_data, &m_record, m_record.owner) < 0) m_kept = 0;
  }
  if (!m_kept && m_location.recordId > 0) {
    // Corruption path: without the copy the stored record is the best there is.
    (void)m_record.RecordReadFound(m_location.recordId, eSelectRecordId);
  }
  m_record.location = m_location;
  CFileIO* file = m_record.FileGet();
  // A destructor has no caller to tell.
  if (m_position >= 0 && file && file == m_file && file->PositionGet() >= 0) {
    (void)file->PositionSet(m_position);
  }
}
