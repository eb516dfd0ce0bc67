#pragma once

#include <QObject>
#include <memory>

class QWidget;

// When a window becomes active again as the operator sees it, and when the operator has turned from
// it to another window of the program. A box or pop-up of the window's own (a message box, a menu,
// the drop-down calendar) coming and going is neither: the operator is still at the window. Coming
// back from another program is a return like any other.
class WindowActivation : public QObject
{
    Q_OBJECT
public:
    explicit WindowActivation(QWidget* window);
    ~WindowActivation() override;

    // A message box, a pop-up, or a widget or window that belongs to the window.
    static bool isOwnTransient(const QWidget* candidate, const QWidget* window);

signals:
    void activated(); // the window became the active one, other than on the way back from its own box
    void left();      // another window of the program became active after this one

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class OtherWindows;
    void deactivated();
    void otherWindowActivated(QWidget* window);
    void waitForAnotherWindow(bool on);

    QWidget* m_window;
    std::unique_ptr<OtherWindows>
        m_otherWindows;      // created with the watch: a window being destroyed still deactivates
    bool m_atOwnBox = false; // the activation went to one of the window's own boxes
    bool m_waiting = false;  // the activation went to no other window of the program yet
};
