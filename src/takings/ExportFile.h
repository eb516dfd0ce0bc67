#pragma once

#include "ExportProgress.h"

#include <QString>
#include <functional>

class QIODevice;

// Writes an export into a temporary file beside path and renames it to path only when the writer
// finished, so a cancelled or failed export leaves no file and an existing one untouched. Never
// writes over a file of a database that a program has open, whatever the path's spelling.
namespace ExportFile {

// The writer returns false when it was cancelled. Returns false when cancelled; raises
// KorvelantError with a Turkish message when the file cannot be written: one for each cause (a full
// disk, a folder given as the file, a database's file).
bool write(const QString& path, const std::function<bool(QIODevice&)>& writer);

} // namespace ExportFile
