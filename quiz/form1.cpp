/*
 * Builds the main quiz window and runs its game. The constructor makes the menus, then the
 * controls, then the timers whose handlers write to those controls; Form_Load hides the game
 * controls and picks a greeting by the time of day. In a game, mnuNashat_Click resets the score
 * and answered mark in Module1 and loads questions, Command1_Click judges an answer, and
 * Command2_Click moves on once a right answer has enabled its button. Alongside, Timer1 shows the
 * time, and Timer2 plays a hint animation until Timer3 stops it.
 */
#include "form1.h"

#include "appinfo.h"
#include "controls.h"
#include "conversions.h"
#include "form2.h"
#include "frmabout.h"
#include "module1.h"
#include "msgbox.h"
#include "services.h"
#include "units.h"

#include <QActionGroup>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

using namespace platform;

namespace {

// Colours, 0x00BBGGRR.
constexpr std::uint32_t kBlack = 0x0;
constexpr std::uint32_t kRed = 0xFF;
constexpr std::uint32_t kYellow = 0xFFFF;
constexpr std::uint32_t kOrange = 0x80FF;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlue = 0xFF0000;
constexpr std::uint32_t kLightBlue = 0xFF8080;
// The mask colour a button has when it is given none of its own.
constexpr std::uint32_t kDefaultMaskColour = 0xC0C0C0;

const QString kTimesNewRoman = QStringLiteral("Times New Roman");
const QString kMsSansSerif = QStringLiteral("MS Sans Serif");

QImage assetImage(const char *name)
{
    return resourceImage(QStringLiteral(":/assets/") + QLatin1String(name));
}

// Position and size are in twips. The caller chooses the horizontal alignment; the text sits at
// the top. Labels come out transparent, so one that needs its own background has to switch that
// off afterwards, as Label1 and Label8 do.
Label *makeLabel(QWidget *parent, const QString &name, int left, int top, int width, int height,
                 const QFont &font, Qt::Alignment horizontal)
{
    auto *label = new Label(parent, name);
    placeTwips(label, left, top, width, height);
    label->setFont(font);
    label->setAlignment(horizontal | Qt::AlignTop);
    label->setTransparent(true);
    return label;
}

GraphicButton *makeButton(QWidget *parent, const QString &name, int left, int top, int width,
                          int height, const QFont &font, std::uint32_t backColour)
{
    auto *button = new GraphicButton(parent, name);
    placeTwips(button, left, top, width, height);
    button->setFont(font);
    button->setBackColor(backColour);
    return button;
}

// One row of the hint animation: what a step writes into the status line
// and, in the first six steps, into the score label.
struct HintRow {
    const char16_t *status;
    // Null leaves Label4 alone, so the word completed in step 6 stays up through the later steps.
    const char16_t *score;
};

// A row's place is its step number, starting at 1, so a row put in the middle delays those after
// it. Eleven rows at 400 a step take 4400, within the 5600 after which Timer3 stops the animation;
// a longer table may need a longer Timer3.
constexpr HintRow kHintRows[] = {
    {u"Наж", u"Б"},         {u"Нажми  ", u"Ба"},  {u"в", u"Бал"},
    {u"мен", u"Балл"},      {u"меню", u"Балло"}, {u"игр", u"Баллов"},
    {u"игра", nullptr},     {u"нач", nullptr},    {u"начать", nullptr},
    {u"тес", nullptr},      {u"тест", nullptr},
};

// While the help menu is up as a popup its items are chosen with the left
// mouse button only: another button's click on the menu does nothing, and
// outside it closes the menu as usual.
class LeftButtonChooses final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            auto *menu = qobject_cast<QWidget *>(watched);
            // True swallows the event before the menu sees it. The position is relative to the
            // watched menu, so a click outside fails the rect() test and goes through to close it.
            return mouse->button() != Qt::LeftButton && menu &&
                   menu->rect().contains(mouse->position().toPoint());
        }
        default:
            return false;
        }
    }
};

}  // namespace

