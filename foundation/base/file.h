// Files: the one open-file type of the system and the free functions on file names.
//
// CFileIO is a buffered binary stream that can also hold the whole file in memory (open-mode flag 8,
// the memory image); the image is the file's content from open to close and is written back when the
// file is flushed or closed, provided the mode has the write bit 4. A memory-mode open maps the file
// read-only where the seam can (fileos.h DescriptorMap) instead of reading a copy of it: the image is
// then the view, read page by page as it is touched, and no byte is ever written through it. The first
// edit copies what it needs: an image that may be held in blocks (ImageBlocksAllow) is laid out as
// blocks lying in the view, and a write puts the bytes it writes into blocks of their own (the rest
// stays in the view); any other edit, and whoever asks for the image in one piece to edit it, gets a
// copy of the whole view. Before a save writes into the file, the blocks whose bytes it overwrites or
// moves are copied out of the view, and before a step that changes the file's length or replaces the
// file the view is ended (what still lay in it copied first): Windows refuses both while a view is
// open. A file that fails to map is read as before. The image is a CBuffer (buffer.h);
// it and the work buffers take their memory from MemoryAlloc. The write-back writes what changed:
// - In place, when the changed bytes are a small part of a file of kSaveInPlaceFrom bytes or more: the
//   old bytes of every range about to be written, the old length and a checksum go into a rollback
//   journal beside the file (the name with g_JournalSuffix appended), which is flushed and handed to
//   the disk, with its directory entry, before the file is touched; then the ranges are written into the
//   file, its length set, the file handed to the disk, and the journal deleted (its directory entry
//   handed to the disk too; where the delete fails its header is cleared instead). A save that fails on
//   the way rolls the file back from the journal at once; a journal that cannot be rolled back stays
//   (hot), and the next open of the file rolls it back before anything else.
// - Else as a whole: the image goes into a file beside it (the name with "~" appended) that replaces the
//   file only once it is complete: the copy is written, flushed, handed to the disk, renamed over the
//   file, and the rename handed to the disk by a flush of the directory.
// Either way a failed or interrupted write-back leaves the old content, or the new one once it is all
// on the disk. The image knows what changed since it was read or written back (CChangedRanges): the
// writes, insertions and removals through this layer mark it, and so does whoever edits the image's
// bytes itself (MemoryImageEdit with ImageChangedMark); MemoryImageGet, which hands the image out for
// any edit, counts all of it as changed.
// CFile adds the file name, CFileType is the CFile the index file derives from.
//
// Results are i32: above 0 success, 0 nothing done or failed, negative the failed step, unless an
// operation says otherwise. Every call to the C runtime or the system goes through fileos.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "foundation/base/buffer.h"
#include "foundation/base/fileos.h"

class CStr;

// The open mode byte; eFileModeMemory may be added to any of the four.
enum enumFileMode : int32_t {
  eFileModeRead = 2,       // "rb"
  eFileModeWrite = 4,      // "wb": created or emptied
  eFileModeReadWrite = 6,  // "r+b" when the file exists, else "w+b"
  eFileModeUpdate = 7,     // "r+b": the file must exist
  eFileModeMemory = 8,     // the whole file held in memory, written back on flush and close
};

// Results of CFileIO::StreamOpen and CFile::FileOpen.
enum enumFileOpen : int32_t {
  eFileOpened = 1,
  eFileOpenedEmpty = 2,                     // memory mode, the file is empty
  eFileOpenFailed = INT32_MIN,              // 0x80000000 the stream did not open
  eFileOpenNameBlank = INT32_MIN + 1,       // 0x80000001
  eFileOpenModeBad = INT32_MIN + 2,         // 0x80000002
  eFileOpenLengthUnknown = INT32_MIN + 3,   // 0x80000003
  eFileOpenImageNoMemory = INT32_MIN + 4,   // 0x80000004
  eFileOpenImageShortRead = INT32_MIN + 5,  // 0x80000005
  eFileOpenJournalStays = INT32_MIN + 6,    // a journal beside the file (a save that was interrupted)
                                            // could not be rolled back or read: the file is not opened
};

