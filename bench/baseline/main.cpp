// The yardstick for start-up and memory: the smallest Qt Widgets program
// that puts a window on the screen, one window holding one label.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("baseline"));
    window.resize(492, 283);
    QLabel label(QStringLiteral("Лексикор"), &window);
    // A fixed place and size, as every control of the program has: a label
    // left to size itself would load fonts before the window is mapped.
    label.setGeometry(100, 40, 292, 65);
    window.show();
    return QApplication::exec();
}
