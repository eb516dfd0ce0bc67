/*
 * Builds the bar from fixed-width labels, kept in the order they were added, so a panel's position
 * is the index for reading and changing its text.
 */
#include "PanelStatusBar.h"

#include <QLabel>

PanelStatusBar::PanelStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(true);
    setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
}

void PanelStatusBar::addPanel(int width, Qt::Alignment alignment, bool lowered, const QString& text)
{
    auto* label = new QLabel(text, this);
    // Named before the append, so the number equals the panel's index: the first is Panel0.
    label->setObjectName(QStringLiteral("Panel%1").arg(m_panels.size()));
    label->setFixedWidth(width);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setFrameStyle(lowered ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    label->setMargin(0);
    label->setIndent(2);
    addWidget(label);
    m_panels.append(label);
}

QString PanelStatusBar::panelText(int index) const
{
    // The index counts from 0 and must belong to a panel already added.
    return m_panels.at(index)->text();
}

void PanelStatusBar::setPanelText(int index, const QString& text)
{
    m_panels.at(index)->setText(text);
}
