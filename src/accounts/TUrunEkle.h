#pragma once

#include "windows/LateWindow.h"

#include "base/ProductLine.h"

#include <QDialog>
#include <QList>

class Database;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;

// "Ürün Ekle": sells a product on an open account. Typing the first letters of a product picks
// it; the quantity is 1 unless changed; F2 adds the line, Escape leaves without one.
class TUrunEkle : public QDialog
{
    Q_OBJECT
public:
    explicit TUrunEkle(Database& db, QWidget* parent = nullptr);

    // Shows the dialog for open account hesapKod, with the active products read again.
    void showFor(qint64 hesapKod, const QString& customer);

    qint64 accountKod() const { return m_kod; }

    QLabel* Label1 = nullptr;        // the account the line goes on
    QLineEdit* Edit1 = nullptr;      // the first letters of the product
    QListWidget* ListBox1 = nullptr; // the active products
    QSpinBox* SpinEdit1 = nullptr;   // the quantity
    QLabel* Label4 = nullptr;        // the line amount

public slots:
    void Kaydet1Click(); // F2: adds the line

signals:
    void lineAdded(qint64 hesapKod);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Edit1Change(const QString& typed);
    void showAmount();
    const ProductLine* chosen() const;

    Database& m_db;
    qint64 m_kod = 0;
    QList<ProductLine> m_products;
};

extern LateWindow<TUrunEkle> UrunEkle; // made after the first frame
