// Helpers of the record engine's tests: record bytes assembled by hand from the file formats, files in
// the working directory (a fresh temporary one per test, tests/workdir.h), and concrete database
// classes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/base/file.h"
#include "foundation/db/database.h"
#include "foundation/db/dbindex.h"
#include "tests/workdir.h"

namespace dbtest {

using Bytes = std::vector<uint8_t>;

inline void PutU32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void PutU16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutText(Bytes& b, const char* text, size_t n) {
  b.insert(b.end(), reinterpret_cast<const uint8_t*>(text), reinterpret_cast<const uint8_t*>(text) + n);
}

struct structHeader {
  int32_t chain = 0;
  int32_t own = 0;
  int32_t id = 0;
  int32_t kind = 0;
  uint16_t flags = 0;
  uint16_t app = 0;
};

// One record as the format says: u32 total, 38-byte header, u32 data length + 4, data.
inline Bytes Record(const structHeader& h, const Bytes& data) {
  Bytes b;
  PutU32(b, static_cast<uint32_t>(data.size() + 46));
  PutU32(b, static_cast<uint32_t>(h.chain));
  PutU32(b, static_cast<uint32_t>(h.own));
  PutU32(b, static_cast<uint32_t>(h.id));
  PutU32(b, static_cast<uint32_t>(h.kind));
  PutU16(b, 0);
  PutU16(b, h.flags);
  PutU16(b, h.app);
  PutText(b, "_KwDxXi_ReCoRd_", 16);  // the 15 characters and the NUL
  PutU32(b, static_cast<uint32_t>(data.size() + 4));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}
inline Bytes Record(int32_t chain, int32_t own, int32_t id, int32_t kind, const std::string& data) {
  structHeader h;
  h.chain = chain;
  h.own = own;
  h.id = id;
  h.kind = kind;
  return Record(h, Bytes(data.begin(), data.end()));
}
inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

// One index entry as the format says.
inline Bytes IndexEntry(int32_t id, int32_t chain, int32_t kind, int32_t position, int32_t own,
                        uint16_t flags, uint16_t app, int32_t length) {
  Bytes b;
  PutU32(b, static_cast<uint32_t>(id));
  PutU32(b, static_cast<uint32_t>(chain));
  PutU32(b, static_cast<uint32_t>(kind));
  PutU32(b, static_cast<uint32_t>(position));
  PutU32(b, static_cast<uint32_t>(own));
  PutU16(b, flags);
  PutU16(b, app);
  PutU32(b, static_cast<uint32_t>(length));
  PutU32(b, 0);
  return b;
}
// The 68-byte index header.
inline Bytes IndexHeader() {
  Bytes b;
  PutText(b, g_IndexHeaderText, 64);
  PutU32(b, 0);
  return b;
}

// The whole-file helpers of tests/workdir.h on byte vectors; a missing file reads as no bytes.
inline void FileWrite(const std::string& name, const Bytes& bytes) {
  kdtest::BytesPut(name, std::string(bytes.begin(), bytes.end()));
}
inline bool FileThere(const std::string& name) {
  return kdtest::Exists(name);
}
inline Bytes FileRead(const std::string& name) {
  if (!FileThere(name)) return Bytes();
  const std::string bytes = kdtest::BytesGet(name);
  return Bytes(bytes.begin(), bytes.end());
}
inline void FileGone(const std::string& name) {
  remove(name.c_str());
  remove((name + "i").c_str());
  remove((name + "~").c_str());
  remove((name + "i~").c_str());
}

// A database file without index (its DatabaseOpenCheck opens it plainly).
class CPlainDb : public CDatabaseFile {
 public:
  explicit CPlainDb(const std::string& name) : CDatabaseFile(name.c_str(), -1) {}
  int32_t DatabaseOpenCheck() override { return DatabaseOpen(0, 0); }
};

// The indexed database with moves.
class CIndexedDb : public CDatabaseCopy {
 public:
  explicit CIndexedDb(const std::string& name) : CDatabaseCopy(name.c_str(), -1) {}
  int32_t DatabaseOpenCheck() override { return CDatabaseFileIndex::DatabaseOpen(); }
};

// Sets the record's header and data.
inline void RecordSet(CRecord& r, int32_t chain, int32_t own, int32_t id, int32_t kind,
                      const std::string& text) {
  r.location.Clear();
  r.location.chainId = chain;
  r.location.ownChainId = own;
  r.location.recordId = id;
  r.location.dataKind = kind;
  r.BufferReset(static_cast<int32_t>(text.size()), 0);
  if (text.empty() || !r.data) {
    r.used = 0;
    return;
  }
  memcpy(r.data, text.data(), text.size());
  r.used = static_cast<int32_t>(text.size());
}
inline std::string DataText(const CRecord& r) {
  return r.used > 0 ? std::string(reinterpret_cast<const char*>(r.data), static_cast<size_t>(r.used))
                    : std::string();
}

}  // namespace dbtest
