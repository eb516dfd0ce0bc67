#pragma once

#include <QList>
#include <QMargins>
#include <QObject>
#include <QRect>

class QWidget;

// Places a window by its outer bounds, frame included. Until the window manager tells the size of
// its frame a common one is assumed; once the window is on screen in the normal state with its
// frame known, the bounds are applied again so the frame is counted in them. A window that starts
// maximized or minimized gets them when it is first restored. Bounds that lie off every screen are
// brought onto the nearest one.
class OuterBounds : public QObject
{
    Q_OBJECT
public:
    OuterBounds(QWidget* window, const QRect& outer);

    // New outer bounds, as a settings file gives them.
    void setOuter(const QRect& outer);
    QRect outer() const { return m_outer; }

    // The window's outer bounds now; before its frame is known, with the frame assumed.
    QRect current() const;

    static QMargins assumedFrame() { return QMargins(4, 23, 4, 4); }

    // The bounds moved, within the size of the screen, onto the screen nearest to them, when they
    // meet no screen at all; otherwise unchanged.
    static QRect ontoScreens(const QRect& outer, const QList<QRect>& screens);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(const QMargins& frame);
    void countFrameWhenKnown();

    QWidget* m_window;
    QRect m_outer;
    QMargins m_frame;      // the frame the bounds were last applied with
    bool m_pending = true; // the window has not been on screen with its frame counted yet
    bool m_framed = false; // the bounds were applied with the window's own frame
};
