#include "survey/accesspoint/CIpAddressCtrl.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

#include "survey/accesspoint/core/ApReplies.h"

CIpAddressCtrl::CIpAddressCtrl(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* validator = new QIntValidator(0, 255, this);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (i > 0) {
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        }
        auto* field = new QLineEdit(this);
        field->setValidator(validator);
        field->setMaxLength(3);
        field->setAlignment(Qt::AlignCenter);
        field->setAccessibleName(QStringLiteral("Address byte %1").arg(i + 1));
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8);
        layout->addWidget(field);
        m_fields[i] = field;
    }
    layout->addStretch();
    setFocusProxy(m_fields.front());
}

void CIpAddressCtrl::SetAddress(std::uint32_t packed)
{
    const ApAddress address = UnpackAddress(packed);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i]->setText(QString::number(address[i]));
    }
}

std::uint32_t CIpAddressCtrl::Address() const
{
    ApAddress address{};
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        // The validator lets through only 0..255, or text still being typed, which reads as 0.
        const int value = m_fields[i]->text().toInt();
        address[i] = static_cast<std::uint8_t>(value >= 0 && value <= 255 ? value : 0);
    }
    return PackAddress(address);
}
