#pragma once
// frmAbout: the about box.

#include "form.h"

class frmAbout : public platform::Form {
    Q_OBJECT
public:
    static frmAbout &instance() { return platform::FormSlot<frmAbout>::get(); }
    static frmAbout *existing() { return platform::FormSlot<frmAbout>::existing(); }

    frmAbout();
};
