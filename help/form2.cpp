#include "form2.h"

#include "controls.h"
#include "msgbox.h"
#include "runtimeerror.h"
#include "services.h"
#include "units.h"

#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

#include <cmath>
#include <functional>

using namespace platform;

namespace {

// A push button that reports every movement of the mouse over it, held
// buttons or not.
class MouseMoveButton final : public PushButton {
public:
    using Handler = std::function<void(std::int16_t, std::int16_t, int, int)>;

    MouseMoveButton(QWidget *parent, const QString &name, const QString &caption, Handler onMove)
        : PushButton(parent, name, caption), onMove_(std::move(onMove))
    {
        setMouseTracking(true);
    }

protected:
    void mouseMoveEvent(QMouseEvent *event) override
    {
        PushButton::mouseMoveEvent(event);
        event->accept();
        std::int16_t button = 0;
        if (event->buttons() & Qt::LeftButton) button |= mouse::Left;
        if (event->buttons() & Qt::RightButton) button |= mouse::Right;
        if (event->buttons() & Qt::MiddleButton) button |= mouse::Middle;
        std::int16_t shift = 0;
        if (event->modifiers() & Qt::ShiftModifier) shift |= shiftkey::Shift;
        if (event->modifiers() & Qt::ControlModifier) shift |= shiftkey::Ctrl;
        if (event->modifiers() & Qt::AltModifier) shift |= shiftkey::Alt;
        const QPoint pos = event->position().toPoint();
        guard(this, [&] { onMove_(button, shift, pixelsToTwips(pos.x()), pixelsToTwips(pos.y())); });
    }

private:
    Handler onMove_;
};

QPushButton *withFont(QPushButton *button)
{
    button->setFont(designFont(QStringLiteral("Times New Roman"), 12));
    return button;
}

}  // namespace

Form2::Form2() : Form(QStringLiteral("Form2"))
{
    // Fixed single border: title bar, system menu and close button only;
    // in the task bar.
    WindowDesign design;
    design.frame = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    design.minButton = false;
    design.maxButton = false;
    setWindowDesign(design);
    setWindowTitle(QStringLiteral("Знамерия"));
    // No icon of its own: a blank one, so the program's icon does not show
    // in its place.
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    setWindowIcon(QIcon(blank));
    setBackColor(0xFF00FF);

    mnuCalc = menuBar()->addMenu(QStringLiteral("Калькулятор"));
    mnuCalc->setObjectName(QStringLiteral("mnuCalc"));
    mnuCalc->menuAction()->setObjectName(QStringLiteral("mnuCalc"));
    mnuOtcr = addMenuItem(mnuCalc, QStringLiteral("mnuOtcr"), QStringLiteral("Открыть"),
                          QKeySequence(), [this] { mnuOtcr_Click(); });

    QWidget *area = client();
    // The window's own font; the menu bar keeps the system's.
    area->setFont(designFont(QStringLiteral("Comic Sans MS"), 14.25, true));

    Label1 = new Label(area, QStringLiteral("Label1"));
    Label1->setCaption(QStringLiteral("Довольны вы своей зарплатой"));
    Label1->setFont(designFont(QStringLiteral("Times New Roman"), 18));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setTransparent(true);
    placeTwips(Label1, 240, 240, 4215, 855);

    Command1 = withFont(new PushButton(area, QStringLiteral("Command1"), QStringLiteral("Да")));
    placeTwips(Command1, 360, 1680, 615, 375);
    onClick(Command1, [this] { Command1_Click(); });

    // Its click has no handler: "Нет" does nothing when pressed.
    Command2 = withFont(new MouseMoveButton(area, QStringLiteral("Command2"), QStringLiteral("Нет"),
                                            [this](std::int16_t b, std::int16_t s, int x, int y) {
                                                Command2_MouseMove(b, s, x, y);
                                            }));
    placeTwips(Command2, 3120, 1680, 615, 375);

    setTabOrder(Command1, Command2);
    Command1->setFocus();

    // 4680 x 3090 twips below the menu bar, and the frame cannot be dragged.
    area->setFixedSize(twipsToPixels(4680), twipsToPixels(3090));
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void Form2::Command1_Click()
{
    Label1->setCaption(QStringLiteral("Не может быть"));
}

void Form2::Command2_MouseMove(std::int16_t, std::int16_t, int, int)
{
    // Top edge first, then the left edge, each from a draw of its own.
    const double r = services().random->next();
    const int top = static_cast<int>(std::floor(r * 2000));
    Command2->move(Command2->x(), twipsToPixels(top));
    const double s = services().random->next();
    const int left = static_cast<int>(std::floor(s * 3000));
    Command2->move(twipsToPixels(left), Command2->y());
}

void Form2::mnuOtcr_Click()
{
    try {
        services().programs->start(QStringLiteral("Calc.exe"), 2);
    } catch (const RuntimeError &) {
        // A missing calculator is no reason to end the program.
        MsgBox(QStringLiteral("Не удалось запустить калькулятор."), MsgStyle::OkOnly);
    }
}
