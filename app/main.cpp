// Leksikor: an English vocabulary quiz for school pupils.

#include "frmsplash.h"
#include "units.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The program ends when its last loaded window unloads, not when the
    // last visible one closes.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::installFontSubstitutes();

    // The start-up window; its load shows it and starts the loading sequence.
    frmSplash::instance().Load();
    return QApplication::exec();
}
