/*
 * Draws round marks and shows them where a menu would draw its check box. The style makes both
 * pixmaps once, then hands the base style an altered copy of each checkable item's option, with
 * the mark as its icon; the action itself is not touched.
 */
#include "survey/mapview/MenuMarks.h"

#include <QBitmap>
#include <QPainter>
#include <QStyleOptionMenuItem>

namespace {

constexpr int kMarkSize = 13;

} // namespace

QPixmap MenuMark(bool checked)
{
    QBitmap shape(kMarkSize, kMarkSize);
    shape.clear();
    {
        // The inner scope ends the painter before the bitmap is used as a mask.
        QPainter painter(&shape);
        painter.setPen(Qt::color1);
        painter.setBrush(checked ? QBrush(Qt::color1) : QBrush(Qt::NoBrush));
        painter.drawEllipse(QRect(3, 3, 6, 6));
    }
    QPixmap mark(kMarkSize, kMarkSize);
    mark.fill(Qt::black);
    // Only pixels set in the bitmap stay opaque, so the menu's background shows through the hollow
    // mark.
    mark.setMask(shape);
    return mark;
}

MenuMarkStyle::MenuMarkStyle(QObject* owner)
    : m_checked(MenuMark(true)), m_unchecked(MenuMark(false))
{
    // A widget does not take ownership of a style set on it, so the owner deletes this one as its
    // child.
    setParent(owner);
}

void MenuMarkStyle::drawControl(ControlElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || item == nullptr ||
        item->checkType == QStyleOptionMenuItem::NotCheckable) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QStyleOptionMenuItem marked(*item);
    marked.checkType = QStyleOptionMenuItem::NotCheckable;
    marked.checked = false;
    marked.icon = QIcon(item->checked ? m_checked : m_unchecked);
    QProxyStyle::drawControl(element, &marked, painter, widget);
}
