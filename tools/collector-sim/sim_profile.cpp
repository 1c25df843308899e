/*
 * Builds the table of simulated collectors and finds entries in it by name. The first call of
 * SimProfiles fills the table, and later calls return the same vector, which is never changed
 * afterwards. A pointer from SimProfileFind therefore stays good until the program's static
 * objects are destroyed.
 */
#include "tools/collector-sim/sim_profile.h"

namespace {

// The first byte counts the characters after it: VersionReply('4', '1') gives 3, '4', '.', '1'.
std::vector<uint8_t> VersionReply(char major, char minor) {
  return {3, static_cast<uint8_t>(major), '.', static_cast<uint8_t>(minor)};
}

// The identity text stays empty because protocol 5 answers with the two numbers instead.
CSimProfile Profile5(const std::string& name, const std::string& title, int32_t kind, char minor,
                     uint16_t identity, uint16_t value) {
  return {name, title, kind, 5, VersionReply('5', minor), identity, value, "", ePairBoth};
}

std::vector<CSimProfile> ProfilesBuild() {
  const std::string unknown = "Device not recognized!";
  std::vector<CSimProfile> p;
  p.push_back(
      {"724-3.0", "DEVICE 724 V3.0", 5, 4, VersionReply('3', '0'), 300, 0, "724 V3.0", ePairHandshake});
  p.push_back(
      {"724-4.1", "DEVICE 724 V4.1", 0, 4, VersionReply('4', '1'), 410, 0, "724 V4.1", ePairHandshake});
  p.push_back(
      {"724-4.3", "DEVICE 724 V4.3", 3, 4, VersionReply('4', '3'), 430, 0, "724 V4.3", ePairHandshake});
  p.push_back(
      {"2860-2.1", "DEVICE 2860 V2.1", 1, 2, VersionReply('2', '1'), 21, 0, "2860 V2.1", ePairHandshake});
  p.push_back(
      {"2860-2.2", "DEVICE 2860 V2.2", 2, 2, VersionReply('2', '2'), 22, 0, "2860 V2.2", ePairHandshake});
  // Model 613: identity 100 is the first that takes the block pair, value 4257 the first that takes a
  // balancing result; the variants sit on either side of those limits.
  p.push_back(Profile5("613", "DEVICE 613 V5.0", 4, '0', 100, 4257));
  // 99 is one below the limit of 100 for the block pair.
  p.push_back(Profile5("613-99", "DEVICE 613 V5.0", 4, '0', 99, 4257));
  p.push_back(Profile5("613-999", "DEVICE 613 V5.0", 4, '0', 999, 4257));
  p.push_back(Profile5("613-1000", "DEVICE 613 V5.0", 4, '0', 1000, 4257));
  // 4256 is one below the limit of 4257 for a balancing result.
  p.push_back(Profile5("613-4256", "DEVICE 613 V5.0", 4, '0', 100, 4256));
  p.push_back(Profile5("kr480", "Sonvek KR480", 6, '1', 210, 4300));
  // Collectors the program must not recognise.
  p.push_back({"unknown-4.2", unknown, 8, 0, VersionReply('4', '2'), 0, 0, "", ePairBoth});
  p.push_back({"unknown-6.0", unknown, 8, 0, VersionReply('6', '0'), 0, 0, "", ePairBoth});
  // Announces two characters and lacks the minor digit, while "comma" has the right length but the
  // wrong separator.
  p.push_back({"short", unknown, 8, 0, {2, '5', '.'}, 0, 0, "", ePairBoth});
  p.push_back({"comma", unknown, 8, 0, {3, '5', ',', '0'}, 0, 0, "", ePairBoth});
  // Without a version payload and without a pair this one never answers.
  p.push_back({"silent", unknown, 8, 0, {}, 0, 0, "", ePairNone});
  return p;
}

}  // namespace

const std::vector<CSimProfile>& SimProfiles() {
  static const std::vector<CSimProfile> profiles = ProfilesBuild();
  return profiles;
}

// The match is exact, including upper and lower case.
const CSimProfile* SimProfileFind(const std::string& name) {
  for (const CSimProfile& p : SimProfiles()) {
    if (p.name == name) return &p;
  }
  return nullptr;
}
