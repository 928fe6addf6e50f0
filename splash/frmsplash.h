#pragma once
// frmSplash: the start-up window.

#include "form.h"

class frmSplash : public platform::Form {
    Q_OBJECT
public:
    static frmSplash &instance() { return platform::FormSlot<frmSplash>::get(); }
    static frmSplash *existing() { return platform::FormSlot<frmSplash>::existing(); }

    frmSplash();
};
