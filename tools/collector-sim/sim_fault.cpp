/*
 * Turns rule text into rules and picks the actions that hit an exchange. RulesAdd cuts a text into
 * lines and hands each to RuleAdd, which splits key, occurrences and actions and has ActionParse
 * look each action up in a table. RuleAdd stores a rule only when all of it parsed, while RulesAdd
 * keeps the rules of the lines before a bad one. Match walks the stored rules in the order they
 * were added and advances their counts, so it should see each command once, in exchange order.
 */
#include "tools/collector-sim/sim_fault.h"

#include <sstream>

#include "tools/collector-sim/sim_memory.h"

namespace {

// Nine digits at most keep the result at or below 999999999, so the sum cannot overflow 32 bits.
// Signs, blanks and empty text are refused, and *value is written only on success.
bool Count(const std::string& text, uint32_t* value) {
  if (text.empty() || text.size() > 9) return false;
  uint32_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint32_t>(c - '0');
  }
  *value = v;
  return true;
}

struct structActionName {
  const char* name;
  int32_t kind;
  int32_t value;  // 0 no value, 1 a number is required, 2 a number may follow, 3 hex bytes are required
};

const structActionName g_Actions[] = {
    {"noack", eFaultNoAck, 0},         {"ack", eFaultAck, 3},
    {"preack", eFaultPreAck, 3},       {"noreply", eFaultNoReply, 0},
    {"lost", eFaultLost, 0},           {"delay", eFaultDelay, 1},
    {"short", eFaultShort, 2},         {"badsum", eFaultBadSum, 2},
    {"nosum", eFaultNoSum, 0},         {"pre", eFaultPre, 3},
    {"post", eFaultPost, 3},           {"stale", eFaultStale, 0},
    {"status", eFaultStatus, 1},       {"max", eFaultMax, 0},
    {"len", eFaultLength, 1},          {"hold", eFaultHold, 2},
    {"holdreply", eFaultHoldReply, 2}, {"garbage", eFaultGarbage, 3},
    {"flood", eFaultFlood, 1},
};

bool ActionParse(const std::string& text, structSimFaultAction* action, std::string* error) {
  size_t eq = text.find('=');
  // Without '=' eq is npos, and substr(0, npos) takes the whole text as the name.
  std::string name = text.substr(0, eq);
  std::string value = eq == std::string::npos ? "" : text.substr(eq + 1);
  for (const structActionName& a : g_Actions) {
    if (name != a.name) continue;
    action->kind = a.kind;
    // -1 stays when no number follows, so "short" (-1) differs from "short=0" (0).
    action->value = -1;
    if (a.value == 0 && eq != std::string::npos) {
      *error = name + " takes no value";
      return false;
    }
    // A missing '=' leaves value empty, which SimHexParse accepts with no bytes; the empty() test
    // then refuses both "pre" and "pre=".
    if (a.value == 3) {
      if (!SimHexParse(value, &action->bytes) || action->bytes.empty()) {
        *error = name + "= takes hex bytes";
        return false;
      }
      if (a.kind == eFaultAck) {
        if (action->bytes.size() != 1) {
          *error = "ack= takes one byte";
          return false;
        }
        // "ack=8C" fills both fields: bytes {0x8C} and value 140.
        action->value = action->bytes[0];
      }
    }
    if (a.value == 1 || (a.value == 2 && eq != std::string::npos)) {
      uint32_t v;
      // badsum= names the checksum byte in hex, the others take decimal numbers.
      if (a.kind == eFaultBadSum) {
        std::vector<uint8_t> b;
        if (!SimHexParse(value, &b) || b.size() != 1) {
          *error = "badsum= takes one hex byte";
          return false;
        }
        v = b[0];
      } else if (!Count(value, &v)) {
        *error = name + "= takes a number";
        return false;
      }
      // The delay and hold times have no limit here beyond Count's nine digits.
      if ((a.kind == eFaultStatus && v > 255) || (a.kind == eFaultLength && (v < 1 || v > 256)) ||
          (a.kind == eFaultShort && v > 255) || (a.kind == eFaultFlood && (v < 1 || v > 4096))) {
        *error = name + "= out of range";
        return false;
      }
      action->value = static_cast<int32_t>(v);
    }
    return true;
  }
  *error = "unknown action " + name;
  return false;
}

}  // namespace

