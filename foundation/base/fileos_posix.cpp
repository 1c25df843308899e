// POSIX back end of the file seam (native build). Backslashes in names become '/'; there are no share
// modes, so denyWrite has no effect. Views of files are private read-only mappings (mmap).
#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/base/fileos.h"

namespace {

std::string NameMap(const char* name) {
  std::string s(name ? name : "");
  for (char& c : s) {
    if (c == '\\') c = '/';
  }
  return s;
}

class CFileOSPosix : public CFileOS {
 public:
  FILE* StreamOpen(const char* name, const char* mode, int32_t /*denyWrite*/, int32_t* error) override {
    std::string path = NameMap(name);
    FILE* f = fopen(path.c_str(), mode);
    if (!f) {
      if (error) *error = errno;
      return nullptr;
    }
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
      // a directory opens as a stream here but not on Windows: refuse it the same way
      fclose(f);
      if (error) *error = EACCES;
      return nullptr;
    }
    return f;
  }
  // The data and what it takes to read it back (the length): the times need not reach the disk.
  int32_t StreamCommit(FILE* stream) override { return fdatasync(fileno(stream)) == 0 ? 0 : -1; }
  int32_t StreamDescriptor(FILE* stream) override { return fileno(stream); }
  int32_t DescriptorLength(int32_t descriptor) override {
    struct stat st;
    if (fstat(descriptor, &st) != 0 || st.st_size > INT32_MAX) return -1;
    return static_cast<int32_t>(st.st_size);
  }
  int32_t DescriptorSizeSet(int32_t descriptor, int32_t length) override {
    if (length < 0) return EINVAL;
    return ftruncate(descriptor, length) == 0 ? 0 : errno;
  }
  const uint8_t* DescriptorMap(int32_t descriptor, int32_t length, void** handle) override {
    if (length < 1) return nullptr;
    void* view = mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_PRIVATE, descriptor, 0);
    if (view == MAP_FAILED) return nullptr;
    if (handle) *handle = nullptr;
    return static_cast<const uint8_t*>(view);
  }
  int32_t DescriptorStamp(int32_t descriptor, int64_t* stamp) override {
    struct stat st;
    if (!stamp || fstat(descriptor, &st) != 0) return -1;
    *stamp = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return 0;
  }
  void DescriptorUnmap(const uint8_t* view, int32_t length, void*) override {
    if (view) munmap(const_cast<uint8_t*>(view), static_cast<size_t>(length));
  }
  int32_t FileRemove(const char* name) override { return unlink(NameMap(name).c_str()) == 0 ? 1 : 0; }
  int32_t FileReplace(const char* source, const char* target) override {
    return rename(NameMap(source).c_str(), NameMap(target).c_str()) == 0 ? 1 : 0;
  }
  int32_t DirectoryCommit(const char* name) override {
    std::string path = NameMap(name);
    const size_t slash = path.rfind('/');
    const std::string directory =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int descriptor = open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0) return -1;
    int32_t r = fsync(descriptor) == 0 ? 0 : -1;
    // a file system that cannot flush a directory (EINVAL) writes its entries through on its own
    if (r != 0 && errno == EINVAL) r = 0;
    close(descriptor);
    return r;
  }
  int32_t DirectoryCreate(const char* name) override {
    return mkdir(NameMap(name).c_str(), 0777) == 0 ? 1 : 0;
  }
  int32_t DirectoryExists(const char* name) override {
    struct stat st;
    return stat(NameMap(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
  }
  int32_t PathFull(const char* name, char* buffer, int32_t size) override {
    std::string path = NameMap(name);
    if (path.empty()) return 0;
    if (path[0] != '/') {
      std::vector<char> cwd(4096);
      if (!getcwd(cwd.data(), cwd.size())) return 0;
      path = std::string(cwd.data()) + "/" + path;
    }
    // Resolve "." and ".." and double separators without touching the disk, as GetFullPathNameA does;
    // a closing separator is kept.
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < path.size()) {
      size_t j = path.find('/', i);
      if (j == std::string::npos) j = path.size();
      std::string part = path.substr(i, j - i);
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      i = j + 1;
    }
    std::string full;
    for (const std::string& part : parts) full += "/" + part;
    if (full.empty()) {
      full = "/";
    } else if (path.back() == '/') {
      full += "/";
    }
    int32_t length = static_cast<int32_t>(full.size());
    if (!buffer || length >= size) return length + 1;
    memcpy(buffer, full.c_str(), full.size() + 1);
    return length;
  }
};

}  // namespace

CFileOS& FileOSNative() {
  static CFileOSPosix s_os;
  return s_os;
}
