#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT end the program as its exit command does. The signal handler only
// writes a byte into a pipe; the event loop reads it and runs the exit sequence, so nothing of the
// program runs inside the handler. A signal that comes while the sequence runs is noted and
// dropped; the handlers stay in place until the object goes, once the windows are gone.
class ExitSignals : public QObject
{
    Q_OBJECT
public:
    // exitSequence runs on the event loop's thread, once for any number of signals delivered
    // while it runs. One instance at a time.
    explicit ExitSignals(std::function<void()> exitSequence, QObject* parent = nullptr);
    ~ExitSignals() override;

    static const int Signals[3]; // SIGTERM, SIGHUP, SIGINT

private:
    void readSignals();

    std::function<void()> m_exitSequence;
    QSocketNotifier* m_notifier = nullptr;
    bool m_running = false;
};
