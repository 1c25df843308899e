/*
 * Computes where the main window opens and turns its remembered place into a line of text and
 * back. The writer and the reader share one fixed order of five numbers, and a place that was read
 * can be passed on as the remembered one. Rectangle edges are inclusive throughout, so a width is
 * right - left + 1.
 */
#include "toolkit/window/placement.h"

#include <cerrno>
#include <cstdlib>

namespace {

// Bounds each number read, so that later width and edge sums stay far inside 32 bits.
constexpr long kCoordinateLimit = 100000;

}  // namespace

int32_t WindowOpeningRectGet(const CIntRect& work, const structWindowPlace* remembered, CIntRect& out) {
  const int32_t workWidth = work.Width();
  const int32_t workHeight = work.Height();
  if (workWidth <= 0 || workHeight <= 0) {
    out = CIntRect();
    return 0;
  }
  if (remembered && remembered->rect.Width() > 0 && remembered->rect.Height() > 0) {
    int32_t width = remembered->rect.Width();
    int32_t height = remembered->rect.Height();
    // The size is cut before the position is corrected. Once it fits the work area, moving one
    // edge inside cannot push the opposite edge out.
    if (width > workWidth) width = workWidth;
    if (height > workHeight) height = workHeight;
    int32_t left = remembered->rect.left;
    int32_t top = remembered->rect.top;
    // With a work area of 0..1279, a remembered 1200..1999 is 800 wide and would end at 1999, so
    // left becomes 1279 - 800 + 1 = 480.
    if (left + width - 1 > work.right) left = work.right - width + 1;
    if (top + height - 1 > work.bottom) top = work.bottom - height + 1;
    if (left < work.left) left = work.left;
    if (top < work.top) top = work.top;
    out.RectSet(left, top, left + width - 1, top + height - 1);
    return 1;
  }
  // The product is taken in 64 bits to avoid overflow. A width of 1920 gives 1728, and half the
  // remaining 192 puts left at 96.
  const int32_t width = static_cast<int32_t>(static_cast<int64_t>(workWidth) * kWindowOpeningShare / 1000);
  const int32_t height = static_cast<int32_t>(static_cast<int64_t>(workHeight) * kWindowOpeningShare / 1000);
  const int32_t left = work.left + (workWidth - width) / 2;
  const int32_t top = work.top + (workHeight - height) / 2;
  out.RectSet(left, top, left + width - 1, top + height - 1);
  return 0;
}

// The returned pointer is the buffer of text itself, so it is good only as long as text keeps that
// buffer.
char* WindowPlaceTextWrite(const structWindowPlace& place, CStr& text) {
  text.Format("%d %d %d %d %d", place.rect.left, place.rect.top, place.rect.right, place.rect.bottom,
              place.maximised);
  return text.text;
}

int32_t WindowPlaceTextRead(const char* text, structWindowPlace& place) {
  if (!text) return 0;
  // Numbers are collected here first, so a failure at any point leaves place untouched.
  long values[5] = {};
  const char* at = text;
  for (long& value : values) {
    // strtol reports overflow through errno but never clears it, so an old error would reject a
    // good number.
    errno = 0;
    char* end = nullptr;
    value = std::strtol(at, &end, 10);
    if (end == at || errno || value < -kCoordinateLimit || value > kCoordinateLimit) return 0;
    at = end;
  }
  while (*at == ' ' || *at == '\t') ++at;
  if (*at) return 0;
  // Equal edges pass, because with inclusive edges they mean one pixel.
  if (values[2] < values[0] || values[3] < values[1] || (values[4] != 0 && values[4] != 1)) return 0;
  place.rect.RectSet(static_cast<int32_t>(values[0]), static_cast<int32_t>(values[1]),
                     static_cast<int32_t>(values[2]), static_cast<int32_t>(values[3]));
  place.maximised = static_cast<int32_t>(values[4]);
  return 1;
}
