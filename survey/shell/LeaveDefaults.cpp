/*
 * Puts the question through IViewPrompts rather than opening a message box itself; an answer other
 * than Yes counts as a refusal.
 */
#include "survey/shell/LeaveDefaults.h"

#include "survey/mapview/IViewPrompts.h"

bool AskLeaveDefaults(IViewPrompts& prompts, QWidget* parent)
{
    static const QString kWecaWarning = QStringLiteral(
        "You have elected to change WECA defined default values.  By doing so, you are overriding "
        "performance criteria as defined by WECA.\n\nAre you sure you wish to continue?");
    return prompts.Ask(parent, QMessageBox::Warning, kWecaWarning,
                       QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
