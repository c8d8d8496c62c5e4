/*
 * Answers the start-up questions from the live keyboard and from modal dialogs, each of which
 * blocks its caller until the user has answered.
 */
#include "reflector/window/StartupChoices.h"

#include <QGuiApplication>

#include "reflector/window/DirectPingDlg.h"

Qt::KeyboardModifiers CAskingStartupChoices::HeldModifiers() const
{
    // Asks the window system directly; keyboardModifiers knows only what past events told it.
    return QGuiApplication::queryKeyboardModifiers();
}

QMessageBox::StandardButton CAskingStartupChoices::AskForceWired(QWidget* parent)
{
    return QMessageBox::question(parent, QStringLiteral("Echomat"),
                                 QStringLiteral("Force network to be wired?"),
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

std::optional<QString> CAskingStartupChoices::AskDirectPingTarget(QWidget* parent)
{
    CDirectPingDlg dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Target();
}
