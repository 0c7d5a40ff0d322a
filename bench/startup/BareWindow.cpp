// The yardstick of the start-up benchmark: a Qt Widgets window with nothing in it, built with
// the same toolkit and compiler as the programs.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(400, 300);
    window.show();
    return application.exec();
}
