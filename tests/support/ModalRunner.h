#pragma once

#include <QObject>
#include <functional>

class TBaslat;

// A test's steps in the open-account dialog, run inside the dialog's own modal loop as soon as the
// dialog is up, as an operator would type into it. The steps close the dialog; one they leave open
// is closed after them, so the test never waits on it.
class ModalRunner : public QObject
{
    Q_OBJECT
public:
    // nullptr: the dialog runs on its own again.
    static void set(std::function<void(TBaslat&)> steps);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(TBaslat&)> m_steps;
};
