/*
 * Looks up and replaces measurement objects in slots indexed by device type code: MeaGet asks
 * MeaFind first and on a miss has CRVXMea::MeaCreate refill the slot.
 */
#include "domain/kinds/meacache.h"

CRVXMeaManager::~CRVXMeaManager() {
  Clear();
}

void CRVXMeaManager::Clear() {
  for (int32_t c = 0; c < kSlotCount; ++c) {
    delete slots[c];
    slots[c] = nullptr;
    slotKinds[c] = 0;
  }
}

CRVXMea* CRVXMeaManager::MeaFind(const CMeaRecord* record, int32_t meaType) const {
  if (!record || record->deviceType >= kSlotCount) return nullptr;
  CRVXMea* cached = slots[record->deviceType];
  // The device kind decides the class and the layout: an object made for another kind is not reused.
  if (!cached || cached->record != record || cached->meaType != meaType ||
      slotKinds[record->deviceType] != record->deviceKind) {
    return nullptr;
  }
  return cached;
}

CRVXMea* CRVXMeaManager::MeaGet(CMeaRecord* record, int32_t meaType) {
  if (!record || record->deviceType >= kSlotCount) return nullptr;
  uint16_t c = record->deviceType;
  bool family724 = c == eDeviceKind724V41 || c == eDeviceKind724V43 || c == eDeviceKind724V30;
  // Skipping the lookup here keeps state set on the old object, such as selectedItem, from
  // carrying over.
  if (!(meaType == kMeaTypeBalancing && family724)) {
    CRVXMea* cached = MeaFind(record, meaType);
    if (cached) return cached;
  }
  // MeaCreate deletes the slot's old object first, even when it then fails.
  if (CRVXMea::MeaCreate(record, &slots[c], meaType) != kMeaCreated) return nullptr;  // the slot stays empty
  // Left stale on failure, which MeaFind never notices because it tests the slot's pointer first.
  slotKinds[c] = record->deviceKind;
  return slots[c];
}
