/*
 * Shows the closing summary as list rows and remembers which product line each row stands for.
 * showLines stores a line's kod on its row, currentLine reads it back, and the removal action only
 * emits removeRequested, so the list itself never changes the account. The owner has to call
 * showLines again after a removal.
 */
#include "ProductLineList.h"

#include "ClosingSummary.h"

#include <QAction>
#include <QMenu>

namespace {

// Holds a product line's kod; rows without it, such as the fee and the total, read as 0.
constexpr int LineRole = Qt::UserRole;

} // namespace

ProductLineList::ProductLineList(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(true);
    UrunSil1 = new QAction(QStringLiteral("Ürünü Sil"), this);
    UrunSil1->setObjectName(QStringLiteral("UrunSil1"));
    UrunSil1->setShortcut(Qt::Key_Delete);
    // Delete takes a line only while the list has the keyboard; in an input it deletes a letter.
    UrunSil1->setShortcutContext(Qt::WidgetShortcut);
    addAction(UrunSil1);
    connect(UrunSil1, &QAction::triggered, this, &ProductLineList::removeRequested);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A right-click first selects the row under it, so the command acts on the row pointed at;
        // a click beside the rows leaves the current one.
        if (QListWidgetItem* item = itemAt(at))
            setCurrentItem(item);
        QMenu menu(this);
        menu.addAction(UrunSil1);
        menu.exec(viewport()->mapToGlobal(at));
    });
}

void ProductLineList::showLines(qint64 timeFee, const QList<ProductLine>& lines)
{
    clear();
    const QStringList rows = closingSummary(timeFee, lines).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The summary's rows are the time fee, the lines in their order, and the total.
    for (int i = 0; i < rows.size(); ++i) {
        auto* item = new QListWidgetItem(rows.at(i), this);
        if (i >= 1 && i <= lines.size())
            item->setData(LineRole, lines.at(i - 1).kod);
    }
    // Row 0 is the fee, so the number of lines is also the row of the last product.
    if (!lines.isEmpty())
        setCurrentRow(int(lines.size()));
}

void ProductLineList::showMessage(const QString& text)
{
    clear();
    auto* item = new QListWidgetItem(text, this);
    // Enabled but not selectable. It carries no kod either, so currentLine gives 0 even if the row
    // becomes current.
    item->setFlags(Qt::ItemIsEnabled);
}

QString ProductLineList::text() const
{
    QStringList rows;
    for (int i = 0; i < count(); ++i)
        rows << item(i)->text();
    return rows.join(QLatin1Char('\n'));
}

qint64 ProductLineList::currentLine() const
{
    const QListWidgetItem* current = currentItem();
    return current ? current->data(LineRole).toLongLong() : 0;
}
