#pragma once

#include <array>

#include <QFrame>

class QLineEdit;

// Four address fields of 0 to 255 in one box, like a dotted address. A blank field counts as
// 0, a number above 255 as 255. Typing a dot or a third digit moves to the next field.
class CIpAddressEdit final : public QFrame {
    Q_OBJECT

public:
    explicit CIpAddressEdit(QWidget* parent = nullptr);

    std::array<int, 4> Fields() const;
    // "%i.%i.%i.%i" of the four fields.
    QString Text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FocusField(std::size_t index);

    std::array<QLineEdit*, 4> m_fields{};
};