Form1::Form1() : Form(QStringLiteral("Form1"))
{
    // Sizable, with the system menu and the close button but neither a
    // minimise nor a maximise button; in the task bar.
    WindowDesign design;
    design.frame = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    design.minButton = false;
    design.maxButton = false;
    setWindowDesign(design);
    setWindowTitle(QStringLiteral("Лексикор"));
    setWindowIcon(QIcon(QPixmap::fromImage(assetImage("form1.ico"))));
    setBackColor(kBlack);
    setPicture(QPixmap::fromImage(assetImage("form1_background.jpg")));

    // The menus come first because the menu bar takes up room in the window, and the client size
    // set below has to allow for it.
    createMenus();
    createControls();

    // The menu bar is in place now, so the client area gets its own size.
    setClientSizeTwips(15240, 10545);
    setClientPositionTwips(3600, 3480);

    // The timers are made after the controls, since their handlers write to labels that
    // createControls() makes.
    Timer1 = new Timer(this, QStringLiteral("Timer1"), 1000, true, [this] { Timer1_Timer(); });
    Timer2 = new Timer(this, QStringLiteral("Timer2"), 400, true, [this] { Timer2_Timer(); });
    Timer3 = new Timer(this, QStringLiteral("Timer3"), 5600, true, [this] { Timer3_Timer(); });

    // exec() returns when the menu has closed. PopupMenu relies on that: it takes its event filter
    // off as soon as the hook returns, so a replacement hook should be done with the menu by then.
    popupHook = [](QMenu *menu) { menu->exec(QCursor::pos()); };
}

void Form1::createControls()
{
    // Among siblings, a widget made later lies above the earlier ones, so the order of creation
    // here is also the stacking order.
    QWidget *area = client();

    // Labels and the oval lie below the buttons.
    Label1 = makeLabel(area, QStringLiteral("Label1"), 360, 3000, 10455, 1575,
                       designFont(kTimesNewRoman, 20.25, true, true), Qt::AlignHCenter);
    Label1->setTransparent(false);
    Label1->setSingleBorder(true);
    Label1->setForeColor(kYellow);
    Label1->setBackColor(kBlack);

    // Shows the hint animation first and the verdict on an answer during a game. It stays orange
    // until Command2_Click turns it yellow.
    Label2 = makeLabel(area, QStringLiteral("Label2"), 960, 360, 5895, 2295,
                       designFont(kTimesNewRoman, 30, true), Qt::AlignHCenter);
    Label2->setForeColor(kOrange);

    Label3 = makeLabel(area, QStringLiteral("Label3"), 9240, 120, 1935, 615,
                       designFont(kTimesNewRoman, 20.25, true), Qt::AlignHCenter);
    Label3->setForeColor(kYellow);

    Label4 = makeLabel(area, QStringLiteral("Label4"), 9960, 1200, 1815, 1335,
                       designFont(kMsSansSerif, 24, true), Qt::AlignLeft);
    Label4->setCaption(QStringLiteral("0"));

    Label5 = makeLabel(area, QStringLiteral("Label5"), 8040, 480, 3975, 495,
                       designFont(kMsSansSerif, 18), Qt::AlignHCenter);
    Label5->setCaption(QStringLiteral("Подсчёт баллов"));

    Label6 = makeLabel(area, QStringLiteral("Label6"), 6240, 2160, 3615, 975,
                       designFont(QStringLiteral("Comic Sans MS"), 12, true), Qt::AlignLeft);
    Label6->setForeColor(kWhite);

    Label7 = makeLabel(area, QStringLiteral("Label7"), 120, 8040, 6135, 1575,
                       designFont(kTimesNewRoman, 20.25, true), Qt::AlignLeft);
    Label7->setForeColor(kYellow);

    // The hint animation's step holder keeps the toolkit's defaults: opaque,
    // 8 point "MS Sans Serif", left-aligned.
    Label8 = makeLabel(area, QStringLiteral("Label8"), 6360, 7560, 1575, 495,
                       designFont(kMsSansSerif, 8), Qt::AlignLeft);
    Label8->setTransparent(false);
    Label8->setCaption(QStringLiteral("Label8"));
    // Hidden but still in use: Timer2_Timer writes the step into its caption and reads it back
    // from there.
    Label8->setVisible(false);

    Shape1 = new Shape(area, QStringLiteral("Shape1"));
    // Label4's box, 9960 to 11775 across and 1200 to 2535 down, lies inside this one, 9720 to
    // 11895 and 960 to 2655, so the two need to be moved together.
    placeTwips(Shape1, 9720, 960, 2175, 1695);

    const QImage face = assetImage("button_face.jpg");
    const QImage pressed1 = assetImage("button_pressed1.jpg");
    const QImage pressed2 = assetImage("button_pressed2.jpg");

    struct AnswerButtonDesign {
        int left, top;
        // Refers to one of the images loaded above instead of copying it, so those images must
        // outlive the table.
        const QImage &pressed;
        std::uint32_t mask;
    };
    // One row for each button, in the order of the button numbers. The loop below indexes the
    // table without a check, so the range from First to Last must not outgrow it.
    const AnswerButtonDesign answers[] = {
        {360, 4680, pressed1, kBlue},
        {5640, 4680, pressed1, 0xFF00},
        {360, 5520, pressed2, kYellow},
        {5640, 5520, pressed2, kDefaultMaskColour},
    };
    const QFont answerFont = designFont(kTimesNewRoman, 18, true, true);
    for (std::int16_t index = AnswerButtons::First; index <= AnswerButtons::Last; ++index) {
        const AnswerButtonDesign &d = answers[index - AnswerButtons::First];
        GraphicButton *button = makeButton(area, QStringLiteral("Command1_%1").arg(index), d.left,
                                           d.top, 5175, 735, answerFont, kLightBlue);
        button->setPictures(face, d.pressed, d.mask);
        // The index is captured by value, so each button goes on reporting its own number after
        // the loop has ended.
        onClick(button, [this, index] { Command1_Click(index); });
        Command1.set(index, button);
    }

    Command2 = makeButton(area, QStringLiteral("Command2"), 360, 6600, 10455, 735,
                          designFont(kTimesNewRoman, 18, true), kBlue);
    Command2->setCaption(QStringLiteral("Следующий вопрос"));
    Command2->setPictures(face, QImage(), kWhite);
    // Disabled until Command1_Click sees a right answer, which keeps the player from skipping a
    // question.
    Command2->setEnabled(false);
    onClick(Command2, [this] { Command2_Click(); });

    // The game-over button: a plain red face, no handler of its own.
    Command3 = makeButton(area, QStringLiteral("Command3"), 120, 4920, 8775, 975,
                          designFont(QStringLiteral("Algerian"), 27.75, true, true), kRed);
    Command3->setVisible(false);

    // Each call places the second widget right after the first, so the chain has to be set up from
    // front to back.
    setTabOrder(Command1(1), Command1(2));
    setTabOrder(Command1(2), Command1(3));
    setTabOrder(Command1(3), Command1(4));
    setTabOrder(Command1(4), Command2);
    setTabOrder(Command2, Command3);
}

