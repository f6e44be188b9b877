// The floor for key-to-paint latency: a bare QPlainTextEdit holding a UTF-8 file's text, without
// line wrapping, in a window of the given size, with the focus.
//
//   bare_editor FILE [WIDTH HEIGHT [FONT POINTS]]
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    QPlainTextEdit edit;
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    if (argc >= 6)
        edit.setFont(
            QFont(QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]).toInt()));
    edit.setPlainText(QString::fromUtf8(file.readAll()));
    edit.resize(argc >= 4 ? QString::fromLocal8Bit(argv[2]).toInt() : 760,
                argc >= 4 ? QString::fromLocal8Bit(argv[3]).toInt() : 600);
    edit.setWindowTitle(QStringLiteral("bare"));
    edit.show();
    edit.activateWindow();
    return app.exec();
}
