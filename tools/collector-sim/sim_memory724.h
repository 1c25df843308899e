// Memory of a simulated model 724 (protocol 4): the stored measurement blocks in storage order, and the
// text fixture format that loads and dumps it (described in README.md beside this file).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/collector-sim/sim_fixture.h"

struct CSimMemory724 {
  enum enumParse { eParseDone = 1, eParseLine = -1 };

  // The blocks, block number = position; each 1..65535 bytes.
  std::vector<std::vector<uint8_t>> blocks;

  // Replaces the memory with the fixture text: eParseDone, or eParseLine with *error set to "line N:
  // what" (the memory is then left empty).
  int FixtureParse(const std::string& text, std::string* error);
  // The memory as fixture text (FixtureParse of it gives the same memory).
  std::string FixtureFormat() const;
};
