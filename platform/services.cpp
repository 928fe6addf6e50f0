/*
 * Supplies the working implementations behind the table of pointers that services() hands out, and
 * builds that table on first use. Code reaches the clock, the error handler or the program exit
 * through the table, so replacing a pointer there redirects later calls. A reported error is
 * printed, shown in a message box and then ends the program through the exit service.
 */
#include "services.h"

#include "activation.h"
#include "appinfo.h"
#include "msgbox.h"
#include "runtimeerror.h"
#include "shell.h"
#include "systemabout.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace platform {
namespace {

// Window managers hand the focus on as they please when a dialog closes;
// openbox, for one, passes over tool windows such as the about box and
// gives it to the main window. The keys belong to the window that asked.
void giveKeysBack(QWidget *owner, QWidget *focused)
{
    if (!owner || !owner->isVisible())
        return;
    if (focused && focused->window() == owner && focused->isVisible() && focused->isEnabled())
        focused->setFocus(Qt::ActiveWindowFocusReason);
    activateNow(owner);
}

class RealMessageBoxes final : public MessageBoxes {
public:
    MsgAnswer show(const QString &text, MsgStyle style, const QString &title,
                   QWidget *owner) override
    {
        // The dialog runs a nested event loop in which the owner or its focused child may be
        // deleted; the QPointers then read null and giveKeysBack() skips them.
        const QPointer<QWidget> keep(owner);
        const QPointer<QWidget> focused(owner ? owner->focusWidget() : nullptr);
        const MsgAnswer answer = ask(text, style, title, owner);
        giveKeysBack(keep, focused);
        return answer;
    }

private:
    static MsgAnswer ask(const QString &text, MsgStyle style, const QString &title,
                         QWidget *owner)
    {
        QMessageBox box(owner);
        box.setWindowTitle(title);
        box.setText(displayText(text));
        box.setTextFormat(Qt::PlainText);
        if (style == MsgStyle::OkOnly) {
            box.setIcon(QMessageBox::NoIcon);
        } else {
            box.setIcon(QMessageBox::Information);
        }
        if (style == MsgStyle::InformationYesNo) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            // Escape or closing the box counts as No, although Yes is the default button.
            box.setEscapeButton(QMessageBox::No);
            return box.exec() == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
        }
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.exec();
        return MsgAnswer::Ok;
    }
};

class RealClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class RealRandom final : public Random {
public:
    RealRandom()
    {
        // Reads the system time directly: this constructor can run while services() is still
        // initialising its static table, and calling services() here would re-enter that
        // initialisation.
        engine_.seed(static_cast<std::mt19937::result_type>(
            QDateTime::currentMSecsSinceEpoch()));
    }
    void randomize() override
    {
        // Goes through the clock service, so a clock fixed at one time restarts the same sequence
        // at each call.
        const auto t = services().clock->now();
        engine_.seed(static_cast<std::mt19937::result_type>(t.toMSecsSinceEpoch()));
    }
    double next() override
    {
        // 53 random bits scaled into [0, 1).
        return std::generate_canonical<double, 53>(engine_);
    }

private:
    std::mt19937 engine_;
};

class RealFontList final : public FontList {
public:
    int count() const override
    {
        const auto &list = families();
        // The count is capped: 40000 families are reported as 32767.
        return static_cast<int>(std::min<qsizetype>(list.size(), 32767));
    }
    QString name(int index) const override
    {
        const auto &list = families();
        return index >= 0 && index < list.size() ? list.at(index) : QString();
    }

private:
    // Fonts do not come and go during a run; ask the database once.
    const QStringList &families() const
    {
        static const QStringList list = plainFamilyNames(QFontDatabase::families());
        return list;
    }
};

class RealSleeper final : public Sleeper {
public:
    void sleep(int milliseconds) override
    {
        // A negative value cast to unsigned long would become an enormous wait, so zero and below
        // return at once.
        if (milliseconds > 0)
            QThread::msleep(static_cast<unsigned long>(milliseconds));
    }
};

class RealErrorHandler final : public ErrorHandler {
public:
    void report(const RuntimeError &error) override
    {
        // Printed before the box opens, since the box waits for the user and the real quit(1)
        // after it does not return.
        std::fprintf(stderr, "%s\n", qPrintable(reportText(error)));
        MsgBox(reportText(error), MsgStyle::OkOnly);
        services().exit->quit(1);
    }
};

class RealProgramExit final : public ProgramExit {
public:
    void quit(int status) override
    {
        if (status != 0) {
            // An untrapped error ends the program where it stands.
            std::fflush(nullptr);
            // _Exit runs no destructors or atexit handlers and may leave stdio buffers unwritten,
            // hence the flush before it.
            std::_Exit(status);
        }
        // Only asks the event loop to stop; control returns to the caller, whose remaining code
        // still runs.
        QCoreApplication::exit(status);
    }
};

// The objects are function statics, so the pointers outlive the returned table and its copies
// share the same objects.
Services makeReal()
{
    static RealMessageBoxes boxes;
    static RealClock clock;
    static RealFontList fonts;
    static RealSleeper sleeper;
    static RealRandom random;
    static RealErrorHandler errors;
    static RealProgramExit exit;
    Services s;
    s.messageBoxes = &boxes;
    s.clock = &clock;
    s.random = &random;
    s.fonts = &fonts;
    s.sleeper = &sleeper;
    s.programs = &realProgramStarter();
    s.files = &realFileSystem();
    s.systemAbout = &realSystemAbout();
    s.errors = &errors;
    s.exit = &exit;
    return s;
}

}  // namespace

QStringList plainFamilyNames(const QStringList &qtFamilies)
{
    QStringList names;
    QSet<QString> seen;
    for (const QString &family : qtFamilies) {
        QString name = family;
        const qsizetype foundry = name.lastIndexOf(QStringLiteral(" ["));
        // "Fixed [Misc]" becomes "Fixed", and a second "Fixed [Other]" is then dropped as a
        // duplicate, the first position being kept. Requiring an index above 0 keeps a name from
        // being cut to nothing.
        if (foundry > 0 && name.endsWith(QLatin1Char(']')))
            name.truncate(foundry);
        if (!seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    }
    return names;
}

Services realServices()
{
    static const Services real = makeReal();
    return real;
}

Services &services()
{
    // A copy of the real table, so pointers replaced here leave realServices() unchanged and can
    // be restored from it.
    static Services current = realServices();
    return current;
}

}  // namespace platform
