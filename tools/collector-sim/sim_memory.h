// Memory of a simulated protocol 5 collector: three areas (0 regular, 1 notepad, 10 route), each a list of
// machines holding points holding measurement records, and the text fixture format that loads and dumps it.
//
// Names are kept as the device's bytes (its own codes for the Polish letters); records as raw bytes.
// The fixture format is described in README.md beside this file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/collector-sim/sim_fixture.h"

struct CSimMemory {
  // The fields a machine and a point have in common.
  struct structHeader {
    uint16_t number = 0;
    uint8_t byte5 = 0;
    uint8_t byte6 = 0;
    std::string name;            // device bytes
    int32_t countDeclared = -1;  // count field of the last write command; -1 when never written
  };
  struct structPoint : structHeader {
    std::vector<std::vector<uint8_t>> records;
  };
  struct structMachine : structHeader {
    std::vector<structPoint> points;
  };
  struct structArea {
    uint8_t code = 0;
    std::vector<structMachine> machines;
  };

  enum enumParse { eParseDone = 1, eParseLine = -1, eParseFile = -2 };

  CSimMemory();

  // The area of code 0, 1 or 10; null for any other code.
  structArea* AreaGet(uint8_t code);
  const structArea* AreaGet(uint8_t code) const;
  // Empties every area (the access word stays).
  void Clear();

  // Replaces the memory with the fixture text. Returns eParseDone, or eParseLine with *error set to
  // "line N: what" (the memory is then left empty).
  int FixtureParse(const std::string& text, std::string* error);
  // Reads the fixture file; eParseFile when it cannot be read.
  int FixtureLoad(const std::string& path, std::string* error);
  // The memory as fixture text (FixtureParse of it gives the same memory).
  std::string FixtureFormat() const;

  structArea areas[3];  // 0, 1, 10 in that order
  std::string accessWord = "Rarara";
};
