// The measurement type codes the collector mappings name: which kind of measurement type a model 724
// block or a model 2860 mask bit stands for. The codes are those of the measurement domain's types
// (0..17, 19 none).
#pragma once

#include <cstdint>

enum enumMeaTypeCode : int32_t {
  eTypeCodeAcceleration = 0,
  eTypeCodeVelocity = 1,
  eTypeCodeDisplacement = 2,
  eTypeCodeVD = 3,
  eTypeCodeBearing724 = 4,  // bearing condition, impact pulses of the model 724
  eTypeCodeTemperature = 5,
  eTypeCodeSpeed = 6,
  eTypeCodePhase = 7,
  eTypeCodeFft = 8,
  eTypeCodeBalancing = 9,
  eTypeCodeCavitation = 10,
  eTypeCodeEnvelope = 11,
  eTypeCodeImpulses = 12,  // bearing condition, impact pulses
  eTypeCodeNone = 19,
};
