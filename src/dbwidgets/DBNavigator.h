#pragma once

#include <QPointer>
#include <QWidget>

#include "store/Dataset.h"
class QToolButton;

// The ten buttons over a dataset: first, previous, next, last, insert, delete (after confirmation),
// edit, post, cancel, refresh. Each button's objectName is its action ("First", "Prior", "Next",
// "Last", "Insert", "Delete", "Edit", "Post", "Cancel", "Refresh").
class DBNavigator : public QWidget
{
    Q_OBJECT
public:
    explicit DBNavigator(QWidget* parent = nullptr);
    void setDataset(Dataset* dataset);

private:
    void updateButtons();
    QPointer<Dataset> m_dataset;
};
