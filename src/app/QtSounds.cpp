#include "QtSounds.h"

#include "alarm/AlarmPlayer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QStandardPaths>

QtSounds::QtSounds() = default;

QtSounds::~QtSounds()
{
    if (m_player)
        m_destroy(m_player);
}

bool QtSounds::loadPlayer()
{
    if (m_player)
        return true;
    if (m_playerMissing)
        return false;
    // Loaded once and kept: the sound plays on after the call that started it.
    QLibrary module(
        QDir(QCoreApplication::applicationDirPath())
            .filePath(AlarmPlayer::moduleFolder() + QLatin1Char('/') + AlarmPlayer::moduleName()));
    const auto make = reinterpret_cast<AlarmPlayer::Make>(module.resolve(AlarmPlayer::MakeName));
    m_play = reinterpret_cast<AlarmPlayer::Play>(module.resolve(AlarmPlayer::PlayName));
    m_destroy = reinterpret_cast<AlarmPlayer::Destroy>(module.resolve(AlarmPlayer::DestroyName));
    if (!make || !m_play || !m_destroy) {
        m_playerMissing = true;
        return false;
    }
    m_player = make();
    return true;
}

void QtSounds::playAlarmFile()
{
    const QString path = QDir::current().absoluteFilePath(alarmFileName());
    // Without the file, or without the player, the default beep.
    if (!QFileInfo(path).isFile() || !loadPlayer()) {
        defaultBeep();
        return;
    }
    m_play(m_player, path);
}

void QtSounds::startBeepProgram()
{
    // findExecutable adds ".exe" where the platform wants it.
    const QString program = QStandardPaths::findExecutable(beepProgramName());
    if (program.isEmpty())
        return;
    QProcess process;
    process.setProgram(program);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.startDetached(); // a program that cannot be started is ignored
}

void QtSounds::defaultBeep()
{
    QApplication::beep();
}
