// Win32 back end of the file seam (Windows build): share modes through _fsopen, descriptor length and
// size change through _filelength and _chsize, read-only views through CreateFileMappingA and
// MapViewOfFile, MoveFileExA, CreateDirectoryA and
// GetFullPathNameA.
#include <errno.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include "foundation/base/fileos.h"

namespace {

// Turns runtime and Win32 results into the codes CFileOS promises and holds no state of its own.
// Stream calls not overridden here keep the base class's C runtime defaults. Mapping and time
// calls first fetch the system handle behind the descriptor; that handle still belongs to the
// stream, so it is not closed here.
class CFileOSWin : public CFileOS {
 public:
  FILE* StreamOpen(const char* name, const char* mode, int32_t denyWrite, int32_t* error) override {
    // Cleared first so that an older error number is not reported for this open; a failure that
    // sets none becomes EACCES.
    errno = 0;
    FILE* f = _fsopen(name, mode, denyWrite ? _SH_DENYWR : _SH_DENYNO);
    if (!f && error) *error = errno != 0 ? errno : EACCES;
    return f;
  }
  // _commit reaches only bytes the system already has, so what is still in the stream's buffer
  // needs StreamFlush first.
  int32_t StreamCommit(FILE* stream) override { return _commit(_fileno(stream)) == 0 ? 0 : -1; }
  int32_t StreamDescriptor(FILE* stream) override { return _fileno(stream); }
  int32_t DescriptorLength(int32_t descriptor) override {
    long length = _filelength(descriptor);
    return length < 0 ? -1 : static_cast<int32_t>(length);
  }
  int32_t DescriptorSizeSet(int32_t descriptor, int32_t length) override {
    if (length < 0) return EINVAL;
    // A failure must not return 0, which means done, so EINVAL is used when _chsize leaves errno
    // clear.
    errno = 0;
    if (_chsize(descriptor, length) == 0) return 0;
    return errno != 0 ? errno : EINVAL;
  }
  const uint8_t* DescriptorMap(int32_t descriptor, int32_t length, void** handle) override {
    // Without a place to store the mapping handle, DescriptorUnmap could not close it later, so a
    // null handle gets no view.
    if (length < 1 || !handle) return nullptr;
    const intptr_t os = _get_osfhandle(descriptor);
    if (os == -1) return nullptr;
    HANDLE mapping = CreateFileMappingA(reinterpret_cast<HANDLE>(os), nullptr, PAGE_READONLY, 0,
                                        static_cast<DWORD>(length), nullptr);
    if (!mapping) return nullptr;
    void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(length));
    if (!view) {
      CloseHandle(mapping);
      return nullptr;
    }
    *handle = mapping;
    return static_cast<const uint8_t*>(view);
  }
  int32_t DescriptorStamp(int32_t descriptor, int64_t* stamp) override {
    const intptr_t os = _get_osfhandle(descriptor);
    FILETIME written;
    if (!stamp || os == -1 || !GetFileTime(reinterpret_cast<HANDLE>(os), nullptr, nullptr, &written))
      return -1;
    *stamp =
        static_cast<int64_t>((static_cast<uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime);
    return 0;
  }
  void DescriptorUnmap(const uint8_t* view, int32_t, void* handle) override {
    if (view) UnmapViewOfFile(view);
    if (handle) CloseHandle(static_cast<HANDLE>(handle));
  }
  int32_t FileRemove(const char* name) override { return DeleteFileA(name) ? 1 : 0; }
  int32_t FileReplace(const char* source, const char* target) override {
    return MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 1 : 0;
  }
  int32_t DirectoryCommit(const char*) override { return 0; }  // the move was written through (fileos.h)
  int32_t DirectoryCreate(const char* name) override { return CreateDirectoryA(name, nullptr) ? 1 : 0; }
  int32_t DirectoryExists(const char* name) override {
    DWORD attributes = GetFileAttributesA(name);
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so a failed lookup
    // must be ruled out first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 1 : 0;
  }
  int32_t PathFull(const char* name, char* buffer, int32_t size) override {
    if (!name || !*name) return 0;
    char dummy[1];
    if (!buffer || size < 1) {
      buffer = dummy;
      size = 0;
    }
    // The system call already counts as the interface asks: "C:\a" gives 4 with size 5, but 5 with
    // size 4. Size 0 only asks for the length.
    return static_cast<int32_t>(GetFullPathNameA(name, static_cast<DWORD>(size), buffer, nullptr));
  }
};

}  // namespace

CFileOS& FileOSNative() {
  static CFileOSWin s_os;
  return s_os;
}
