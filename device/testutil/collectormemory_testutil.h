// What the collector memories of device/testdata hold, as the program should read them: the model 724
// blocks of memory724.txt (version 4.x) and memory724_30.txt (version 3.0), and the model 2860 areas of
// memory2860.txt. Shared by the tests against the simulator in process and through a COM port.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device/model2860/commd2860.h"
#include "device/model724/commd724.h"
#include "domain/codes/codes.h"

// --- Model 724 ---

struct structBlockField {
  int32_t offset;
  uint8_t value;
};

// One block: its record type (byte 0), identity (ten characters with their blanks), size and the bytes
// the fixture sets; every other byte holds its position mod 256. Then what the program makes of it: the
// record type it keeps, the measurement type code and the first parameter byte.
struct structBlockExpected {
  uint8_t type;
  const char* identity;
  uint16_t size;
  std::vector<structBlockField> fields;
  int32_t typeKept;
  int32_t code;
  uint8_t param;
};

inline const std::vector<structBlockExpected>& Blocks724V4() {
  static const std::vector<structBlockExpected> blocks = {
      {1, "PUMP-01   ", 40, {{16, 0x14}, {17, 0x1E}}, 1, kMeaTypeVelocity, 2},
      {1, "PUMP-01   ", 40, {{16, 0x0A}, {17, 0x0A}}, 1, kMeaTypeAcceleration, 0},
      {8, "FAN-02    ", 700, {{26, 0x2F}}, 8, kMeaTypeFFT, 6},
      {9, "BRG-03    ", 28, {}, 9, kMeaTypeBearing724, 0},
      {4, "SHAFT     ", 52, {{16, 0x1E}}, 4, kMeaTypePhase, 0},
      {5, "SHAFT     ", 21, {}, 5, kMeaTypeSpeed, 0},
      {6, "ROTOR     ", 63, {}, 6, kMeaTypeBalancing, 0},
      {3, "ODD       ", 30, {}, 3, kMeaTypeNone, 0},
      {8, "BIG       ", 12000, {{26, 0x0A}}, 8, kMeaTypeFFT, 2},
  };
  return blocks;
}

inline const std::vector<structBlockExpected>& Blocks724V30() {
  static const std::vector<structBlockExpected> blocks = {
      {1, "PUMP-01   ", 40, {{1, 0x20}, {2, 0x01}}, 1, kMeaTypeVelocity, 1},
      {1, "PUMP-01   ", 40, {{1, 0x00}, {2, 0x04}}, 1, kMeaTypeDisplacement, 7},
      {8, "FAN-02    ", 700, {{2, 0x04}}, 8, kMeaTypeFFT, 0},
      {4, "ODD       ", 40, {}, 0, kMeaTypeNone, 0},
      {7, "ROTOR     ", 156, {}, 7, kMeaTypeBalancing, 0},
      {8, "BIG       ", 12000, {{2, 0x01}}, 8, kMeaTypeFFT, 1},
  };
  return blocks;
}

// Compares a block read with its expectation (identity at identityStart); "" when they agree, else the
// first difference.
inline std::string BlockCompare(const uint8_t* data, int32_t size, const structBlockExpected& e,
                                int32_t identityStart) {
  if (size != e.size) return "size " + std::to_string(size) + ", expected " + std::to_string(e.size);
  for (int32_t i = 0; i < size; ++i) {
    uint8_t want = static_cast<uint8_t>(i & 0xFF);
    if (i == 0) want = e.type;
    if (i >= identityStart && i < identityStart + 10)
      want = static_cast<uint8_t>(e.identity[i - identityStart]);
    for (const structBlockField& f : e.fields) {
      if (f.offset == i) want = f.value;
    }
    if (data[i] != want) {
      return "byte " + std::to_string(i) + " is " + std::to_string(data[i]) + ", expected " +
             std::to_string(want);
    }
  }
  return "";
}

// --- Model 2860 ---

// The data of one mask bit: its size, the stamp {year, month, day, hour, minute, second} packed into
// bytes 0-3 (years from 1996, most significant byte first); every further byte holds its position.
struct structDataExpected {
  uint32_t bit;
  uint8_t size;
  int stamp[6];
};
struct structPointExpected {
  uint8_t number;
  const char* name;  // code page 1250
  uint16_t routeMask;
  uint16_t measurementMask;
  std::vector<structDataExpected> data;
};
struct structMachineExpected {
  uint16_t number;
  const char* name;
  std::vector<structPointExpected> points;
};

inline const std::vector<structMachineExpected>& Regular2860() {
  static const std::vector<structMachineExpected> machines = {
      {0,
       "Spr\xEA\xBF"
       "arka",
       {{0,
         "\xA3o\xBFysko A",
         0,
         1 + 4 + 64 + 128,
         {{1, 17, {2024, 3, 15, 10, 20, 30}},
          {4, 17, {2024, 3, 15, 10, 21, 0}},
          {64, 12, {2024, 3, 15, 10, 22, 0}},
          {128, 8, {2024, 3, 15, 10, 23, 0}}}},
        {1, "P02", 0, 2 + 256, {{2, 17, {2024, 3, 16, 8, 0, 0}}, {256, 8, {2024, 3, 16, 8, 1, 0}}}}}},
      {3,
       "",
       {{4,
         "",
         0,
         8 + 16 + 32,
         {{8, 17, {2024, 3, 17, 12, 0, 0}},
          {16, 17, {2024, 3, 17, 12, 1, 0}},
          {32, 17, {2024, 3, 17, 12, 2, 0}}}}}},
  };
  return machines;
}

