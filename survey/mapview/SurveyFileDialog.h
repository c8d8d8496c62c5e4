#pragma once

#include <QFileInfo>

#include "survey/mapview/IViewPrompts.h"

// The dialog of Open, Import and Save As: survey files first, a bare name gets ".dat".
inline FileDialogRequest SurveyFileRequest(bool save, const QString& initialName = {})
{
    return {save,
            initialName,
            {QStringLiteral("Survey Files (*.dat)"), QStringLiteral("All Files (*)")},
            QStringLiteral("dat")};
}

// The one spelling of a survey file's path: absolute, with links and ".." resolved as far as the
// file, or else its folder, exists. Paths are remembered across starts from other folders.
inline QString CanonicalSurveyPath(const QString& path)
{
    const QFileInfo info(path);
    QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty()) {
        return canonical;
    }
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + u'/' + info.fileName();
}
