/*
 * Gives the about box one shared place to be reached from, and keeps its controls as public
 * pointers beside private click handlers.
 */
#pragma once
// frmAbout: the about box.

#include "form.h"

class QPushButton;

namespace platform {
class Label;
class Line;
class PictureBox;
}  // namespace platform

class frmAbout : public platform::Form {
    Q_OBJECT
public:
    // Both accessors use the same FormSlot, the one for this class.
    static frmAbout &instance() { return platform::FormSlot<frmAbout>::get(); }
    static frmAbout *existing() { return platform::FormSlot<frmAbout>::existing(); }

    frmAbout();

    // None of these pointers has a default value, so none can be used before the constructor
    // assigns it.
    platform::PictureBox *picIcon;
    QPushButton *cmdOK;
    QPushButton *cmdSysInfo;
    platform::Label *Label1;
    platform::Label *lblDescription;
    platform::Label *lblTitle;
    platform::Label *lblVersion;
    platform::Label *lblDisclaimer;
    platform::Line *Line1[2];

protected:
    void Form_Load() override;
    // OK is both the default and the cancel button.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void cmdOK_Click();
    void cmdSysInfo_Click();
    void Label1_Click();
};
