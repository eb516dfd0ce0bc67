/*
 * Shows the records of a list dataset as combo entries and keeps the selected entry in step with
 * one field of a second dataset. Signals of the list lead to reloadList(), which builds the
 * entries and m_keys side by side; signals of the bound dataset lead to showFieldValue(), which
 * looks its value up in m_keys. Choices by key, mouse or typed letters end in pick(), which moves
 * the list and then writes the key. m_showing is raised while the code itself changes the entries
 * or the selection, so that such changes are not taken for picks.
 */
#include "DBLookupComboBox.h"

#include "FieldBinding.h"
#include "store/Dataset.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <utility>

namespace {

// Keys are compared as text, so the integer 7 and the string "7" are the same key. Null matches
// only null, which keeps it apart from an empty string, although both give empty text.
bool sameKey(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.toString() == b.toString();
}

} // namespace

DBLookupComboBox::DBLookupComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    // A move to another entry changes the index, but choosing the entry that is already current
    // does not, so activated is heard as well. pick() skips the move and the write when both are
    // already in place.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (!m_showing && row >= 0)
            pick(row);
    });
    connect(this, &QComboBox::activated, this, [this](int row) {
        if (!m_showing && row >= 0)
            pick(row);
    });
    // Ours runs before the list's own filter, so the entry the list closes on is known when
    // hidePopup() runs.
    view()->installEventFilter(this);
    view()->viewport()->installEventFilter(this);
}

void DBLookupComboBox::setDataField(Dataset* dataset, const QString& field)
{
    // This must come before follow(), which keeps a copy of the m_column it is given.
    FieldBinding::rebind(m_dataset, m_field, m_column, dataset, field, *this);
    if (dataset)
        FieldBinding::follow(dataset, this, m_column, [this] { showFieldValue(); });
    showFieldValue();
}

void DBLookupComboBox::setListSource(Dataset* list, const QString& keyField, const QString& listField)
{
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    m_keyField = keyField;
    m_listField = listField;
    m_keyColumn = m_listColumn = -1;
    if (list) {
        m_keyColumn = FieldBinding::columnOf(*list, keyField, *this);
        m_listColumn = FieldBinding::columnOf(*list, listField, *this);
        connect(list, &Dataset::recordsChanged, this, &DBLookupComboBox::reloadList);
        connect(list, &Dataset::posted, this, &DBLookupComboBox::reloadList);
        connect(list, &Dataset::stateChanged, this, &DBLookupComboBox::reloadList);
        connect(list, &Dataset::valueChanged, this, [this](int column) {
            if (column == m_keyColumn || column == m_listColumn || column < 0)
                reloadList();
        });
    }
    // With the keys emptied, reloadList() cannot take the new list for the old one: 3 new keys
    // against 0 old ones force a rebuild, and so do 0 new texts against entries left over.
    m_keys.clear();
    reloadList();
}

void DBLookupComboBox::reloadList()
{
    QStringList texts;
    QList<QVariant> keys;
    if (m_list && m_list->isOpen()) {
        const int count = m_list->recordCount();
        texts.reserve(count);
        keys.reserve(count);
        for (int row = 0; row < count; ++row) {
            texts.append(m_list->displayTextAt(row, m_listColumn));
            keys.append(m_list->valueAt(row, m_keyColumn));
        }
    }
    // Equal entries are left alone, since clear() would drop the selection on each state change of
    // the list. The sizes are compared first, so the loop stays within m_keys.
    bool same = keys.size() == m_keys.size() && texts.size() == count();
    for (int row = 0; same && row < texts.size(); ++row)
        same = texts.at(row) == itemText(row) && sameKey(keys.at(row), m_keys.at(row));
    if (!same) {
        // clear() sets the current index to -1 and addItems() then selects the first entry.
        // Without the flag the constructor's handlers would take that for a choice and pick it.
        m_showing = true;
        clear();
        addItems(texts);
        m_keys = keys;
        m_showing = false;
    }
    showFieldValue();
}

void DBLookupComboBox::showRow(int row)
{
    m_shownRow = row;
    if (currentIndex() == row)
        return;
    m_showing = true;
    setCurrentIndex(row);
    m_showing = false;
}

void DBLookupComboBox::showFieldValue()
{
    int row = -1;
    if (m_dataset && m_column >= 0 && m_dataset->isOpen() &&
        (m_dataset->recNo() > 0 || m_dataset->isEditing())) {
        const QVariant value = m_dataset->field(m_column).value();
        // A null value selects no entry, even if the list has a record with a null key.
        if (!value.isNull()) {
            // With names that repeat, the list's own current record is the one meant.
            const int listRow = m_list && m_list->isOpen() ? m_list->recNo() - 1 : -1;
            // With keys 5, 7, 7 and the value 7, a list standing on record 3 gives row 2. Standing
            // on record 1 it does not match, and the search gives the first 7, row 1.
            if (listRow >= 0 && listRow < m_keys.size() && sameKey(m_keys.at(listRow), value)) {
                row = listRow;
            } else {
                for (int i = 0; i < m_keys.size(); ++i) {
                    if (sameKey(m_keys.at(i), value)) {
                        row = i;
                        break;
                    }
                }
            }
        }
    }
    showRow(row);
}

