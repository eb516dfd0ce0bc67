#pragma once

#include <QList>
#include <QStatusBar>

class QLabel;

// A status bar made of fixed panels, numbered from 0, each with its width, alignment and bevel. The
// panels keep their widths; a narrow window clips them on the right.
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_strip = nullptr;
    QList<QLabel*> m_panels;
    int m_nextX = 0;
};
