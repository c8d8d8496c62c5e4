/*
 * Puts the view's questions to the user through Qt's own message box, file dialog and menu. Each
 * call runs a nested event loop and returns only once the user has answered, so other events can
 * be handled before the caller continues. Nothing is kept between calls.
 */
#include "survey/mapview/QtViewPrompts.h"

#include <QDialog>
#include <QFileDialog>
#include <QMenu>

QMessageBox::StandardButton QtViewPrompts::Ask(QWidget* parent, QMessageBox::Icon icon,
                                               const QString& text,
                                               QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, QStringLiteral("Wavemap"), text, buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QMessageBox::StandardButton QtViewPrompts::AskWithDetail(QWidget* parent, QMessageBox::Icon icon,
                                                         const QString& text, const QString& detail,
                                                         QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, QStringLiteral("Wavemap"), text, buttons, parent);
    // The detail appears as a second, informative paragraph below the main text, not behind a
    // button that unfolds it.
    box.setInformativeText(detail);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString QtViewPrompts::ChooseFile(QWidget* parent, const FileDialogRequest& request)
{
    QFileDialog dialog(parent, request.save ? QStringLiteral("Save As") : QStringLiteral("Open"));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // An open may name a file that does not exist: the load then reports it.
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog returns an existing file's path without asking whether to replace it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(request.filters);
    // Completes a name typed without an extension: with the suffix "dat", "office" becomes
    // "office.dat".
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.initialName.isEmpty()) {
        dialog.selectFile(request.initialName);
    }
    // An empty string is the answer for a cancelled dialog.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

// Modal to its window only, so that the tutorial, a window of its own, stays usable meanwhile.
bool QtViewPrompts::RunDialog(QDialog& dialog)
{
    // A dialog without a parent has no window to block, so exec() makes it modal to the whole
    // application.
    if (dialog.parentWidget() != nullptr) {
        dialog.setWindowModality(Qt::WindowModal);
    }
    return dialog.exec() == QDialog::Accepted;
}

QAction* QtViewPrompts::TrackPopup(QMenu& menu, const QPoint& globalPos)
{
    // Null when the menu is dismissed without a choice; the position is in screen coordinates.
    return menu.exec(globalPos);
}
