#pragma once

#include <vector>

#include <QString>
#include <QStringList>
#include <QUrl>

#include "survey/accesspoint/ProgramLauncher.h"

// Records what would have been started instead of starting it; each kind of launch succeeds or
// fails as the test sets.
class RecordingLauncher final : public IProgramLauncher {
public:
    bool OpenUrl(const QUrl& url) override
    {
        urls.push_back(url.toString());
        return urlsOpen;
    }
    bool StartDetached(const QString& program, const QStringList& arguments) override
    {
        started.push_back(QStringList{program} + arguments);
        return programsStart;
    }

    std::vector<QString> urls;
    std::vector<QStringList> started;
    bool urlsOpen = true;
    bool programsStart = true;
};
