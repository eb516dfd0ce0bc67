#pragma once

#include <QComboBox>
#include <QPointer>
#include <QVariant>

#include "store/Dataset.h"

// A pick list bound to a field, listing one field of another dataset in that dataset's own order.
// Picking an entry makes that record current in the list dataset and writes its key into the bound
// field (putting the bound dataset into edit). Typing searches ahead: the typed letters so far,
// matched case-insensitively against the start of each entry, pick the first entry that matches;
// Backspace and Esc start the search again. Up, Down and the list pick as well. closeUp() is sent
// when a shown list closes, after its pick; keyUp() when a key is released while it has the focus.
// The entries follow the list dataset: records added, removed or renamed show at once.
class DBLookupComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);

    void setDataField(Dataset* dataset, const QString& field);
    void setListSource(Dataset* list, const QString& keyField, const QString& listField);
    Dataset* listSource() const;
    Dataset* dataset() const;
    QString dataField() const { return m_field; }

    // Picks the entry in row (0-based) as the operator would.
    void pick(int row);
    // The typed letters the search has matched so far.
    QString searchText() const { return m_search; }

    void showPopup() override;
    void hidePopup() override;

signals:
    void closeUp();
    void keyUp(int key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reloadList();
    void showFieldValue();
    void showRow(int row);
    void moveListTo(int row);
    int findPrefix(const QString& typed) const;

    QPointer<Dataset> m_dataset;
    QString m_field;
    int m_column = -1;
    QPointer<Dataset> m_list;
    QString m_keyField;
    QString m_listField;
    int m_keyColumn = -1;
    int m_listColumn = -1;
    QList<QVariant> m_keys;
    QString m_search;
    int m_shownRow = -1;  // the entry that shows the bound value
    int m_acceptRow = -1; // the entry the open list is being closed on
    bool m_popupOpen = false;
    bool m_showing = false;
};
