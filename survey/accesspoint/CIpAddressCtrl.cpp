/*
 * Lays out four octet fields whose validators refuse any dot but take the refused text as a signal
 * to move on or to fill all four fields. The validators post these actions to the control, so they
 * run after the keystroke or paste has been dealt with. The value goes in and out as one packed
 * number, split and joined by UnpackAddress and PackAddress.
 */
#include "survey/accesspoint/CIpAddressCtrl.h"

#include <functional>
#include <utility>

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

#include "survey/accesspoint/core/ApReplies.h"

namespace {

// 0..255 as it is typed. A dot or a whole dotted address is no octet: the field refuses it and
// tells the control, which moves on or fills every field once the edit is over.
class OctetValidator final : public QIntValidator {
public:
    OctetValidator(std::function<void()> onDot, std::function<void(std::uint32_t)> onAddress,
                   QObject* parent)
        : QIntValidator(0, 255, parent), m_onDot(std::move(onDot)),
          m_onAddress(std::move(onAddress))
    {
    }

    State validate(QString& input, int& pos) const override
    {
        if (!input.contains(QLatin1Char('.')))
            return QIntValidator::validate(input, pos);
        if (const auto address = ParseDottedQuad(input.trimmed().toStdString())) {
            const std::uint32_t packed = PackAddress(*address);
            // Queued on the control, since changing text or focus here would disturb a line edit
            // that is still validating. The callback and the number are copied into the lambda, so
            // the call does not rely on the validator.
            QMetaObject::invokeMethod(
                parent(), [onAddress = m_onAddress, packed] { onAddress(packed); },
                Qt::QueuedConnection);
        } else if (input.count(QLatin1Char('.')) == 1 && input.endsWith(QLatin1Char('.')) &&
                   input.size() > 1) {
            QMetaObject::invokeMethod(parent(), m_onDot, Qt::QueuedConnection);
        }
        // Invalid makes the line edit drop the change and keep its earlier text, so a dot never
        // gets in by typing or pasting.
        return Invalid;
    }

private:
    std::function<void()> m_onDot;
    std::function<void(std::uint32_t)> m_onAddress;
};

} // namespace

CIpAddressCtrl::CIpAddressCtrl(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (i > 0) {
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        }
        auto* field = new QLineEdit(this);
        // The control must be the validator's parent, as it receives the queued calls. The index
        // is captured by value, so each field's dot handler knows its own position.
        field->setValidator(
            new OctetValidator([this, i] { OnDot(i); },
                               [this](std::uint32_t packed) { OnDottedAddress(packed); }, this));
        field->setAlignment(Qt::AlignCenter);
        field->setAccessibleName(QStringLiteral("Address byte %1").arg(i + 1));
        // One digit wider than the longest octet, plus 8 pixels.
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8);
        layout->addWidget(field);
        m_fields[i] = field;
    }
    layout->addStretch();
    setFocusProxy(m_fields.front());
}

void CIpAddressCtrl::OnDot(std::size_t field)
{
    // The last field has no successor, so a dot typed there does nothing.
    if (field + 1 < m_fields.size()) {
        m_fields[field + 1]->setFocus(Qt::TabFocusReason);
        m_fields[field + 1]->selectAll();
    }
}

void CIpAddressCtrl::OnDottedAddress(std::uint32_t packed)
{
    SetAddress(packed);
    // The last field is where typing the whole address by hand would have ended.
    m_fields.back()->setFocus(Qt::TabFocusReason);
}

// For example, 0xC0A80105 fills the fields with 192, 168, 1 and 5.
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
