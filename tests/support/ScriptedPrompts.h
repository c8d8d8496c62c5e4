/*
 * Plays the user for a view's prompts: each call records what was asked and returns what the test
 * prepared. Questions and file choices take the front of a queue, while dialogs and popup menus
 * are handed to a callback. A question, file choice or dialog without a script adds a test failure
 * and returns a cancelling value; a popup without one just chooses nothing.
 */
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <QDialog>
#include <QMenu>

#include "survey/mapview/IViewPrompts.h"

// Answers the view's prompts from queues the test fills, and records what was asked. An
// unexpected prompt fails the test instead of blocking it.
class ScriptedPrompts final : public IViewPrompts {
public:
    QMessageBox::StandardButton Ask(QWidget*, QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons) override
    {
        // Recorded before the queue is checked, so an unexpected question is listed too, and
        // `asked` and `icons` keep matching indexes.
        asked.push_back(text);
        icons.push_back(icon);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return QMessageBox::Cancel;
        }
        const QMessageBox::StandardButton answer = answers.front();
        answers.pop_front();
        return answer;
    }

    // The text is recorded as any question's; the detail beside it.
    QMessageBox::StandardButton AskWithDetail(QWidget* parent, QMessageBox::Icon icon,
                                              const QString& text, const QString& detail,
                                              QMessageBox::StandardButtons buttons) override
    {
        // Only this method adds details, so their indexes differ from those of `asked` once a
        // plain Ask has come before.
        details.push_back(detail);
        return Ask(parent, icon, text, buttons);
    }

    QString ChooseFile(QWidget*, const FileDialogRequest& request) override
    {
        fileRequests.push_back(request);
        if (files.empty()) {
            ADD_FAILURE() << "unexpected file dialog";
            return {};
        }
        const QString file = files.front();
        files.pop_front();
        return file;
    }

    bool RunDialog(QDialog& dialog) override
    {
        // Counts unexpected dialogs as well.
        ++dialogsRun;
        if (!onDialog) {
            ADD_FAILURE() << "unexpected dialog: " << dialog.windowTitle().toStdString();
            return false;
        }
        return onDialog(dialog);
    }

    QAction* TrackPopup(QMenu& menu, const QPoint& globalPos) override
    {
        popupPositions.push_back(globalPos);
        // Null stands for a menu closed without a choice.
        return onPopup ? onPopup(menu) : nullptr;
    }

    std::deque<QMessageBox::StandardButton> answers;
    std::vector<QString> asked;
    std::vector<QString> details;
    std::vector<QMessageBox::Icon> icons;
    std::deque<QString> files;
    std::vector<FileDialogRequest> fileRequests;
    std::function<bool(QDialog&)> onDialog;
    int dialogsRun = 0;
    std::function<QAction*(QMenu&)> onPopup;
    std::vector<QPoint> popupPositions;
};
