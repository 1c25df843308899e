// The operating-system seam under the file layer (file.h).
//
// Every call the file layer makes to the C runtime's streams or to the operating system goes through the
// current CFileOS object, so that tests can put a back end in between that makes chosen calls fail.
// The stream calls have C runtime defaults here; the calls that differ between the systems (share modes,
// descriptor length and size change, the read-only views of files, remove, replace, directories, full
// paths) are implemented by the platform back end: fileos_win.cpp in the Windows build, fileos_posix.cpp in
// the native build.
//
// Names are passed as the rest of the system writes them, with backslashes; the POSIX back end maps
// each '\\' to '/'. Nothing here changes the case of a name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

class CFileOS {
 public:
  virtual ~CFileOS() = default;

  // Opens a buffered stream with a C runtime mode text ("rb", "wb", "r+b", "w+b"). denyWrite 1 opens
  // denying other writers (where the system has share modes), 0 shares everything. A directory never
  // opens. On failure returns null and stores the error number (errno) in *error when error is given.
  virtual FILE* StreamOpen(const char* name, const char* mode, int32_t denyWrite, int32_t* error) = 0;
  // 0 when the stream closed cleanly.
  virtual int32_t StreamClose(FILE* stream) { return fclose(stream) == 0 ? 0 : -1; }
  // Bytes read.
  virtual size_t StreamRead(void* buffer, size_t n, FILE* stream) { return fread(buffer, 1, n, stream); }
  // Bytes written, handed to the stream in steps of at most kStreamWriteStep: the system takes one
  // write of several megabytes into its cache many times slower than the same bytes in steps of one
  // (a 288 MB image: 1.4 to 3.8 s in one write, 0.12 to 0.16 s in 1 MB steps). Stops at the first
  // step that is written short.
  static constexpr size_t kStreamWriteStep = size_t{1} << 20;
  virtual size_t StreamWrite(const void* data, size_t n, FILE* stream) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t done = 0;
    while (done < n) {
      const size_t step = n - done < kStreamWriteStep ? n - done : kStreamWriteStep;
      const size_t put = fwrite(bytes + done, 1, step, stream);
      done += put;
      if (put != step) break;
    }
    return done;
  }
  // 0 done; origin SEEK_SET, SEEK_CUR or SEEK_END.
  virtual int32_t StreamSeek(FILE* stream, int32_t offset, int32_t origin) {
    return fseek(stream, offset, origin) == 0 ? 0 : -1;
  }
  // The position, -1 when it cannot be read.
  virtual int32_t StreamTell(FILE* stream) { return static_cast<int32_t>(ftell(stream)); }
  // 0 done.
  virtual int32_t StreamFlush(FILE* stream) { return fflush(stream) == 0 ? 0 : -1; }
  // 1 when the stream's end-of-file flag is set.
  virtual int32_t StreamEndIs(FILE* stream) { return feof(stream) != 0 ? 1 : 0; }
  // Hands what was flushed to the disk (not only to the system's cache): 0 done.
  virtual int32_t StreamCommit(FILE* stream) = 0;
  // The stream's file descriptor.
  virtual int32_t StreamDescriptor(FILE* stream) = 0;
  // Length of the file behind a descriptor, -1 when it cannot be read (or exceeds 2^31 - 1).
  virtual int32_t DescriptorLength(int32_t descriptor) = 0;
  // Sets the file length (zero bytes added when it grows): 0 done, else the error number.
  virtual int32_t DescriptorSizeSet(int32_t descriptor, int32_t length) = 0;
  // A read-only view of the first length bytes (length >= 1) of the file behind a descriptor, so that a
  // file held in memory is read where the system keeps it, page by page as it is touched, instead of
  // being copied whole at its open. Returns the view's first byte and, in *handle, what DescriptorUnmap
  // needs; null when the file cannot be mapped (the caller reads it instead). Nobody writes through the
  // view. While a view is open a Windows file can neither change its length nor be replaced by a rename:
  // the file layer ends it before such a step. Base: null (no views).
  virtual const uint8_t* DescriptorMap(int32_t /*descriptor*/, int32_t /*length*/, void** /*handle*/) {
    return nullptr;
  }
  // The time of the last change of the file behind a descriptor, in the system's finest unit, into
  // *stamp: 0 done; -1 it cannot be read (base: never), so that nothing is taken as unchanged.
  virtual int32_t DescriptorStamp(int32_t /*descriptor*/, int64_t* /*stamp*/) { return -1; }
  // Ends a view DescriptorMap gave (length and handle as it gave them).
  virtual void DescriptorUnmap(const uint8_t* /*view*/, int32_t /*length*/, void* /*handle*/) {}

  // Removes a file (never a directory): 1 done, 0 failed.
  virtual int32_t FileRemove(const char* name) = 0;
  // Renames a file over another, replacing it when it exists: 1 done, 0 failed (both left as they were).
  virtual int32_t FileReplace(const char* source, const char* target) = 0;
  // Hands the entries of the directory that holds the file name (a rename into it) to the disk, so that
  // a replace survives a power cut: 0 done. POSIX flushes the directory; Windows has no flush of a
  // directory for a process without administrator rights, and needs none: its FileReplace moves with
  // MOVEFILE_WRITE_THROUGH, which returns only once the move is on the disk, so there it does nothing.
  virtual int32_t DirectoryCommit(const char* name) = 0;
  // Creates one directory level: 1 done, 0 failed (also when it exists).
  virtual int32_t DirectoryCreate(const char* name) = 0;
  // 1 when the name is an existing directory, else 0.
  virtual int32_t DirectoryExists(const char* name) = 0;
  // Writes the absolute form of a name into buffer (size bytes). Returns its length when it fits (less
  // than size), the size it needs including the NUL when it does not fit, 0 on failure.
  virtual int32_t PathFull(const char* name, char* buffer, int32_t size) = 0;
};

// The platform back end; lives as long as the process.
CFileOS& FileOSNative();
// The back end the file layer uses now (the platform one unless a test replaced it).
CFileOS& FileOSGet();
// Makes os the current back end (null: the platform one); returns the one that was current.
CFileOS* FileOSSet(CFileOS* os);
