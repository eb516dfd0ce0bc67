#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Where typed keys go. The window system hands a key to the window that had the focus when it was
// pressed. Keys typed while the window thread was held up (a slow disk) would then reach the main
// window after the program has opened a dialog over it, or a dialog it has since closed, and be
// lost or land in another control. The program sends each such key to the window it has given the
// keyboard to, as the system it was written for does with keys typed ahead.
//
// It also keeps the open-account dialog modal by its own means: the window system's modality would
// drop the keys typed ahead into the main window instead of passing them on.
class KeyboardOwner : public QObject
{
    Q_OBJECT
public:
    static KeyboardOwner& instance();

    // Watches the application's events; once, at start.
    void install();

    // window has just been shown to be typed into; with modal, input to every other window is
    // refused until it goes.
    void give(QWidget* window, bool modal = false);
    // window has gone: the keyboard goes back to the window that opened it.
    void takeBack(QWidget* window);

    QWidget* owner() const { return m_owner; }
    QWidget* modal() const { return m_modal; }

    // Where a key addressed to receiver belongs now; nullptr when it belongs where it was going.
    QWidget* redirectFor(QWidget* receiver) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether window is the modal dialog, a window opened from it, or a box the toolkit keeps modal.
    bool belongsToModal(const QWidget* window) const;
    bool refusedByModal(QWidget* receiver) const;
    void reactivateModal();

    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_modal;
};
