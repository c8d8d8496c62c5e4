#pragma once

#include <QMessageBox>
#include <QString>

class QAction;
class QDialog;
class QMenu;
class QPoint;
class QWidget;

// What a file dialog offers and where it starts.
struct FileDialogRequest {
    bool save = false;
    QString initialName;
    // Qt name filters, e.g. "Survey Files (*.dat)" and "All Files (*)".
    QStringList filters;
    // Added to a name typed without an extension while the first filter is selected.
    QString defaultSuffix;
};

// Everything the map view asks of the user goes through here, so that tests answer the
// questions directly instead of racing a modal loop.
class IViewPrompts {
public:
    virtual ~IViewPrompts() = default;

    virtual QMessageBox::StandardButton Ask(QWidget* parent, QMessageBox::Icon icon,
                                            const QString& text,
                                            QMessageBox::StandardButtons buttons) = 0;
    // The same with details below the text, such as why a file could not be read.
    virtual QMessageBox::StandardButton AskWithDetail(QWidget* parent, QMessageBox::Icon icon,
                                                      const QString& text, const QString& detail,
                                                      QMessageBox::StandardButtons buttons) = 0;
    // The chosen path; empty when the dialog was cancelled.
    virtual QString ChooseFile(QWidget* parent, const FileDialogRequest& request) = 0;
    // True when the dialog was closed with OK.
    virtual bool RunDialog(QDialog& dialog) = 0;
    // The chosen item; null when the menu was dismissed.
    virtual QAction* TrackPopup(QMenu& menu, const QPoint& globalPos) = 0;
};
