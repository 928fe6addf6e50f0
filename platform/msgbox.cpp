#include "msgbox.h"

#include "appinfo.h"
#include "runtimeerror.h"

#include <QApplication>
#include <QWidget>

namespace platform {

MsgAnswer MsgBox(const QString &prompt, MsgStyle style, const QString &title)
{
    return services().messageBoxes->show(prompt, style, title.isEmpty() ? appTitle() : title,
                                         messageBoxOwner());
}

QWidget *messageBoxOwner()
{
    // Not simply the active window: a handler may run while another window
    // is active (a timer, a button pressed through the accessibility bus).
    QWidget *form = runningHandlerForm();
    if (form && form->isVisible())
        return form;
    return QApplication::activeWindow();
}

QString displayText(const QString &text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

}  // namespace platform
