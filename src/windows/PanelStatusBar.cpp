#include "PanelStatusBar.h"

#include <QLabel>
#include <QResizeEvent>

namespace {

// Holds the panels at their own places, each as high as the strip; it asks for no width, so it
// never widens the window.
class PanelStrip : public QWidget
{
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return QSize(0, 17); }
    QSize minimumSizeHint() const override { return QSize(0, 0); }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        for (QObject* child : children()) {
            if (auto* panel = qobject_cast<QLabel*>(child))
                panel->setGeometry(panel->x(), 0, panel->width(), height());
        }
    }
};

} // namespace

PanelStatusBar::PanelStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(true);
    setContentsMargins(0, 0, 0, 0);
    m_strip = new PanelStrip(this);
    m_strip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    addWidget(m_strip, 1);
}

void PanelStatusBar::addPanel(int width, Qt::Alignment alignment, bool lowered, const QString& text)
{
    auto* label = new QLabel(text, m_strip);
    label->setObjectName(QStringLiteral("Panel%1").arg(m_panels.size()));
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setFrameStyle(lowered ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    label->setMargin(0);
    label->setIndent(2);
    label->setGeometry(m_nextX, 0, width, qMax(m_strip->height(), 17));
    m_nextX += width + 2;
    m_panels.append(label);
    m_widths.append(width);
    m_fitting.append(false);
}

void PanelStatusBar::setPanelFitsText(int index)
{
    m_fitting[index] = true;
    fit(index);
}

void PanelStatusBar::fit(int index)
{
    QLabel* label = m_panels.at(index);
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->indent() +
                       2 * label->frameWidth() + 4;
    const int width = qMax(m_widths.at(index), needed);
    if (width == label->width())
        return;
    label->resize(width, label->height());
    place();
}

void PanelStatusBar::place()
{
    int x = 0;
    for (QLabel* label : std::as_const(m_panels)) {
        label->move(x, label->y());
        x += label->width() + 2;
    }
    m_nextX = x;
}

void PanelStatusBar::paintEvent(QPaintEvent*)
{
    // The panels draw their own bevels; the bar draws no frame around the strip that holds them. (A
    // style sheet would do the same, but it keeps the window's font from reaching the panels.)
}

void PanelStatusBar::changeEvent(QEvent* event)
{
    QStatusBar::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        for (int i = 0; i < m_panels.size(); ++i) {
            if (m_fitting.at(i))
                fit(i);
        }
    }
}

QString PanelStatusBar::panelText(int index) const
{
    return m_panels.at(index)->text();
}

void PanelStatusBar::setPanelText(int index, const QString& text)
{
    m_panels.at(index)->setText(text);
    if (m_fitting.at(index))
        fit(index);
}
