#pragma once
// Form1: the main window, where the pupil plays.
//
// How the parts fit: Form1 carries the controls and every event handler of
// the window. The question engine Module1 holds the question bank and the
// score and writes the question, the answers and the score onto Form1's
// controls through Form1::instance(). A game runs in three handlers here:
// "Начать Тест" (mnuNashat_Click) starts it, the answer buttons
// (Command1_Click) judge it, "Следующий вопрос" (Command2_Click) moves it on;
// Module1::EndGame closes it. Beside the game the window runs a clock
// (Timer1), a short hint animation in its first seconds (Timer2, stopped for
// good by Timer3), asks before it closes, and opens the help windows from
// its help menu, which a right press on the bare window raises as a popup.
// Everything outside the program is reached through platform::services().

#include "form.h"

#include <array>
#include <cstdint>
#include <functional>

class QAction;
class QActionGroup;
class QMenu;

namespace platform {
class GraphicButton;
class Label;
class Shape;
class Timer;
}  // namespace platform

// The answer buttons: a control array with the indices 1 to 4.
class AnswerButtons {
public:
    static constexpr std::int16_t First = 1;
    static constexpr std::int16_t Last = 4;

    platform::GraphicButton *operator()(std::int16_t index) const
    {
        return buttons_.at(static_cast<std::size_t>(index - First));
    }
    void set(std::int16_t index, platform::GraphicButton *button)
    {
        buttons_.at(static_cast<std::size_t>(index - First)) = button;
    }

private:
    std::array<platform::GraphicButton *, Last - First + 1> buttons_{};
};

class Form1 : public platform::Form {
    Q_OBJECT
public:
    static Form1 &instance() { return platform::FormSlot<Form1>::get(); }
    static Form1 *existing() { return platform::FormSlot<Form1>::existing(); }

    Form1();

    // The controls, by their design names.
    AnswerButtons Command1;
    platform::GraphicButton *Command2;
    platform::GraphicButton *Command3;
    platform::Label *Label1;  // the question
    platform::Label *Label2;  // the status and hint line
    platform::Label *Label3;  // the clock
    platform::Label *Label4;  // the score
    platform::Label *Label5;  // the heading over the score
    platform::Label *Label6;  // the praise line
    platform::Label *Label7;  // the greeting
    platform::Label *Label8;  // the hint animation's step, never shown
    platform::Shape *Shape1;  // the oval around the score
    platform::Timer *Timer1;  // the clock
    platform::Timer *Timer2;  // the hint animation
    platform::Timer *Timer3;  // stops the hint animation

    // The game menu. Disabling it disables its items with it, shortcut keys
    // included.
    QMenu *mnuTest;
    QAction *mnuNashat;
    QAction *separator0;
    QAction *mnuExit;
    // The help menu, also raised as a popup.
    QMenu *mnuSpr;
    QAction *mnuProg;
    QAction *separator3;
    QAction *mnuotdix;
    QAction *separator5;
    QAction *mnuVers;

    // Raises a menu as a popup and waits until it closes. Tests replace it.
    std::function<void(QMenu *)> popupHook;

protected:
    void Form_Load() override;
    void Form_Unload(std::int16_t &cancel) override;
    void Form_MouseDown(std::int16_t Button, std::int16_t Shift, int X, int Y) override;

private:
    void createControls();
    void createMenus();
    void PopupMenu(QMenu *menu);

    void Command1_Click(std::int16_t Index);
    void Command2_Click();
    void mnuNashat_Click();
    void mnuExit_Click();
    void mnuProg_Click();
    void mnuotdix_Click();
    void mnuVers_Click();
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();

    // The number of hint ticks so far.
    std::int16_t HintStep = 0;
    QActionGroup *gameMenuItems_ = nullptr;
};
