// The commands of the diagram toolbar, shared by the rules that choose its buttons and their axis
// scale commands (diagramrules.h), the toolbar (views/diagram/meadiagrammenu.h) and the kinds'
// diagrams that take the commands left to them.
#pragma once

#include <cstdint>

// The diagram toolbar's commands (a button's id; a click reports command - 1).
enum enumDiagramCommand : int32_t {
  eDiagramFullScreen = 1,
  eDiagramCopy = 2,
  eDiagramCursor = 3,
  eDiagramNatural = 4,
  eDiagramExpand = 5,
  eDiagramZoomIn = 6,
  eDiagramZoomOut = 7,
  eDiagramExpandX = 8,
  eDiagramContractX = 9,
  eDiagramExpandY = 10,
  eDiagramContractY = 11,
  eDiagramSyncY = 12,
  eDiagramExpandZ = 13,
  eDiagramContractZ = 14,
  eDiagramFitX = 15,
  eDiagramFitY = 16,
  eDiagramExtrapolation = 17,
  eDiagramHarmonicBase = 18,
  eDiagramHarmonicMarkers = 19,
  eDiagramSyncCursor = 20,
  // The spectrum's own commands.
  eDiagramAlarmProperties = 21,
  eDiagramAlarmPlusMinus = 22,
  eDiagramAlarmLines = 23,
  eDiagramMaskProperties = 24,
  eDiagramMaskPlusMinus = 25,
  eDiagramMasks = 26,
  eDiagramMulti = 27,
  eDiagramScalarGraph = 28,
  eDiagramBearingsProperties = 29,
  eDiagramBearingsBase = 30,
  eDiagramBearingsOnOff = 31,
  eDiagramLocalMaximum = 32,
  eDiagramDataPut = 33,
  eDiagramKindFirst = 34,
  eDiagramKindSecond = 35,
  eDiagramViewFitX = 36,
  eDiagramViewExpandX = 37,
  eDiagramViewContractX = 38,
};
