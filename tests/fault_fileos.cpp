/*
 * Stands in for the file back end in tests and makes a chosen call fail. The calls that can fail
 * go through FailNow, which counts and traces them and tells whether to fail; otherwise they are
 * passed on to the native back end. Failing allocations work by global countdowns instead, one of
 * them read by the operator new replaced here. A test arms a kind, runs its code and reads Count,
 * FiredIs or SaveSteps before arming again, since Arm resets them all.
 */
#include "tests/fault_fileos.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>

#include "foundation/base/buffer.h"

namespace {

// Allocations are counted down from here while no allocation is to fail.
constexpr int32_t kAllocCountBase = 1 << 30;

// The global operator new's failure: -1 never (and not counted); n >= 0 lets n more calls succeed
// and makes the one after them fail (once).
int32_t g_NewFailAfter = -1;
// Above 0 while a call is inside the platform back end: the seam stands for the system, whose own
// failures are the other kinds; its allocations neither fail nor count.
int32_t g_NewSuspended = 0;

// With the kind new-throwing only the throwing operator new counts and fails (a standard container's
// growth); a new (std::nothrow) passes.
bool g_NewThrowingOnly = false;

// With the countdown at 2 two calls succeed and the third fails. It then goes to -1, so the
// failure comes once and the code that handles it can allocate again.
bool NewFailNow() {
  if (g_NewFailAfter < 0 || g_NewSuspended > 0) return false;
  if (g_NewFailAfter == 0) {
    g_NewFailAfter = -1;
    return true;
  }
  --g_NewFailAfter;
  return false;
}

void* NewAlloc(std::size_t n, bool throwing) {
  // The kind of new is tested first, so that a call exempt from failing does not use up the
  // countdown either.
  if ((throwing || !g_NewThrowingOnly) && NewFailNow()) return nullptr;
  // malloc(0) may return null, which the callers would take for a failed allocation.
  return std::malloc(n > 0 ? n : 1);
}

// Suspends the new-failure for the lifetime of the object.
struct structInBackEnd {
  // A counter and not a flag, so that nested calls stay suspended until the outermost one ends.
  structInBackEnd() { ++g_NewSuspended; }
  ~structInBackEnd() { --g_NewSuspended; }
  structInBackEnd(const structInBackEnd&) = delete;
  structInBackEnd& operator=(const structInBackEnd&) = delete;
};

}  // namespace

// The replaced global operator new and delete (see the header).
void* operator new(std::size_t n) {
  void* p = NewAlloc(n, true);
  if (!p) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t n) {
  void* p = NewAlloc(n, true);
  if (!p) throw std::bad_alloc();
  return p;
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return NewAlloc(n, false);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return NewAlloc(n, false);
}
// NewAlloc takes its memory from malloc, so each form of delete has to give it back with free.
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

// Calls are passed on to the native back end even if another one was installed before; that one is
// only remembered, to be put back.
CFileOSFault::CFileOSFault() : m_base(FileOSNative()), m_pPrevious(FileOSSet(this)) {
  Disarm();
}

// Both countdowns are switched off, so no armed failure outlives the object. Nested objects must
// end in the reverse order of their creation, as each puts back the one it found.
CFileOSFault::~CFileOSFault() {
  g_MemoryFailAfter = -1;
  g_NewFailAfter = -1;
  FileOSSet(m_pPrevious == &FileOSNative() ? nullptr : m_pPrevious);
}

// k counts from 1, and 0 only counts calls. For an allocation kind k = 3 sets the countdown to 2:
// two succeed and the third fails. With k = 0 it starts at kAllocCountBase, too high to run out in
// a test.
void CFileOSFault::Arm(enumFault kind, int32_t k) {
  for (int32_t& c : m_counts) c = 0;
  m_trace.clear();
  m_lastStep.clear();
  m_armedKind = kind;
  m_armedAt = k;
  m_fired = 0;
  m_crashArmed = false;
  m_crashed = false;
  g_MemoryFailAfter = kind == eFaultAlloc && k > 0 ? k - 1 : kAllocCountBase;
  const bool news = kind == eFaultNew || kind == eFaultNewThrowing;
  g_NewThrowingOnly = kind == eFaultNewThrowing;
  // For the other kinds the countdown is off, so operator new is counted only when armed for it,
  // while g_MemoryFailAfter counts down under any kind.
  g_NewFailAfter = !news ? -1 : k > 0 ? k - 1 : kAllocCountBase;
}

void CFileOSFault::ArmCrash(enumFault kind, int32_t k) {
  Arm(kind, k);
  m_crashArmed = k > 0;
}

void CFileOSFault::Disarm() {
  // A kind with k = 0 never fires. This also clears the counts, the trace and the crashed state.
  Arm(eFaultWrite, 0);
}

