/*
 * Draws small palette pictures in memory: an art is parsed from rows of letters or starts as one
 * colour, then takes lines, boxes, discs, text and other arts, and can be flipped or transposed.
 * Pixels are colour numbers stored row by row, with eColourClear for see-through ones. Drawing
 * ends in PixelSet, which drops points outside the art, so shapes may overlap the edges. The flips
 * and ColourReplace work on the pixel vector directly.
 */
#include "tools/pictures/picture_art.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace kdpic {

// The order must match kColourLetters, since a letter's position there is its colour number: 'r'
// is at position 9, and entry 9 is FF 00 00.
const structRgb kPalette[16] = {
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
};

const char kColourLetters[18] = "kmeonptsgrlybfcw.";

namespace {

// The colour a text-row character names; -1 for none.
int32_t LetterColour(char c) {
  if (c == '.') return eColourClear;
  // strchr also finds the closing zero of the string, so a zero character has to be ruled out
  // first.
  const char* at = c ? strchr(kColourLetters, c) : nullptr;
  return at ? static_cast<int32_t>(at - kColourLetters) : -1;
}

}  // namespace

// If either side is zero or negative both become 0, which gives an empty art and never a negative
// vector size.
CArt::CArt(int32_t width, int32_t height, uint8_t colour)
    : m_width(width > 0 && height > 0 ? width : 0),
      m_height(width > 0 && height > 0 ? height : 0),
      m_pixels(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), colour) {}

