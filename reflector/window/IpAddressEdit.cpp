/*
 * Builds a dotted-address box from four line edits that hand the focus along as the user types. A
 * third digit or a dot leads to FocusField, which also selects what the next field holds, so that
 * typing replaces it. For reading, Fields turns the texts into numbers and Text joins them with
 * dots.
 */
#include "reflector/window/IpAddressEdit.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {
constexpr int kMaxDigits = 3;
constexpr int kMaxByte = 255;
} // namespace

CIpAddressEdit::CIpAddressEdit(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(0);
    auto* digits =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), this);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (i > 0)
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("field%1").arg(i));
        // The label "By Address:" names the whole control; each field needs its own name.
        field->setAccessibleName(QStringLiteral("Address byte %1").arg(i + 1));
        field->setFrame(false);
        field->setValidator(digits);
        field->setAlignment(Qt::AlignCenter);
        // Four zeros wide, which leaves some room around three digits.
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
        field->installEventFilter(this);
        // textEdited reports typing but not setText, so filling a field from code leaves the focus
        // alone. Typing 192 moves on at once, while 10 waits for a dot.
        connect(field, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            if (text.size() == kMaxDigits)
                FocusField(i + 1);
        });
        layout->addWidget(field);
        m_fields[i] = field;
    }
    // Focus given to the box, for example by a label's buddy, lands in the first field.
    setFocusProxy(m_fields.front());
}

std::array<int, 4> CIpAddressEdit::Fields() const
{
    std::array<int, 4> values{};
    // The validator limits only the number of digits, so 999 can stand in a field and is cut to
    // 255 here.
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        values[i] = std::min(m_fields[i]->text().toInt(), kMaxByte); // blank reads as 0
    return values;
}

QString CIpAddressEdit::Text() const
{
    const auto values = Fields();
    return QStringLiteral("%1.%2.%3.%4")
        .arg(QString::number(values[0]), QString::number(values[1]), QString::number(values[2]),
             QString::number(values[3]));
}

bool CIpAddressEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Period) {
        const auto found = std::find(m_fields.begin(), m_fields.end(), watched);
        if (found != m_fields.end()) {
            // The dot is swallowed in the last field too, where there is no next one.
            FocusField(std::size_t(found - m_fields.begin()) + 1);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void CIpAddressEdit::FocusField(std::size_t index)
{
    // Index 4, asked for from the last field, leaves the focus where it is.
    if (index < m_fields.size()) {
        m_fields[index]->setFocus();
        m_fields[index]->selectAll();
    }
}