int CSimFaultRules::RuleAdd(const std::string& text, std::string* error) {
  std::string err;
  structSimFaultRule rule;
  rule.text = text;
  size_t colon = text.find(':', 1);  // the key may itself be ':'
  if (colon == std::string::npos || colon + 1 >= text.size()) {
    err = "a rule is KEY[@N]:ACTION";
  } else {
    std::string selector = text.substr(0, colon);
    std::string key = selector;
    // The search starts at 1 so that '@' can itself be a key: "@@2" is key "@", occurrence 2.
    size_t at = selector.find('@', 1);
    if (at != std::string::npos) {
      key = selector.substr(0, at);
      std::string occ = selector.substr(at + 1);
      size_t dash = occ.find('-');
      // "2+" gives first 2 and an open end. Tested before the dash, so "2-4+" reaches Count as
      // "2-4" and is refused.
      if (!occ.empty() && occ.back() == '+') {
        if (!Count(occ.substr(0, occ.size() - 1), &rule.first)) err = "bad occurrence " + occ;
        rule.last = 0xFFFFFFFFu;
      } else if (dash != std::string::npos) {
        if (!Count(occ.substr(0, dash), &rule.first) || !Count(occ.substr(dash + 1), &rule.last)) {
          err = "bad occurrence " + occ;
        }
      } else {
        if (!Count(occ, &rule.first)) err = "bad occurrence " + occ;
        rule.last = rule.first;
      }
      // Occurrence 0 must not be stored, because first == 0 tells Match that the rule has no
      // range.
      if (err.empty() && (rule.first == 0 || rule.last < rule.first)) err = "occurrences count from 1";
    }
    if (!err.empty()) {
    } else if (key == "*") {
      rule.keyAny = true;
    } else if (key.size() == 1) {
      // One character is taken as the raw byte, so "5" selects 0x35, while "53" is hex for 0x53.
      rule.key.push_back(static_cast<uint8_t>(key[0]));
    } else if (!SimHexParse(key, &rule.key) || rule.key.empty()) {
      err = "a key is *, one command character or hex bytes";
    }
    std::string actions = text.substr(colon + 1);
    std::istringstream in(actions);
    std::string a;
    while (err.empty() && std::getline(in, a, ',')) {
      // A fresh action for each part, since SimHexParse appends to bytes rather than replacing
      // them.
      structSimFaultAction action;
      if (!ActionParse(a, &action, &err)) break;
      rule.actions.push_back(action);
    }
    if (err.empty() && rule.actions.empty()) err = "no action";
  }
  if (!err.empty()) {
    if (error) *error = "fault rule \"" + text + "\": " + err;
    return eAddSyntax;
  }
  m_rules.push_back(rule);
  return eAddDone;
}

int CSimFaultRules::RulesAdd(const std::string& text, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    // The cut applies anywhere in the line, so a '#' command has to be keyed by its hex code, 23.
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    size_t b = line.find_first_not_of(" \t\r");
    if (b == std::string::npos) continue;
    size_t e = line.find_last_not_of(" \t\r");
    std::string err;
    if (RuleAdd(line.substr(b, e - b + 1), &err) != eAddDone) {
      if (error) *error = "line " + std::to_string(n) + ": " + err;
      return eAddSyntax;
    }
  }
  return eAddDone;
}

std::vector<structSimFaultHit> CSimFaultRules::Match(uint32_t exchange, const uint8_t* payload,
                                                     int32_t size) {
  std::vector<structSimFaultHit> hits;
  for (structSimFaultRule& r : m_rules) {
    uint32_t n;
    if (r.keyAny) {
      n = exchange;
    } else {
      // The signed cast matters: size -1 is then below every key length, and the rule is skipped
      // before payload is read or seen moves.
      if (size < static_cast<int32_t>(r.key.size())) continue;
      bool same = true;
      for (size_t i = 0; i < r.key.size() && same; ++i) same = payload[i] == r.key[i];
      if (!same) continue;
      // Counts before the range test, so commands outside the range count too: with "X@2" the
      // first X gives n = 1 (no hit), the second 2 (hit), the third 3 (no hit).
      n = ++r.seen;
    }
    if (r.first != 0 && (n < r.first || n > r.last)) continue;
    for (const structSimFaultAction& a : r.actions) hits.push_back({r.text, r.keyAny, a});
  }
  return hits;
}
