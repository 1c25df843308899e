// Model 2860 measurement kinds.
#pragma once

#include "domain/measurement.h"
