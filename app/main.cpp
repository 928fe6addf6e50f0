// Leksikor: an English vocabulary quiz for school pupils.

#include "frmsplash.h"
#include "language.h"
#include "registry.h"
#include "services.h"
#include "units.h"

#include <QApplication>
#include <QIcon>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The program ends when its last loaded window unloads, not when the
    // last visible one closes.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/form1.ico")));
    platform::installFontSubstitutes();
    // Qt's own texts, such as Yes and No in the message boxes, in Russian.
    platform::installTranslations();

    // The machine's registry values, read once from the export file.
    const std::unique_ptr<platform::Registry> machineRegistry = platform::loadMachineRegistry();
    platform::services().registry = machineRegistry.get();

    // The start-up window; its load shows it and starts the loading sequence.
    frmSplash::instance().Load();
    const int status = QApplication::exec();
    platform::services().registry = nullptr;
    return status;
}
