/*
 * Keeps each file as a byte vector in a map by path and serves it as a C stream through
 * fopencookie. Opening creates a stream state, which the C library passes back to the read, write,
 * seek and close callbacks; two further maps lead from FILE pointer to descriptor and from
 * descriptor to state until the close. Streams share the vector with the map, so a write or resize
 * shows in every stream on the same vector. The constructor installs the object as the seam and
 * the destructor restores the one before, so nested objects must be destroyed in reverse order.
 */
#include "tests/memory_fileos.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace {

// The key of a name, which is also its full path: the file layer writes names with backslashes, and
// a relative name stands in the root (the one directory there is).
std::string NameMap(const char* name) {
  // A null name becomes the empty key, which StreamOpen, FileReplace and PathFull refuse.
  // "db\a.db" becomes "/db/a.db".
  std::string key(name ? name : "");
  std::replace(key.begin(), key.end(), '\\', '/');
  if (!key.empty() && key[0] != '/') key.insert(key.begin(), '/');
  return key;
}

using structStream = CFileOSMemory::structStream;

ssize_t CookieRead(void* cookie, char* buffer, size_t size) {
  structStream* s = static_cast<structStream*>(cookie);
  if (!s->readable) {
    errno = EBADF;
    return -1;
  }
  const CFileOSMemory::Bytes& b = *s->bytes;
  // The position can lie past the end after a seek or a shrink; that reads as end of file and also
  // keeps the subtraction below from wrapping.
  if (s->position >= b.size()) return 0;
  const size_t n = std::min(size, b.size() - s->position);
  memcpy(buffer, b.data() + s->position, n);
  s->position += n;
  return static_cast<ssize_t>(n);
}

ssize_t CookieWrite(void* cookie, const char* data, size_t size) {
  structStream* s = static_cast<structStream*>(cookie);
  if (!s->writable) {
    errno = EBADF;
    return -1;
  }
  CFileOSMemory::Bytes& b = *s->bytes;
  // Writing past the end fills the gap with zeros: 2 bytes at position 5 of a 3-byte file make it
  // 7 long, with bytes 3 and 4 zero.
  if (s->position + size > b.size()) b.resize(s->position + size);
  memcpy(b.data() + s->position, data, size);
  s->position += size;
  return static_cast<ssize_t>(size);
}

int CookieSeek(void* cookie, off64_t* offset, int whence) {
  structStream* s = static_cast<structStream*>(cookie);
  off64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<off64_t>(s->position);
  if (whence == SEEK_END) base = static_cast<off64_t>(s->bytes->size());
  const off64_t to = base + *offset;
  if (to < 0) {
    errno = EINVAL;
    return -1;
  }
  // A position past the end is allowed, and the file grows only on a write. The new position must
  // also go back through offset, where the C library reads it.
  s->position = static_cast<size_t>(to);
  *offset = to;
  return 0;
}

}  // namespace

int MemoryStreamClose(void* cookie) {
  structStream* s = static_cast<structStream*>(cookie);
  // The owner is null once the seam has been destroyed; its maps are gone then and must not be
  // touched. Deleting the state drops its share of the bytes.
  if (s->owner) {
    s->owner->m_open.erase(s->descriptor);
    s->owner->m_descriptors.erase(s->stream);
  }
  delete s;
  return 0;
}

CFileOSMemory::CFileOSMemory() : m_pPrevious(FileOSSet(this)) {}

CFileOSMemory::~CFileOSMemory() {
  // Streams still open outlive the seam: they no longer report to it.
  for (auto& open : m_open) open.second->owner = nullptr;
  FileOSSet(m_pPrevious == &FileOSNative() ? nullptr : m_pPrevious);
}

void CFileOSMemory::FileSet(const std::string& name, const uint8_t* data, size_t size) {
  // A new vector takes the name, so streams already open on it go on with the earlier bytes.
  m_files[NameMap(name.c_str())] = std::make_shared<Bytes>(data, data + size);
}

bool CFileOSMemory::FileGet(const std::string& name, Bytes* out) const {
  auto it = m_files.find(NameMap(name.c_str()));
  if (it == m_files.end()) return false;
  if (out) *out = *it->second;
  return true;
}

void CFileOSMemory::Clear() {
  m_files.clear();
}

