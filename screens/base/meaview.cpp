#include "screens/base/meaview.h"

namespace {

// The factory hook the program's start-up unit sets (null: no views).
MeaViewCreateFunction g_MeaViewCreate = nullptr;

}  // namespace

MeaViewCreateFunction MeaViewFactorySet(MeaViewCreateFunction create) {
  const MeaViewCreateFunction before = g_MeaViewCreate;
  g_MeaViewCreate = create;
  return before;
}

MeaViewCreateFunction MeaViewFactoryGet() {
  return g_MeaViewCreate;
}
