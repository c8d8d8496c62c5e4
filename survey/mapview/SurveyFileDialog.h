#pragma once

#include "survey/mapview/IViewPrompts.h"

// The dialog of Open, Import and Save As: survey files first, a bare name gets ".dat".
inline FileDialogRequest SurveyFileRequest(bool save, const QString& initialName = {})
{
    return {save, initialName,
            {QStringLiteral("Survey Files (*.dat)"), QStringLiteral("All Files (*)")},
            QStringLiteral("dat")};
}
