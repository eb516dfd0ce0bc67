#include "QtSounds.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QUrl>

QtSounds::QtSounds() = default;
QtSounds::~QtSounds() = default;

void QtSounds::playAlarmFile()
{
    const QString path = QDir::current().absoluteFilePath(alarmFileName());
    if (!QFileInfo(path).isFile()) {
        defaultBeep();
        return;
    }
    if (!m_effect)
        m_effect = std::make_unique<QSoundEffect>();
    if (m_source != path) {
        m_effect->setSource(QUrl::fromLocalFile(path));
        m_source = path;
    }
    m_effect->play(); // returns at once; the sound plays on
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
