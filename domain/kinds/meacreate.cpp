// The kind factory: the family of classes is chosen by the record's family code.
#include "domain/kinds/measurement.h"

int32_t CRVXMea::MeaCreate(CMeaRecord* record, CRVXMea** slot, int32_t meaType) {
  if (!record || !slot) return kMeaNotCreated;
  delete *slot;
  *slot = nullptr;
  switch (record->deviceType) {
    case kFamily724V41:
    case kFamily724V43:
    case kFamily724V30:
      return MeaCreateD724(record, slot, meaType);
    case kFamily2860V21:
    case kFamily2860V22:
      return MeaCreateD2860(record, slot, meaType);
    case kFamily613:
    case kFamilyKR480:
      return MeaCreateD613(record, slot, meaType);
    default:
      return kMeaNotCreated;
  }
}