void Form1::createMenus()
{
    mnuTest = menuBar()->addMenu(QStringLiteral("Игра"));
    mnuTest->setObjectName(QStringLiteral("mnuTest"));
    mnuTest->menuAction()->setObjectName(QStringLiteral("mnuTest"));
    mnuNashat = addMenuItem(mnuTest, QStringLiteral("mnuNashat"), QStringLiteral("Начать Тест"),
                            {}, [this] { mnuNashat_Click(); });
    separator0 = addSeparator(mnuTest, QStringLiteral("separator0"));
    mnuExit = addMenuItem(mnuTest, QStringLiteral("mnuExit"), QStringLiteral("выход"),
                          QKeySequence(Qt::Key_F3), [this] { mnuExit_Click(); });

    // The items follow their menu's enabled state, shortcut keys included:
    // while a game runs F3 does nothing. A group gives each item back its
    // own state when the menu is enabled again.
    gameMenuItems_ = new QActionGroup(mnuTest);
    // A new group is exclusive by default; these two items are independent commands, not
    // alternatives.
    gameMenuItems_->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    gameMenuItems_->addAction(mnuNashat);
    gameMenuItems_->addAction(mnuExit);
    // Disabling mnuTest also disables its menu action, and that signal carries the state on to the
    // group and its items.
    connect(mnuTest->menuAction(), &QAction::enabledChanged, gameMenuItems_,
            &QActionGroup::setEnabled);

    mnuSpr = menuBar()->addMenu(QStringLiteral("Справка"));
    mnuSpr->setObjectName(QStringLiteral("mnuSpr"));
    mnuSpr->menuAction()->setObjectName(QStringLiteral("mnuSpr"));
    mnuProg = addMenuItem(mnuSpr, QStringLiteral("mnuProg"), QStringLiteral("О программе"),
                          QKeySequence(Qt::Key_F6), [this] { mnuProg_Click(); });
    separator3 = addSeparator(mnuSpr, QStringLiteral("separator3"));
    mnuotdix = addMenuItem(mnuSpr, QStringLiteral("mnuotdix"), QStringLiteral("Отдых"),
                           QKeySequence(Qt::Key_F8), [this] { mnuotdix_Click(); });
    separator5 = addSeparator(mnuSpr, QStringLiteral("separator5"));
    mnuVers = addMenuItem(mnuSpr, QStringLiteral("mnuVers"), QStringLiteral("Версия системы"),
                          QKeySequence(Qt::Key_F7), [this] { mnuVers_Click(); });
}

