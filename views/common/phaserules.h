// The vibration phase view's rules, without windows: its diagrams by the phase input mode of the
// measurement current in the series, the input and channel each diagram shows, and the phase level
// lines brought into one turn.
//
// The diagram list follows the CURRENT measurement's input mode, not the one the view was built for:
// at every load of the view's diagrams the view takes PhaseLayoutOf (the current measurement's kind
// object) and, when its count differs from the count in use, rebuilds the diagram list and the results
// table's columns (PhaseViewRebuildNeeded); the measurement print takes the view's own count.
#pragma once

#include <cstdint>

#include "domain/kinds/measurement.h"
#include "domain/series/measseries.h"

// The diagrams of the view, top to bottom.
enum enumPhaseDiagram : int32_t {
  ePhaseDiagramPhase = 0,  // the phase of the current input (channel input x 2 + 1)
  ePhaseDiagramRMSA = 1,   // RMS of input A (with one input: the channel selected in the results table)
  ePhaseDiagramRMSB = 2,   // RMS of input B (two inputs only)
};

struct structPhaseLayout {
  int32_t count = 2;                // 3 for two inputs (input mode 1 or 2), else 2
  int32_t tableColumnsDropped = 0;  // 1 for two inputs: the results table shows one value column less;
                                    // dropped once, by the table, never again by the view
};
structPhaseLayout PhaseLayoutGet(int32_t inputMode);
// The layout of a kind object's input mode (a kind that is no phase kind, or none: one input).
structPhaseLayout PhaseLayoutOf(CRVXMea* mea);
// 1 when the view, holding countInUse diagrams, must rebuild its diagram list for the current
// measurement's kind object; else 0.
int32_t PhaseViewRebuildNeeded(int32_t countInUse, CRVXMea* current);

// The input bounds the view gives the kind object when it is built: inputs 0 .. 1.
void PhaseInputBoundsSet(CRVXMea* mea);
// Sets the kind object's current input to n: below the lowest input it becomes the highest, then
// above the highest the lowest (values beyond either end wrap to the other end).
void PhaseInputSet(CRVXMea* mea, int32_t n);

// Before a diagram draws: with two inputs the diagram's input becomes current (phase and RMS A input
// 0, RMS B input 1) and the series' selected channels that pair (0 and 1, or 2 and 3, each only when
// the series has that many channels). Returns the channel the diagram shows: the phase diagram its
// input's phase channel (current input x 2 + 1, whatever channel is selected); an RMS diagram the
// series' first selected channel. -1 without a kind object.
int32_t PhaseDiagramChannelChoose(int32_t diagram, CRVXMea* mea, CMeasurements::structChannels& channels);

// An angle in degrees brought into one turn (0 .. 360): the remainder by 360, plus 360 when negative.
double PhaseAngleInTurn(double degrees);
// The level lines of the phase diagram around the centre, each in one turn, in this order: centre +
// alarm, centre - alarm, centre + warning, centre - warning, centre.
constexpr int32_t kPhaseLevelLineCount = 5;
void PhaseLevelLinesGet(double centre, double alarm, double warning, double (&lines)[kPhaseLevelLineCount]);

// A segment between two angles in degrees, drawn the short way round a turn. A step of 180 degrees or
// more (d = to - from) is drawn as two segments leaving one edge of the 0 .. 360 range and entering at
// the other: from shifted by -360 (d not above 0) or +360 (d above 0) up to to, and from up to to
// shifted the opposite way (350 -> 10 is drawn as -10 -> 10 and 350 -> 370). A smaller step is one
// plain segment. Returns the number of segments written (1 or 2).
struct structAngleSegment {
  double from = 0.0;
  double to = 0.0;
};
int32_t PhaseSegmentSplit(double from, double to, structAngleSegment (&out)[2]);
