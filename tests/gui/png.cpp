// PNG writer: chunks with their CRC, a zlib stream with fixed-code deflate blocks.
#include "tests/gui/png.h"

#include <array>
#include <cstdio>

namespace kdgui {

namespace {

// The table is built once, on the first call; entry n is byte n after eight steps through the
// reflected CRC-32 polynomial. Inverting on entry undoes the inversion on return, so an earlier
// result can be passed as crc to go on with more bytes. "123456789" gives 0xCBF43926.
uint32_t Crc32(const std::string& bytes, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

uint32_t Adler32(const std::string& bytes) {
  uint32_t a = 1, b = 0;
  for (unsigned char c : bytes) {
    // Reducing at every byte keeps both sums below 65521, so neither addition overflows and b fits
    // the upper half. The single byte 'a' (97) gives a = 98, b = 98 and the result 0x00620062.
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

void BigEndian(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v >> 24));
  out.push_back(static_cast<char>(v >> 16));
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v));
}

// The length counts the data alone, while the CRC covers type and data, so these two are joined
// first. A chunk without data still takes 12 bytes. The type must have four readable characters.
void Chunk(std::string& out, const char* type, const std::string& data) {
  BigEndian(out, static_cast<uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  BigEndian(out, Crc32(body));
}

// Writes bits least significant first, as deflate wants.
class CBits {
 public:
  // A count of 0 writes nothing, which Length and Distance rely on for codes without extra bits.
  void Put(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
      m_byte |= ((value >> i) & 1u) << m_used;
      if (++m_used == 8) Flush();
    }
  }
  // Huffman codes go most significant bit first.
  void Code(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Put((code >> i) & 1u, 1);
  }
  // Pads a partly filled last byte with zero bits, so whatever follows the deflate data starts on
  // a whole byte.
  std::string Finish() {
    if (m_used) Flush();
    return m_out;
  }

 private:
  void Flush() {
    m_out.push_back(static_cast<char>(m_byte));
    m_byte = 0;
    m_used = 0;
  }
  std::string m_out;
  uint32_t m_byte = 0;
  int m_used = 0;
};

// A literal or length symbol with the fixed code.
void Symbol(CBits& bits, int symbol) {
  // Four ranges with their own first code and width: 'A' (65) is 0x71 in 8 bits, byte 200 is 0x1C8
  // in 9 bits, the end mark 256 is seven zero bits, and symbol 285 is 0xC5 in 8 bits.
  if (symbol < 144) {
    bits.Code(0x30 + symbol, 8);
  } else if (symbol < 256) {
    bits.Code(0x190 + symbol - 144, 9);
  } else if (symbol < 280) {
    bits.Code(symbol - 256, 7);
  } else {
    bits.Code(0xC0 + symbol - 280, 8);
  }
}

void Length(CBits& bits, int length) {
  static const int kBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                              31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static const int kExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  // Searches down for the largest base not above the length, which must be 3 to 258 or the index
  // would leave the table. Length 20 stops at base 19 (i = 12): symbol 269, then the rest 1 in 2
  // extra bits.
  int i = 28;
  while (kBase[i] > length) --i;
  Symbol(bits, 257 + i);
  bits.Put(static_cast<uint32_t>(length - kBase[i]), kExtra[i]);
}

void Distance(CBits& bits, int distance) {
  static const int kBase[] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                              33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                              1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
  // The same search for a distance of at least 1. Distance 100 stops at base 97 (i = 13): code 13
  // in 5 bits, then 3 in 13 / 2 - 1 = 5 extra bits.
  int i = 29;
  while (kBase[i] > distance) --i;
  bits.Code(static_cast<uint32_t>(i), 5);
  bits.Put(static_cast<uint32_t>(distance - kBase[i]), i < 2 ? 0 : i / 2 - 1);
}

}  // namespace

