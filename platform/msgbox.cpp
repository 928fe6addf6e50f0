#include "msgbox.h"

#include "appinfo.h"

namespace platform {

MsgAnswer MsgBox(const QString &prompt, MsgStyle style, const QString &title)
{
    return services().messageBoxes->show(prompt, style, title.isEmpty() ? appTitle() : title);
}

QString displayText(const QString &text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

}  // namespace platform
