#pragma once

#include <optional>

#include <QMessageBox>
#include <QString>

class QWidget;

// The choices a user makes by holding Shift or Ctrl while echomat starts. Tests answer them
// without a keyboard.
class IStartupChoices {
public:
    virtual ~IStartupChoices() = default;
    virtual Qt::KeyboardModifiers HeldModifiers() const = 0;
    // Yes, No or Cancel to "Force network to be wired?".
    virtual QMessageBox::StandardButton AskForceWired(QWidget* parent) = 0;
    // The "Direct Pings..." target, or nothing when that dialog is cancelled.
    virtual std::optional<QString> AskDirectPingTarget(QWidget* parent) = 0;
};

// Reads the keyboard and asks the user.
class CAskingStartupChoices final : public IStartupChoices {
public:
    Qt::KeyboardModifiers HeldModifiers() const override;
    QMessageBox::StandardButton AskForceWired(QWidget* parent) override;
    std::optional<QString> AskDirectPingTarget(QWidget* parent) override;
};
