#include "form1.h"

Form1::Form1() : platform::Form(QStringLiteral("Form1"))
{
    setWindowTitle(QStringLiteral("Лексикор"));
}