// Results of CFileIO::MemoryImageFlush (and the negative results of CFileIO::FileClose).
enum enumFileWriteBack : int32_t {
  eWriteBackDone = 1,
  eWriteBackAccessDenied = -1,  // the file beside could not be created: access denied
  eWriteBackBadDescriptor = -2,
  eWriteBackDiskFull = -3,
  eWriteBackInvalid = -4,
  eWriteBackOther = -5,
  eWriteBackShort = -6,          // the image was written short (or not flushed / closed cleanly)
  eWriteBackReplaceFailed = -7,  // the complete copy could not replace the file (the file is unchanged)
  eWriteBackReopenFailed = -8,   // written, but the file could not be opened again (it is now closed)
  eWriteBackNotDurable = -9,     // written and in place (and open again), but the directory could not be
                                 // flushed or the journal not removed: the new content may not survive a
                                 // power cut (a journal left behind brings the old content back at the
                                 // next open)
  eWriteBackJournalStays = -10,  // a journal of a save that failed before could not be rolled back or
                                 // removed: nothing was written, the changes stay
};

// The name of a file's rollback journal is the file's name with this appended.
extern const char g_JournalSuffix[];
// Files at least this long are saved in place when little of them changed (see the file comment).
constexpr int32_t kSaveInPlaceFrom = 65536;

// The byte ranges of a memory image changed since it was read or written back, as positions in the file:
// ranges changed in place, and the tail, every byte from TailFrom on (an insertion, a removal or a length
// change moves or changes every byte behind it). When no memory can be had for another range, all of the
// image counts as changed. Owns its table.
class CChangedRanges {
 public:
  CChangedRanges() = default;
  ~CChangedRanges();
  CChangedRanges(const CChangedRanges&) = delete;
  CChangedRanges& operator=(const CChangedRanges&) = delete;

  // Nothing changed.
  void Clear();
  // n bytes at position changed in place (nothing for n < 1 or a negative position).
  void Mark(int32_t position, int32_t n);
  // Every byte from position on changed (a negative position: all).
  void TailMark(int32_t position);
  // The first byte of the tail; INT32_MAX when there is none.
  int32_t TailFrom() const { return m_tailFrom; }
  // Puts the ranges in front of end (the tail's start or the file's end) in order, cut at end, and joins
  // those that overlap or lie less than gap bytes apart. The number of ranges; Start and End tell them.
  int32_t Settle(int32_t end, int32_t gap);
  int32_t Count() const { return m_count; }
  int32_t Start(int32_t i) const { return m_pRanges[i].start; }
  int32_t End(int32_t i) const { return m_pRanges[i].end; }

 private:
  struct structRange {
    int32_t start;
    int32_t end;
  };
  structRange* m_pRanges = nullptr;
  int32_t m_count = 0;
  int32_t m_capacity = 0;
  int32_t m_tailFrom = INT32_MAX;
};

// Results of CFileIO::BytesInsert, CFileIO::BytesRemove and CFileIO::BlockMove.
enum enumFileBytes : int32_t {
  eBytesFailed = 0,
  eBytesStream = 1,
  eBytesMemory = 2,
};

// The result of a positioning, length or flush operation when nothing is open or the step failed.
constexpr int32_t kFileFailed = -1;

// Results of CFileIO::DataRead: above 0 the bytes read.
enum enumDataRead : int32_t {
  eDataReadEnd = 0,           // at the end of the file: no byte came
  eDataReadNothing = -1,      // n below 1, or nothing open
  eDataReadNoBuffer = -2,     // no buffer, or a size below 1
  eDataReadTooMany = -3,      // n above the size
  eDataReadBeforeImage = -4,  // the image position is negative
  eDataReadBeyondImage = -5,  // the image position lies beyond the image
  eDataReadError = -6,        // a read error before any byte came (or the stream could not be positioned)
  eDataReadShort = -7,        // a read error after some bytes came: they are in the buffer, the position
                              // has passed them
};

// Results of CFileIO::DataWrite: above 0 the bytes written.
enum enumDataWrite : int32_t {
  eDataWriteNothing = 0,       // nothing to write, nothing open, or the stream could not be positioned
  eDataWriteBeforeImage = -1,  // the image position is negative
  eDataWriteBeyondImage = -2,  // the image position lies beyond the image
  eDataWriteNoMemory = -3,     // the image could not grow
  eDataWriteShort = -4,        // fewer bytes reached the stream than asked, or the flush behind them failed
};

// Results of CFileIO::FileLengthSet: at least 0 the new length.
enum enumLengthSet : int32_t {
  eLengthSetFailed = -1,    // nothing open, a length below 1 in memory, or the length could not be set
  eLengthSetNoMemory = -2,  // the image could not grow
};

// Results of CFileIO::LineRead: at least 0 the bytes of the line and its line end.
enum enumLineRead : int32_t {
  eLineReadNothing = -1,   // nothing open, or a buffer with a size below 1
  eLineReadGiveBack = -2,  // the byte read ahead behind a lone "\r" could not be given back
  eLineReadError = -3,     // a read error (not the end of the file)
};

