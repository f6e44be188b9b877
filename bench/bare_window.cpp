// The baseline for whole-process start-up and close: a bare Qt main window with a text editor
// of the same size, nothing of Quorva's.
#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QPlainTextEdit);
    window.resize(700, 500);
    window.show();
    return app.exec();
}
