#pragma once

#include "board/Sounds.h"

#include <QString>
#include <memory>

class QSoundEffect;

// The program's sounds: "Alarm1.wav" from the working directory through Qt Multimedia (the default
// beep when the file is missing), the beep program found on PATH, and the default beep.
class QtSounds : public Sounds
{
public:
    QtSounds();
    ~QtSounds() override;

    void playAlarmFile() override;
    void startBeepProgram() override;
    void defaultBeep() override;

    static QString alarmFileName() { return QStringLiteral("Alarm1.wav"); }
    static QString beepProgramName() { return QStringLiteral("beep"); }

private:
    std::unique_ptr<QSoundEffect> m_effect;
    QString m_source; // the file m_effect was given
};
