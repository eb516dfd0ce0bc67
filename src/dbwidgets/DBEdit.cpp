/*
 * Keeps a line edit and one field of the current record in step. A keystroke is checked against
 * the column's type and length, then onTextEdited() opens the record for editing and marks the
 * text as typed. updateRecord() later writes that text into the record, and the dataset's signals
 * bring the box up to date. Since calls into the dataset can raise those same signals, m_entering
 * and m_writing tell the handlers which changes the box itself set off.
 */
#include "DBEdit.h"

#include "FieldBinding.h"
#include "board/Sounds.h"
#include "store/Dataset.h"

#include <QApplication>
#include <QDate>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPalette>

namespace {

bool isPrintable(QChar c)
{
    return c.unicode() >= 0x20 && c.unicode() != 0x7f;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The longest text of a date in the short date format.
int shortDateLength()
{
    // 28 December has two digits for both day and month, so a format like dd.MM.yyyy gives
    // 28.12.2000 and a length of 10.
    return QLocale::system().toString(QDate(2000, 12, 28), QLocale::ShortFormat).size();
}

// A click that tried to leave a box whose text was refused must not go on to act: a button would
// store what was just refused. The press on its way, and its release, are dropped; anything else
// that comes first ends the watch.
class RefusedClick : public QObject
{
public:
    static void drop()
    {
        static RefusedClick watch;
        watch.m_pressed = false;
        qApp->removeEventFilter(&watch);
        qApp->installEventFilter(&watch);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            m_pressed = true;
            event->accept();
            return true;
        case QEvent::MouseMove:
            if (!m_pressed)
                break;
            event->accept();
            return true;
        case QEvent::MouseButtonRelease:
            if (!m_pressed)
                break;
            qApp->removeEventFilter(this);
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
            break;
        // Other event types, such as paint and timer events, pass through without ending the
        // watch, since they can arrive between the focus loss and the press.
        default:
            return false;
        }
        qApp->removeEventFilter(this);
        return false;
    }

private:
    bool m_pressed = false;
};

} // namespace

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &DBEdit::onTextEdited);
}

void DBEdit::setDataField(Dataset* dataset, const QString& field)
{
    // Text typed for the former field must not be written into the new one, and a length limit set
    // for it must not stay.
    m_typed = false;
    setMaxLength(32767);
    FieldBinding::rebind(m_dataset, m_field, m_column, dataset, field, *this);
    if (dataset) {
        const ColumnDef& def = dataset->table().columns.at(m_column);
        if (def.type == ColumnType::Text && def.width > 0)
            setMaxLength(def.width);
        else if (def.type == ColumnType::DateTime && !def.editMask.isEmpty())
            setMaxLength(shortDateLength());
        connect(dataset, &Dataset::currentChanged, this, &DBEdit::onRecordChanged);
        connect(dataset, &Dataset::recordsChanged, this, &DBEdit::onRecordChanged);
        connect(dataset, &Dataset::valueChanged, this, &DBEdit::onValueChanged);
        connect(dataset, &Dataset::stateChanged, this, &DBEdit::onStateChanged);
        connect(dataset, &Dataset::aboutToPost, this, &DBEdit::updateRecord);
    }
    showFieldValue();
}

void DBEdit::setInfoTipBackground(bool on)
{
    QPalette p = palette();
    const QPalette app = QApplication::palette();
    p.setColor(QPalette::Base, on ? app.color(QPalette::ToolTipBase) : app.color(QPalette::Base));
    p.setColor(QPalette::Text, on ? app.color(QPalette::ToolTipText) : app.color(QPalette::Text));
    setPalette(p);
}

QString DBEdit::fieldText() const
{
    if (!m_dataset || m_column < 0 || !m_dataset->isOpen())
        return QString();
    if (m_dataset->recNo() == 0 && !m_dataset->isEditing())
        return QString();
    Field f = m_dataset->field(m_column);
    // The edit text belongs to the box being edited: a box without the focus shows the value as
    // every other display does, also while its record is being edited.
    const bool editing = hasFocus() && !isReadOnly();
    return editing ? f.editText() : f.displayText();
}

// Leaves an equal text alone, because setText() would move the cursor and clear the selection.
bool DBEdit::refreshText()
{
    const QString shown = fieldText();
    if (shown == text())
        return false;
    m_showing = true;
    setText(shown);
    m_showing = false;
    return true;
}

void DBEdit::showFieldValue()
{
    m_typed = false;
    refreshText();
    emit changed();
}

void DBEdit::onRecordChanged()
{
    // The box's own edit() call may raise this signal; showing the field then would wipe out the
    // keystroke that caused it.
    if (m_entering)
        return;
    showFieldValue();
}

void DBEdit::onValueChanged(int column)
{
    // A negative column counts as a change to each column, so it passes this test.
    if (column != m_column && column >= 0)
        return;
    // This is the echo of updateRecord()'s own write; m_written tells it that the text has already
    // been refreshed.
    if (m_writing) {
        m_written = true;
        showFieldValue();
        return;
    }
    if (m_entering)
        return;
    showFieldValue();
}

void DBEdit::onStateChanged()
{
    if (m_entering)
        return;
    if (!m_dataset || !m_dataset->isEditing())
        m_typed = false;
    if (m_typed)
        return;
    if (refreshText())
        emit changed();
}

void DBEdit::onTextEdited()
{
    if (m_showing)
        return;
    if (m_dataset && m_dataset->isOpen() && !m_dataset->isEditing()) {
        // QLineEdit has already taken the keystroke here, so text and cursor are saved before
        // edit() and put back if the text changed meanwhile. When edit() fails, the record's value
        // returns and the error goes on to the caller.
        const QString typed = text();
        const int cursor = cursorPosition();
        m_entering = true;
        try {
            m_dataset->edit();
        } catch (...) {
            m_entering = false;
            showFieldValue();
            throw;
        }
        m_entering = false;
        if (text() != typed) {
            m_showing = true;
            setText(typed);
            setCursorPosition(cursor);
            m_showing = false;
        }
    }
    m_typed = true;
    emit changed();
}

