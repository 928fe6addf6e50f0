#pragma once
// The program speaks Russian whatever the user's locale: Qt's own texts, the
// captions of a message box's standard buttons among them, come from Qt's
// Russian translation.

#include <QString>

namespace platform {

// Installs Qt's Russian translation from directory (by default, where Qt
// keeps its translations) in place of one installed before. Without the
// file nothing is installed and Qt's own English texts stay; returns whether
// the translation is in place.
bool installTranslations(const QString &directory = QString());

}  // namespace platform
