#include "SettingsLocation.h"

#include "MainSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString settingsPathFor(const QString& executablePath, bool besideProgram, const QString& configHome)
{
    const QFileInfo program(executablePath);
    const QString name = program.completeBaseName() + QStringLiteral(".INI");
    if (besideProgram)
        return program.dir().filePath(name);
    return QDir(configHome).filePath(QStringLiteral("Korvelant/") + name);
}

bool isInstalledProgram(const QString& executablePath)
{
    // Where the system's packages put programs; a link from elsewhere counts where it leads.
    const QFileInfo info(executablePath);
    QString path = info.canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(info.absoluteFilePath());
    for (const char* prefix : {"/usr/", "/bin/", "/sbin/", "/opt/", "/snap/", "/app/"}) {
        if (path.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

bool keepsSettingsBesideItself(const QString& executablePath)
{
    return !isInstalledProgram(executablePath);
}

bool folderIsWritable(const QString& folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

QString userConfigHome()
{
    // A relative value is to be ignored, as if it were not set.
    const QString set = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (!set.isEmpty() && QDir::isAbsolutePath(set))
        return QDir::cleanPath(set);
    return QDir::homePath() + QStringLiteral("/.config");
}

QString settingsFilePath()
{
    const QString program = QCoreApplication::applicationFilePath();
    const bool besideProgram = keepsSettingsBesideItself(program);
    const QString path = settingsPathFor(program, besideProgram, userConfigHome());
    // The first save creates the file, but not its folder.
    if (!besideProgram)
        QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}