// The art is emptied first and filled only when the whole text is sound, so a failure leaves it
// empty and not half drawn.
int32_t CArt::TextParse(const char* text, std::string* pError) {
  *this = CArt();
  auto fail = [&](int32_t code, int32_t row, int32_t column) {
    // Rows and columns count from 0, after the leading newline has been dropped.
    if (pError) *pError = "row " + std::to_string(row) + ", column " + std::to_string(column);
    return code;
  };
  if (!text) return fail(kArtBadSize, 0, 0);
  std::string body(text);
  // Drops one newline at each end, so a raw string literal can begin and end on lines of its own.
  // "\nkk\n..\n" gives two rows of width 2; a further blank line would count as a row.
  if (!body.empty() && body.front() == '\n') body.erase(0, 1);
  if (!body.empty() && body.back() == '\n') body.pop_back();
  std::vector<std::string> rows;
  // Pushes at least one row even for an empty body, so rows[0] below exists.
  for (size_t start = 0;;) {
    const size_t end = body.find('\n', start);
    rows.push_back(body.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  const int32_t width = static_cast<int32_t>(rows[0].size());
  const int32_t height = static_cast<int32_t>(rows.size());
  if (width < 1) return fail(kArtBadSize, 0, 0);
  CArt art(width, height);
  for (int32_t y = 0; y < height; ++y) {
    // The column reported is the length of the row that differs from the first.
    if (rows[y].size() != rows[0].size()) return fail(kArtBadWidth, y, static_cast<int32_t>(rows[y].size()));
    for (int32_t x = 0; x < width; ++x) {
      const int32_t colour = LetterColour(rows[y][x]);
      if (colour < 0) return fail(kArtBadLetter, y, x);
      art.PixelSet(x, y, static_cast<uint8_t>(colour));
    }
  }
  *this = std::move(art);
  return kArtParsed;
}

// Points outside read as clear, so callers need no range check.
uint8_t CArt::PixelGet(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return eColourClear;
  return m_pixels[static_cast<size_t>(y) * m_width + x];
}

void CArt::PixelSet(int32_t x, int32_t y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  m_pixels[static_cast<size_t>(y) * m_width + x] = colour;
}

// Clear pixels of the other art leave what is underneath; x and y may be negative.
void CArt::ArtPut(const CArt& other, int32_t x, int32_t y) {
  for (int32_t j = 0; j < other.m_height; ++j) {
    for (int32_t i = 0; i < other.m_width; ++i) {
      const uint8_t c = other.PixelGet(i, j);
      if (c != eColourClear) PixelSet(x + i, y + j, c);
    }
  }
}

// Uses the other art as a stencil: its shape counts, its colours do not.
void CArt::ArtPutColour(const CArt& other, int32_t x, int32_t y, uint8_t colour) {
  for (int32_t j = 0; j < other.m_height; ++j) {
    for (int32_t i = 0; i < other.m_width; ++i) {
      if (other.PixelGet(i, j) != eColourClear) PixelSet(x + i, y + j, colour);
    }
  }
}

namespace {

// Calls put(x, y, n) for each point of the line from (x0, y0) to (x1, y1), n counting from 0.
template <typename TPut>
void LineWalk(int32_t x0, int32_t y0, int32_t x1, int32_t y1, TPut put) {
  // Bresenham's walk, with dy kept negative so that one error term serves both axes. From (0, 0)
  // to (3, 1) the error starts at 2 and the points are (0, 0), (1, 0), (2, 1), (3, 1).
  const int32_t dx = std::abs(x1 - x0);
  const int32_t dy = -std::abs(y1 - y0);
  const int32_t sx = x0 < x1 ? 1 : -1;
  const int32_t sy = y0 < y1 ? 1 : -1;
  int32_t error = dx + dy;
  for (int32_t n = 0;; ++n) {
    put(x0, y0, n);
    // Tested after put, so a line whose ends coincide still gives one point.
    if (x0 == x1 && y0 == y1) break;
    const int32_t e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

}  // namespace

void CArt::LineDraw(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour) {
  LineWalk(x0, y0, x1, y1, [&](int32_t x, int32_t y, int32_t) { PixelSet(x, y, colour); });
}

// xy holds x, y pairs. The line stays open unless the last point repeats the first, and fewer than
// two points draw nothing.
void CArt::PolyDraw(const int32_t* xy, int32_t points, uint8_t colour, int32_t dx, int32_t dy) {
  for (int32_t i = 1; i < points; ++i) {
    LineDraw(xy[2 * i - 2] + dx, xy[2 * i - 1] + dy, xy[2 * i] + dx, xy[2 * i + 1] + dy, colour);
  }
}

void CArt::LineDotDraw(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour) {
  LineWalk(x0, y0, x1, y1, [&](int32_t x, int32_t y, int32_t n) {
    // The start is drawn, the end only when its number is even: from x = 0 to 3 the dots are at 0
    // and 2.
    if (n % 2 == 0) PixelSet(x, y, colour);
  });
}

void CArt::FrameDraw(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t colour) {
  LineDraw(left, top, right, top, colour);
  LineDraw(left, bottom, right, bottom, colour);
  LineDraw(left, top, left, bottom, colour);
  LineDraw(right, top, right, bottom, colour);
}

// Both edges are included, so left equal to right is one pixel wide; right below left draws
// nothing.
void CArt::BoxFill(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t colour) {
  for (int32_t y = top; y <= bottom; ++y) {
    for (int32_t x = left; x <= right; ++x) PixelSet(x, y, colour);
  }
}

// Centre and radius are given in half pixels, which lets a disc centre on a pixel or between two.
// With cx2, cy2 and r2 all 4 on a 4 by 4 art, the corner gives 9 + 9 > 16 and stays out, while its
// neighbour gives 1 + 9 and is filled.
void CArt::DiscFill(int32_t cx2, int32_t cy2, int32_t r2, uint8_t colour) {
  for (int32_t y = 0; y < m_height; ++y) {
    for (int32_t x = 0; x < m_width; ++x) {
      const int32_t dx = 2 * x + 1 - cx2;
      const int32_t dy = 2 * y + 1 - cy2;
      if (dx * dx + dy * dy <= r2 * r2) PixelSet(x, y, colour);
    }
  }
}

namespace {

// The small capital font, one string per glyph with rows separated by '/'.
struct structGlyph {
  char letter;
  const char* rows;
};

// Each glyph has five rows of equal length; most are 3 wide, N is 4, M and W are 5 and the blank
// is 2.
const structGlyph kGlyphs[] = {
    {'A', ".k./k.k/kkk/k.k/k.k"},
    {'B', "kk./k.k/kk./k.k/kk."},
    {'C', ".kk/k../k../k../.kk"},
    {'D', "kk./k.k/k.k/k.k/kk."},
    {'E', "kkk/k../kk./k../kkk"},
    {'F', "kkk/k../kk./k../k.."},
    {'G', ".kk/k../k.k/k.k/.kk"},
    {'H', "k.k/k.k/kkk/k.k/k.k"},
    {'I', "kkk/.k./.k./.k./kkk"},
    {'J', "..k/..k/..k/k.k/.k."},
    {'K', "k.k/k.k/kk./k.k/k.k"},
    {'L', "k../k../k../k../kkk"},
    {'M', "k...k/kk.kk/k.k.k/k...k/k...k"},
    {'N', "k..k/kk.k/k.kk/k..k/k..k"},
    {'O', ".k./k.k/k.k/k.k/.k."},
    {'P', "kk./k.k/kk./k../k.."},
    {'Q', ".k./k.k/k.k/kk./.kk"},
    {'R', "kk./k.k/kk./k.k/k.k"},
    {'S', ".kk/k../.k./..k/kk."},
    {'T', "kkk/.k./.k./.k./.k."},
    {'U', "k.k/k.k/k.k/k.k/kkk"},
    {'V', "k.k/k.k/k.k/k.k/.k."},
    {'W', "k...k/k...k/k.k.k/kk.kk/k...k"},
    {'X', "k.k/k.k/.k./k.k/k.k"},
    {'Y', "k.k/k.k/.k./.k./.k."},
    {'Z', "kkk/..k/.k./k../kkk"},
    {'0', "kkk/k.k/k.k/k.k/kkk"},
    {'1', ".k./kk./.k./.k./kkk"},
    {'2', "kk./..k/.k./k../kkk"},
    {'3', "kk./..k/.k./..k/kk."},
    {'4', "k.k/k.k/kkk/..k/..k"},
    {'5', "kkk/k../kk./..k/kk."},
    {'6', ".kk/k../kkk/k.k/kkk"},
    {'7', "kkk/..k/.k./.k./.k."},
    {'8', "kkk/k.k/kkk/k.k/kkk"},
    {'9', "kkk/k.k/kkk/..k/kk."},
    {' ', "../../../../.."},
};

// Lower case shares the capitals. A character not in the table gets a hollow box, the same shape
// as '0'.
const char* GlyphRows(char c) {
  const char upper = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  for (const structGlyph& g : kGlyphs) {
    if (g.letter == upper) return g.rows;
  }
  return "kkk/k.k/k.k/k.k/kkk";
}

// Measures the first row only, which is why the rows of a glyph must be equally long.
int32_t GlyphWidth(const char* rows) {
  const char* end = strchr(rows, '/');
  return end ? static_cast<int32_t>(end - rows) : static_cast<int32_t>(strlen(rows));
}

// True at a capital right after a small letter, as at the S of "FanSpeed"; n > 0 keeps the look
// back inside the text.
bool WordBreak(const char* text, size_t n) {
  return n > 0 && isupper(static_cast<unsigned char>(text[n])) &&
         islower(static_cast<unsigned char>(text[n - 1]));
}

}  // namespace

// Returns the distance advanced, including the gap after the last glyph: "AB" at scale 2 gives (3
// + 1) * 2 twice, 16. A null text draws nothing and returns 0.
int32_t CArt::TextDraw(int32_t x, int32_t y, const char* text, int32_t scale, uint8_t colour, bool words) {
  const int32_t start = x;
  for (size_t n = 0; text && text[n]; ++n) {
    if (words && WordBreak(text, n)) x += 3 * scale;
    const char* rows = GlyphRows(text[n]);
    int32_t row = 0;
    int32_t column = 0;
    for (const char* p = rows; *p; ++p) {
      if (*p == '/') {
        ++row;
        column = 0;
        continue;
      }
      if (*p == 'k') {
        // One font cell becomes a square of scale by scale pixels; the - 1 is there because
        // BoxFill includes its right and bottom edges.
        BoxFill(x + column * scale, y + row * scale, x + (column + 1) * scale - 1, y + (row + 1) * scale - 1,
                colour);
      }
      ++column;
    }
    x += (GlyphWidth(rows) + 1) * scale;
  }
  return x - start;
}

// Must add up the same steps as TextDraw, or text placed by this width would be off.
int32_t CArt::TextWidth(const char* text, int32_t scale, bool words) {
  int32_t width = 0;
  for (size_t n = 0; text && text[n]; ++n) {
    if (words && WordBreak(text, n)) width += 3 * scale;
    width += (GlyphWidth(GlyphRows(text[n])) + 1) * scale;
  }
  return width;
}

void CArt::FlipHorizontal() {
  for (int32_t y = 0; y < m_height; ++y) {
    // Stops at half the width, since going on would swap the pixels back; with an odd width the
    // middle column stays.
    for (int32_t x = 0; x < m_width / 2; ++x) {
      std::swap(m_pixels[static_cast<size_t>(y) * m_width + x],
                m_pixels[static_cast<size_t>(y) * m_width + (m_width - 1 - x)]);
    }
  }
}

void CArt::FlipVertical() {
  for (int32_t y = 0; y < m_height / 2; ++y) {
    for (int32_t x = 0; x < m_width; ++x) {
      std::swap(m_pixels[static_cast<size_t>(y) * m_width + x],
                m_pixels[static_cast<size_t>(m_height - 1 - y) * m_width + x]);
    }
  }
}

void CArt::Transpose() {
  // Width and height change places, so a 3 by 2 art becomes 2 by 3 and pixel (2, 0) moves to (0,
  // 2).
  CArt turned(m_height, m_width);
  for (int32_t y = 0; y < m_height; ++y) {
    for (int32_t x = 0; x < m_width; ++x) turned.PixelSet(y, x, PixelGet(x, y));
  }
  *this = std::move(turned);
}

// Clear counts as a colour here: as from it fills the see-through pixels, as to it erases a
// colour.
void CArt::ColourReplace(uint8_t from, uint8_t to) {
  for (uint8_t& c : m_pixels) {
    if (c == from) c = to;
  }
}

int32_t CArt::OpaqueCount() const {
  int32_t n = 0;
  // The comparison adds 1 for each pixel that is not clear.
  for (uint8_t c : m_pixels) n += c != eColourClear;
  return n;
}

}  // namespace kdpic
