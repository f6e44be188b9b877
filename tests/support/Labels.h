#pragma once

#include <QLabel>
#include <QStringList>

// The labels of a form that do not show their whole text: smaller than the text needs in their
// font, or reaching out of the widget that holds them. Each as "name: text (why)".
inline QStringList labelsCuttingTheirText(const QWidget &form)
{
    QStringList cut;
    for (const QLabel *label : form.findChildren<QLabel *>()) {
        if (label->text().isEmpty() || label->isHidden())
            continue;
        const QSize needed = label->sizeHint();
        const QWidget *holder = label->parentWidget();
        QString why;
        if (label->width() < needed.width() || label->height() < needed.height())
            why = QStringLiteral("%1x%2, needs %3x%4")
                      .arg(label->width())
                      .arg(label->height())
                      .arg(needed.width())
                      .arg(needed.height());
        else if (holder && !holder->rect().contains(label->geometry()))
            why = QStringLiteral("outside %1").arg(holder->objectName());
        if (!why.isEmpty())
            cut << QStringLiteral("%1: %2 (%3)").arg(label->objectName(), label->text(), why);
    }
    return cut;
}