// Results of CFileIO::LinesSkip: at least 0 the lines passed.
enum enumLinesSkip : int32_t {
  eLinesSkipNothing = -1,  // nothing open
  eLinesSkipError = -2,    // a line could not be read
};

// Results of CFile::LinesSort.
enum enumLinesSort : int32_t {
  eSortDone = 1,
  eSortNotOpen = -2,
  eSortRewind = -3,
  eSortNoRecord = -4,     // no line record could be added
  eSortPosition = -5,     // a line's position could not be read
  eSortLineRead = -6,     // a line could not be read
  eSortNoMemory = -7,     // no memory for the sorted text
  eSortWriteFailed = -8,  // the sorted text could not be written; the file keeps its old content
};

// Line-end codes: index into the line-end table, 3 = no line end.
enum enumLineEnd : int32_t {
  eLineEndCrLf = 0,
  eLineEndLf = 1,
  eLineEndCr = 2,
  eLineEndNone = 3,
};

class CFileIO {
 public:
  CFileIO();
  // Writes a changed memory image back, closes the stream and frees the image.
  virtual ~CFileIO();
  CFileIO(const CFileIO&) = delete;
  CFileIO& operator=(const CFileIO&) = delete;

  // Writes a changed memory image back and closes the stream: 1 closed cleanly; 0 it was not open or
  // closing failed; a negative enumFileWriteBack when the write-back failed (the file keeps its old
  // content). Afterwards the file is closed in every case; the image is emptied (its allocation stays).
  [[nodiscard]] virtual int32_t FileClose();

  // Opens name with an open mode (enumFileMode plus flag 8): an enumFileOpen result. An open file is
  // closed first; when its changed image cannot be written back the open is refused with the
  // write-back's result (enumFileWriteBack) and the file stays open with its changes. In memory mode
  // the whole file is read into the image and the position is 0.
  [[nodiscard]] int32_t StreamOpen(const char* name, int32_t mode);
  // Opens an empty file held in memory only (read and write, eFileModeMemory): nothing is created, read
  // or written on disk, and closing it writes nothing back. eFileOpenedEmpty; eFileOpenImageNoMemory
  // without memory for the image (fresh, it gets the growth step as its capacity). An open file is
  // closed first, as by StreamOpen (a write-back that fails refuses the open).
  [[nodiscard]] int32_t MemoryOnlyOpen();
  // 1 while the file is held in memory only.
  int32_t MemoryOnlyIs() const { return m_memoryOnly ? 1 : 0; }
  // Writes a changed memory image back (see the file comment): an enumFileWriteBack result; 1 also
  // when there is nothing to write. On success the change count is 0 and the file stays open.
  [[nodiscard]] int32_t MemoryImageFlush();
  // Flushes the stream (nothing to do in memory mode): 1, kFileFailed no stream or the flush failed.
  [[nodiscard]] int32_t StreamFlush();
  // Flushes the stream and hands its bytes to the disk (nothing to do in memory mode, whose write-back
  // does it): 1, kFileFailed no stream or the flush or the hand-over failed.
  [[nodiscard]] int32_t StreamCommit();

  // 1 when the file is open and held as a memory image.
  int32_t MemoryImageIs() const;
  // 1 when the file is open as a memory image with the write bit and changes were made since it was
  // read or written back.
  int32_t ModifiedIs() const;
  // Image length in memory mode, else the file length; kFileFailed when nothing is open.
  int32_t FileLength();
  // The time of the file's last change on disk (fileos.h DescriptorStamp) into *stamp: 0 done; -1
  // nothing open on disk, or it cannot be read.
  int32_t FileStampGet(int64_t* stamp) {
    return m_pStream && m_descriptor != 0 ? FileOSGet().DescriptorStamp(m_descriptor, stamp) : -1;
  }
  // 1 at the end of the file: memory mode only when the position lies beyond the image length; stream
  // mode when nothing is open, at or behind the end, or the position cannot be read. Else 0.
  int32_t FileEndIs();

  // Sets the position from the start: the new position, kFileFailed when nothing is open or seeking
  // failed.
  [[nodiscard]] int32_t PositionSet(int32_t offset);
  // Moves the position to the end (pass 0): the file length, kFileFailed when nothing is open or seeking
  // failed.
  [[nodiscard]] int32_t PositionEndSet(int32_t offset = 0);
  // The position, kFileFailed when nothing is open or it cannot be read.
  int32_t PositionGet();

