#pragma once

#include <QComboBox>
#include <QPointer>

#include "store/Dataset.h"

// A pick list bound to a field, listing one field of another dataset in that dataset's own order.
// Picking an entry makes that record current in the list dataset and writes its key into the bound
// field (putting the bound dataset into edit). Typing searches ahead. closeUp() is sent when the list
// closes, keyUp() when a key is released while it has the focus.
class DBLookupComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);

    void setDataField(Dataset* dataset, const QString& field);
    void setListSource(Dataset* list, const QString& keyField, const QString& listField);
    Dataset* listSource() const { return m_list; }

    void showPopup() override;
    void hidePopup() override;

signals:
    void closeUp();
    void keyUp(int key);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void reloadList();
    void showFieldValue();

    QPointer<Dataset> m_dataset;
    QString m_field;
    QPointer<Dataset> m_list;
    QString m_keyField;
    QString m_listField;
    bool m_showing = false;
};
