/*
 * Routes the program-wide clock and sounds to this object's own members; the destructor body
 * unhooks them before those members are destroyed, so no dangling pointer stays behind.
 */
#include "WindowTestBase.h"

#include "ModalRunner.h"
#include "dbwidgets/MessageBox.h"

#include <QLocale>

WindowTestBase::WindowTestBase(const QDateTime& start) : clock(start)
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    Clock::setInstance(&clock);
    Sounds::setInstance(&sounds);
    MessageBox::setAutoAnswer(true);
    MessageBox::shown().clear();
}

WindowTestBase::~WindowTestBase()
{
    ModalRunner::set(nullptr);
    Clock::setInstance(nullptr);
    Sounds::setInstance(nullptr);
    MessageBox::setAutoAnswer(false);
}