  // Reads n bytes into buffer (size bytes): the bytes read, fewer at the end of the file; an
  // enumDataRead code otherwise (eDataReadEnd when no byte is left). A read that stops short on a read
  // error is eDataReadShort, whatever came: no count of bytes can be taken for one of the codes.
  [[nodiscard]] int32_t DataRead(void* buffer, int32_t size, int32_t n);
  // Writes length bytes (length < 1: the text up to its NUL) at the position; flush 1 flushes the stream
  // afterwards. The bytes written, and one change counted; an enumDataWrite code otherwise.
  [[nodiscard]] int32_t DataWrite(int32_t length, const void* data, int32_t flush);
  // Sets the file length (zero bytes added when it grows): the new length; an enumLengthSet code
  // otherwise.
  [[nodiscard]] int32_t FileLengthSet(int32_t length);
  // Reads bytes up to and including a NUL, at most size; the text is always NUL-terminated inside the
  // buffer. The bytes read; kFileFailed nothing open or size < 1.
  [[nodiscard]] int32_t TextRead(char* buffer, int32_t size);

  // Reads one line ending in "\r\n", "\n" or "\r" (or at the end of the file). buffer (may be null)
  // receives the line without its line end, cut to size - 1 characters, NUL-terminated; *lineEnd (may be
  // null) an enumLineEnd. Returns the bytes the line and its line end occupy (0 at the end of the file);
  // an enumLineRead code otherwise (after eLineReadGiveBack the position is one byte too far).
  [[nodiscard]] int32_t LineRead(char* buffer, int32_t size, int32_t* lineEnd);
  // LineRead without a buffer, the position restored afterwards.
  int32_t LineLength();
  // Reads the next line into text, growing it when the line does not fit; the LineRead result.
  [[nodiscard]] int32_t LineReadStr(CStr& text);
  // Writes length characters of text (length < 0: up to the NUL; null text: none) and then the line end
  // (null: "\n"), flushing: the bytes written, 0 when a write failed.
  [[nodiscard]] int32_t LineWrite(int32_t length, const char* text, const char* lineEnd);
  // LineWrite of the whole text.
  [[nodiscard]] int32_t StrLineWrite(const CStr& text, const char* lineEnd);
  // Passes n lines: the number passed (fewer at the end of the file); an enumLinesSkip code otherwise.
  [[nodiscard]] int32_t LinesSkip(int32_t n);

  // Inserts n bytes at position (0 <= position <= length): data (may be null: the gap keeps whatever was
  // there in a stream, zero bytes in memory) is written into the gap. An enumFileBytes result. A stream
  // is edited in place: when a step fails (reported by 0) its tail may be moved only in part. In memory
  // the shorter side moves, or the bytes of one block of an image held in blocks (ImageBlocksAllow): a
  // pointer into the image, or the image buffer itself, taken before does not survive an insertion or a
  // removal.
  [[nodiscard]] int32_t BytesInsert(int32_t position, int32_t n, const void* data);
  // Removes n bytes at position (position + n must not exceed the length). An enumFileBytes result; a
  // stream is edited in place as by BytesInsert.
  [[nodiscard]] int32_t BytesRemove(int32_t position, int32_t n);
  // Moves count bytes from source to destination inside the file (overlap allowed); flush 1 flushes
  // afterwards. An enumFileBytes result (1 also for count < 1); 0 when any step of the move failed.
  [[nodiscard]] int32_t BlockMove(int32_t count, int32_t destination, int32_t source, int32_t flush);
  // One step of BlockMove: reads count bytes at readPosition into buffer and writes them at
  // writePosition. The bytes written (count when all went well); 0 when positioning or the read failed.
  [[nodiscard]] int32_t ChunkCopy(int32_t readPosition, int32_t writePosition, int32_t count,
                                  uint8_t* buffer);

