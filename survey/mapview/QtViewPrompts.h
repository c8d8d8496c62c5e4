/*
 * Answers the view's prompt interface with real Qt dialogs, so callers depend on the interface
 * alone and each call blocks until the user has decided.
 */
#pragma once

#include "survey/mapview/IViewPrompts.h"

// The real, modal prompts.
class QtViewPrompts final : public IViewPrompts {
public:
    QMessageBox::StandardButton Ask(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons buttons) override;
    QMessageBox::StandardButton AskWithDetail(QWidget* parent, QMessageBox::Icon icon,
                                              const QString& text, const QString& detail,
                                              QMessageBox::StandardButtons buttons) override;
    // An empty string means the user chose no file.
    QString ChooseFile(QWidget* parent, const FileDialogRequest& request) override;
    bool RunDialog(QDialog& dialog) override;
    // Null means no entry was chosen.
    QAction* TrackPopup(QMenu& menu, const QPoint& globalPos) override;
};