std::string ZlibCompress(const std::string& bytes) {
  constexpr int kWindow = 32768;
  constexpr int kHashSize = 1 << 15;
  // head holds the latest position for each hash and chain links a position to the one before it
  // with the same hash; -1 ends the list.
  std::vector<int32_t> head(kHashSize, -1);
  std::vector<int32_t> chain(bytes.size(), -1);
  auto hash = [&](size_t i) {
    const uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    return static_cast<int>((v * 2654435761u) >> 17) & (kHashSize - 1);
  };
  CBits bits;
  bits.Put(1, 1);  // the last block
  bits.Put(1, 2);  // fixed codes
  const size_t n = bytes.size();
  size_t i = 0;
  auto insert = [&](size_t at) {
    // The last two positions have no three bytes to hash; hash would read past the end.
    if (at + 2 >= n) return;
    const int h = hash(at);
    chain[at] = head[h];
    head[h] = static_cast<int32_t>(at);
  };
  while (i < n) {
    int best = 0;
    int bestDistance = 0;
    if (i + 2 < n) {
      int candidate = head[hash(i)];
      // Candidates come newest first, so distances only grow and the first one beyond the window
      // ends the search. The 32 tries bound the time on repetitive input, and a later candidate
      // must be strictly longer to win, which keeps the shorter distance.
      for (int tries = 0; candidate >= 0 && tries < 32; ++tries) {
        const int distance = static_cast<int>(i) - candidate;
        if (distance > kWindow) break;
        // Bytes are compared in full, so a hash collision does no harm. A match may run into the
        // bytes it produces: in "aaaa" position 1 matches position 0 for length 3 at distance 1.
        int length = 0;
        while (length < 258 && i + length < n && bytes[candidate + length] == bytes[i + length]) ++length;
        if (length > best) {
          best = length;
          bestDistance = distance;
        }
        candidate = chain[candidate];
      }
    }
    if (best >= 3) {
      Length(bits, best);
      Distance(bits, bestDistance);
      // Positions inside the match are indexed too, so later text can match from there. Inserting
      // comes after the search; otherwise a position would find itself at distance 0.
      for (int k = 0; k < best; ++k) insert(i + k);
      i += best;
    } else {
      Symbol(bits, static_cast<unsigned char>(bytes[i]));
      insert(i);
      ++i;
    }
  }
  Symbol(bits, 256);  // end of block
  std::string out("\x78\x01", 2);
  out += bits.Finish();
  BigEndian(out, Adler32(bytes));
  return out;
}

std::string PngEncode(const structImage& image) {
  if (image.width < 1 || image.height < 1 ||
      image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) {
    return std::string();
  }
  // Each row with the "up" filter: screens are mostly runs of rows alike.
  const size_t stride = static_cast<size_t>(image.width) * 3;
  std::string raw;
  raw.reserve((stride + 1) * image.height);
  // The row above the first counts as zeros, so the first row is stored unchanged.
  std::string previous(stride, '\0');
  std::string row(stride, '\0');
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      const uint32_t p = image.At(x, y);
      row[x * 3] = static_cast<char>(p >> 16);
      row[x * 3 + 1] = static_cast<char>(p >> 8);
      row[x * 3 + 2] = static_cast<char>(p);
    }
    raw.push_back(2);
    // The difference wraps modulo 256, as the filter expects: 5 under 250 is stored as 11.
    for (size_t k = 0; k < stride; ++k) raw.push_back(static_cast<char>(row[k] - previous[k]));
    // The old buffer becomes the next row and is overwritten in full before it is read.
    previous.swap(row);
  }
  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  BigEndian(header, static_cast<uint32_t>(image.width));
  BigEndian(header, static_cast<uint32_t>(image.height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, adaptive filters, no interlace
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", ZlibCompress(raw));
  Chunk(out, "IEND", std::string());
  return out;
}

bool PngWrite(const structImage& image, const std::string& fileName) {
  const std::string bytes = PngEncode(image);
  if (bytes.empty()) return false;
  FILE* f = std::fopen(fileName.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing comes first, so the file is closed after a short write too, and an error while
  // flushing also gives false.
  return std::fclose(f) == 0 && ok;
}

}  // namespace kdgui
