// Tests through a real COM port: the collector simulator serves the master side of a pseudo-terminal
// whose slave the test fixture (serialpty_fixture.sh) links as a COM port of the Wine prefix. The
// fixture runs one case per simulator start and tells the case through the environment:
//   KD_TEST_COM      the COM port number
//   KD_SIM_PROFILE   the simulator's profile
//   KD_SIM_LOG       the simulator's exchange log (a path this program can open)
//   KD_SIM_FIXTURE   the name of the memory fixture the simulator started with ("" for none)
//   KD_SIM_RELEASE   the file whose appearance ends a hold of the simulator (a path this program can
//                    write)
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace serialpty {

inline std::string EnvironmentGet(const char* name) {
  const char* s = std::getenv(name);
  return s ? s : "";
}

inline int32_t PortNumberGet() {
  return std::atoi(EnvironmentGet("KD_TEST_COM").c_str());
}

inline std::string ProfileGet() {
  return EnvironmentGet("KD_SIM_PROFILE");
}

// The lines of the simulator's log.
inline std::vector<std::string> LogLines() {
  std::vector<std::string> out;
  const std::string path = EnvironmentGet("KD_SIM_LOG");
  FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "r");
  if (!f) return out;
  char line[4096];
  while (std::fgets(line, sizeof line, f)) out.push_back(line);
  std::fclose(f);
  return out;
}

// 1 once a line of the simulator's log holds text, else 0.
inline int32_t LogHas(const char* text) {
  for (const std::string& line : LogLines()) {
    if (line.find(text) != std::string::npos) return 1;
  }
  return 0;
}

// Ends the simulator's hold: writes its release file. 1; 0 when the fixture named none or it cannot
// be written.
inline int32_t HoldRelease() {
  const std::string path = EnvironmentGet("KD_SIM_RELEASE");
  FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "w");
  if (!f) return 0;
  return std::fclose(f) == 0 ? 1 : 0;
}

}  // namespace serialpty