// ---- Loading and greeting

void Form1::Form_Load()
{
    for (std::int16_t index = AnswerButtons::First; index <= AnswerButtons::Last; ++index)
        Command1(index)->setVisible(false);
    Command2->setVisible(false);
    Label1->setVisible(false);
    mnuTest->setEnabled(true);

    // Draws a first question behind the hidden controls; a game draws afresh.
    Module1::LoadQuestions();

    Form1::instance().setWindowState(Qt::WindowMaximized);

    // Compared as texts; with this fixed pattern their order is the order
    // of the times. Every bound is strict.
    const QString now = timeTextFixed(services().clock->now().time());
    const QString six = QStringLiteral("06:00:00");
    const QString eleven = QStringLiteral("11:00:00");
    const QString seventeen = QStringLiteral("17:00:00");
    const QString twentyThree = QStringLiteral("23:00:00");
    const QString wish = QStringLiteral("Успехов в учёбе вам ребята");
    // 10:59:59 gets the morning greeting and 11:00:01 the daytime one; at 11:00:00 itself none of
    // the tests holds and Label7 keeps its caption.
    if (now > six && now < eleven)
        Label7->setCaption(QStringLiteral("Доброе утро,") + wish);
    if (now > eleven && now < seventeen)
        Label7->setCaption(QStringLiteral("Добрый день,") + wish);
    if (now > seventeen && now < twentyThree)
        Label7->setCaption(QStringLiteral("Добрый вечер"));
    // The night runs across midnight, so its two bounds are joined with "or", where the other
    // greetings need both.
    if (now < six || now > twentyThree)
        Label7->setCaption(QStringLiteral("Доброй ночи"));

    Shape1->setBorderColor(kYellow);
    Label5->setForeColor(kRed);
    Label4->setForeColor(kYellow);
}

// ---- The game

void Form1::mnuNashat_Click()
{
    // Disables the start and exit items together, so a second game cannot be started from the menu
    // over a running one.
    mnuTest->setEnabled(false);
    Command3->setVisible(false);
    Module1::Score = 0;
    Module1::Answered = 0;
    for (std::int16_t index = AnswerButtons::First; index <= AnswerButtons::Last; ++index)
        Command1(index)->setVisible(true);
    Command2->setEnabled(false);
    Command2->setVisible(true);
    Label1->setVisible(true);
    Module1::LoadQuestions();
    // Clears what the hint animation or an earlier game left in the label; the next line does the
    // same for the score.
    Label2->setCaption(QString());
    Label4->setCaption(QStringLiteral("0"));
    Label6->setVisible(false);
}

void Form1::Command1_Click(std::int16_t Index)
{
    Label7->setCaption(QString());

    // Compared as numbers: a right-answer field "03" matches button 3.
    if (textToNumber(Module1::CorrectAnswer) != Index) {
        // This branch comes before the Answered test, so a wrong button ends the game even when
        // the question has already been answered correctly.
        Command3->setVisible(true);
        Command3->setCaption(QStringLiteral("GAME OVER!!!"));
        Module1::EndGame();
        return;
    }

    Label2->setCaption(QStringLiteral("Молодец правильно!"));
    // A question earns its points once.
    if (Module1::Answered != 0)
        return;
    // The score goes up before Label4 is written, because the label's text is made from the new
    // value.
    Module1::Score = addInt16(Module1::Score, Module1::kPointsPerAnswer);
    Label4->setCaption(Module1::ScoreText(Module1::Score));
    Command2->setEnabled(true);
    // Stays set until Command2_Click or a new game clears it. Further clicks on the right button
    // until then repeat the praise but add no points.
    Module1::Answered = 1;
}

