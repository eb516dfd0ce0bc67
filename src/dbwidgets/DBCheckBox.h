#pragma once

#include <QCheckBox>
#include <QPointer>

#include "store/Dataset.h"

// A check box bound to a Yes/No column. Clicking puts the dataset into edit and writes the value;
// the box always shows the record's value (an empty value as unchecked).
class DBCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    void setDataField(Dataset* dataset, const QString& field);
    Dataset* dataset() const;
    QString dataField() const { return m_field; }

protected:
    void nextCheckState() override;

private:
    void showFieldValue();
    QPointer<Dataset> m_dataset;
    QString m_field;
    int m_column = -1;
    bool m_showing = false;
};
