// The default-printer entry.
#include "foundation/os/printer.h"

#include <cstring>

namespace {

// Copies at most size - 1 characters of [from, to) into out.
void PartCopy(const char* from, const char* to, char* out, size_t size) {
  size_t n = static_cast<size_t>(to - from);
  if (n > size - 1) n = size - 1;
  std::memcpy(out, from, n);
  out[n] = '\0';
}

bool Delimiter(char c) {
  return c == ',' || c == ' ';
}

// The next run of non-delimiters from *p into out; false when there is none.
bool TokenNext(const char** p, char* out, size_t size) {
  const char* s = *p;
  while (*s && Delimiter(*s)) ++s;
  const char* start = s;
  while (*s && !Delimiter(*s)) ++s;
  if (s == start) return false;
  PartCopy(start, s, out, size);
  *p = s;
  return true;
}

}  // namespace

int32_t PrinterEntryParse(const char* entry, structPrinterEntry* out) {
  if (!out) return -1;
  std::memset(out, 0, sizeof *out);
  if (!entry) return -1;
  const char* comma = std::strchr(entry, ',');
  if (!comma || comma == entry) return -1;
  PartCopy(entry, comma, out->device, sizeof out->device);
  const char* rest = comma + 1;
  if (!TokenNext(&rest, out->driver, sizeof out->driver)) return -1;
  if (!TokenNext(&rest, out->port, sizeof out->port)) return -1;
  return 1;
}
