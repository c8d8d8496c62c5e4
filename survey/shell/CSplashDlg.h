#pragma once

#include <QDialog>

class QTimer;

// The start-up picture: on top of every window for two seconds, then it closes and deletes
// itself. Its timer runs in any event loop, so it also goes while a modal dialog is up.
class CSplashDlg final : public QDialog {
    Q_OBJECT

public:
    static constexpr int IDD = 171;
    static constexpr int kShowMs = 2000;

    explicit CSplashDlg(QWidget* parent = nullptr);

    QTimer* m_nTimer = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};