FILE* CFileOSMemory::StreamOpen(const char* name, const char* mode, int32_t, int32_t* error) {
  const std::string key = NameMap(name);
  const std::string m = mode ? mode : "";
  auto fail = [&](int32_t code) -> FILE* {
    if (error) *error = code;
    return nullptr;
  };
  if (key.empty() || m.empty()) return fail(EINVAL);
  const bool plus = m.find('+') != std::string::npos;
  auto it = m_files.find(key);
  std::shared_ptr<Bytes> bytes;
  if (m[0] == 'r') {
    if (it == m_files.end()) return fail(ENOENT);
    bytes = it->second;
  } else if (m[0] == 'w') {
    // Opening for writing also puts in a new vector instead of emptying the old one, so a reader
    // still open keeps its contents.
    bytes = std::make_shared<Bytes>();
    m_files[key] = bytes;
  } else if (m[0] == 'a') {
    if (it == m_files.end()) {
      bytes = std::make_shared<Bytes>();
      m_files[key] = bytes;
    } else {
      bytes = it->second;
    }
  } else {
    return fail(EINVAL);
  }
  structStream* s = new structStream;
  s->owner = this;
  s->bytes = bytes;
  s->readable = m[0] == 'r' || plus;
  s->writable = m[0] != 'r' || plus;
  s->position = m[0] == 'a' ? bytes->size() : 0;
  // Numbers count up and are not handed out again after a close, so an old descriptor is simply
  // not found.
  s->descriptor = m_nextDescriptor++;
  cookie_io_functions_t functions = {CookieRead, CookieWrite, CookieSeek, MemoryStreamClose};
  FILE* f = fopencookie(s, mode, functions);
  if (!f) {
    // Without a stream the close callback will not run, so the state is freed here; it enters the
    // maps only once the stream exists.
    delete s;
    return fail(ENOMEM);
  }
  s->stream = f;
  m_open[s->descriptor] = s;
  m_descriptors[f] = s->descriptor;
  return f;
}

int32_t CFileOSMemory::StreamCommit(FILE*) {
  return 0;
}

int32_t CFileOSMemory::StreamDescriptor(FILE* stream) {
  auto it = m_descriptors.find(stream);
  return it == m_descriptors.end() ? -1 : it->second;
}

int32_t CFileOSMemory::DescriptorLength(int32_t descriptor) {
  auto it = m_open.find(descriptor);
  // Counts the bytes that have reached the vector, not those still in the stream's buffer. A size
  // beyond int32_t gives -1.
  if (it == m_open.end() || it->second->bytes->size() > INT32_MAX) return -1;
  return static_cast<int32_t>(it->second->bytes->size());
}

int32_t CFileOSMemory::DescriptorSizeSet(int32_t descriptor, int32_t length) {
  auto it = m_open.find(descriptor);
  if (it == m_open.end()) return EBADF;
  if (length < 0) return EINVAL;
  it->second->bytes->resize(static_cast<size_t>(length));
  return 0;
}

const uint8_t* CFileOSMemory::DescriptorMap(int32_t descriptor, int32_t length, void** handle) {
  auto it = m_open.find(descriptor);
  if (it == m_open.end() || length < 1 || it->second->bytes->size() < static_cast<size_t>(length))
    return nullptr;
  // The view is a copy, so later writes to the file do not show in it. It belongs to the caller
  // until DescriptorUnmap frees it.
  auto* view = new (std::nothrow) uint8_t[static_cast<size_t>(length)];
  if (!view) return nullptr;
  memcpy(view, it->second->bytes->data(), static_cast<size_t>(length));
  if (handle) *handle = nullptr;
  return view;
}

void CFileOSMemory::DescriptorUnmap(const uint8_t* view, int32_t, void*) {
  delete[] view;
}

int32_t CFileOSMemory::FileRemove(const char* name) {
  return m_files.erase(NameMap(name)) > 0 ? 1 : 0;
}

int32_t CFileOSMemory::FileReplace(const char* source, const char* target) {
  auto it = m_files.find(NameMap(source));
  if (it == m_files.end() || NameMap(target).empty()) return 0;
  // Holding the bytes keeps them alive through the erase. Erasing before storing also makes a
  // replace of a name by itself keep the file.
  std::shared_ptr<Bytes> bytes = it->second;
  m_files.erase(it);
  m_files[NameMap(target)] = bytes;
  return 1;
}

int32_t CFileOSMemory::DirectoryCommit(const char*) {
  return 0;  // nothing here outlives the process
}

int32_t CFileOSMemory::DirectoryCreate(const char*) {
  return 0;  // every directory exists already
}

int32_t CFileOSMemory::DirectoryExists(const char*) {
  return 1;
}

int32_t CFileOSMemory::PathFull(const char* name, char* buffer, int32_t size) {
  const std::string path = NameMap(name);
  if (path.empty()) return 0;
  const int32_t length = static_cast<int32_t>(path.size());
  // Too small a buffer gets nothing but the size needed, terminator included: "/a.db" returns 6
  // for a size of 5, and 5 when the size is 6.
  if (!buffer || length >= size) return length + 1;
  memcpy(buffer, path.c_str(), path.size() + 1);
  return length;
}
