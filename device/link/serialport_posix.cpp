// The native build has no serial port: its system port never opens.
#include <new>

#include "device/link/commport.h"

CCommPort* CommPortSystemCreate() {
  return new (std::nothrow) CCommPortNone();
}
