#pragma once

#include <QCheckBox>
#include <QPointer>

#include "store/Dataset.h"

// A check box bound to a Yes/No column. Clicking puts the dataset into edit and writes the value.
class DBCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    void setDataField(Dataset* dataset, const QString& field);

private:
    void showFieldValue();
    QPointer<Dataset> m_dataset;
    QString m_field;
    int m_column = -1;
    bool m_showing = false;
};