  // The memory image (null before the first memory-mode open; its used length is the file length), for
  // any edit of its bytes: the whole image counts as changed from then on (the next save writes it
  // whole). The caller counts its changes with ChangeCountAdd. An image held in blocks is first made one
  // piece again (null when the memory for that cannot be had: the blocks stay), and a derived file that
  // keeps changes aside writes them first (ImageSettle).
  CBuffer* MemoryImageGet() {
    m_changed.TailMark(0);
    return MemoryImageEdit();
  }
  // As MemoryImageGet, for reading only: nothing counts as changed. Its bytes are never written (they
  // may be the read-only view of the file).
  const CBuffer* MemoryImageRead() { return m_viewWhole && !m_settle ? &m_viewImage : MemoryImageEdit(); }
  // As MemoryImageGet, for a caller that marks each byte it changes (ImageChangedMark, ImageChangedFrom)
  // and counts its changes: the record engine. An image that is the view of the file becomes a copy
  // of its own here (null when the memory for it cannot be had: the view stays).
  CBuffer* MemoryImageEdit() {
    return m_blocked || m_settle || m_viewWhole ? MemoryImageSettled() : m_pImage.get();
  }
  // 1 while the image is the read-only view of the file as the open mapped it (nothing edited yet): a
  // step that edits one record then writes through DataWrite, which copies only what it touches.
  int32_t ImageMappedIs() const { return m_viewWhole ? 1 : 0; }
  // Readies an image that is the view of the file for edits of its bytes: laid out in blocks lying in
  // the view where blocks are allowed (a write then copies only what it touches), else copied whole.
  // 1 ready (also for any other image); 0 without memory (the view stays).
  int32_t ImageEditPrepare() { return ViewEditReady() ? 1 : 0; }
  // 1 while any byte of the image lies in the view of the file (whole or in blocks).
  int32_t ImageViewIs() const { return m_pView ? 1 : 0; }
  // While the image is the view of the file (ImageMappedIs), reads n bytes from position on from the
  // file itself into out, without touching the view: a pass over every byte of a large file then maps
  // none of its pages, which the close would otherwise have to end one by one. The bytes read (n), or
  // 0: not the view, a range outside the file, or the read failed.
  [[nodiscard]] int32_t MappedBytesRead(int32_t position, uint8_t* out, int32_t n);
  // Memory-mode opens map files of at least bytes bytes (1, the start value: every file that is not
  // empty; 0 or below: none, every file is read). Tests set it.
  void ImageMapFromSet(int32_t bytes) { m_mapFrom = bytes; }
  // 1 when all of the image counts as changed since it was read or written back: MemoryImageGet handed
  // it out for edits (or it changed from its first byte on).
  int32_t ImageAllChangedIs() const { return m_changed.TailFrom() == 0 ? 1 : 0; }
  // n bytes at position of the image were changed in place by its own editor.
  void ImageChangedMark(int32_t position, int32_t n) { m_changed.Mark(position, n); }
  // Every byte from position on was changed or moved (the image's length may have changed too).
  void ImageChangedFrom(int32_t position) { m_changed.TailMark(position); }
  // The smallest file saved in place (kSaveInPlaceFrom unless set; tests set it lower).
  void SaveInPlaceFromSet(int32_t bytes) { m_inPlaceFrom = bytes; }
  // Lets an image of at least four blocks of blockSize bytes (at least 64) be held in blocks from its
  // first insertion or removal of bytes on (see CBufferBlocks): an edit then moves bytes within one block,
  // not the rest of the image. The blocks last until MemoryImageGet asks for the image in one piece (as
  // do FileLengthSet, BlockMove and LinesSort), or the file closes; the write-back writes the blocks one
  // after the other, the same bytes. 0 (the start value) never.
  void ImageBlocksAllow(int32_t blockSize) { m_blockSize = blockSize >= 64 ? blockSize : 0; }
  // 1 while the image is held in blocks: reads and writes then go through DataRead and DataWrite.
  int32_t ImageBlockedIs() const { return m_blocked ? 1 : 0; }
  int32_t ChangeCountGet() const { return m_changeCount; }
  void ChangeCountAdd(int32_t n) { m_changeCount += n; }
  void ChangeCountSet(int32_t n) { m_changeCount = n; }
  // Bytes added to the image's capacity beyond what a write needs; below 1 at open: length / 10.
  int32_t GrowthStepGet() const { return m_growthStep; }
  void GrowthStepSet(int32_t step) { m_growthStep = step; }
  int32_t ModeGet() const { return m_mode; }
  // Error number of the last stream open (0 after a successful open).
  int32_t OpenResultGet() const { return m_openResult; }
  // 1 when a stream is open or the file is held in memory only.
  int32_t OpenIs() const { return HeldWhole() ? 1 : 0; }

  // Follows the read of a memory-mode open of a large file (kImageReadWatchFrom bytes or more): told of
  // the image's first end bytes of length each time more have come (end reaches length at the last
  // call; no call for a smaller file, or once a read failed).
  class CImageReadWatch {
   public:
    virtual ~CImageReadWatch() = default;
    virtual void ImageRead(const uint8_t* image, int32_t end, int32_t length) = 0;
  };
  // The watch of the memory-mode opens from now on (null: none; the caller owns it). With a watch a
  // large image is read in steps of kImageReadStep bytes, so that the watch meets each step in the
  // cache (a smaller image stays in the cache after one read anyway).
  void ImageReadWatchSet(CImageReadWatch* watch) { m_pReadWatch = watch; }
  static constexpr int32_t kImageReadStep = 262144;
  static constexpr int32_t kImageReadWatchFrom = 8388608;

