/*
 * Widens and heightens labels whose text outgrows them under substituted fonts; growLabelsToText
 * applies growToText to each QLabel that findChildren returns.
 */
#include "platform/Labels.h"

#include <QLabel>
#include <QStyle>

#include <algorithm>

namespace platform {

void growToText(QLabel &label)
{
    if (label.text().isEmpty())
        return;
    const QSize needed = label.sizeHint();
    QRect geometry = label.geometry();
    const int width = std::max(geometry.width(), needed.width());
    const int grown = width - geometry.width();
    // visualAlignment resolves leading and trailing by layout direction, so a right-to-left label
    // keeps the correct edge.
    const Qt::Alignment horizontal = QStyle::visualAlignment(label.layoutDirection(),
                                                             label.alignment())
                                     & Qt::AlignHorizontal_Mask;
    // For example, a width of 100 with a hint of 140 grows by 40: a centred label moves 20 left, a
    // right-aligned one 40.
    if (horizontal & Qt::AlignHCenter)
        geometry.moveLeft(geometry.left() - grown / 2);
    else if (horizontal & Qt::AlignRight)
        geometry.moveLeft(geometry.left() - grown);
    geometry.setWidth(width);
    geometry.setHeight(std::max(geometry.height(), needed.height()));
    if (const QWidget *parent = label.parentWidget()) {
        const int room = parent->width() - geometry.width();
        // When the label is wider than its parent, room is negative and the label keeps its
        // position.
        if (room >= 0)
            geometry.moveLeft(std::clamp(geometry.left(), 0, room));
    }
    label.setGeometry(geometry);
}

void growLabelsToText(QWidget &form)
{
    for (QLabel *label : form.findChildren<QLabel *>())
        growToText(*label);
}

} // namespace platform
