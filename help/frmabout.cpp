#include "frmabout.h"

#include "appinfo.h"
#include "controls.h"
#include "conversions.h"
#include "line.h"
#include "msgbox.h"
#include "picturebox.h"
#include "runtimeerror.h"
#include "services.h"
#include "sysinfo.h"
#include "units.h"

#include <QIcon>
#include <QKeyEvent>
#include <QPushButton>

using namespace platform;

namespace {

Label *makeLabel(QWidget *parent, const QString &name, const QString &caption,
                 std::uint32_t colour, const QFont &font, Qt::Alignment horizontal)
{
    auto *label = new Label(parent, name);
    label->setCaption(caption);
    label->setForeColor(colour);
    label->setFont(font);
    label->setAlignment(horizontal | Qt::AlignTop);
    label->setTransparent(true);
    return label;
}

}  // namespace

frmAbout::frmAbout() : Form(QStringLiteral("frmAbout"))
{
    // A fixed dialog frame with a title bar and nothing else: no system
    // menu, no close, minimise or maximise button. A tool window keeps it
    // off the task bar; it has no owner, so it lives on beside the others.
    WindowDesign design;
    design.frame = Qt::WindowTitleHint;
    design.minButton = false;
    design.maxButton = false;
    design.showInTaskbar = false;
    setWindowDesign(design);
    setWindowTitle(appTitle());
    setWindowIcon(QIcon(QPixmap::fromImage(resourceImage(QStringLiteral(":/assets/about.ico")))));
    setPicture(QPixmap::fromImage(resourceImage(QStringLiteral(":/assets/button_pressed1.jpg"))));

    QWidget *area = client();

    picIcon = new PictureBox(area, QStringLiteral("picIcon"));
    placeTwips(picIcon, 240, 240, 1350, 1605);
    picIcon->setPicture(
        QPixmap::fromImage(resourceImage(QStringLiteral(":/assets/about_photo.jpg"))));

    cmdOK = new PushButton(area, QStringLiteral("cmdOK"), QStringLiteral("OK"));
    placeTwips(cmdOK, 4245, 2625, 1260, 345);
    // Drawn as the default button; Enter and Esc are handled by the window.
    cmdOK->setDefault(true);
    onClick(cmdOK, [this] { cmdOK_Click(); });

    cmdSysInfo = new PushButton(area, QStringLiteral("cmdSysInfo"),
                                QStringLiteral("&System Info..."));
    placeTwips(cmdSysInfo, 4260, 3075, 1245, 345);
    onClick(cmdSysInfo, [this] { cmdSysInfo_Click(); });

    Label1 = makeLabel(area, QStringLiteral("Label1"), QStringLiteral("  ") + authorWebAddress(),
                       0x80FF80, designFont(QStringLiteral("MS Sans Serif"), 12, false, false, true),
                       Qt::AlignHCenter);
    placeTwips(Label1, 1920, 1920, 3495, 495);
    connect(Label1, &Label::clicked, this, [this] { guard(this, [this] { Label1_Click(); }); });

    lblDescription = makeLabel(area, QStringLiteral("lblDescription"),
                               QStringLiteral("Учитель немецкого языка Дервинова Ливрана Кродиновна"),
                               0xFFFFFF, designFont(QStringLiteral("Times New Roman"), 15.75),
                               Qt::AlignHCenter);
    placeTwips(lblDescription, 1920, 600, 3525, 1050);

    lblTitle = makeLabel(area, QStringLiteral("lblTitle"), QStringLiteral("Ольхоборск"), 0x80FFFF,
                         designFont(QStringLiteral("MS Sans Serif"), 12), Qt::AlignLeft);
    placeTwips(lblTitle, 2160, 120, 2685, 675);

    lblVersion = makeLabel(area, QStringLiteral("lblVersion"), QStringLiteral("Версия 1.0"),
                           0x00FFFF, designFont(QStringLiteral("MS Sans Serif"), 12),
                           Qt::AlignHCenter);
    placeTwips(lblVersion, 120, 2040, 1965, 345);

    lblDisclaimer = makeLabel(area, QStringLiteral("lblDisclaimer"),
                              QStringLiteral("Сделал Дервинов Тарвил"), 0x00FF00,
                              designFont(QStringLiteral("Times New Roman"), 18), Qt::AlignHCenter);
    lblDisclaimer->setSingleBorder(true);
    placeTwips(lblDisclaimer, 255, 2625, 3870, 825);

    // A grey rule with a white one just below it.
    Line1[0] = new Line(area, QStringLiteral("Line1_0"));
    Line1[0]->setBorderColor(0xFFFFFF);
    Line1[0]->setBorderWidth(2);
    Line1[0]->setLine(105, 2460, 5654, 2460);
    Line1[1] = new Line(area, QStringLiteral("Line1_1"));
    Line1[1]->setBorderColor(0x808080);
    Line1[1]->setBorderWidth(1);
    Line1[1]->setLine(90, 2445, 5654, 2445);

    setTabOrder(cmdOK, picIcon);
    setTabOrder(picIcon, cmdSysInfo);
    cmdOK->setFocus();

    // The client area's top-left corner goes to the designed place; the frame
    // lies around it. Fixed size: the frame cannot be dragged.
    const QSize clientSize(twipsToPixels(5730), twipsToPixels(3555));
    setFixedSize(clientSize);
    setGeometry(QRect(QPoint(twipsToPixels(2340), twipsToPixels(1935)), clientSize));
}

void frmAbout::Form_Load()
{
    setWindowTitle(appTitle());
    lblVersion->setCaption(QStringLiteral("Version ") + decimalText(kVersionMajor) +
                           QStringLiteral(".") + decimalText(kVersionMinor) +
                           QStringLiteral(".") + decimalText(kVersionRevision));
    lblTitle->setCaption(appTitle());
}

void frmAbout::keyPressEvent(QKeyEvent *event)
{
    // Keys that no control took. Esc always means OK; Enter presses OK
    // unless another button has the focus (that button takes Enter itself).
    switch (event->key()) {
    case Qt::Key_Escape:
        if (event->modifiers() & ~Qt::KeypadModifier)
            break;
        event->accept();
        cmdOK->click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->modifiers() & ~Qt::KeypadModifier)
            break;
        event->accept();
        if (focusWidget() == cmdSysInfo)
            cmdSysInfo->click();
        else
            cmdOK->click();
        return;
    default:
        break;
    }
    Form::keyPressEvent(event);
}

void frmAbout::cmdOK_Click()
{
    Unload();
}

void frmAbout::cmdSysInfo_Click()
{
    StartSysInfo();
}

void frmAbout::Label1_Click()
{
    const QString address = authorWebAddress();
    try {
        services().programs->start(QStringLiteral("Explorer.exe  ") + address, 2);
    } catch (const RuntimeError &) {
        // A browser that will not start is no reason to end the program.
        MsgBox(QStringLiteral("Не удалось открыть веб-страницу:\r") + address, MsgStyle::OkOnly);
    }
}