 protected:
  uint8_t m_mode = 0;
  int32_t m_openResult = 0;
  FILE* m_pStream = nullptr;
  int32_t m_descriptor = 0;
  std::unique_ptr<CBuffer> m_pImage;
  int32_t m_position = 0;
  int32_t m_growthStep = 0;
  int32_t m_changeCount = 0;
  bool m_memoryOnly = false;                 // open without a file on disk (MemoryOnlyOpen)
  std::unique_ptr<CBufferBlocks> m_pBlocks;  // the image while it is held in blocks
  bool m_blocked = false;                    // the image's bytes are those of m_pBlocks
  int32_t m_blockSize = 0;                   // ImageBlocksAllow
  bool m_settle = false;                     // ImageSettle has changes to write into the image
  CImageReadWatch* m_pReadWatch = nullptr;   // ImageReadWatchSet
  const uint8_t* m_pView = nullptr;          // the read-only view of the file (DescriptorMap)
  int32_t m_viewLength = 0;
  void* m_pViewHandle = nullptr;
  bool m_viewWhole = false;  // the image is the view itself (m_viewImage describes it, owns nothing)
  CBuffer m_viewImage;       // what MemoryImageRead gives while m_viewWhole: data is the view
  int32_t m_mapFrom = 1;     // ImageMapFromSet
  CChangedRanges m_changed;  // what changed in the image since it was read or written
  int32_t m_diskLength = 0;  // the file's length as it was read or written back
  int32_t m_inPlaceFrom = kSaveInPlaceFrom;  // SaveInPlaceFromSet
  // The journal of a save that failed is still beside the file: hot (the file may hold a part of the
  // new bytes: roll back before anything is written) or stale (the file holds the new content: the
  // journal must go before the next save).
  enum enumJournalLeft : int32_t {
    eJournalNone = 0,
    eJournalHot = 1,
    eJournalStale = 2,
  };
  enumJournalLeft m_journalLeft = eJournalNone;

  // Writes the changes a derived file keeps aside into the image and clears m_settle (base: nothing).
  virtual void ImageSettle() { m_settle = false; }
  // MemoryImageGet when the image is held in blocks or changes are kept aside.
  CBuffer* MemoryImageSettled();
  // Closes a held file before another open, its changed image written back first: 1 closed (or nothing
  // held); the write-back's failure (enumFileWriteBack) with the file left open and its changes kept.
  [[nodiscard]] int32_t HeldClose();

  // Writes data as the file's whole new content through a file beside it that then replaces the file;
  // the stream is closed on the way and opened again ("r+b") when reopen is 1. An enumFileWriteBack
  // result. Used by the write-back and by the stream form of CFile::LinesSort.
  [[nodiscard]] int32_t ContentReplace(const uint8_t* data, int32_t n, int32_t reopen);
  // ContentReplace with the new content written by write (CFileOS&, FILE*) -> bool, false: it failed.
  template <typename TWrite>
  int32_t ContentReplaceBy(TWrite write, int32_t reopen);
  // The image's length, also while it is held in blocks.
  int32_t ImageLength() const;
  // Holds the image in blocks when ImageBlocksAllow lets it and it is long enough.
  void ImageBlocksEnter();
  // Makes an image held in blocks, or the view, one piece of its own again: true when it is (or was) one
  // piece of its own.
  bool ImageFlatten();
  // Maps the file just opened (length bytes) as the image when the seam can: true when it did.
  bool ViewOpen(int32_t length);
  // Ends the view (the image must hold no byte in it any more, or be dropped).
  void ViewClose();
  // Before the first edit of an image that is the view: laid out in blocks lying in the view when they
  // are allowed, else copied whole. true done (or nothing to do); false without memory.
  bool ViewEditReady();
  // Before the ranges and the tail of an in-place save (length: the new one) are written into the file:
  // copies the blocks whose bytes there would change; when the length changes, every block and the view
  // ends. true done; false without memory (nothing written yet).
  bool ViewBeforeWrite(int32_t tail, int32_t length);
  // Before the file is closed to be replaced: keep 1 copies every byte still in the view first, 0 drops
  // the image (the file closes behind the write); the view ends. true done; false without memory.
  bool ViewBeforeReplace(int32_t keep);
  // Writes the image back: in place through the journal when little of it changed, else through
  // ContentReplace (the blocks one after the other while it is held in blocks). An enumFileWriteBack
  // result; the changes count as written once the new content is in place.
  [[nodiscard]] int32_t ImageWriteBack(int32_t reopen);
  // The image written whole through ContentReplace.
  [[nodiscard]] int32_t ImageWriteWhole(int32_t reopen);
  // The in-place save of the changed ranges below tail and the bytes from tail to length, through the
  // journal: an enumFileWriteBack result.
  [[nodiscard]] int32_t InPlaceSave(int32_t tail, int32_t length, int32_t reopen);
  // Writes the journal of the ranges (the old bytes read from the file) and the old bytes from tail to
  // the old end, hands it to the disk: true when it is complete there.
  [[nodiscard]] bool JournalWrite(const std::string& journal, int32_t tail);
  // Writes the image's ranges and its bytes from tail to length into the file, sets its length and hands
  // it to the disk: true when all of that went.
  [[nodiscard]] bool RangesWrite(int32_t tail, int32_t length);
  // Deals with a journal a failed save left (m_journalLeft): 1 none is left; eWriteBackJournalStays.
  [[nodiscard]] int32_t JournalLeftClear();
  // Copies n bytes of the image from position into out (blocks or one piece).
  void ImageBytesCopy(int32_t position, uint8_t* out, int32_t n) const;
  // 1 when an image exists and the mode has flag 8 (open or not).
  int32_t ImageIs() const { return m_pImage != nullptr && (m_mode & eFileModeMemory) != 0; }
  // A stream is open or the file is held in memory only.
  bool Held() const { return m_pStream != nullptr || m_memoryOnly; }
  // As Held, with the stream's descriptor.
  bool HeldWhole() const { return m_memoryOnly || (m_pStream != nullptr && m_descriptor != 0); }

