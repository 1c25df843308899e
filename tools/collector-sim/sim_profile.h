// Device profiles: what each simulated collector answers to the version query and its identity commands,
// which protocol generation it speaks and which packet pairs it accepts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum enumSimPair { ePairNone = 0, ePairHandshake = 1, ePairBlock = 2, ePairBoth = 3 };

struct CSimProfile {
  std::string name;   // command-line name: "613", "724-4.1", "silent", ...
  std::string title;  // what the program should call it ("DEVICE 613 V5.0", "Device not recognized!")
  int32_t kind;       // device type code the program should map the version to (8: none)
  int32_t protocol;   // 2, 4 or 5; 0 answers the version query only
  std::vector<uint8_t> version;  // payload of the version reply; empty when the device is silent
  uint16_t identity;             // 'S' 07 (protocol 5) or the number in the identity text reply (2, 4)
  uint16_t identityValue;        // 'S' 08 (protocol 5)
  std::string identityText;      // identity text of protocols 2 and 4
  uint32_t pairs;                // enumSimPair bits the device answers
};

// Every profile, in listing order.
const std::vector<CSimProfile>& SimProfiles();
// The profile of that name, or null.
const CSimProfile* SimProfileFind(const std::string& name);
