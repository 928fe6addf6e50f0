#include "frmabout.h"

frmAbout::frmAbout() : platform::Form(QStringLiteral("frmAbout")) {}
