#include "SettingsLocation.h"

#include "MainSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString settingsPathFor(const QString& executablePath, bool executableFolderWritable,
                        const QString& configHome)
{
    const QFileInfo program(executablePath);
    const QString name = program.completeBaseName() + QStringLiteral(".INI");
    if (executableFolderWritable)
        return program.dir().filePath(name);
    return QDir(configHome).filePath(QStringLiteral("Korvelant/") + name);
}

bool folderIsWritable(const QString& folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

QString userConfigHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString settingsFilePath()
{
    const QString program = QCoreApplication::applicationFilePath();
    const bool besideProgram = folderIsWritable(QFileInfo(program).absolutePath());
    const QString path = settingsPathFor(program, besideProgram, userConfigHome());
    // The first save creates the file, but not its folder.
    if (!besideProgram)
        QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}
