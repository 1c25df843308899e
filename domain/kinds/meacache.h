// The measurement kind cache: at most one kind object per device type code, handed out again while it
// was made for the same record structure, the same measurement type and the same device kind.
//
// The cache owns the objects in its slots. An object handed out stays valid until the next MeaGet for
// a record of the same device type code, Clear, or the cache's destruction.
#pragma once

#include <cstdint>

#include "domain/kinds/measurement.h"

class CRVXMeaManager {
 public:
  static constexpr int32_t kSlotCount = 8;

  CRVXMeaManager() = default;
  CRVXMeaManager(const CRVXMeaManager&) = delete;
  CRVXMeaManager& operator=(const CRVXMeaManager&) = delete;
  // Deletes the cached objects.
  ~CRVXMeaManager();

  // The kind object for the record's current contents, or null (null record, device type code 8 or
  // above, or no kind for the record). Slot c = the device type code: its object is returned unchanged
  // when it is bound to this record structure (by address), carries this measurement type and was made
  // for the record's present device kind; otherwise (and always for balancing, type 9, of the model
  // 724 family, codes 0, 3, 5) the slot's object is deleted and a new one made by CRVXMea::MeaCreate.
  CRVXMea* MeaGet(CMeaRecord* record, int32_t meaType);
  // The object MeaGet would hand out unchanged, or null; never creates or deletes an object, so that
  // an object may look up the cached object (which may be itself) while it runs.
  CRVXMea* MeaFind(const CMeaRecord* record, int32_t meaType) const;
  // Deletes every slot's object and empties the slots.
  void Clear();

  CRVXMea* slots[kSlotCount] = {};
  // The device kind each slot's object was made for.
  uint16_t slotKinds[kSlotCount] = {};
};

// --- The measurement pane's current kind object ---

// Finds the kind object that the measurement pane's series holds in its cache for its current
// measurement and measurement type, without creating or deleting one (CRVXMeaManager::MeaFind); null
// when there is no application object, pane, series or cached object. The application sets it at
// start-up (it reaches the series through CRVXAppInterface::MeasurementsGet); until then there is none.
using PaneKindFinder = CRVXMea* (*)();
// Sets the finder (null: none) and returns the previous one.
PaneKindFinder PaneKindFinderSet(PaneKindFinder finder);
// The selected item of the pane's current kind object (which may be asking itself); asking's own
// selected item when the finder finds none; 0 for a null asking without a pane object.
int32_t PaneSelectedItemGet(CRVXMea* asking);
