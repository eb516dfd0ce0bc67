#pragma once

#include "base/ProductLine.h"

#include <QList>
#include <QListWidget>

class QAction;

// The close dialog's list of what the customer pays: the time fee, one row a product line, the
// total. A product row can be taken off the account: Delete on the list, its context menu, or the
// dialog's own command, each asking the dialog through removeRequested.
class ProductLineList : public QListWidget
{
    Q_OBJECT
public:
    explicit ProductLineList(QWidget* parent = nullptr);

    // Fills the list; the last product row becomes current. Empty when there are no lines.
    void showLines(qint64 timeFee, const QList<ProductLine>& lines);
    // A text in place of the lines (the account is gone); no row of it can be taken off.
    void showMessage(const QString& text);
    // The rows as one text, a line a row.
    QString text() const;
    // The Kod of the product line of the current row; 0 on the time fee, the total or no row.
    qint64 currentLine() const;

    QAction* UrunSil1 = nullptr; // "Ürünü Sil", Delete

signals:
    void removeRequested();
};
