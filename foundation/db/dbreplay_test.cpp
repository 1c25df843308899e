// A recorded sequence of operations replayed on the engine gives the results, the memory images and the
// files that the engine gave when the sequence was recorded (the digests below): finds, scans and the
// index upkeep may change how they reach records, never what they answer or write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/db/db_replay.h"

using namespace dbtest;

namespace {

const std::string kName = "kd_db_replay.db";
constexpr uint32_t kSeed = 20240613u;
constexpr int32_t kOperations = 2500;
constexpr int32_t kEvery = 250;

// Recorded with the engine as it was before the lookup tables.
constexpr uint64_t kSequence = 0x80169e20afae7b7full;
constexpr uint64_t kResults = 0x35dcd994b9222d0eull;
const std::vector<uint64_t> kCheckpoints = {
    0xafcb6f5e074c274aull, 0x5c47596005695837ull, 0x8718f506cc0b6cfcull, 0x014d5171bcc8fed0ull,
    0xe3073a405573edb7ull, 0xc976135e8811e9b2ull, 0xb9823089877ea332ull, 0x512b9f83e4ecf7a3ull,
    0x73ee56f0a006764bull, 0xd2f65a741da8a69bull};
const std::vector<uint64_t> kCloses = {
    0x966419924d980866ull, 0x63291748b5aeaf84ull, 0xd0b71f53e5d6a82dull, 0x5ae6a6bff3340b34ull,
    0x5ae6a6bff3340b34ull, 0x3dde5bf5741b1e78ull, 0xa0a12d898dd06219ull, 0x84d5764c17c8cb22ull,
    0xf25b6322c5344fedull, 0x09f1c245637cda50ull, 0x731df23fb493d85full, 0x2ac6c3fcde0360d0ull,
    0xb06fbc5e1f037954ull, 0x6c5aeb4826a0b86full, 0xc1e5500a2982d652ull, 0x2684f92a8f01b16cull,
    0xb887b77cd5404886ull, 0x5e0d294c8505d632ull, 0xa48b31e9df7455fbull, 0x3df98604a3066fdeull,
    0xc49403d0c69be88aull, 0xcebba1f0f040d2eaull, 0x4c2e058e3218f4beull, 0x349eba5f1198b069ull,
    0x592fc401ef471bb7ull, 0xb421d25a0aa99197ull, 0x7fc48b393c497e80ull, 0xb6ac3a9be6e12d52ull,
    0xed84600382bb0e89ull, 0x208f6327fbe3932dull, 0x1eaa9211647f690aull, 0x4bf1799eef0e59a7ull,
    0x2dbd8dc972d15f8bull, 0x2dbd8dc972d15f8bull, 0x1a9a611b68ed9780ull, 0xf8fe017bb4500623ull,
    0xada0f7dca64e6d5dull, 0x8296602ca1a5a1f1ull, 0x0f088bcfdd45daabull, 0xa4ba9a3233795d19ull,
    0x1732941d734d2633ull, 0x9f8e5b57b54f70a5ull, 0xb5238b2a7c4de6d4ull, 0xbfc50127047959a2ull,
    0x68f1737da74b3c61ull, 0xadf1472db48d863full, 0x312a18ff4e6dbf33ull, 0x566a28e92d916504ull,
    0xff4241019888c866ull, 0x4a074513c851a09aull, 0x6a37f7e0ef8020a2ull, 0x14b9cbcaaffa064aull,
    0xafea2ffde65c0a9cull, 0xf1bf295496b89371ull, 0x1c07ce76b375e62aull, 0xf012cbdf76a8a44dull};

std::string Hex(const std::vector<uint64_t>& v) {
  std::string s;
  char b[32];
  for (const uint64_t x : v) {
    snprintf(b, sizeof b, "0x%016llxull, ", static_cast<unsigned long long>(x));
    s += b;
  }
  return s;
}

// The image held in one piece (the database is too small for blocks), and held in blocks of the
// smallest size: each checkpoint makes it one piece again and the next edit cuts it into blocks anew.
TEST(DbReplay, RecordedSequenceGivesTheRecordedResultsImagesAndFiles) {
  kdtest::CWorkDirTemp workDir;
  const std::string sequence = SequenceMake(kSeed, kOperations);
  CDigest text;
  text.Bytes(sequence.data(), sequence.size());
  // The sequence itself is the recorded one.
  EXPECT_EQ(text.Value(), kSequence) << std::hex << text.Value();
  for (const int32_t blockSize : {0, 64}) {
    SCOPED_TRACE(blockSize);
    const structReplay r = Replay(sequence, kName, kEvery, nullptr, blockSize);
    EXPECT_GT(r.operations, kOperations);
    EXPECT_EQ(r.results, kResults) << std::hex << r.results;
    EXPECT_EQ(r.checkpoints, kCheckpoints) << Hex(r.checkpoints);
    EXPECT_EQ(r.closes, kCloses) << Hex(r.closes);
  }
}

}  // namespace
