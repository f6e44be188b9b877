#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace platform {

// The font dialog: the font (its family may be a Windows name the program substitutes) and the
// text colour to open on; on OK, the choice.
struct FontRequest
{
    QWidget *owner = nullptr;
    QFont font;
    QColor color;
    bool fixedPitchOnly = false;
};

// The system's font dialog, as Windows has it: face, style and size, the effects (strikeout,
// underline and the text colour) and a sample. It lists the installed faces and the Windows
// names the program maps to installed fonts ("ＭＳ ゴシック"), without symbol fonts, simulated
// styles or names that only alias another face; the face the request names is always listed.
class FontDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FontDialog(const FontRequest &request);

    // The faces listed, in order.
    QStringList faces() const;
    // The choice: the request's face name when the face was left as it was, even where that name
    // is a substitution for an installed font.
    QFont selectedFont() const;
    QColor selectedColor() const;

    struct NamedColor
    {
        QString name;
        QColor color;
    };
    // The colours the colour box offers: the sixteen basic colours of Windows.
    static QList<NamedColor> basicColors();
    // A fixed-pitch face: every Latin letter, digit and blank as wide as the next; one
    // double-width script beside them (IPAGothic) is still fixed pitch, as on Windows.
    static bool isFixedPitch(const QString &face);

private:
    void fillFaces(const FontRequest &request);
    void fillStyles();
    void faceChosen();
    void updateSample();
    QString currentFace() const;

    QLineEdit *m_faceEdit = nullptr;
    QListWidget *m_faceList = nullptr;
    QLineEdit *m_styleEdit = nullptr;
    QListWidget *m_styleList = nullptr;
    QLineEdit *m_sizeEdit = nullptr;
    QListWidget *m_sizeList = nullptr;
    QCheckBox *m_strikeOut = nullptr;
    QCheckBox *m_underline = nullptr;
    QComboBox *m_colorBox = nullptr;
    QLabel *m_sample = nullptr;
    QFont m_requested;
};

} // namespace platform