int32_t CFileOSFault::Count(enumFault kind) const {
  if (kind == eFaultNew || kind == eFaultNewThrowing) {
    // Counted only while armed for it with k = 0.
    if (m_armedKind != kind || m_armedAt > 0) return -1;
    // The distance from the start value is the number of calls: after 5 allocations the countdown
    // stands at kAllocCountBase - 5.
    return kAllocCountBase - g_NewFailAfter;
  }
  if (kind != eFaultAlloc) return m_counts[kind];
  if (m_armedKind == eFaultAlloc && m_armedAt > 0) return -1;  // not counted while one is to fail
  return kAllocCountBase - g_MemoryFailAfter;
}

// An armed countdown starts at 0 or above, so -1 means that it ran out and the failure happened.
// File calls set m_fired instead.
int32_t CFileOSFault::FiredIs() const {
  if (m_armedKind == eFaultAlloc && m_armedAt > 0) return g_MemoryFailAfter == -1 ? 1 : 0;
  if ((m_armedKind == eFaultNew || m_armedKind == eFaultNewThrowing) && m_armedAt > 0) {
    return g_NewFailAfter == -1 ? 1 : 0;
  }
  return m_fired;
}

// The names stand in the order of enumFault and must not contain a space, because SaveSteps splits
// the trace at spaces.
const char* CFileOSFault::KindName(enumFault kind) {
  static const char* const names[eFaultKindsAll] = {
      "write",           "seek", "truncate", "flush",        "open", "replace", "allocation", "read",
      "directory-flush", "new",  "remove",   "new-throwing", "map"};
  return kind >= 0 && kind < eFaultKindsAll ? names[kind] : "?";
}

// Keeps the steps that matter to a save and merges neighbours that become equal: "open write seek
// write flush commit replace" gives "write flush commit replace".
std::string CFileOSFault::SaveSteps() const {
  std::string steps, word;
  size_t i = 0;
  while (i <= m_trace.size()) {
    // The last word has no space after it; find then gives npos, which min turns into the length,
    // and the next i ends the loop.
    const size_t j = std::min(m_trace.find(' ', i), m_trace.size());
    word = m_trace.substr(i, j - i);
    const bool save = word == KindName(eFaultWrite) || word == KindName(eFaultFlush) || word == "commit" ||
                      word == KindName(eFaultReplace) || word == KindName(eFaultDirectoryFlush);
    const size_t last = steps.rfind(' ');
    const std::string previous = last == std::string::npos ? steps : steps.substr(last + 1);
    if (save && word != previous) steps += (steps.empty() ? "" : " ") + word;
    i = j + 1;
  }
  return steps;
}

// Returns 0 to go on, 1 for the armed failure and 2 for every call after a crash. A step name
// changes only the trace, not the kind that is counted; repeats of the same step are traced once.
int32_t CFileOSFault::FailNow(enumFault kind, const char* step) {
  ++m_counts[kind];
  const std::string name = step ? step : KindName(kind);
  if (name != m_lastStep) {
    if (!m_trace.empty()) m_trace += ' ';
    m_trace += name;
    m_lastStep = name;
  }
  if (m_crashed) return 2;
  // Compared for equality, so just the k-th call fails and later ones pass, unless a crash was
  // armed.
  if (m_armedAt > 0 && kind == m_armedKind && m_counts[kind] == m_armedAt) {
    m_fired = 1;
    m_crashed = m_crashArmed;
    return 1;
  }
  return 0;
}

