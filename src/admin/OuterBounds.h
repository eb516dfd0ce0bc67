#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>

class QWidget;

// Places a window by its outer bounds, frame included, as they were designed. Until the window
// manager tells the size of its frame a common one is assumed; once it is known, the bounds are
// applied again so the frame is counted in them.
class OuterBounds : public QObject
{
    Q_OBJECT
public:
    OuterBounds(QWidget* window, const QRect& outer);

    static QMargins assumedFrame() { return QMargins(4, 23, 4, 4); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(const QMargins& frame);

    QWidget* m_window;
    QRect m_outer;
    bool m_pending = true;
};
