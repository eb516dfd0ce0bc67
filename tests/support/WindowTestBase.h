#pragma once

#include "ManualClock.h"
#include "RecordingSounds.h"

#include <QDateTime>

// What a window test sets up before its windows exist and takes down after them: the Turkish
// locale, a clock the test sets, the sounds recorded and every message box answered without being
// shown, with the texts shown so far cleared.
class WindowTestBase
{
public:
    static QDateTime defaultStart() { return QDateTime(QDate(2026, 3, 21), QTime(15, 20, 30)); }

    explicit WindowTestBase(const QDateTime& start = defaultStart());
    ~WindowTestBase();
    WindowTestBase(const WindowTestBase&) = delete;
    WindowTestBase& operator=(const WindowTestBase&) = delete;

    ManualClock clock;
    RecordingSounds sounds;
};
