#pragma once

#include <QString>

// Where the settings file lives. Beside the executable, as "<name>.INI", when besideProgram (a
// program run from its build tree or a folder of its own); otherwise (the installed program) the
// same name in the user's configuration folder, "<config home>/Korvelant/".
QString settingsPathFor(const QString& executablePath, bool besideProgram, const QString& configHome);

// Whether the executable lies where the system installs programs (/usr, /opt, ...), links followed.
// Such a program keeps its settings in the configuration folder even when it may write beside
// itself, as root may.
bool isInstalledProgram(const QString& executablePath);

// Only a program that is not installed (run from its build tree, or a copy in a folder of the
// café's own) keeps its settings beside itself; decided by where it lies, never by whether its
// folder may be written.
bool keepsSettingsBesideItself(const QString& executablePath);

// Whether the current user may write into folder. Root may write almost anywhere.
bool folderIsWritable(const QString& folder);

// $XDG_CONFIG_HOME when it is an absolute path, ~/.config otherwise.
QString userConfigHome();
