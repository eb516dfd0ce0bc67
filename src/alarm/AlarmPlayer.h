#pragma once

#include <QString>

// The player of the alarm file, a module of its own with Qt Multimedia and the sound system behind
// it, so the program starts without loading them; loaded by the program at the first alarm. The
// module lies in lib/korvelant beside the program's bin folder (the build tree has the same shape).
namespace AlarmPlayer {

// The module's file name and its folder relative to the program's.
inline QString moduleName()
{
    return QStringLiteral("korvelant-alarm.so");
}
inline QString moduleFolder()
{
    return QStringLiteral("../lib/korvelant");
}

// The module's functions, by these names: a player made once, given a file to play (it plays on after
// the call returns), and destroyed before the application object.
using Make = void* (*)();
using Play = void (*)(void* player, const QString& path);
using Destroy = void (*)(void* player);
constexpr const char* MakeName = "korvelantAlarmMake";
constexpr const char* PlayName = "korvelantAlarmPlay";
constexpr const char* DestroyName = "korvelantAlarmDestroy";

} // namespace AlarmPlayer
