/*
 * Keeps one shared, never-null sound object, silent by default; an installed one is not owned and
 * must outlive its use.
 */
#include "Sounds.h"

namespace {
class SilentSounds : public Sounds
{
public:
    void playAlarmFile() override {}
    void startBeepProgram() override {}
    void defaultBeep() override {}
};
SilentSounds g_silent;
Sounds* g_sounds = &g_silent;
} // namespace

Sounds& Sounds::instance()
{
    return *g_sounds;
}

void Sounds::setInstance(Sounds* sounds)
{
    g_sounds = sounds ? sounds : &g_silent;
}
