#pragma once

#include <QString>

// Where the settings file lives. Beside the executable, as "<name>.INI", when the executable's folder
// is writable; otherwise (an installed program, whose folder belongs to the system) the same name in
// the user's configuration folder, "<config home>/Korvelant/".
QString settingsPathFor(const QString& executablePath, bool executableFolderWritable,
                        const QString& configHome);

// Whether the current user may write into folder. Root may write almost anywhere.
bool folderIsWritable(const QString& folder);

// $XDG_CONFIG_HOME, or ~/.config when it is not set.
QString userConfigHome();
