/*
 * Shows a frameless picture, rendered once in the constructor and drawn on each paint, until a
 * single-shot timer closes the window. Closing deletes the object, so it has to be created with
 * new.
 */
#include "survey/shell/CSplashDlg.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "survey/resources/WavemapResources.h"

namespace {

constexpr QSize kSplashSize(520, 240);

} // namespace

CSplashDlg::CSplashDlg(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    InitWavemapResources();
    setObjectName(QString::number(IDD));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kSplashSize);
    m_picture = QIcon(QStringLiteral(":/wavemap/pictures/splash.svg")).pixmap(kSplashSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // move places the top-left corner, hence the subtraction; for 520 by 240 rect().center()
        // is (259, 119).
        move(screen->availableGeometry().center() - rect().center());
    }
    m_nTimer = new QTimer(this);
    m_nTimer->setSingleShot(true);
    connect(m_nTimer, &QTimer::timeout, this, &QDialog::close);
    m_nTimer->start(kShowMs);
}

void CSplashDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), m_picture);
}