// The caller must have checked that m_list is set and that row lies within m_keys, as pick() does.
void DBLookupComboBox::moveListTo(int row)
{
    if (m_list->recNo() == row + 1 && !m_list->isEditing())
        return;
    // Both are copied first, because storing or dropping the edit can change the order of the
    // records, and the reload then replaces m_keys and the entries.
    const QVariant key = m_keys.at(row);
    const QString text = itemText(row);
    // Moving away from a record being edited in the list stores it first, or drops it untouched.
    if (m_list->isEditing()) {
        if (m_list->isModified())
            m_list->post();
        else
            m_list->cancel();
        reloadList();
        // If a post sorts the entry from row 2 to row 0, row 2 no longer matches the saved key and
        // text, so the search finds row 0 and record 1 becomes current.
        if (row >= m_keys.size() || !sameKey(m_keys.at(row), key) || itemText(row) != text) {
            row = -1;
            for (int i = 0; i < m_keys.size(); ++i) {
                if (sameKey(m_keys.at(i), key) && itemText(i) == text) {
                    row = i;
                    break;
                }
            }
            if (row < 0)
                return;
        }
    }
    if (m_list->recNo() != row + 1)
        m_list->setRecNo(row + 1);
}

void DBLookupComboBox::pick(int row)
{
    if (!m_list || !m_list->isOpen() || row < 0 || row >= m_keys.size())
        return;
    // The key is copied because moveListTo() may rebuild m_keys, after which row can stand for
    // another entry. The list moves before the field is written, since showFieldValue() prefers
    // the list's current record among equal keys.
    const QVariant key = m_keys.at(row);
    moveListTo(row);
    if (m_dataset && m_column >= 0 && m_dataset->isOpen()) {
        const bool hasRecord = m_dataset->recNo() > 0 || m_dataset->isEditing();
        // Picking the value the field already holds does not put the bound dataset into edit.
        if (!hasRecord || !sameKey(m_dataset->field(m_column).value(), key)) {
            if (!m_dataset->isEditing())
                m_dataset->edit();
            Field target = m_dataset->field(m_column);
            if (target.type() == m_list->table().columns.at(m_keyColumn).type)
                target.setValue(key);
            else
                target.setString(key.toString());
        }
    }
    if (m_dataset && m_column >= 0)
        showFieldValue();
    else
        showRow(row);
}

int DBLookupComboBox::findPrefix(const QString& typed) const
{
    // Entry and typed text are lowered by the same locale, so letters such as the Turkish dotted
    // and dotless i follow its rules.
    const QLocale locale = QLocale::system();
    const QString wanted = locale.toLower(typed);
    for (int row = 0; row < count(); ++row) {
        if (locale.toLower(itemText(row)).startsWith(wanted))
            return row;
    }
    return -1;
}

void DBLookupComboBox::showPopup()
{
    reloadList();
    m_acceptRow = -1;
    m_popupOpen = true;
    QComboBox::showPopup();
}

void DBLookupComboBox::hidePopup()
{
    // Taking the flag down here lets only the first call after an opening pick and send closeUp();
    // further calls just reach the base class.
    const bool wasOpen = std::exchange(m_popupOpen, false);
    QComboBox::hidePopup();
    const int accepted = std::exchange(m_acceptRow, -1);
    if (!wasOpen)
        return;
    m_search.clear();
    if (accepted >= 0)
        pick(accepted);
    emit closeUp();
}

bool DBLookupComboBox::eventFilter(QObject* watched, QEvent* event)
{
    // The list's own filter closes it on these events and only then selects the entry, so the entry
    // is taken here, for hidePopup() to pick before closeUp() is sent.
    const QEvent::Type type = event->type();
    if (watched == view() && (type == QEvent::ShortcutOverride || type == QEvent::KeyPress)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool accepting = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                               key->key() == Qt::Key_Select || key->key() == Qt::Key_F4 ||
                               (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier));
        const QModelIndex index = view()->currentIndex();
        // A key that does not accept sets -1, so a row taken by an earlier event cannot be picked
        // later.
        m_acceptRow = accepting && index.isValid() ? index.row() : -1;
    } else if (watched == view()->viewport()) {
        if (type == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QModelIndex index = view()->currentIndex();
            const bool inside = view()->rect().contains(mouse->position().toPoint());
            m_acceptRow = inside && index.isValid() ? index.row() : -1;
        } else if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove) {
            m_acceptRow = -1;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void DBLookupComboBox::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Backspace, Tab, Enter and Esc carry control characters as text and fall through to the
    // switch. Space is 0x20, so it is searched for instead of reaching the base class.
    if (!command && !typed.isEmpty() && typed.front().unicode() >= 0x20 && typed.front().unicode() != 0x7f) {
        const QString search = m_search + typed;
        const int row = findPrefix(search);
        // With Ankara and Antalya listed, "an" picks Ankara and a following "t" picks Antalya. An
        // "x" after "an" matches nothing, so m_search stays "an" and the selection does not move.
        if (row >= 0) {
            m_search = search;
            pick(row);
        }
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
        m_search.clear();
        event->accept();
        return;
    case Qt::Key_Escape:
        m_search.clear();
        break;
    // A modifier pressed on its own keeps the search, so a capital can be typed in the middle of a
    // word.
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
        break;
    default:
        m_search.clear();
        break;
    }
    QComboBox::keyPressEvent(event);
}

void DBLookupComboBox::keyReleaseEvent(QKeyEvent* event)
{
    QComboBox::keyReleaseEvent(event);
    emit keyUp(event->key());
}

void DBLookupComboBox::focusInEvent(QFocusEvent* event)
{
    m_search.clear();
    QComboBox::focusInEvent(event);
}

void DBLookupComboBox::focusOutEvent(QFocusEvent* event)
{
    m_search.clear();
    QComboBox::focusOutEvent(event);
}

Dataset* DBLookupComboBox::dataset() const
{
    return m_dataset;
}

Dataset* DBLookupComboBox::listSource() const
{
    return m_list;
}
