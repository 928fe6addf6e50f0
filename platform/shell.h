#pragma once
// Starting other programs and looking up files, in place of the Windows shell.

#include "services.h"

namespace platform {

ProgramStarter &realProgramStarter();
FileSystem &realFileSystem();

}  // namespace platform
