#pragma once

#include <QList>
#include <QStatusBar>

class QLabel;

// A status bar made of fixed panels, numbered from 0, each with its width, alignment and bevel. The
// panels keep their widths, except one made to fit its text, which widens (never narrows below its
// width) so its text is never cut; the panels after it move along. A narrow window clips them on
// the right.
class PanelStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit PanelStatusBar(QWidget* parent = nullptr);

    void addPanel(int width, Qt::Alignment alignment, bool lowered, const QString& text = QString());
    int panelCount() const { return m_panels.size(); }
    QLabel* panel(int index) const { return m_panels.at(index); }
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    void setPanelFitsText(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* m_strip = nullptr;
    void fit(int index);
    void place();

    QList<QLabel*> m_panels;
    QList<int> m_widths;   // the widths given
    QList<bool> m_fitting; // panels that widen for their text
    int m_nextX = 0;
};
