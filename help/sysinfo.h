#pragma once
// The about box's launcher of the system information tool, found through
// two registry values.

#include "registry.h"

#include <QString>

// Reads one registry value (a text or a double word) into KeyVal; true when
// the key was opened and the value read.
bool GetKeyValue(platform::HKEY KeyRoot, const QString &KeyName, const QString &SubKeyRef,
                 QString &KeyVal);

// Finds and starts the tool; every failure ends in one message box.
void StartSysInfo();
