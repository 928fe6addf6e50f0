/*
 * Asks a yes/no question whose No button jumps to a random place when the mouse moves over it; the
 * menu starts the calculator.
 */
#pragma once
// Form2: the rest window.

#include "form.h"

class QAction;
class QMenu;
class QPushButton;

namespace platform {
class Label;
}

class Form2 : public platform::Form {
    Q_OBJECT
public:
    static Form2 &instance() { return platform::FormSlot<Form2>::get(); }
    static Form2 *existing() { return platform::FormSlot<Form2>::existing(); }

    Form2();

    platform::Label *Label1;
    QPushButton *Command1;
    QPushButton *Command2;
    QMenu *mnuCalc;
    QAction *mnuOtcr;

private:
    void Command1_Click();
    // Ignores its arguments and takes two random draws, top before left: a first draw of 0.5 gives
    // a top of 1000 twips.
    void Command2_MouseMove(std::int16_t button, std::int16_t shift, int xTwips, int yTwips);
    void mnuOtcr_Click();
};
