#pragma once

#include <QPointer>
#include <QWidget>

#include "store/Dataset.h"
class QToolButton;

// The ten buttons over a dataset: first, previous, next, last, insert, delete (after confirmation),
// edit, post, cancel, refresh. Each button's objectName is its action ("First", "Prior", "Next",
// "Last", "Insert", "Delete", "Edit", "Post", "Cancel", "Refresh"). The buttons are flat, take no
// focus (so an edit in progress stays where it is) and are enabled only where their action applies.
class DBNavigator : public QWidget
{
    Q_OBJECT
public:
    explicit DBNavigator(QWidget* parent = nullptr);
    void setDataset(Dataset* dataset);
    Dataset* dataset() const;
    QToolButton* button(const QString& action) const;

private:
    void updateButtons();
    void run(const QString& action);
    QPointer<Dataset> m_dataset;
    QList<QToolButton*> m_buttons;
};
