/*
 * Builds the about box, fills in two figures about the machine and paints the box's background
 * itself. The constructor creates and lays out the labels, makes them see-through and calls
 * OnInitDialog last, since that writes into m_pMemory and m_pDisk. The figures are read that one
 * time and do not follow later changes. On each repaint paintEvent draws the backdrop, and the
 * child widgets are then drawn over it.
 */
#include "survey/shell/CAboutDlg.h"

#include <unistd.h>

#include <algorithm>

#include <QDialogButtonBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace {

const QColor kBackLeft(32, 32, 160);
const QColor kBackRight(192, 192, 192);
const QColor kStaticLeft(96, 96, 160);
const QColor kWatermark(192, 0, 0);
// Qt turns clockwise for positive angles, so this negative one makes the text rise to the right.
constexpr double kWatermarkAngle = -35.0;

std::optional<std::uint64_t> TotalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf returns -1 when it cannot tell; checking here keeps that from turning into a huge
    // unsigned number.
    if (pages <= 0 || pageSize <= 0) {
        return std::nullopt;
    }
    // Both factors are widened first, because the product can exceed a 32-bit long.
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

void FillHorizontalGradient(QPainter& painter, const QRect& rect, const QColor& left,
                            const QColor& right)
{
    // The gradient runs along the top edge only, so each column has one colour over the full
    // height.
    QLinearGradient gradient(rect.topLeft(), rect.topRight());
    gradient.setColorAt(0.0, left);
    gradient.setColorAt(1.0, right);
    painter.fillRect(rect, gradient);
}

} // namespace

QString FormatMemoryText(std::uint64_t bytes)
{
    return QStringLiteral("%1 KB").arg(bytes / 1024);
}

QString FormatFreeSpaceText(std::optional<std::uint64_t> bytes, const QString& mountPoint)
{
    if (!bytes) {
        return QStringLiteral("Unavailable");
    }
    // The two-argument form of arg fills both places in one pass, so a "%1" inside a mount point
    // stays as it is.
    return QStringLiteral("%1 KB Free on %2").arg(QString::number(*bytes / 1024), mountPoint);
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    // The dialog and its two value labels carry their numeric ids as object names, so findChild
    // can look them up by number.
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("About Wavemap"));

    auto* version = new QLabel(tr("Wavemap Version 1.00 Alpha"), this);
    QFont bold = version->font();
    bold.setBold(true);
    version->setFont(bold);
    m_pMemory = new QLabel(this);
    m_pMemory->setObjectName(QString::number(IDC_MEMORY));
    m_pDisk = new QLabel(this);
    m_pDisk->setObjectName(QString::number(IDC_DISK));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Free Memory:"), this), 0, 0);
    grid->addWidget(m_pMemory, 0, 1);
    grid->addWidget(new QLabel(tr("Free Disk Space:"), this), 1, 0);
    grid->addWidget(m_pDisk, 1, 1);
    // The value column takes the spare width, which leaves long mount points the most room.
    grid->setColumnStretch(1, 1);

    auto makeLine = [this] {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    };
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAboutDlg::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(version);
    auto* licence = new QLabel(tr("Free software under the GNU General Public License, version 3 "
                                  "or later. There is no warranty."),
                               this);
    licence->setWordWrap(true);
    layout->addWidget(licence);
    layout->addWidget(makeLine());
    layout->addLayout(grid);
    layout->addWidget(makeLine());
    // Takes up spare height, keeping the button at the bottom edge when the box grows.
    layout->addStretch(1);
    layout->addWidget(buttons);
    setMinimumSize(470, 230);

    // The texts sit on the painted gradients.
    for (QLabel* label : findChildren<QLabel*>()) {
        // Runs after the last label is created; one added below this loop would not get these
        // settings.
        label->setAutoFillBackground(false);
        label->setAttribute(Qt::WA_TranslucentBackground);
    }
    OnInitDialog();
}

// The figures are the machine's total memory and the space free where the program was started;
// Linux has no drive letters, so the mount point names the file system.
void CAboutDlg::OnInitDialog()
{
    const std::optional<std::uint64_t> memory = TotalMemoryBytes();
    m_pMemory->setText(memory ? FormatMemoryText(*memory) : QStringLiteral("Unavailable"));
    const QStorageInfo storage(QDir::currentPath());
    std::optional<std::uint64_t> free;
    // The byte count is negative when unknown, so it is tested before the unsigned cast. If a test
    // fails, free stays empty and the text reads "Unavailable".
    if (storage.isValid() && storage.isReady() && storage.bytesAvailable() >= 0) {
        free = static_cast<std::uint64_t>(storage.bytesAvailable());
    }
    m_pDisk->setText(FormatFreeSpaceText(free, storage.rootPath()));
}

void CAboutDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    FillHorizontalGradient(painter, rect(), kBackLeft, kBackRight);
    for (const QLabel* label : findChildren<QLabel*>()) {
        // geometry() is in the parent's coordinates. It matches this painter because the labels
        // are direct children of the dialog; one nested in another widget would get its strip in
        // the wrong place.
        FillHorizontalGradient(painter, label->geometry(), kStaticLeft, kBackRight);
    }

    // A font 32 high and about 16 wide, turned 35 degrees across the middle of the box.
    const QRect mark = rect().adjusted(10, 10, -10, -40);
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(32);
    // Stretch is a percentage: an average width of 18 gives 1600 / 18 = 88. The clamp keeps odd
    // fonts readable, and a width of 0 takes 100 instead of dividing by zero.
    font.setStretch(QFontMetrics(font).averageCharWidth() > 0
                        ? std::clamp(16 * 100 / QFontMetrics(font).averageCharWidth(), 50, 200)
                        : 100);
    painter.setFont(font);
    painter.setPen(kWatermark);
    painter.save();
    // Moving the origin to the centre before turning makes the text turn about the middle of the
    // box and not about its corner.
    painter.translate(mark.center());
    painter.rotate(kWatermarkAngle);
    const QString text = QStringLiteral("PRELIMINARY");
    const QFontMetrics metrics(font);
    // The point is the left end of the baseline. Half the width to the left and half the ascent
    // down centre the text on the origin, measured with the stretched font.
    painter.drawText(QPoint(-metrics.horizontalAdvance(text) / 2, metrics.ascent() / 2), text);
    painter.restore();
}
