// Memory of a simulated model 2860 (protocol 2): the regular and the route area, each a list of machines
// holding points, a point holding one data record per measurement index; the route name in its two
// slots, the year base of the clock and the clock the host set. The text fixture format that loads and
// dumps it is described in README.md beside this file.
//
// Names are kept as the device's bytes (its codes 1..18 for the Polish letters). A data record is what
// command '1' answers: the packed stamp (4 bytes, most significant first: bits 0-5 year - 1996, 6-9
// month, 10-14 day, 15-19 hour, 20-25 minute, 26-31 second) and the values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/collector-sim/sim_fixture.h"

struct CSimMemory2860 {
  // Measurement indices a point can hold (command '1' index).
  static constexpr int kIndexCount = 16;
  // Year the stamps of the data records count from.
  static constexpr int kStampYearBase = 1996;

  struct structPoint {
    uint8_t number = 0;
    uint16_t routeMask = 0;
    int32_t maskDeclared = -1;  // measurement mask as given; -1: the bits of the data it holds
    std::string name;           // device bytes
    std::vector<uint8_t> data[kIndexCount];
    // The measurement mask the point reports.
    uint16_t MeasurementMask() const;
  };
  struct structMachine {
    uint16_t number = 0;
    std::string name;
    std::vector<structPoint> points;
  };
  struct structArea {
    std::vector<structMachine> machines;
  };

  enum enumParse { eParseDone = 1, eParseLine = -1 };

  // Empties both areas and the route name; the year base goes back to 1996 and the clock is unset.
  void Clear();
  // Replaces the memory with the fixture text: eParseDone, or eParseLine with *error set to "line N:
  // what" (the memory is then left empty).
  int FixtureParse(const std::string& text, std::string* error);
  // The memory as fixture text (FixtureParse of it gives the same memory).
  std::string FixtureFormat() const;

  structArea areas[2];  // 0 regular, 1 route
  std::string routeName[2];
  uint16_t yearBase = kStampYearBase;
  bool clockSet = false;
  int clock[6] = {0, 0, 0, 0, 0, 0};  // year, month, day, hour, minute, second
};

// The measurement index of a mask bit (1 0, 2 1, 4 2, 8 3, 16 4, 32 5, 64 6, 128 8, 256 10); -1 for
// any other value.
int32_t Sim2860IndexOfBit(uint32_t bit);
// The mask bit of a measurement index; 0 for an index no bit stands for.
uint32_t Sim2860BitOfIndex(int32_t index);
// The packed stamp of a date-time {year, month, day, hour, minute, second} (year counted from 1996).
uint32_t Sim2860StampPack(const int v[6]);
