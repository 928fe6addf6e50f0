#pragma once
// A stand-in for the system's own about box.

#include "services.h"

namespace platform {

SystemAbout &realSystemAbout();

}  // namespace platform
