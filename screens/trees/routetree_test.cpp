/*
 * Checks the route command rules against a table of node kinds and pins the button order of the
 * toolbar. Each row is compared as a whole bit mask, so a command enabled by mistake fails just
 * like a missing one.
 */
#include "screens/trees/routetree.h"

#include <gtest/gtest.h>

namespace {

// The route toolbar's enabling rules as a table: which commands each kind of node takes.
TEST(RouteToolbarRules, CommandsByNode) {
  // The commands shared by every node except a database; each row adds its insert or paste bit.
  constexpr uint32_t kAll =
      (1u << eRouteCopy) | (1u << eRouteUp) | (1u << eRouteDown) | (1u << eRouteDelete) | (1u << eRouteEdit);
  struct Case {
    const char* what;
    int32_t kind, level, paste;
    uint32_t enabled;
  };
  const Case cases[] = {
      {"database", eDataDatabase, eLevelNone, 0, 1u << eRouteGroupInsert},
      {"database, paste allowed", eDataDatabase, eLevelNone, 1,
       (1u << eRouteGroupInsert) | (1u << eRoutePaste)},
      {"group", eDataLocation, eLevelGroup, 0, kAll | (1u << eRouteGroupInsert)},
      {"machine", eDataLocation, eLevelMachine, 0, kAll | (1u << eRouteGroupInsert)},
      {"point", eDataLocation, eLevelPoint, 0, kAll | (1u << eRouteTypeInsert)},
      {"measurement type", eDataPoint, eLevelNone, 1, kAll | (1u << eRoutePaste)},
  };
  // The rules only ask whether a key is given, so its values do not affect the results.
  const structNodeKey key{0, eTreeRoutes, 7};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RouteCommandsEnabled(&key, c.kind, c.level, c.paste), c.enabled);
  }
  EXPECT_EQ(RouteCommandsEnabled(nullptr, eDataLocation, eLevelGroup, 1), 0u);  // nothing selected
  // The bar's order of the eight buttons.
  const int32_t order[8] = {6, 8, 11, 9, 10, 12, 13, 14};
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(g_RouteButtons[i], order[i]);
}

}  // namespace
