#pragma once

#include <QKeySequence>
#include <QObject>

class QAbstractButton;
class QWidget;

// A button's mnemonic that belongs to one pane of a window, as docked panels have it: while the
// focus is inside the pane the key clicks the button, before the window's own shortcuts (the
// menu bar's mnemonics among them) see it; elsewhere the key is the window's.
class PaneShortcut final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QKeySequence key READ Key CONSTANT)

public:
    PaneShortcut(QAbstractButton& button, QWidget& pane);

    QKeySequence Key() const { return m_key; }
    QWidget* Pane() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractButton& m_button;
    QKeySequence m_key;
};
