/*
 * Refuses every request with kMeaNotCreated and writes nothing through its arguments.
 */
#include "domain/kinds2860.h"

int32_t CRVXMea::MeaCreateD2860(CMeaRecord*, CRVXMea**, int32_t) {
  return kMeaNotCreated;
}
