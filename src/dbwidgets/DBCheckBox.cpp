/*
 * Toggles a Yes/No column: a click flips the value held in the record, and the box is then set
 * from the record, not from its own state. Without a bound column it acts as a plain check box.
 */
#include "DBCheckBox.h"

#include "FieldBinding.h"
#include "board/Sounds.h"
#include "store/Dataset.h"

DBCheckBox::DBCheckBox(QWidget* parent) : QCheckBox(parent) {}

void DBCheckBox::setDataField(Dataset* dataset, const QString& field)
{
    FieldBinding::rebind(m_dataset, m_field, m_column, dataset, field, *this);
    if (dataset)
        FieldBinding::follow(dataset, this, m_column, [this] { showFieldValue(); });
    showFieldValue();
}

void DBCheckBox::showFieldValue()
{
    bool on = false;
    // recNo() is 0 without a current record, so the field is read just when there is one or an
    // edit is open.
    if (m_dataset && m_column >= 0 && m_dataset->isOpen() &&
        (m_dataset->recNo() > 0 || m_dataset->isEditing()))
        on = m_dataset->field(m_column).asBoolean();
    m_showing = true;
    setChecked(on);
    m_showing = false;
}

void DBCheckBox::nextCheckState()
{
    if (!m_dataset || m_column < 0) {
        QCheckBox::nextCheckState();
        return;
    }
    if (!m_dataset->isOpen()) {
        Sounds::instance().defaultBeep();
        return;
    }
    if (!m_dataset->isEditing())
        m_dataset->edit();
    Field f = m_dataset->field(m_column);
    f.setBoolean(!f.asBoolean());
    showFieldValue();
}

Dataset* DBCheckBox::dataset() const
{
    return m_dataset;
}