FILE* CFileOSFault::StreamOpen(const char* name, const char* mode, int32_t denyWrite, int32_t* error) {
  // Must come before FailNow, whose strings would otherwise use up or trip the operator new
  // countdown. The same holds in the methods below.
  const structInBackEnd inBackEnd;
  if (FailNow(eFaultOpen)) {
    if (error) *error = EACCES;
    return nullptr;
  }
  return m_base.StreamOpen(name, mode, denyWrite, error);
}
int32_t CFileOSFault::StreamClose(FILE* stream) {
  const structInBackEnd inBackEnd;
  // A later open may get the same address, which would then still be taken for the stream with the
  // read error.
  if (stream == m_pReadError) m_pReadError = nullptr;
  return m_base.StreamClose(stream);
}
size_t CFileOSFault::StreamRead(void* buffer, size_t n, FILE* stream) {
  const structInBackEnd inBackEnd;
  if (const int32_t fail = FailNow(eFaultRead)) {
    // A read error: fewer bytes than asked, and the stream is not at its end, even where the half
    // that came reached it.
    m_pReadError = stream;
    return fail == 2 ? 0 : m_base.StreamRead(buffer, n / 2, stream);
  }
  if (stream == m_pReadError) m_pReadError = nullptr;
  return m_base.StreamRead(buffer, n, stream);
}
size_t CFileOSFault::StreamWrite(const void* data, size_t n, FILE* stream) {
  const structInBackEnd inBackEnd;
  // The failing write still stores its first half, 5 of 10 bytes, as a torn write does; after a
  // crash nothing more gets through.
  if (const int32_t fail = FailNow(eFaultWrite))
    return fail == 2 ? 0 : m_base.StreamWrite(data, n / 2, stream);
  return m_base.StreamWrite(data, n, stream);
}
int32_t CFileOSFault::StreamSeek(FILE* stream, int32_t offset, int32_t origin) {
  const structInBackEnd inBackEnd;
  if (FailNow(eFaultSeek)) return -1;
  return m_base.StreamSeek(stream, offset, origin);
}
int32_t CFileOSFault::StreamTell(FILE* stream) {
  const structInBackEnd inBackEnd;
  return m_base.StreamTell(stream);
}
int32_t CFileOSFault::StreamFlush(FILE* stream) {
  const structInBackEnd inBackEnd;
  if (FailNow(eFaultFlush)) return -1;
  return m_base.StreamFlush(stream);
}
int32_t CFileOSFault::StreamEndIs(FILE* stream) {
  const structInBackEnd inBackEnd;
  // Callers tell an error from the end of the file by this answer, so it stays 0 until a read
  // succeeds or the stream is closed.
  if (stream == m_pReadError) return 0;
  return m_base.StreamEndIs(stream);
}
int32_t CFileOSFault::StreamCommit(FILE* stream) {
  const structInBackEnd inBackEnd;
  // Counted together with StreamFlush: after one flush, k = 2 hits this commit.
  if (FailNow(eFaultFlush, "commit")) return -1;
  return m_base.StreamCommit(stream);
}
int32_t CFileOSFault::StreamDescriptor(FILE* stream) {
  const structInBackEnd inBackEnd;
  return m_base.StreamDescriptor(stream);
}
int32_t CFileOSFault::DescriptorLength(int32_t descriptor) {
  const structInBackEnd inBackEnd;
  return m_base.DescriptorLength(descriptor);
}
int32_t CFileOSFault::DescriptorSizeSet(int32_t descriptor, int32_t length) {
  const structInBackEnd inBackEnd;
  // Failure is an error code here, not -1 as for the stream calls.
  if (FailNow(eFaultTruncate)) return ENOSPC;
  return m_base.DescriptorSizeSet(descriptor, length);
}
const uint8_t* CFileOSFault::DescriptorMap(int32_t descriptor, int32_t length, void** handle) {
  const structInBackEnd inBackEnd;
  // A refused mapping never reaches FailNow, so it is neither counted nor traced.
  if (m_mapRefused || FailNow(eFaultMap)) return nullptr;
  return m_base.DescriptorMap(descriptor, length, handle);
}
void CFileOSFault::DescriptorUnmap(const uint8_t* view, int32_t length, void* handle) {
  const structInBackEnd inBackEnd;
  m_base.DescriptorUnmap(view, length, handle);
}
int32_t CFileOSFault::DescriptorStamp(int32_t descriptor, int64_t* stamp) {
  const structInBackEnd inBackEnd;
  return m_base.DescriptorStamp(descriptor, stamp);
}
int32_t CFileOSFault::FileRemove(const char* name) {
  const structInBackEnd inBackEnd;
  // Here and in FileReplace 0 means failure, while DirectoryCommit reports it as -1.
  if (FailNow(eFaultRemove)) return 0;
  return m_base.FileRemove(name);
}
int32_t CFileOSFault::FileReplace(const char* source, const char* target) {
  const structInBackEnd inBackEnd;
  if (FailNow(eFaultReplace)) return 0;
  return m_base.FileReplace(source, target);
}
int32_t CFileOSFault::DirectoryCommit(const char* name) {
  const structInBackEnd inBackEnd;
  if (FailNow(eFaultDirectoryFlush)) return -1;
  return m_base.DirectoryCommit(name);
}
// Creating a directory and the two lookups below are passed on uncounted, even after a crash.
int32_t CFileOSFault::DirectoryCreate(const char* name) {
  const structInBackEnd inBackEnd;
  return m_base.DirectoryCreate(name);
}
int32_t CFileOSFault::DirectoryExists(const char* name) {
  const structInBackEnd inBackEnd;
  return m_base.DirectoryExists(name);
}
int32_t CFileOSFault::PathFull(const char* name, char* buffer, int32_t size) {
  const structInBackEnd inBackEnd;
  return m_base.PathFull(name, buffer, size);
}
