// A file seam for tests: passes every call to the platform back end and makes a chosen call fail.
//
// A rule is armed for one kind of call and a number k: the k-th call of that kind from then on fails
// (once); with k = 0 the calls are only counted, so that a test can first count the calls an operation
// makes and then fail each of them in turn. A failed write writes half of its bytes and reports that
// count, a failed read reads half of its bytes as a read error would (the end of the file is not
// reached), a failed seek does not move, a failed size change changes nothing and reports a full disk, a
// failed flush (or hand-over to the disk) leaves the bytes where they were and reports it, a failed
// stream open reports access denied, a failed replace leaves both files as they were, a failed removal
// leaves the file, a failed allocation (MemoryAlloc of buffer.h, which serves the memory images) returns
// null, a failed view of a file (DescriptorMap) is refused, so that the file is read instead. The kind
// "new" fails the global operator new instead (a standard container's growth throws
// std::bad_alloc, a new (std::nothrow) returns null): the test binary that links this seam gets its
// replacement of the global operator new and delete, which passes every call to malloc and free while no
// fault object is armed for it. The kind "new-throwing" fails only the throwing operator new (the
// growth of a standard container), so that a test reaches the code's catches past its checked nothrow
// allocations.
// A crash (ArmCrash) is a failure after which every call on files fails and does nothing, as if the
// process had stopped there: what the disk holds then is what a later open finds.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/base/fileos.h"

class CFileOSFault : public CFileOS {
 public:
  enum enumFault {
    eFaultWrite,
    eFaultSeek,
    eFaultTruncate,
    eFaultFlush,
    eFaultOpen,
    eFaultReplace,
    eFaultAlloc,
    eFaultRead,
    eFaultKinds,  // the kinds above: a failure of any of them leaves every file as it was
    // a directory flush (DirectoryCommit) fails: it follows a replace, so the new content is in place
    eFaultDirectoryFlush = eFaultKinds,
    // the global operator new fails (counted only while armed for it: a standard container of the code
    // under test or of the test itself)
    eFaultNew,
    // a removal (FileRemove) fails: the file stays
    eFaultRemove,
    // only the throwing operator new fails (a standard container's growth), a new (std::nothrow) passes
    eFaultNewThrowing,
    // a view of a file (DescriptorMap) is refused: the file layer reads the file instead
    eFaultMap,
    eFaultKindsAll
  };

  // Becomes the file layer's seam until destroyed (then the one before it is back).
  CFileOSFault();
  ~CFileOSFault() override;
  CFileOSFault(const CFileOSFault&) = delete;
  CFileOSFault& operator=(const CFileOSFault&) = delete;

  // Clears every count and arms kind at k (0: count only); other kinds are only counted.
  void Arm(enumFault kind, int32_t k);
  // As Arm (k > 0), and from the k-th call of kind on every call on files fails and does nothing: the
  // process's crash at that call (its write writes half of its bytes, as a write cut off would).
  void ArmCrash(enumFault kind, int32_t k);
  // Counts only, from now on, and stops failing allocations.
  void Disarm();
  // refuse true: every view of a file is refused from now on, uncounted (the opens read their files, as
  // a test of the reading path wants); false (the start value): views pass to the back end below.
  void MapRefuse(bool refuse) { m_mapRefused = refuse; }
  // Calls of a kind since the last Arm or Disarm.
  int32_t Count(enumFault kind) const;
  // 1 when the armed failure happened.
  int32_t FiredIs() const;
  // Readable name of a kind.
  static const char* KindName(enumFault kind);
  // The kinds of the calls since the last Arm or Disarm in their order, by name, one space between,
  // calls of one kind in a row named once, a hand-over to the disk (of kind flush) named "commit":
  // "open write flush commit replace directory-flush open".
  const std::string& Trace() const { return m_trace; }
  // The trace with only the steps of a save left: "write flush commit replace directory-flush".
  std::string SaveSteps() const;

  FILE* StreamOpen(const char* name, const char* mode, int32_t denyWrite, int32_t* error) override;
  int32_t StreamClose(FILE* stream) override;
  size_t StreamRead(void* buffer, size_t n, FILE* stream) override;
  size_t StreamWrite(const void* data, size_t n, FILE* stream) override;
  int32_t StreamSeek(FILE* stream, int32_t offset, int32_t origin) override;
  int32_t StreamTell(FILE* stream) override;
  int32_t StreamFlush(FILE* stream) override;
  int32_t StreamEndIs(FILE* stream) override;
  int32_t StreamCommit(FILE* stream) override;
  int32_t StreamDescriptor(FILE* stream) override;
  int32_t DescriptorLength(int32_t descriptor) override;
  int32_t DescriptorSizeSet(int32_t descriptor, int32_t length) override;
  const uint8_t* DescriptorMap(int32_t descriptor, int32_t length, void** handle) override;
  void DescriptorUnmap(const uint8_t* view, int32_t length, void* handle) override;
  int32_t DescriptorStamp(int32_t descriptor, int64_t* stamp) override;
  int32_t FileRemove(const char* name) override;
  int32_t FileReplace(const char* source, const char* target) override;
  int32_t DirectoryCommit(const char* name) override;
  int32_t DirectoryCreate(const char* name) override;
  int32_t DirectoryExists(const char* name) override;
  int32_t PathFull(const char* name, char* buffer, int32_t size) override;

 private:
  CFileOS& m_base;
  CFileOS* m_pPrevious;
  enumFault m_armedKind = eFaultWrite;
  int32_t m_armedAt = 0;
  int32_t m_fired = 0;
  bool m_crashArmed = false;  // ArmCrash
  bool m_crashed = false;     // the crash happened: every call on files fails
  bool m_mapRefused = false;  // MapRefuse
  int32_t m_counts[eFaultKindsAll] = {};
  std::string m_trace;
  std::string m_lastStep;
  FILE* m_pReadError = nullptr;  // the stream whose last read failed (not at its end until read again)

  // Counts a call of kind (traced as step, null: the kind's name): 1 when it is the one to fail, 2 after
  // a crash (the call does nothing), else 0.
  int32_t FailNow(enumFault kind, const char* step = nullptr);
};
