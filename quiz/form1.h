#pragma once
// Form1: the main window, where the pupil plays.

#include "form.h"

class Form1 : public platform::Form {
    Q_OBJECT
public:
    static Form1 &instance() { return platform::FormSlot<Form1>::get(); }
    static Form1 *existing() { return platform::FormSlot<Form1>::existing(); }

    Form1();
};
