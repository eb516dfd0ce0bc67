#pragma once

#include <QtGlobal>
#include <functional>

// Told how far a long export has come (done of total steps); returning false cancels it.
using ExportProgress = std::function<bool(qint64 done, qint64 total)>;
