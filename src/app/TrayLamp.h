#pragma once

#include <QIcon>
#include <QObject>

class QSystemTrayIcon;
class QTimer;

// The notification-area icon: a red lamp that is lit and unlit in turn, 500 ms each. It has no
// tooltip and no menu; a double-click asks for the program to be restored. Where the desktop has no
// notification area it stays out of sight, and available() is false.
class TrayLamp : public QObject
{
    Q_OBJECT
public:
    explicit TrayLamp(QObject* parent = nullptr);
    ~TrayLamp() override;

    bool available() const;
    int imageIndex() const { return m_image; } // 0 lit, 1 unlit
    QTimer* timer() const { return m_timer; }

public slots:
    void advance(); // shows the other image

signals:
    void doubleClicked();

private:
    QSystemTrayIcon* m_icon = nullptr;
    QTimer* m_timer = nullptr;
    QIcon m_images[2];
    int m_image = 0;
};