 private:
  std::string m_path;  // full name of the open file (for the write-back); empty while closed
  // What the stream did since the last positioning: a stream needs one between a read and a write.
  enum enumAccess : int32_t {
    eAccessNone = 0,
    eAccessRead = 1,
    eAccessWrite = 2,
  };
  enumAccess m_lastAccess = eAccessNone;

  // Positions the stream in place when it changes between reading and writing: 1, 0 when that failed.
  [[nodiscard]] int32_t StreamAccess(enumAccess access);
  [[nodiscard]] int32_t StreamReopen();
  void StreamDrop();
};

class CFile : public CFileIO {
 public:
  class CSortBuffer;

  CFile();
  ~CFile() override;

  // Stores a non-blank name (CFile::FileNameSet) and opens it; a blank or null name opens the stored
  // name. The CFileIO::StreamOpen result (a held file whose changes cannot be written back keeps its
  // name and stays open).
  [[nodiscard]] int32_t FileOpen(const char* name, int32_t mode);
  // Clears the stored name, then stores length characters of text (-1: up to the NUL; else up to the
  // first NUL within the length): the characters stored; -1 length 0 or an empty (or null) text; 0 a
  // blank text or one of 1024 characters or more.
  [[nodiscard]] int32_t FileNameSet(const char* text, int32_t length);
  // The stored name, never null.
  const char* FileNameGet() const { return m_fileName; }

  // Sorts the lines of the open file (byte by byte over their first 127 characters). The sorted text is
  // built whole before anything is written, and written as the file's new content (in memory: the image;
  // as a stream: through CFileIO::ContentReplace), so a failure leaves the file as it was. A last line
  // without line end that does not sort last takes the line end of the line that sorts last. An
  // enumLinesSort result; a file already in order is not rewritten. A stream must be open with the
  // write bit; after a stream was rewritten it is open again ("r+b") at position 0.
  [[nodiscard]] int32_t LinesSort(CSortBuffer& lines);
  // qsort-style comparison of two CSortBuffer::structLine records by their lines: -1, 0, 1; any failure
  // to position or read compares as equal.
  static int LineCompare(const void* a, const void* b);

 private:
  char m_fileName[1024];

  // The steps of LinesSort, each an enumLinesSort result. One record per line of the file from the
  // current position on; total gets the bytes they cover.
  int32_t LineRecordsCollect(CSortBuffer& lines, int32_t* total);
  // Puts the records into the order of their lines' first 127 characters (a stable sort).
  int32_t LineRecordsOrder(CSortBuffer& lines);
  // Copies the lines in record order into text (size bytes), a line without line end before the last
  // taking lastEnd; the records then describe the new text. length gets its bytes.
  int32_t SortedTextBuild(CSortBuffer& lines, uint8_t* text, int32_t size, const char* lastEnd,
                          int32_t* length);
  // The text becomes the file's whole content: the image, or the stream through ContentReplace.
  int32_t SortedContentWrite(const uint8_t* text, int32_t n);
};

