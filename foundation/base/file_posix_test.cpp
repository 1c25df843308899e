// The file layer against a real limit of the system: a copy that runs into the process's file-size
// limit (as it would into a full disk) fails and leaves its target as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <string>

#include "foundation/base/file.h"
#include "tests/workdir.h"

namespace {

using kdtest::BytesGet;
using kdtest::BytesPut;
using kdtest::Exists;

// Lowers the soft file-size limit for the life of the object; a write past it fails (EFBIG) instead
// of ending the process with SIGXFSZ.
class CFileSizeLimit {
 public:
  explicit CFileSizeLimit(rlim_t bytes) {
    m_previousHandler = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_previous);
    rlimit lowered = m_previous;
    lowered.rlim_cur = bytes;
    m_set = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  ~CFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_previous);
    signal(SIGXFSZ, m_previousHandler);
  }
  bool SetIs() const { return m_set; }

 private:
  rlimit m_previous{};
  bool m_set = false;
  void (*m_previousHandler)(int) = SIG_DFL;
};

TEST(FileCopyLimit, ACopyCutByTheFileSizeLimitKeepsTheTarget) {
  kdtest::CWorkDirTemp work;
  const std::string source = "big.db", target = "live.db";
  const std::string kept(1000, 'k');
  const std::string content(300000, 's');
  BytesPut(source, content);
  BytesPut(target, kept);
  int32_t r = 0;
  {
    CFileSizeLimit limit(100000);
    ASSERT_TRUE(limit.SetIs());
    r = FileCopy(source.c_str(), target.c_str());
  }
  EXPECT_EQ(r, -1);
  EXPECT_TRUE(BytesGet(target) == kept) << "the target changed";
  EXPECT_FALSE(Exists(target + "~"));
  // Without the limit the same copy goes through.
  EXPECT_EQ(FileCopy(source.c_str(), target.c_str()), 1);
  EXPECT_TRUE(BytesGet(target) == content);
}

}  // namespace
