#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>

class Dataset;

// The records of a dataset as a table for a grid: one row per record, in the dataset's order,
// the pending values on the current row. Cells show display text and edit as edit text.
class DatasetTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        int field = -1; // column index in the dataset's table
        int width = -1;
        QColor background;
        QColor foreground;
        QFont font;
        bool customFont = false;
    };

    explicit DatasetTableModel(QObject* parent = nullptr);

    void setDataset(Dataset* dataset);
    Dataset* dataset() const;

    // Without columns added, every column of the table shows.
    void addColumn(const Column& column);
    const QList<Column>& columns() const;
    int fieldOf(int modelColumn) const;
    QString fieldName(int modelColumn) const;

    void setEditable(bool on) { m_editable = on; }
    bool isEditable() const { return m_editable; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // Looks among the records already read only: a search (the grid's typed-key search) must not
    // read every page of a large range.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                          Qt::MatchFlags flags) const override;

private:
    void reset();
    void currentRowChanged();
    void valueChanged(int field);

    QPointer<Dataset> m_dataset;
    QList<Column> m_columns;
    QList<Column> m_allColumns; // when no columns were added
    bool m_editable = true;
    int m_shownCurrent = -1;
};
