/*
 * Each call adds one to a public counter that starts at zero; nothing is played or reset.
 */
#pragma once

#include "board/Sounds.h"

// Counts what would have sounded.
class RecordingSounds : public Sounds
{
public:
    void playAlarmFile() override { ++alarmFiles; }
    void startBeepProgram() override { ++beepPrograms; }
    void defaultBeep() override { ++defaultBeeps; }
    int alarmFiles = 0;
    int beepPrograms = 0;
    int defaultBeeps = 0;
};
