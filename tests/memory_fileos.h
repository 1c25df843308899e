// A file seam that keeps every file in memory (native build only): the fuzz targets open, check,
// repair and write back databases and text files thousands of times a second without touching the
// disk. Streams are real C runtime streams (glibc's fopencookie) over byte vectors, so the file layer
// runs its ordinary code; descriptors are numbers of this seam only.
//
// Names are used with '\\' read as '/' and a relative name taken from the root ("a.db" is "/a.db");
// there are no directories (every directory exists) and no share modes. A file removed or replaced while a
// stream on it is open keeps its bytes for that stream, as on a POSIX file system.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/base/fileos.h"

class CFileOSMemory : public CFileOS {
 public:
  using Bytes = std::vector<uint8_t>;

  // Becomes the file layer's seam until destroyed (then the one before it is back).
  CFileOSMemory();
  ~CFileOSMemory() override;
  CFileOSMemory(const CFileOSMemory&) = delete;
  CFileOSMemory& operator=(const CFileOSMemory&) = delete;

  // The files, by name.
  void FileSet(const std::string& name, const uint8_t* data, size_t size);
  void FileSet(const std::string& name, const Bytes& bytes) { FileSet(name, bytes.data(), bytes.size()); }
  // True when the file exists; its bytes into out when given.
  bool FileGet(const std::string& name, Bytes* out = nullptr) const;
  // Removes every file (open streams keep theirs).
  void Clear();
  // Number of streams open now.
  int32_t StreamsOpen() const { return static_cast<int32_t>(m_open.size()); }

  FILE* StreamOpen(const char* name, const char* mode, int32_t denyWrite, int32_t* error) override;
  int32_t StreamCommit(FILE* stream) override;
  int32_t StreamDescriptor(FILE* stream) override;
  int32_t DescriptorLength(int32_t descriptor) override;
  int32_t DescriptorSizeSet(int32_t descriptor, int32_t length) override;
  // A view is a plain buffer of exactly length bytes holding the file's first bytes (a read past it is
  // a read past a heap block, which the sanitizers see); null when the file is shorter.
  const uint8_t* DescriptorMap(int32_t descriptor, int32_t length, void** handle) override;
  void DescriptorUnmap(const uint8_t* view, int32_t length, void* handle) override;
  int32_t FileRemove(const char* name) override;
  int32_t FileReplace(const char* source, const char* target) override;
  int32_t DirectoryCommit(const char* name) override;
  int32_t DirectoryCreate(const char* name) override;
  int32_t DirectoryExists(const char* name) override;
  int32_t PathFull(const char* name, char* buffer, int32_t size) override;

  // One open stream: the file's bytes, the position and what the mode allows.
  struct structStream {
    CFileOSMemory* owner = nullptr;
    std::shared_ptr<Bytes> bytes;
    size_t position = 0;
    bool readable = false;
    bool writable = false;
    int32_t descriptor = 0;
    FILE* stream = nullptr;
  };

 private:
  std::map<std::string, std::shared_ptr<Bytes>> m_files;
  std::map<int32_t, structStream*> m_open;  // by descriptor
  std::map<FILE*, int32_t> m_descriptors;   // the descriptor of each stream
  int32_t m_nextDescriptor = 1000;
  CFileOS* m_pPrevious = nullptr;

  friend int MemoryStreamClose(void* cookie);
};
