// Test fixtures shared by the file layer's and the domain's tests: a fresh temporary working directory
// for the length of a test, and whole-file reads and writes beside the file layer (names with
// backslashes as the program writes them).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace kdtest {

inline std::string Local(std::string name) {
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  return name;
}

inline void BytesPut(const std::string& name, const std::string& bytes) {
  FILE* f = fopen(Local(name).c_str(), "wb");
  ASSERT_NE(f, nullptr) << name;
  if (!bytes.empty()) {
    ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  }
  fclose(f);
}

// The file's bytes; "<missing>" when it does not open.
inline std::string BytesGet(const std::string& name) {
  FILE* f = fopen(Local(name).c_str(), "rb");
  if (!f) return "<missing>";
  std::string bytes;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0) bytes.append(buffer, n);
  fclose(f);
  return bytes;
}

// Keeps bytes as the file name in the folder KD_TREE_FILES names, for a check that reads them after the
// test program has ended (tests/recordfile/kept_files_check.sh sets it); nothing without the variable.
inline void KeptFilePut(const std::string& name, const std::string& bytes) {
  const char* folder = std::getenv("KD_TREE_FILES");
  if (!folder || !*folder) return;
  BytesPut(std::string(folder) + "\\" + name, bytes);
}

inline bool Exists(const std::string& name) {
  std::error_code error;
  return std::filesystem::exists(Local(name), error);
}

// Makes a new empty directory under the system's temporary directory the working directory; the old
// one is back and the directory removed when the object goes.
class CWorkDirTemp {
 public:
  CWorkDirTemp() {
    std::error_code error;
    m_previous = std::filesystem::current_path(error);
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        std::string("kdwd_") + (info ? info->test_suite_name() : "x") + "_" + (info ? info->name() : "x");
    for (char& c : name) {
      if (c == '/' || c == '\\') c = '_';
    }
    for (int i = 0; i < 1000; ++i) {
      std::filesystem::path candidate = base / (name + "_" + std::to_string(i));
      if (std::filesystem::create_directory(candidate, error)) {
        m_dir = candidate;
        break;
      }
    }
    EXPECT_FALSE(m_dir.empty()) << "no temporary directory";
    if (!m_dir.empty()) std::filesystem::current_path(m_dir, error);
    EXPECT_FALSE(error) << error.message();
  }
  ~CWorkDirTemp() {
    std::error_code error;
    std::filesystem::current_path(m_previous, error);
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir, error);
  }
  CWorkDirTemp(const CWorkDirTemp&) = delete;
  CWorkDirTemp& operator=(const CWorkDirTemp&) = delete;

 private:
  std::filesystem::path m_previous;
  std::filesystem::path m_dir;
};

}  // namespace kdtest
