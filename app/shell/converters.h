// The conversions that this build of the program runs.
#pragma once

#include "app/converters.h"

Converters MakeConverters();
