/*
 * Checks the fault rules through their public interface: parsing of good and bad rules, line
 * numbers in errors, and matching. The table tests build a new CSimFaultRules for each row, so
 * neither rules nor counts carry over from one row to the next. The matching test plays a fixed
 * list of commands through Match the way a handshake exchange would, first without and then with
 * the payload.
 */
#include "tools/collector-sim/sim_fault.h"

#include <gtest/gtest.h>

namespace {

TEST(SimFault, RulesParse) {
  struct structCase {
    const char* text;
    bool any;
    std::vector<uint8_t> key;
    uint32_t first, last;
    int32_t kind, value;
    std::vector<uint8_t> bytes;
  };
  // Rows without a number expect value -1. The ack row expects its byte in both value and bytes,
  // while badsum=7F fills only value, because its byte is parsed into a local vector.
  const structCase cases[] = {
      {"*@3:noack", true, {}, 3, 3, eFaultNoAck, -1, {}},
      {"V:ack=8C", false, {'V'}, 0, 0, eFaultAck, 0x8C, {0x8C}},
      {"a@2+:delay=500", false, {'a'}, 2, 0xFFFFFFFFu, eFaultDelay, 500, {}},
      {"5B1E@2-4:status=4", false, {0x5B, 0x1E}, 2, 4, eFaultStatus, 4, {}},
      {"5307:short", false, {0x53, 0x07}, 0, 0, eFaultShort, -1, {}},
      {"p:short=2", false, {'p'}, 0, 0, eFaultShort, 2, {}},
      {"X:badsum", false, {'X'}, 0, 0, eFaultBadSum, -1, {}},
      {"X:badsum=7F", false, {'X'}, 0, 0, eFaultBadSum, 0x7F, {}},
      {"Y:pre=0011FF", false, {'Y'}, 0, 0, eFaultPre, -1, {0x00, 0x11, 0xFF}},
      {"R:post=74", false, {'R'}, 0, 0, eFaultPost, -1, {0x74}},
      {"*@5:hold", true, {}, 5, 5, eFaultHold, -1, {}},
      {"X@4:holdreply=800", false, {'X'}, 4, 4, eFaultHoldReply, 800, {}},
      {"e:len=256", false, {'e'}, 0, 0, eFaultLength, 256, {}},
      {"d:max", false, {'d'}, 0, 0, eFaultMax, -1, {}},
      {"b:lost", false, {'b'}, 0, 0, eFaultLost, -1, {}},
      {"T:noreply", false, {'T'}, 0, 0, eFaultNoReply, -1, {}},
      {"W:stale", false, {'W'}, 0, 0, eFaultStale, -1, {}},
      {"Q:nosum", false, {'Q'}, 0, 0, eFaultNoSum, -1, {}},
      {"*:preack=FE", true, {}, 0, 0, eFaultPreAck, -1, {0xFE}},
      {"2A@1:garbage=5AA5", false, {0x2A}, 1, 1, eFaultGarbage, -1, {0x5A, 0xA5}},
      {"a@1:flood=150", false, {'a'}, 1, 1, eFaultFlood, 150, {}},
  };
  for (const structCase& c : cases) {
    CSimFaultRules rules;
    std::string error;
    // ASSERT rather than EXPECT: after a failed add Rules() is empty, and reading element 0 below
    // would be out of bounds.
    ASSERT_EQ(rules.RuleAdd(c.text, &error), CSimFaultRules::eAddDone) << c.text << ": " << error;
    const structSimFaultRule& r = rules.Rules()[0];
    EXPECT_EQ(r.keyAny, c.any) << c.text;
    EXPECT_EQ(r.key, c.key) << c.text;
    EXPECT_EQ(r.first, c.first) << c.text;
    EXPECT_EQ(r.last, c.last) << c.text;
    ASSERT_EQ(r.actions.size(), 1u) << c.text;
    EXPECT_EQ(r.actions[0].kind, c.kind) << c.text;
    EXPECT_EQ(r.actions[0].value, c.value) << c.text;
    EXPECT_EQ(r.actions[0].bytes, c.bytes) << c.text;
  }
}

TEST(SimFault, SeveralActionsInOneRule) {
  CSimFaultRules rules;
  std::string error;
  ASSERT_EQ(rules.RuleAdd("X@2:delay=50,badsum,post=00", &error), CSimFaultRules::eAddDone) << error;
  ASSERT_EQ(rules.Rules()[0].actions.size(), 3u);
  // Actions keep the order of the text, so index 2 is the third one, post.
  EXPECT_EQ(rules.Rules()[0].actions[2].kind, eFaultPost);
}

TEST(SimFault, BadRulesAreRefused) {
  // Each row breaks one rule: "noack" has no colon, "XYZ" is neither one character nor hex,
  // "pre=1" is half a byte, and "noack,,lost" has an empty action between two good ones.
  const char* const cases[] = {
      "noack",        "X:",        "X@0:noack",    "X@3-2:noack", "X@a:noack",     "XYZ:noack", "X:explode",
      "X:delay",      "X:delay=x", "X:noack=1",    "X:ack=",      "X:ack=8B8B",    "X:len=0",   "X:len=257",
      "X:status=256", "X:pre=1",   "X:badsum=123", "X:short=300", "X:noack,,lost",  "X:flood",   "X:flood=0",
      "X:flood=4097",
  };
  for (const char* c : cases) {
    CSimFaultRules rules;
    std::string error;
    EXPECT_EQ(rules.RuleAdd(c, &error), CSimFaultRules::eAddSyntax) << c;
    // The message has to quote the whole rule as given, so that a user can find it.
    EXPECT_NE(error.find(c), std::string::npos) << error;
    // Holds even where an earlier action of the rule parsed, as in "X:noack,,lost": nothing is
    // stored by halves.
    EXPECT_TRUE(rules.Rules().empty());
  }
}

TEST(SimFault, RuleFileNamesTheBadLine) {
  CSimFaultRules rules;
  std::string error;
  // Four lines, two rules: the comment line and the blank line add nothing, and the trailing
  // comment and the indent are stripped.
  EXPECT_EQ(rules.RulesAdd("# faults\nX@2:noreply   # the second record\n\n  V:stale\n", &error),
            CSimFaultRules::eAddDone);
  EXPECT_EQ(rules.Rules().size(), 2u);
  EXPECT_EQ(rules.RulesAdd("V:stale\nV:bogus\n", &error), CSimFaultRules::eAddSyntax);
  EXPECT_EQ(error.compare(0, 7, "line 2:"), 0) << error;
}

// Which of seven commands (given as payloads) each rule hits, by exchange number 1..7.
TEST(SimFault, MatchByCommandAndOccurrence) {
  // 'S' is 0x53 and '[' is 0x5B, so the key 5308 selects only the third command and 5B1E the
  // seventh. The X commands are exchanges 4 to 6 but occurrences 1 to 3, which is why "X@2" hits
  // exchange 5 and "*@4" hits 4.
  const std::vector<std::vector<uint8_t>> commands = {{'p'},       {'S', 0x07}, {'S', 0x08},      {'X', 0, 0},
                                                      {'X', 1, 0}, {'X', 2, 0}, {'[', 0x1E, 0, 0}};
  struct structCase {
    const char* rule;
    std::vector<uint32_t> hit;  // exchange numbers
  };
  const structCase cases[] = {
      {"S:noreply", {2, 3}},     {"5308:noreply", {3}},
      {"X@2:noreply", {5}},      {"X@2+:noreply", {5, 6}},
      {"X@1-2:noreply", {4, 5}}, {"*@4:noreply", {4}},
      {"*@6+:noreply", {6, 7}},  {"*:noreply", {1, 2, 3, 4, 5, 6, 7}},
      {"5B1E:noreply", {7}},     {"5B28:noreply", {}},
      {"p@2:noreply", {}},
  };
  for (const structCase& c : cases) {
    CSimFaultRules rules;
    std::string error;
    ASSERT_EQ(rules.RuleAdd(c.rule, &error), CSimFaultRules::eAddDone) << error;
    std::vector<uint32_t> hit;
    for (uint32_t i = 0; i < commands.size(); ++i) {
      // The acknowledge stage of a handshake exchange sees no command and counts nothing.
      std::vector<structSimFaultHit> early = rules.Match(i + 1, nullptr, -1);
      // If the early call moved a counter, "p@2" would hit exchange 1, since the second call would
      // then count p as its second occurrence.
      for (const structSimFaultHit& h : early) EXPECT_TRUE(h.keyAny) << c.rule;
      if (!rules.Match(i + 1, commands[i].data(), static_cast<int32_t>(commands[i].size())).empty())
        hit.push_back(i + 1);
    }
    EXPECT_EQ(hit, c.hit) << c.rule;
  }
}

}  // namespace
