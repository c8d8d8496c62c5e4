#pragma once

#include <QPixmap>
#include <QProxyStyle>

// The marks the edit-mode items of the Edit menu show in place of a check box: a filled dot
// for the current mode and a hollow one for the others, 13 x 13, drawn in one colour.
QPixmap MenuMark(bool checked);

// Draws every checkable item of the menus it styles with the marks instead of the check box
// and the item's icon, so the toolbar keeps the icons and its own check state.
class MenuMarkStyle final : public QProxyStyle {
public:
    explicit MenuMarkStyle(QObject* owner);

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

private:
    QPixmap m_checked;
    QPixmap m_unchecked;
};
