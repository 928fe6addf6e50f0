#pragma once
// frmSplash: the start-up window. The platform loads it first; its load shows
// it. The first tick of Timer1 plays the loading sequence in the status line
// (every installed font name, then three texts with two pauses) and stops
// Timer1; the next tick of Timer2 hides the splash, shows Form1 and unloads
// the splash. A typed character or a click on Frame1 before that unloads the
// splash instead, and with no other window loaded the program ends.

#include "form.h"

#include <cstdint>
#include <optional>

namespace platform {
class Frame;
class GraphicButton;
class Label;
class Timer;
}  // namespace platform

class frmSplash : public platform::Form {
    Q_OBJECT
public:
    static frmSplash &instance() { return platform::FormSlot<frmSplash>::get(); }
    static frmSplash *existing() { return platform::FormSlot<frmSplash>::existing(); }

    frmSplash();

    platform::Frame *Frame1 = nullptr;
    platform::GraphicButton *Command1 = nullptr;  // the status line
    platform::Label *Label1 = nullptr;             // the title
    platform::Label *Label2 = nullptr;             // the town and the year
    platform::Timer *Timer1 = nullptr;             // the loading sequence
    platform::Timer *Timer2 = nullptr;             // the hand-over

    // The font loop's counter: empty until the loop starts, the number of
    // fonts once it has run. Empty counts as 0.
    std::optional<std::int16_t> FontIndex;

protected:
    void Form_Load() override;
    void Form_KeyPress(std::int16_t &keyAscii) override;
    // The fixed dialog frame around the client area.
    void paintEvent(QPaintEvent *event) override;

private:
    void Frame1_Click();
    void Timer1_Timer();
    void Timer2_Timer();

    // Writes the status line and draws it at once: the sequence does not
    // return to the event loop until it has ended.
    void setStatus(const QString &caption);
    void waitUntilExposed();
    void deliverPendingInput();
};
