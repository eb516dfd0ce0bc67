/*
 * Makes a plain left click in the date field select the day, month or year under it, by letting
 * the line edit handle the release first and then reading the current section.
 */
#include "DatePicker.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent)
{
    lineEdit()->installEventFilter(this);
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease && !m_clicking) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A drag that chose some text keeps its choice.
        if (mouse->button() == Qt::LeftButton && !lineEdit()->hasSelectedText()) {
            // sendEvent() comes back through this filter; the flag lets that second pass through
            // instead of recursing.
            m_clicking = true;
            QCoreApplication::sendEvent(lineEdit(), event);
            m_clicking = false;
            if (currentSection() != QDateTimeEdit::NoSection)
                setSelectedSection(currentSection());
            return true;
        }
    }
    return QDateEdit::eventFilter(watched, event);
}
