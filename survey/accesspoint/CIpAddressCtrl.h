#pragma once

#include <array>
#include <cstdint>

#include <QWidget>

class QLineEdit;

// An IPv4 address as four fields of 0..255, first octet on the left. Its value is one 32-bit
// number with the first octet in the highest byte; an empty field reads as 0. As in every
// address field users know, "." moves to the next field, and a dotted address typed or pasted
// into any field fills all four.
class CIpAddressCtrl final : public QWidget {
    Q_OBJECT

public:
    explicit CIpAddressCtrl(QWidget* parent = nullptr);

    void SetAddress(std::uint32_t packed);
    std::uint32_t Address() const;
    QLineEdit& Field(int index) { return *m_fields.at(static_cast<std::size_t>(index)); }

private:
    // Called from a field's validator; acts once the field's edit is over.
    void OnDot(std::size_t field);
    void OnDottedAddress(std::uint32_t packed);

    std::array<QLineEdit*, 4> m_fields{};
};
