#pragma once
// Form2: the rest window.

#include "form.h"

class Form2 : public platform::Form {
    Q_OBJECT
public:
    static Form2 &instance() { return platform::FormSlot<Form2>::get(); }
    static Form2 *existing() { return platform::FormSlot<Form2>::existing(); }

    Form2();
};
