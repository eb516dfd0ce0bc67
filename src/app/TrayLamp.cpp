#include "TrayLamp.h"

#include "Artwork.h"

#include <QSystemTrayIcon>
#include <QTimer>

TrayLamp::TrayLamp(QObject* parent) : QObject(parent)
{
    m_images[0] = QIcon(Artwork::lamp(true));
    m_images[1] = QIcon(Artwork::lamp(false));

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("TrayTimer"));
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, &TrayLamp::advance);

    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_icon = new QSystemTrayIcon(m_images[0], this);
        connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick)
                emit doubleClicked();
        });
        m_icon->show();
        m_timer->start();
    }
}

TrayLamp::~TrayLamp()
{
    if (m_icon)
        m_icon->hide();
}

bool TrayLamp::available() const
{
    return m_icon != nullptr;
}

void TrayLamp::advance()
{
    m_image = 1 - m_image;
    if (m_icon)
        m_icon->setIcon(m_images[m_image]);
}
