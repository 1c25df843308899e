// The file layer against a real limit of the system: a copy that runs into the process's file-size
// limit (as it would into a full disk) fails and leaves its target as it was; a stream write of many
// steps arrives whole, and one cut by the limit says how far it came.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <string>

#include "foundation/base/file.h"
#include "foundation/base/fileos.h"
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

// Writes of whole steps and of a tail, from one byte short of a step to two and a half steps; the
// bytes carry their offset so that a step written twice or skipped shows.
TEST(StreamWriteSteps, AWriteOfManyStepsArrivesWholeOrSaysHowFarItCame) {
  kdtest::CWorkDirTemp work;
  constexpr size_t kStep = CFileOS::kStreamWriteStep;
  std::string content(kStep * 5 / 2, '\0');
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 + i / 4096);
  CFileOS& os = FileOSNative();
  for (const size_t n : {kStep - 1, kStep, kStep + 1, 2 * kStep, content.size()}) {
    FILE* out = os.StreamOpen("steps.bin", "wb", 0, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(os.StreamWrite(content.data(), n, out), n);
    EXPECT_EQ(os.StreamClose(out), 0);
    EXPECT_TRUE(BytesGet("steps.bin") == content.substr(0, n)) << n << " bytes";
  }
  // The limit cuts the second step: the write answers the bytes that went out and tries no further step.
  const size_t limit = kStep + kStep / 2;
  FILE* out = os.StreamOpen("steps.bin", "wb", 0, nullptr);
  ASSERT_NE(out, nullptr);
  size_t put = 0;
  {
    CFileSizeLimit cut(limit);
    ASSERT_TRUE(cut.SetIs());
    put = os.StreamWrite(content.data(), content.size(), out);
  }
  (void)os.StreamClose(out);  // what the stream still held fails at the limit, as the write did
  EXPECT_LT(put, content.size());
  EXPECT_LE(put, limit);
  const std::string arrived = BytesGet("steps.bin");
  EXPECT_LE(arrived.size(), limit);
  EXPECT_TRUE(arrived == content.substr(0, arrived.size()));
}

}  // namespace
