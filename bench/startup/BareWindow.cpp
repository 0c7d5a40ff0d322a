// The yardstick of the start-up benchmark: a Qt Widgets window built with the same toolkit
// and compiler as the programs, holding one line of text in the default font, as every
// program shows text. With the argument "empty" it holds nothing, so text is never set up.

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(400, 300);
    if (argc < 2 || std::strcmp(argv[1], "empty") != 0) {
        auto* label = new QLabel(QStringLiteral("A bare window"), &window);
        label->move(8, 8);
    }
    window.show();
    return application.exec();
}
