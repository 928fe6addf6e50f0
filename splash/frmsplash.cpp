#include "frmsplash.h"

frmSplash::frmSplash() : platform::Form(QStringLiteral("frmSplash")) {}
