#include "form2.h"

Form2::Form2() : platform::Form(QStringLiteral("Form2")) {}
