#include "survey/shell/DataFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// A program started from a desktop menu has no meaningful current directory, hence the others.
QString LocateDataFile(const QString& name)
{
    if (QFileInfo(name).isFile()) {
        return name;
    }
    QString installed = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                               QStringLiteral("wavemap/") + name);
    if (!installed.isEmpty()) {
        return installed;
    }
    const QString source = QDir(QStringLiteral(WAVEMAP_SOURCE_DATA_DIR)).filePath(name);
    return QFileInfo(source).isFile() ? source : name;
}
