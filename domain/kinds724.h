// Model 724 measurement kinds.
#pragma once

#include "domain/measurement.h"