void DBEdit::updateRecord()
{
    if (!m_typed || !m_dataset || m_column < 0 || !m_dataset->isOpen())
        return;
    if (!m_dataset->isEditing()) {
        // The flag keeps the handlers from replacing the typed text before setEditText() reads it
        // below.
        m_entering = true;
        try {
            m_dataset->edit();
        } catch (...) {
            m_entering = false;
            throw;
        }
        m_entering = false;
    }
    m_typed = false;
    m_writing = true;
    m_written = false;
    try {
        m_dataset->field(m_column).setEditText(text());
    } catch (...) {
        m_writing = false;
        // A refused text still counts as typed, so the next call tries it again and Esc can still
        // drop it.
        m_typed = true;
        throw;
    }
    m_writing = false;
    // Without a valueChanged signal for this column the box has not been refreshed yet, and the
    // typed form would stay in place of the record's.
    if (!m_written)
        showFieldValue();
}

void DBEdit::revert()
{
    if (m_typed)
        showFieldValue();
}

// Judges one character without its position: 1-2 passes for an Integer column, and the text as a
// whole is left to setEditText() to judge.
bool DBEdit::acceptsCharacter(QChar c) const
{
    if (!m_dataset || m_column < 0)
        return true;
    const ColumnDef& def = m_dataset->table().columns.at(m_column);
    switch (def.type) {
    case ColumnType::AutoNumber:
        return false;
    case ColumnType::Integer:
        return isAsciiDigit(c) || c == QLatin1Char('+') || c == QLatin1Char('-');
    case ColumnType::Currency:
        return isAsciiDigit(c) || c == QLatin1Char('+') || c == QLatin1Char('-') ||
               QLocale::system().decimalPoint() == QString(c);
    case ColumnType::DateTime: {
        if (def.editMask.isEmpty())
            return true;
        if (isAsciiDigit(c))
            return true;
        const QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
        // Letters of the pattern itself are ruled out: with dd.MM.yyyy a dot is taken, while d and
        // / are refused.
        return !c.isLetterOrNumber() && format.contains(c);
    }
    case ColumnType::Text:
    case ColumnType::Boolean:
        return true;
    }
    return true;
}

// Takes or refuses the input as a whole, whereas the maximum length alone would cut it short.
// Selected characters are about to be replaced and free their places: 8 characters with 3 selected
// plus 5 typed make 10, which fits a limit of 10.
bool DBEdit::acceptsTyping(const QString& typed) const
{
    int added = 0;
    for (QChar c : typed) {
        if (!isPrintable(c))
            continue;
        if (!acceptsCharacter(c))
            return false;
        ++added;
    }
    if (added == 0)
        return true;
    return text().size() - selectedText().size() + added <= maxLength();
}

void DBEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape && m_typed) {
        showFieldValue();
        selectAll();
        event->accept();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        updateRecord();
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    // Must come before the length check: the digit selected here makes room for the typed one in a
    // full box.
    if (!isReadOnly() && !command && typed.size() == 1 && isAsciiDigit(typed.front()))
        overwriteMaskedDigit();
    if (!isReadOnly() && !command && !typed.isEmpty() && isPrintable(typed.front()) &&
        !acceptsTyping(typed)) {
        event->accept();
        Sounds::instance().defaultBeep();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::overwriteMaskedDigit()
{
    // A full date box takes a typed digit over the digit at the cursor, past a separator, as a
    // masked box does; otherwise a date could only be typed after erasing the old one.
    if (!m_dataset || m_column < 0 || hasSelectedText() || text().size() < maxLength())
        return;
    const ColumnDef& def = m_dataset->table().columns.at(m_column);
    if (def.type != ColumnType::DateTime || def.editMask.isEmpty())
        return;
    // In 28.12.2000 with the cursor at 2, the dot is skipped and the 1 at position 3 is selected,
    // so typing 0 gives 28.02.2000. With no digit ahead nothing is selected, and the length check
    // refuses the key.
    const QString shown = text();
    int at = cursorPosition();
    while (at < shown.size() && !isAsciiDigit(shown.at(at)))
        ++at;
    if (at < shown.size())
        setSelection(at, 1);
}

void DBEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (!isReadOnly() && !event->commitString().isEmpty() && !acceptsTyping(event->commitString())) {
        event->accept();
        Sounds::instance().defaultBeep();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void DBEdit::focusInEvent(QFocusEvent* event)
{
    // The edit text replaces the display text; a box selected whole stays so.
    const bool whole = !text().isEmpty() && selectedText() == text();
    // The box already has the focus here, so fieldText() can yield the edit text. setText() drops
    // the selection, hence the renewed selectAll().
    if (!m_typed && refreshText() && whole)
        selectAll();
    QLineEdit::focusInEvent(event);
}

void DBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Leaving the window or opening a menu is no leaving of the box.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        try {
            updateRecord();
        } catch (...) {
            // The focus returns before the error goes on, so the refused text, still marked as
            // typed, is there to be corrected.
            setFocus(Qt::OtherFocusReason);
            selectAll();
            if (reason == Qt::MouseFocusReason)
                RefusedClick::drop();
            throw;
        }
    }
    // With the focus gone, fieldText() gives the display text; typing kept through a window switch
    // or menu stays as it is.
    if (!m_typed)
        refreshText();
}

Dataset* DBEdit::dataset() const
{
    return m_dataset;
}
