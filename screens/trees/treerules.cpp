/*
 * Decides from plain values which toolbar commands a tree node takes, where a copied node may go
 * and which command a key press gives. PasteAllowedFor reduces two record headers to kind and
 * level and leaves the verdict to PasteRuleAllows. The functions keep no state between calls.
 */
#include "screens/trees/treerules.h"

#include "domain/database/measdb.h"
#include "screens/trees/routetree.h"
#include "toolkit/window/input.h"

namespace {

constexpr uint32_t Bit(int32_t id) {
  return 1u << id;
}

}  // namespace

uint32_t MeaCommandsEnabled(const structNodeState* node) {
  if (!node) return Bit(eMeaDatabaseAdd);
  uint32_t enabled = Bit(eMeaDatabaseAdd) | Bit(eMeaGroupInsert) | Bit(eMeaReport) | Bit(eMeaEdit);
  if (node->kind == eDataDatabase) {
    if (node->modified) enabled |= Bit(eMeaSave);
    // Above 0 and not merely nonzero, since the state may also hold -1 for not possible.
    if (node->restorePossible > 0) enabled |= Bit(eMeaTransmissionRemove);
    if (node->undoPossible > 0) enabled |= Bit(eMeaTransmissionRestore);
    enabled |= Bit(eMeaDatabaseRemove);
  } else {
    enabled |= Bit(eMeaCopy) | Bit(eMeaUp) | Bit(eMeaDown) | Bit(eMeaDelete);
    if (node->kind == eDataPoint) {
      // Types and points lose the group and report commands of the common set again; a location
      // without a level keeps them.
      enabled &= ~(Bit(eMeaGroupInsert) | Bit(eMeaReport));
      enabled |= Bit(eMeaExport);
    } else if (node->level == eLevelPoint) {
      enabled &= ~(Bit(eMeaGroupInsert) | Bit(eMeaReport));
      enabled |= Bit(eMeaTypeInsert);
    }
  }
  // Applied last and for every kind: the caller's flag alone decides here, without another look at
  // the paste rules.
  if (node->pasteAllowed) enabled |= Bit(eMeaPaste) | Bit(eMeaPasteMeasurements);
  return enabled;
}

int32_t PasteRuleAllows(int32_t copiedKind, int32_t copiedLevel, int32_t targetKind, int32_t targetLevel) {
  if (targetKind != eDataLocation) return 0;
  if (copiedKind == eDataPoint) return targetLevel == eLevelPoint ? 1 : 0;
  if (copiedKind != eDataLocation) return 0;
  switch (copiedLevel) {
    case eLevelPoint:
      return targetLevel == eLevelMachine ? 1 : 0;
    case eLevelMachine:
    case eLevelGroup:
      return targetLevel == eLevelGroup ? 1 : 0;
    default:
      return 0;
  }
}

int32_t PasteAllowedFor(const CRVXMain::structCopyBuffer& buffer, const CRecordLocation* target) {
  if (!buffer.filled || !target) return 0;
  return PasteRuleAllows(buffer.location.dataKind,
                         CRVXDbMea::LocationStruct::LevelFromFlags(buffer.location.appBits), target->dataKind,
                         CRVXDbMea::LocationStruct::LevelFromFlags(target->appBits));
}

// The two Delete rows exclude each other by their Ctrl value, so their order does not matter:
// Delete alone deletes, Ctrl+Delete rebuilds the counters.
const structShortcut g_MeaShortcuts[7] = {
    {kShortcutKeyDelete, 0, -1, eMeaDelete},
    {kShortcutKeyE, 1, -1, eMeaEdit},
    {kShortcutKeyC, 1, -1, eMeaCopy},
    {kShortcutKeyV, 1, -1, eMeaPaste},
    {kShortcutKeyDelete, 1, -1, eMeaCountersRebuild},
    {eKeyArrowUp, 1, 1, eMeaUp},
    {eKeyArrowDown, 1, 1, eMeaDown},
};

const structShortcut g_RouteShortcuts[6] = {
    {kShortcutKeyDelete, 0, -1, eRouteDelete},
    {kShortcutKeyE, 1, -1, eRouteEdit},
    {kShortcutKeyC, 1, -1, eRouteCopy},
    {kShortcutKeyV, 1, -1, eRoutePaste},
    {eKeyArrowUp, 1, 1, eRouteUp},
    {eKeyArrowDown, 1, 1, eRouteDown},
};

int32_t ShortcutCommandGet(const structShortcut* table, int32_t count, int32_t code, int32_t ctrl,
                           int32_t shift) {
  if (!table) return 0;
  // Reduced to 0 or 1, because a caller may pass any nonzero value for a held key and the rows are
  // compared for equality.
  const int32_t c = ctrl ? 1 : 0;
  const int32_t s = shift ? 1 : 0;
  for (int32_t i = 0; i < count; ++i) {
    const structShortcut& row = table[i];
    if (row.code != code) continue;
    if (row.ctrl >= 0 && row.ctrl != c) continue;
    if (row.shift >= 0 && row.shift != s) continue;
    return row.command;
  }
  return 0;
}