inline const std::vector<structMachineExpected>& Route2860() {
  static const std::vector<structMachineExpected> machines = {
      {0, "Trasa \xBF\xF3\xB3ta", {{0, "R1", 133, 1, {{1, 17, {2024, 3, 18, 9, 0, 0}}}}}},
  };
  return machines;
}

// Compares a point's data with its expectation; "" when they agree, else the first difference.
inline std::string DataCompare(const uint8_t* data, int32_t size, const structDataExpected& e) {
  if (size != e.size) return "size " + std::to_string(size) + ", expected " + std::to_string(e.size);
  const int* v = e.stamp;
  uint32_t stamp = static_cast<uint32_t>(v[0] - 1996) | static_cast<uint32_t>(v[1]) << 6 |
                   static_cast<uint32_t>(v[2]) << 10 | static_cast<uint32_t>(v[3]) << 15 |
                   static_cast<uint32_t>(v[4]) << 20 | static_cast<uint32_t>(v[5]) << 26;
  for (int32_t i = 0; i < size; ++i) {
    uint8_t want = i < 4 ? static_cast<uint8_t>(stamp >> (24 - 8 * i)) : static_cast<uint8_t>(i & 0xFF);
    if (data[i] != want) {
      return "byte " + std::to_string(i) + " is " + std::to_string(data[i]) + ", expected " +
             std::to_string(want);
    }
  }
  return "";
}

// --- Whole memories through the device ---

// Reads a connected 724's memory whole: the count, then every block with its identity and kind,
// compared with the expectation. "" when everything agrees, else the first difference.
inline std::string Memory724Check(CRVXCommD724& device, const std::vector<structBlockExpected>& blocks) {
  const int32_t identityStart = device.versionMajor == 3 ? kBlockIdentityStart3 : kBlockIdentityStart4;
  int32_t count = device.MeaCountRead();
  if (count != static_cast<int32_t>(blocks.size())) {
    return "count " + std::to_string(count) + ", expected " + std::to_string(blocks.size());
  }
  for (int32_t i = 0; i < count; ++i) {
    const structBlockExpected& e = blocks[static_cast<size_t>(i)];
    const std::string block = "block " + std::to_string(i) + ": ";
    uint8_t* data = nullptr;
    int32_t size = device.MemoryBlockRead(static_cast<uint8_t>(i), &data);
    if (size == 0) return block + "not read";
    std::string why = BlockCompare(data, size, e, identityStart);
    if (!why.empty()) return block + why;
    const char* identity = device.IdentityCopy().text;
    if (!identity || std::string(identity) != e.identity)
      return block + "identity \"" + (identity ? identity : "") + "\"";
    uint8_t param = 0;
    int32_t t = device.RecordTypeGet();
    int32_t code = device.KindFromBlock(t, &param);
    if (t != e.typeKept || code != e.code || param != e.param) {
      return block + "type " + std::to_string(t) + " code " + std::to_string(code) + " parameter " +
             std::to_string(param);
    }
  }
  return "";
}

// Reads a connected 2860's area (kCountRegular or kCountRoute) whole: the count, every machine and
// point record, and the data of every bit of a point's measurement mask, compared with the expectation.
inline std::string Memory2860Check(CRVXCommD2860& device, uint8_t selector,
                                   const std::vector<structMachineExpected>& machines) {
  uint16_t count = device.CountRead(selector);
  if (count != machines.size())
    return "count " + std::to_string(count) + ", expected " + std::to_string(machines.size());
  for (uint16_t m = 0; m < count; ++m) {
    const structMachineExpected& em = machines[m];
    const std::string machine = "machine " + std::to_string(m) + ": ";
    CRVXDevice21::structMachine* rm = device.MachineRecordRead(m);
    if (!rm) return machine + "not read";
    if (rm->number != em.number || std::string(rm->name.text) != em.name ||
        rm->pointCount != em.points.size()) {
      return machine + std::to_string(rm->number) + " \"" + rm->name.text + "\" with " +
             std::to_string(rm->pointCount) + " points";
    }
    for (uint8_t p = 0; p < rm->pointCount; ++p) {
      const structPointExpected& ep = em.points[p];
      const std::string point = machine + "point " + std::to_string(p) + ": ";
      CRVXDevice21::structPoint* rp = device.PointRecordRead(p);
      if (!rp) return point + "not read";
      if (rp->number != ep.number || std::string(rp->name.text) != ep.name || rp->routeMask != ep.routeMask ||
          rp->measurementMask != ep.measurementMask) {
        return point + std::to_string(rp->number) + " \"" + rp->name.text + "\" masks " +
               std::to_string(rp->routeMask) + " " + std::to_string(rp->measurementMask);
      }
      size_t k = 0;
      for (uint32_t bit = 1; bit <= 256; bit <<= 1) {
        if (!(rp->measurementMask & bit)) continue;
        const std::string data = point + "bit " + std::to_string(bit) + ": ";
        if (k >= ep.data.size() || ep.data[k].bit != bit) return data + "not expected";
        const uint8_t* bytes = nullptr;
        int32_t n = device.PointDataRead(CRVXOnyxel2860::MaskBitIndex(bit), &bytes);
        if (n == 0) return data + "not read";
        std::string why = DataCompare(bytes, n, ep.data[k++]);
        if (!why.empty()) return data + why;
      }
    }
  }
  return "";
}
