/*
 * Turns fixture text into the stored blocks of the simulated device and writes them back as text.
 * Parsing hands the tokens of a line to one handler, which either takes a block spelled out in hex
 * ('bytes', lengthened by '+') or generates one from a type, a fill and field settings ('block').
 * A pointer to the latest block carries over between lines, so '+' can extend a block of either
 * kind. A line that fails empties the memory, so a caller gets the complete fixture or nothing.
 * The dump uses only the hex form, with a comment line ahead of each block for the reader.
 */
#include "tools/collector-sim/sim_memory724.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr size_t kBlockMax = 65535;
// Where a block keeps the identity of its measurement point: byte 1 (layout 4) or byte 24 (layout 3),
// ten characters padded with blanks.
constexpr size_t kIdentityLength = 10;
// With the ten characters added, a block that sets an identity needs at least 34 bytes in layout 3
// and 11 in layout 4.
size_t IdentityStart(int layout) {
  return layout == 3 ? 24 : 1;
}

// The identity field of a block as text for a dump comment; "" when the block ends before it.
std::string IdentityShown(const std::vector<uint8_t>& b, int layout) {
  size_t start = IdentityStart(layout);
  if (b.size() < start + kIdentityLength) return "";
  std::string s(b.begin() + static_cast<std::ptrdiff_t>(start),
                b.begin() + static_cast<std::ptrdiff_t>(start + kIdentityLength));
  // A raw newline here would end the dump's comment line early and leave the rest to be parsed as
  // fixture text.
  for (char& c : s) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '.';
  }
  return s;
}

}  // namespace

int CSimMemory724::FixtureParse(const std::string& text, std::string* error) {
  blocks.clear();
  std::vector<uint8_t>* block = nullptr;
  // An empty return accepts the line; any other text is the complaint. Token 0 is read without a
  // check, so a line must arrive with at least one token.
  auto line = [&](const TSimTokens& t) -> std::string {
    const std::string& key = t[0].text;
    if (key == "bytes" || key == "+") {
      std::vector<uint8_t> b;
      for (size_t i = 1; i < t.size(); ++i) {
        if (!SimHexParse(t[i].text, &b)) return "bad hex " + t[i].text;
      }
      if (key == "bytes") {
        // FixtureFormat reads byte 0 of a block as its type, so a block without bytes must not get
        // in.
        if (b.empty()) return "empty block";
        blocks.push_back(b);
        // Taken anew after each push_back, because growing the vector can move the blocks and
        // leave an older pointer dangling.
        block = &blocks.back();
      } else if (!block) {
        return "'+' without a block before it";
      } else {
        block->insert(block->end(), b.begin(), b.end());
      }
      // Checked after the append, which is enough: the error makes FixtureParse drop all blocks,
      // the oversized one included.
      if (block->size() > kBlockMax) return "a block holds at most 65535 bytes";
      return "";
    }
    if (key != "block") return "unknown line " + key;
    // block TYPE ["identity"] [layout=3|4] [size=N] [fill=pattern|HH] [at=OFFSET:HEX]...
    uint32_t type = 0;
    if (t.size() < 2 || !SimNumberParse(t[1].text, 255, &type)) return "block takes a record type 0..255";
    size_t next = 2;
    std::string identity;
    bool identitySet = false;
    // Only a quoted token directly after the type is the identity; anything else there goes
    // through the field loop.
    if (t.size() > 2 && t[2].quoted) {
      std::string what;
      if (!SimNameFromText(t[2].text, &identity, &what)) return what;
      if (identity.size() > kIdentityLength) return "an identity has at most 10 characters";
      identitySet = true;
      next = 3;
    }
    int layout = 4;
    uint32_t size = 0;
    bool pattern = true;
    uint8_t fill = 0;
    std::vector<std::pair<size_t, std::vector<uint8_t>>> fields;
    for (size_t i = next; i < t.size(); ++i) {
      std::string name, value;
      SimFieldSplit(t[i].text, &name, &value);
      // Stays false when no name below matches, so a misspelt field is refused just like a bad
      // value.
      bool ok = false;
      if (name == "layout") {
        ok = value == "3" || value == "4";
        layout = value == "3" ? 3 : 4;
      }
      // A given size of 0 is refused because 0 stands for "not given" further down.
      if (name == "size") ok = SimNumberParse(value, kBlockMax, &size) && size > 0;
      if (name == "fill") {
        pattern = value == "pattern";
        ok = pattern || SimByteParse(value, &fill);
      }
      if (name == "at") {
        size_t colon = value.find(':');
        uint32_t offset = 0;
        std::vector<uint8_t> bytes;
        ok = colon != std::string::npos && SimNumberParse(value.substr(0, colon), kBlockMax, &offset) &&
             SimHexParse(value.substr(colon + 1), &bytes) && !bytes.empty();
        if (ok) fields.emplace_back(offset, bytes);
      }
      if (!ok) return "bad field " + t[i].text;
    }
    // The smallest size that holds the type byte, the identity and the 'at' fields. In layout 4 an
    // identity needs 11 bytes and at=20:0102 needs 22, so together they give 22, which is also the
    // size when none was given.
    size_t needed = 1;
    if (identitySet) needed = IdentityStart(layout) + kIdentityLength;
    for (const auto& f : fields) needed = std::max(needed, f.first + f.second.size());
    if (size == 0) size = static_cast<uint32_t>(needed);
    if (size < needed) return "size is below the bytes the block sets";
    std::vector<uint8_t> b(size);
    // Later steps overwrite earlier ones: fill, type, identity, then the 'at' fields in the order
    // written. An at=0:HH therefore replaces the type byte.
    for (size_t i = 0; i < b.size(); ++i) b[i] = pattern ? SimFillPattern(i) : fill;
    b[0] = static_cast<uint8_t>(type);
    if (identitySet) {
      size_t start = IdentityStart(layout);
      for (size_t i = 0; i < kIdentityLength; ++i) {
        b[start + i] = i < identity.size() ? static_cast<uint8_t>(identity[i]) : ' ';
      }
    }
    for (const auto& f : fields) {
      std::copy(f.second.begin(), f.second.end(), b.begin() + static_cast<std::ptrdiff_t>(f.first));
    }
    blocks.push_back(b);
    block = &blocks.back();
    return "";
  };
  if (!SimFixtureWalk(text, line, error)) {
    blocks.clear();
    return eParseLine;
  }
  return eParseDone;
}

std::string CSimMemory724::FixtureFormat() const {
  std::string out = "# model 724 memory, " + std::to_string(blocks.size()) + " blocks\n";
  char text[160];
  for (size_t n = 0; n < blocks.size(); ++n) {
    const std::vector<uint8_t>& b = blocks[n];
    // A block does not record its layout, so the comment shows the text at both possible places.
    snprintf(text, sizeof text, "# block %zu: type %u, %zu bytes, identity \"%s\" (4.x) \"%s\" (3.0)\n", n,
             b[0], b.size(), IdentityShown(b, 4).c_str(), IdentityShown(b, 3).c_str());
    out += text;
    // A block of 70 bytes becomes a 'bytes' line of 32 and '+' lines of 32 and 6.
    for (size_t i = 0; i < b.size(); i += 32) {
      out += i == 0 ? "bytes " : "  + ";
      out += SimHex(b.data() + i, b.size() - i < 32 ? b.size() - i : 32) + "\n";
    }
  }
  return out;
}
