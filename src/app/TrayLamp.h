#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>

class QSystemTrayIcon;
class QTimer;
class QWidget;

// The notification-area icon: a red lamp that is lit and unlit in turn, 500 ms each. It has no
// tooltip and no menu; a double-click asks for the program to be restored. Where the desktop has no
// notification area it stays out of sight, and available() is false.
//
// The lamp owns the program's place there: when the main window is minimized, the program leaves
// the taskbar with all its windows and only the lamp stays; restore() brings them back as they were.
class TrayLamp : public QObject
{
    Q_OBJECT
public:
    explicit TrayLamp(QWidget* mainWindow);
    ~TrayLamp() override;

    bool available() const;
    int imageIndex() const { return m_image; } // 0 lit, 1 unlit
    QTimer* timer() const { return m_timer; }

    // Shows the main window in the state it had before it was minimized, with the windows hidden
    // along with it, and brings it to the front.
    void restore();

public slots:
    void advance(); // shows the other image

signals:
    void doubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hideProgram();

    QWidget* m_main;
    QSystemTrayIcon* m_icon = nullptr;
    QTimer* m_timer = nullptr;
    QIcon m_images[2];
    int m_image = 0;
    Qt::WindowStates m_stateBeforeMinimize = Qt::WindowNoState;
    QList<QPointer<QWidget>> m_hiddenWithMain;
};
