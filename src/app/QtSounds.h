#pragma once

#include "alarm/AlarmPlayer.h"
#include "board/Sounds.h"

#include <QString>

// The program's sounds: "Alarm1.wav" from the working directory through Qt Multimedia, in the alarm
// player's module loaded at the first alarm (the default beep when the file or the module is
// missing), the beep program found on PATH, and the default beep.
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
    bool loadPlayer(); // true once the module is loaded and its player made

    void* m_player = nullptr;
    AlarmPlayer::Play m_play = nullptr;
    AlarmPlayer::Destroy m_destroy = nullptr;
    bool m_playerMissing = false; // the module could not be loaded; not tried again
};
