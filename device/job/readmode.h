// The read modes of the measurement transfer (CRVXCommunication::readMode), in the order of the
// settings table's list; the communication manager's header says what each mode reads from and into.
#pragma once

#include <cstdint>

enum enumReadMode : int32_t {
  eReadToDatabase = 0,
  eReadToDatabaseDefined = 1,
  eReadToFile = 2,
  eReadFromFile = 3,
  eReadFromFileDefined = 4,
};
// The number of read modes.
constexpr int32_t kReadModeCount = 5;
