#pragma once

// Everything that sounds, behind one interface so tests can record it. The program installs the
// real one at start-up; until then nothing sounds.
class Sounds
{
public:
    virtual ~Sounds() = default;
    virtual void playAlarmFile() = 0;    // "Alarm1.wav" from the working directory, without waiting
    virtual void startBeepProgram() = 0; // "beep" on PATH, detached, output thrown away
    virtual void defaultBeep() = 0;      // the system's default beep

    static Sounds& instance();
    static void setInstance(Sounds* sounds); // nullptr restores the silent one
};
