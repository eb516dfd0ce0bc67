/*
 * Presents a dataset to Qt's views as a table whose rows are records and whose columns are those
 * given to addColumn or, until one is added, the table's own. Record values are not copied; texts
 * are read from the dataset on request. The dataset's signals drive the view: recordsChanged
 * resets the model, while moves, state changes, posts and value changes announce just the rows or
 * cells concerned. Rows here count from 0 and recNo from 1, hence the repeated "recNo() - 1".
 */
#include "DatasetTableModel.h"

#include "store/Dataset.h"

DatasetTableModel::DatasetTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void DatasetTableModel::setDataset(Dataset* dataset)
{
    // The reset opens before anything changes, so listeners to modelAboutToBeReset, such as the
    // grid saving its widths, still find the old layout.
    beginResetModel();
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    m_allColumns.clear();
    if (dataset) {
        // Builds the default layout: model column i shows table column i, with no colours or font
        // of its own.
        for (int i = 0; i < dataset->columnCount(); ++i) {
            Column c;
            c.field = i;
            m_allColumns.append(c);
        }
        connect(dataset, &Dataset::recordsChanged, this, &DatasetTableModel::reset);
        // State changes and posts also go to currentRowChanged, because the row indicator depends
        // on the state and the row's texts may differ afterwards.
        connect(dataset, &Dataset::currentChanged, this, &DatasetTableModel::currentRowChanged);
        connect(dataset, &Dataset::stateChanged, this, &DatasetTableModel::currentRowChanged);
        connect(dataset, &Dataset::posted, this, &DatasetTableModel::currentRowChanged);
        connect(dataset, &Dataset::valueChanged, this, &DatasetTableModel::valueChanged);
    }
    // Set inside the reset, so the first later move knows which row carries the indicator.
    m_shownCurrent = dataset && dataset->isOpen() ? dataset->recNo() - 1 : -1;
    endResetModel();
}

void DatasetTableModel::addColumn(const Column& column)
{
    beginResetModel();
    // As soon as this list has an entry, columns() stops using the default layout, so the column
    // count can drop from the whole table to 1.
    m_columns.append(column);
    endResetModel();
}

const QList<DatasetTableModel::Column>& DatasetTableModel::columns() const
{
    return m_columns.isEmpty() ? m_allColumns : m_columns;
}

int DatasetTableModel::fieldOf(int modelColumn) const
{
    // Translates a position in the view into a table index, or -1 when out of range. With table
    // columns 5 and 2 added in that order, model column 1 gives 2.
    const auto& cols = columns();
    return modelColumn >= 0 && modelColumn < cols.size() ? cols.at(modelColumn).field : -1;
}

QString DatasetTableModel::fieldName(int modelColumn) const
{
    const int field = fieldOf(modelColumn);
    if (!m_dataset || field < 0)
        return QString();
    return m_dataset->table().columns.at(field).name;
}

void DatasetTableModel::reset()
{
    beginResetModel();
    // Read again because the records, and with them the current row, may have changed.
    m_shownCurrent = m_dataset && m_dataset->isOpen() ? m_dataset->recNo() - 1 : -1;
    endResetModel();
}

void DatasetTableModel::currentRowChanged()
{
    if (!m_dataset)
        return;
    const int rows = rowCount();
    if (rows == 0)
        return;
    const int current = m_dataset->isOpen() ? m_dataset->recNo() - 1 : -1;
    const int last = columnCount() - 1;
    // Both the row that loses the indicator and the one that gains it need repainting: a move from
    // row 2 to row 5 announces 2 and 5. The old row is checked against the count because it may no
    // longer exist.
    for (int row : {m_shownCurrent, current}) {
        if (row >= 0 && row < rows) {
            emit headerDataChanged(Qt::Vertical, row, row);
            if (last >= 0)
                emit dataChanged(index(row, 0), index(row, last));
        }
    }
    m_shownCurrent = current;
}

void DatasetTableModel::valueChanged(int field)
{
    if (!m_dataset || !m_dataset->isOpen())
        return;
    // A value change concerns the current record, so only its row is announced.
    const int row = m_dataset->recNo() - 1;
    if (row < 0 || row >= rowCount())
        return;
    const auto& cols = columns();
    for (int c = 0; c < cols.size(); ++c) {
        // A negative field stands for the whole record. The loop does not stop at a hit, as the
        // same field may have been added as more than one column.
        if (field < 0 || cols.at(c).field == field)
            emit dataChanged(index(row, c), index(row, c));
    }
}

int DatasetTableModel::rowCount(const QModelIndex& parent) const
{
    // A table model has no child rows, and a closed dataset shows none, whatever it holds.
    if (parent.isValid() || !m_dataset || !m_dataset->isOpen())
        return 0;
    return m_dataset->recordCount();
}

int DatasetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns().size();
}

QVariant DatasetTableModel::data(const QModelIndex& index, int role) const
{
    // The row is checked as well, because an index kept from before a deletion can lie past the
    // end.
    if (!index.isValid() || !m_dataset || !m_dataset->isOpen() || index.row() >= rowCount())
        return QVariant();
    const Column& c = columns().at(index.column());
    const ColumnType type = m_dataset->table().columns.at(c.field).type;
    switch (role) {
    case Qt::DisplayRole:
        return m_dataset->displayTextAt(index.row(), c.field);
    case Qt::EditRole:
        // The counterpart of setData, which hands its text to setEditText.
        return m_dataset->editTextAt(index.row(), c.field);
    case Qt::TextAlignmentRole:
        if (type == ColumnType::AutoNumber || type == ColumnType::Integer || type == ColumnType::Currency)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // An empty variant leaves the choice to the view's style.
        return c.background.isValid() ? QVariant(c.background) : QVariant();
    case Qt::ForegroundRole:
        return c.foreground.isValid() ? QVariant(c.foreground) : QVariant();
    case Qt::FontRole:
        // A QFont has no invalid state as a QColor has, so a separate flag says whether the
        // column's font counts.
        return c.customFont ? QVariant(c.font) : QVariant();
    default:
        return QVariant();
    }
}

QModelIndexList DatasetTableModel::match(const QModelIndex& start, int role, const QVariant& value, int hits,
                                         Qt::MatchFlags flags) const
{
    const int rows = rowCount();
    // Qt's keyboard search comes through here. The base version reads the text of the rows it
    // passes; with a range whose records are not all fetched, the search below keeps to the
    // fetched rows. Otherwise the base version does the work.
    if (!m_dataset || !m_dataset->isOpen() || !m_dataset->hasRange() || !start.isValid() ||
        m_dataset->fetchedCount() == rows)
        return QAbstractTableModel::match(start, role, value, hits, flags);

    const QString wanted = value.toString();
    const Qt::CaseSensitivity cs = flags & Qt::MatchCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const auto matches = [&](const QString& text) {
        switch (flags & Qt::MatchTypeMask) {
        // Exact matching compares texts here and ignores case unless MatchCaseSensitive is given.
        // Match types not listed fall back to a prefix comparison.
        case Qt::MatchExactly:
        case Qt::MatchFixedString:
            return text.compare(wanted, cs) == 0;
        case Qt::MatchContains:
            return text.contains(wanted, cs);
        case Qt::MatchEndsWith:
            return text.endsWith(wanted, cs);
        default:
            return text.startsWith(wanted, cs);
        }
    };
    QModelIndexList found;
    const int first = start.row();
    // With wrapping, the steps run past the end and the modulo brings them back: from row 7 of 10
    // they go 7 to 16, which visits 7, 8, 9 and then 0 to 6.
    const int end = flags & Qt::MatchWrap ? first + rows : rows;
    // A negative number of hits asks for every match.
    for (int step = first; step < end && (hits < 0 || found.size() < hits); ++step) {
        const int row = step % rows;
        // Skipped before its text is read, so a match in a record not fetched yet is not found.
        if (!m_dataset->isFetched(row))
            continue;
        const QModelIndex cell = index(row, start.column());
        if (matches(data(cell, role).toString()))
            found.append(cell);
    }
    return found;
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return fieldName(section);
    // The row indicator: the current record, and whether it is being edited or inserted.
    if (!m_dataset || !m_dataset->isOpen() || section != m_dataset->recNo() - 1)
        return QString();
    switch (m_dataset->state()) {
    case Dataset::State::Insert:
        return QStringLiteral("*");
    case Dataset::State::Edit:
        return QStringLiteral("I");
    default:
        return QStringLiteral("▶");
    }
}

Qt::ItemFlags DatasetTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || !m_dataset || !m_editable)
        return f;
    const int field = fieldOf(index.column());
    // AutoNumber cells stay selectable but open no editor.
    if (field >= 0 && m_dataset->table().columns.at(field).type != ColumnType::AutoNumber)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !m_dataset || !m_dataset->isOpen())
        return false;
    // Writing goes through the dataset's current record, so a value for another row would land in
    // the wrong one; it is refused.
    if (index.row() != m_dataset->recNo() - 1)
        return false;
    // A record already being edited or inserted is left in its state, so earlier changes stay part
    // of the same edit.
    if (!m_dataset->isEditing())
        m_dataset->edit();
    m_dataset->field(fieldOf(index.column())).setEditText(value.toString());
    return true;
}

Dataset* DatasetTableModel::dataset() const
{
    return m_dataset;
}
