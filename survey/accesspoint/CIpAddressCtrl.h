#pragma once

#include <array>
#include <cstdint>

#include <QWidget>

class QLineEdit;

// An IPv4 address as four fields of 0..255, first octet on the left. Its value is one 32-bit
// number with the first octet in the highest byte; an empty field reads as 0.
class CIpAddressCtrl final : public QWidget {
    Q_OBJECT

public:
    explicit CIpAddressCtrl(QWidget* parent = nullptr);

    void SetAddress(std::uint32_t packed);
    std::uint32_t Address() const;
    QLineEdit& Field(int index) { return *m_fields.at(static_cast<std::size_t>(index)); }

private:
    std::array<QLineEdit*, 4> m_fields{};
};
