#pragma once

// What a save may have left in a folder: work files of ours (named only between their naming
// and the rename, or on file systems without unnamed files) and files ending ".sav".

#include "fileengine/core/workfile.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace workleftovers {

inline QStringList in(const QString &folder)
{
    QStringList found;
    for (const QString &entry : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (WorkFile::isWorkName(QFile::encodeName(entry)) || entry.endsWith(QLatin1String(".sav")))
            found << entry;
    return found;
}

}  // namespace workleftovers