// The line records of CFile::LinesSort: units of one structLine each, grown by 50 records at a time.
class CFile::CSortBuffer : public CBufferUnit {
 public:
  struct structLine {
    int32_t offset;  // of the line's first byte in the file
    int32_t length;  // bytes of the line and its line end
    CFileIO* file;
    int32_t lineEnd;  // enumLineEnd
  };

  CSortBuffer();
  ~CSortBuffer() override = default;

  // Record n, null when n is negative or not below the unit count.
  structLine* LineGet(int32_t n) const { return reinterpret_cast<structLine*>(UnitGet(n)); }
  // Adds a zeroed record at the end: its address, null when no memory could be had.
  structLine* LineAdd();
  // 1 for fewer than 2 records or when no record's offset is greater than the next one's, else 0.
  int32_t OffsetsAscending() const;
};

class CFileType : public CFile {
 public:
  CFileType() = default;
  ~CFileType() override = default;
};

// Remembers where a file stands and sets it back there when restored or when the scope ends.
class CFilePositionKeep {
 public:
  explicit CFilePositionKeep(CFileIO* file);
  ~CFilePositionKeep() { Restore(); }
  CFilePositionKeep(const CFilePositionKeep&) = delete;
  CFilePositionKeep& operator=(const CFilePositionKeep&) = delete;
  // Sets the saved position back (when one was saved) and forgets file and position.
  void Restore();

 private:
  int32_t m_position = -1;
  CFileIO* m_pFile = nullptr;
};

// The text of line end n (enumLineEnd 0..2), null for any other n.
const char* LineEndText(int32_t n);
// Matches the bytes collected since the last ordinary character against the line ends: the number of
// line ends that begin with them; *index (may be null) the line end they complete exactly, else 3.
int32_t LineEndMatch(const char* collected, int32_t count, int32_t* index);

// A name is blank when it is null, empty or only blanks ' '.
// Length of the file opened read-only denying writers; -1 when it cannot be opened.
int32_t FileLengthGet(const char* name);
// 1 when the name is not blank and the file opens read-only (sharing with writers, so a file another
// part of the program holds open for writing exists too); else 0.
int32_t FileExists(const char* name);
// 1 when the file opens read-only and holds at least one byte, else 0.
int32_t FileHasData(const char* name);

// Results of FileDataCheck.
enum enumFileData : int32_t {
  eFileDataHeld = 1,         // the file opens read-only and holds at least one byte
  eFileDataNone = 0,         // a blank name, no such file, or an empty file
  eFileDataUnreadable = -1,  // the file is there but does not open (or its length cannot be read)
};
// Whether the file holds data, telling a missing file from one that cannot be read (shared with writers,
// as FileExists): an enumFileData result.
int32_t FileDataCheck(const char* name);
// Copies source over target when the source has data: 1 done, kFileFailed failed, 0 the source is missing or
// empty (the target is left alone). The copy is written beside the target (its name with "~" appended)
// and replaces it only once complete, so a failed copy leaves the target as it was (but kFileFailed also
// when the complete copy is in place and only the flush of its directory failed).
[[nodiscard]] int32_t FileCopy(const char* source, const char* target);
// Puts a complete, flushed source file in target's place and hands the rename to the disk (the directory
// flush of fileos.h), so that after a power cut the target holds the old or the new content: 1 done;
// 0 a name is blank or the rename failed (both files as they were); -1 renamed, but the directory could
// not be flushed.
[[nodiscard]] int32_t FileReplaceDurable(const char* source, const char* target);
// 0 blank name, 1 deleted, -1 failed.
[[nodiscard]] int32_t FileDelete(const char* name);
// 0 blank name, 2 no such file, 1 deleted, -1 the file is still there afterwards.
[[nodiscard]] int32_t FileDeleteExisting(const char* name);
// Writes the full (absolute) path of name into path, enlarging it when needed: the length; 0 failed;
// -1 no memory; -2 the second attempt failed.
[[nodiscard]] int32_t PathFullGet(const char* name, CStr& path);
// Replaces the path in the buffer (size bytes; size < 0: the path's length + 1) by the parts the flags
// select: 1 full path, 2 drive and directory without the closing backslash, 4 with it, 8 file name,
// 0x10 extension without its dot, 0x20 with it. Returns the buffer; null for a blank path, size 0 or a
// failed step.
char* PathPartsExtract(char* path, int32_t flags, int32_t size);
// Creates the directory with every missing parent: 1 done (also when it exists), 0 failed, -1 a blank
// name or one without a full path.
[[nodiscard]] int32_t DirectoryCreateAll(const char* name);
// 0 blank name; 1 the directory exists; 2 created; -1 it could not be created.
[[nodiscard]] int32_t DirectoryEnsure(const char* name);
