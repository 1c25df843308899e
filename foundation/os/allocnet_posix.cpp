// The boundaries' net natively: no window system to tell the user through.
#include "foundation/os/allocnet.h"

AllocNetTeller AllocNetDefaultTeller() {
  return nullptr;
}
