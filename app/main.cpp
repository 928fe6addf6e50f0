// Leksikor: an English vocabulary quiz for school pupils.

#include "form1.h"
#include "units.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The program ends when its last loaded window unloads, not when the
    // last visible one closes.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::installFontSubstitutes();

    Form1::instance().Show();
    return QApplication::exec();
}
