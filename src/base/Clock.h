#pragma once

#include <QDateTime>

// Whatever reads the time asks the program's clock, so tests can set it and move it on.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    static Clock& instance();              // the system clock unless another was installed
    static void setInstance(Clock* clock); // nullptr restores the system clock

    // A time of day as text is always HH:mm:ss, 24-hour, two digits each.
    static QString timeText(const QDateTime& when);
};

class SystemClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
