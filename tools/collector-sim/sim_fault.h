// Fault rules of the simulated collector: which exchange they hit (by command and occurrence) and what
// they do to it. The rule syntax is described in README.md beside this file:
//   KEY[@OCCURRENCE]:ACTION[=VALUE][,ACTION[=VALUE]...]
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum enumSimFault {
  eFaultNoAck,      // no acknowledge byte
  eFaultAck,        // value: the byte sent instead of the acknowledge
  eFaultPreAck,     // bytes: stray bytes before the acknowledge
  eFaultNoReply,    // the command is ignored: not carried out, nothing sent back
  eFaultLost,       // the command is carried out, its reply is not sent
  eFaultDelay,      // value: milliseconds before the reply
  eFaultShort,      // value: payload bytes sent (-1: one fewer than the reply has); no checksum follows
  eFaultBadSum,     // value: the checksum byte sent (-1: the right one XOR 0xFF)
  eFaultNoSum,      // the checksum byte is left out
  eFaultPre,        // bytes: stray bytes before the reply (after the acknowledge)
  eFaultPost,       // bytes: stray bytes after the reply
  eFaultStale,      // the previous exchange's reply is sent instead
  eFaultStatus,     // value: the reply's first byte
  eFaultMax,        // the reply is padded with zeros to 256 bytes (length byte 0xFF)
  eFaultLength,     // value: the reply is cut or zero-padded to this many bytes (1..256)
  eFaultHold,       // value: release after this many ms (-1: only on request); the held reply is dropped
  eFaultHoldReply,  // as eFaultHold, and the held reply is sent on release
  eFaultGarbage,    // bytes: sent in place of the reply (after the acknowledge); the command is carried out
  eFaultFlood,      // value: that many stray bytes after the reply (byte i holds i mod 256), 1..4096
};

struct structSimFaultAction {
  int32_t kind = eFaultNoAck;
  int32_t value = -1;
  std::vector<uint8_t> bytes;
  // True for the faults of the acknowledge (no, wrong or stray bytes before it).
  bool AckFault() const { return kind == eFaultNoAck || kind == eFaultAck || kind == eFaultPreAck; }
};

struct structSimFaultRule {
  std::string text;          // the rule as given
  bool keyAny = false;       // "*": every exchange, counted by exchange number
  std::vector<uint8_t> key;  // payload prefix that selects the command
  uint32_t first = 0;        // occurrences first..last (1-based); 0 and 0: every one
  uint32_t last = 0;         // 0xFFFFFFFF: open end ("@N+")
  std::vector<structSimFaultAction> actions;
  uint32_t seen = 0;  // keyed rules: matching commands counted so far
};

struct structSimFaultHit {
  std::string rule;  // text of the rule that hit
  bool keyAny;       // the rule's key is "*"
  structSimFaultAction action;
};

class CSimFaultRules {
 public:
  enum enumAdd { eAddDone = 1, eAddSyntax = -1 };

  // Parses and adds one rule; eAddDone, or eAddSyntax with *error saying what is wrong.
  int RuleAdd(const std::string& text, std::string* error);
  // Adds every rule of a text, one a line ('#' starts a comment); the first failure ends it
  // (*error then names the line).
  int RulesAdd(const std::string& text, std::string* error);
  void Clear() { m_rules.clear(); }
  // Sets every rule's occurrence count back to 0.
  void CountersReset() {
    for (structSimFaultRule& r : m_rules) r.seen = 0;
  }
  const std::vector<structSimFaultRule>& Rules() const { return m_rules; }

  // The actions that hit exchange number `exchange` (1-based, every started packet counts).
  // With size < 0 the command is not known yet (the acknowledge of a handshake exchange): only "*" rules
  // can hit and no counter moves. Otherwise keyed rules whose key prefixes the payload count this
  // command and hit when the count is inside their occurrences.
  std::vector<structSimFaultHit> Match(uint32_t exchange, const uint8_t* payload, int32_t size);

 private:
  std::vector<structSimFaultRule> m_rules;
};
