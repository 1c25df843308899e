// The kind factory: the family of classes is chosen by the record's family code.
#include "domain/kinds/measurement.h"

int32_t CRVXMea::MeaCreate(CMeaRecord* record, CRVXMea** slot, int32_t meaType) {
  if (!record || !slot) return kMeaNotCreated;
  delete *slot;
  *slot = nullptr;
  switch (record->deviceType) {
    case eDeviceKind724V41:
    case eDeviceKind724V43:
    case eDeviceKind724V30:
      return MeaCreateD724(record, slot, meaType);
    case eDeviceKind2860V21:
    case eDeviceKind2860V22:
      return MeaCreateD2860(record, slot, meaType);
    case eDeviceKind613V50:
    case eDeviceKindKR480:
      return MeaCreateD613(record, slot, meaType);
    default:
      return kMeaNotCreated;
  }
}