void Form1::Command2_Click()
{
    // Closed again at once: the new question has to be answered before the player can move on.
    Command2->setEnabled(false);
    Module1::Answered = 0;
    Label2->setCaption(QString());
    Module1::NextQuestion();

    // The praise comes after the next question already stands behind it.
    if (Module1::Score == 50)
        MsgBox(QStringLiteral("Хорошо отвечаешь!!!Посмотрим что дальше будет"),
               MsgStyle::InformationOk, QStringLiteral("Знамерия"));
    // Both praise tests ask for the exact score at the moment of moving on. If an answer were
    // worth 10 points, they would hold after the fifth and the tenth right answer; with 30 the
    // score would pass 50 and 100 without a box.
    if (Module1::Score == 100)
        MsgBox(QStringLiteral("Да ты вообще умный!!!"), MsgStyle::InformationOk,
               QStringLiteral("Знамерия"));

    Label2->setForeColor(kYellow);
    Label3->setForeColor(kRed);
}

// ---- Clock and hint animation

void Form1::Timer1_Timer()
{
    // The regional form is for display only; Form_Load compares times in the fixed form, whose
    // text order matches the time order. The clock is fetched through services() at each tick, so
    // a replaced one takes effect at the next.
    Label3->setCaption(timeTextRegional(services().clock->now().time()));
}

void Form1::Timer2_Timer()
{
    HintStep = addInt16(HintStep, 1);
    Label8->setCaption(decimalText(HintStep));

    // The step is read back from Label8 for every row.
    int k = 1;
    for (const HintRow &row : kHintRows) {
        // The row numbers differ, so at most one row matches a step. Past step 11 none does, and
        // the last texts stay in place.
        if (textToNumber(Label8->Caption()) == k) {
            Label2->setCaption(QString::fromUtf16(row.status));
            if (row.score)
                Label4->setCaption(QString::fromUtf16(row.score));
        }
        ++k;
    }
}

void Form1::Timer3_Timer()
{
    Timer2->setEnabled(false);
    // Timer3 also stops itself, so it acts once and the animation is not played again.
    Timer3->setEnabled(false);
}

// ---- Leaving

void Form1::Form_Unload(std::int16_t &cancel)
{
    // Yes sets cancel to 0 and lets the window go; any other answer sets -1, which keeps it open.
    if (MsgBox(QStringLiteral("Вы точно хотите выйти!!\r"), MsgStyle::InformationYesNo,
               QStringLiteral("Знамерия!")) == MsgAnswer::Yes)
        cancel = 0;
    else
        cancel = -1;
}

void Form1::mnuExit_Click()
{
    // A Yes here asks for the window to be unloaded; Form_Unload has a question of its own that
    // can still refuse.
    if (MsgBox(QStringLiteral("Вы уверены что хотите выйти?\r"
                              "Я к тебе, как к родному, а ты...\r"
                              "Нажми нет сечас же!"),
               MsgStyle::InformationYesNo, QStringLiteral("Игра Тест!")) == MsgAnswer::Yes)
        Unload();
}

// ---- Help menu

void Form1::Form_MouseDown(std::int16_t Button, std::int16_t Shift, int X, int Y)
{
    (void)Shift, (void)X, (void)Y;
    // Button is tested as a set of bits, so other bits set beside the right button do not matter.
    if (Button & mouse::Right)
        PopupMenu(mnuSpr);
}

void Form1::PopupMenu(QMenu *menu)
{
    LeftButtonChooses leftOnly;
    menu->installEventFilter(&leftOnly);
    if (popupHook)
        popupHook(menu);
    // The same menu also hangs in the menu bar. With the filter gone, it takes the mouse there in
    // its usual way.
    menu->removeEventFilter(&leftOnly);
}

void Form1::mnuProg_Click()
{
    frmAbout::instance().Show();
}

void Form1::mnuotdix_Click()
{
    Form2::instance().Show();
}

void Form1::mnuVers_Click()
{
    // The call returns when the box is closed. With this window as owner, the real service blocks
    // this window and not the whole program.
    services().systemAbout->show(this, appTitle(), QStringLiteral("Дервинов тарвил"), windowIcon());
}
