/*
 * Decides from a measurement's input mode how many diagrams the phase view has and which input and
 * channel a diagram shows. Choosing a diagram changes state the callers share: the kind object's
 * current input and the series' selected channels. The input bounds must be set before an input
 * is, since wrapping relies on them. The angle functions are plain arithmetic and keep nothing.
 */
#include "views/common/phaserules.h"

#include <cmath>

namespace {

int32_t InputModeOf(CRVXMea* mea) {
  // The cast of a null pointer is null, so no object and a kind other than phase both count as
  // mode 0.
  auto* phase = dynamic_cast<CRVXMeaVibrationPhase*>(mea);
  return phase ? phase->InputModeGet() : 0;
}

// Selects the channel pair from base on, each channel only when the series has it.
void ChannelPairSelect(CMeasurements::structChannels& channels, int32_t base) {
  // The two tests are separate: with three channels and base 2, first becomes 2 and second keeps
  // its old value.
  if (channels.count > base) channels.first = base;
  if (channels.count > base + 1) channels.second = base + 1;
}

}  // namespace

structPhaseLayout PhaseLayoutGet(int32_t inputMode) {
  structPhaseLayout layout;
  if (inputMode == 1 || inputMode == 2) {
    layout.count = 3;
    layout.tableColumnsDropped = 1;
  }
  return layout;
}

structPhaseLayout PhaseLayoutOf(CRVXMea* mea) {
  return PhaseLayoutGet(InputModeOf(mea));
}

int32_t PhaseViewRebuildNeeded(int32_t countInUse, CRVXMea* current) {
  return PhaseLayoutOf(current).count != countInUse ? 1 : 0;
}

void PhaseInputBoundsSet(CRVXMea* mea) {
  if (!mea) return;
  mea->lowestItem = 0;
  mea->highestItem = 1;
}

void PhaseInputSet(CRVXMea* mea, int32_t n) {
  if (!mea) return;
  mea->selectedItem = n;
  // With bounds 0 and 1, -1 becomes 1 and 7 becomes 0.
  if (mea->lowestItem > n) mea->selectedItem = mea->highestItem;
  if (mea->selectedItem > mea->highestItem) mea->selectedItem = mea->lowestItem;
}

int32_t PhaseDiagramChannelChoose(int32_t diagram, CRVXMea* mea, CMeasurements::structChannels& channels) {
  if (!mea) return -1;
  if (InputModeOf(mea) != 0) {
    const int32_t input = diagram == ePhaseDiagramRMSB ? 1 : 0;
    PhaseInputSet(mea, input);
    ChannelPairSelect(channels, input * 2);
  }
  if (diagram == ePhaseDiagramPhase) return mea->selectedItem * 2 + 1;
  return channels.first;
}

double PhaseAngleInTurn(double degrees) {
  // fmod keeps the sign of the angle, so -10 stays -10 and needs the added turn to become 350.
  const double r = std::fmod(degrees, 360.0);
  return r < 0 ? r + 360.0 : r;
}

void PhaseLevelLinesGet(double centre, double alarm, double warning, double (&lines)[kPhaseLevelLineCount]) {
  lines[0] = PhaseAngleInTurn(centre + alarm);
  lines[1] = PhaseAngleInTurn(centre - alarm);
  lines[2] = PhaseAngleInTurn(centre + warning);
  lines[3] = PhaseAngleInTurn(centre - warning);
  lines[4] = PhaseAngleInTurn(centre);
}

int32_t PhaseSegmentSplit(double from, double to, structAngleSegment (&out)[2]) {
  const double d = to - from;
  // Exactly 180 is not below the limit and is split.
  if (std::fabs(d) < 180.0) {
    out[0] = {from, to};
    return 1;
  }
  const double turn = d > 0 ? 360.0 : -360.0;
  out[0] = {from + turn, to};
  out[1] = {from, to - turn};
  return 2;
}
