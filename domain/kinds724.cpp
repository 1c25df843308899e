/*
 * Refuses every request with kMeaNotCreated and writes nothing through its arguments.
 */
#include "domain/kinds724.h"

int32_t CRVXMea::MeaCreateD724(CMeaRecord*, CRVXMea**, int32_t) {
  return kMeaNotCreated;
}
