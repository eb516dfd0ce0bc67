/*
 * Adds one product line to an account. showFor reads the offered products into m_products and
 * fills ListBox1 in the same order, so a row number serves as the index into both. Typing, the
 * arrow keys or a click only move the current row; chosen() turns it back into a product for the
 * amount label and for saving. Kaydet1Click writes the line with AccountLines::add, hides the
 * dialog and emits lineAdded.
 */
#include "TUrunEkle.h"

#include "base/KorvelantError.h"
#include "base/Money.h"
#include "board/AccountLines.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QSpinBox>
#include <QVBoxLayout>

LateWindow<TUrunEkle> UrunEkle;

TUrunEkle::TUrunEkle(Database& db, QWidget* parent) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("UrunEkle"));
    setWindowTitle(QStringLiteral("Ürün Ekle"));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);
    auto* form = new QFormLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(50);
    form->addRow(QStringLiteral("Ürün"), Edit1);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Click focus keeps the list out of the Tab chain, so Enter in Edit1 goes on to the quantity;
    // the list can still be clicked.
    ListBox1->setFocusPolicy(Qt::ClickFocus);
    form->addRow(QString(), ListBox1);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(1, 9999);
    form->addRow(QStringLiteral("Adet"), SpinEdit1);
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    form->addRow(QStringLiteral("Tutar"), Label4);
    layout->addLayout(form);
    auto* hint = new QLabel(QStringLiteral("F2: Ekle   Esc: Vazgeç"), this);
    layout->addWidget(hint);

    // textEdited reports only the user's typing, so the clear() in showFor starts no search.
    connect(Edit1, &QLineEdit::textEdited, this, &TUrunEkle::Edit1Change);
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TUrunEkle::showAmount);
    connect(SpinEdit1, &QSpinBox::valueChanged, this, &TUrunEkle::showAmount);
}

void TUrunEkle::showFor(qint64 hesapKod, const QString& customer)
{
    m_kod = hesapKod;
    // Refused before show(), so with nothing to sell a hidden dialog stays hidden and the caller
    // gets the exception.
    m_products = AccountLines::offeredProducts(m_db);
    if (m_products.isEmpty())
        throw KorvelantError(QStringLiteral("Satılacak ürün tanımlı değil. Ürünleri Tanımlar penceresinin "
                                            "\"Ürünler\" sayfasında ekleyin."));
    Label1->setText(QStringLiteral("Hesap: %1").arg(customer));
    ListBox1->clear();
    const QLocale locale;
    for (const ProductLine& product : std::as_const(m_products))
        ListBox1->addItem(
            QStringLiteral("%1  %2").arg(product.product, Money::currencyText(product.unitPrice, locale)));
    ListBox1->setCurrentRow(0);
    Edit1->clear();
    SpinEdit1->setValue(1);
    // setValue(1) signals nothing when the quantity is 1 already, so the amount is worked out here
    // whichever signals were sent.
    showAmount();
    show();
    raise();
    activateWindow();
    Edit1->setFocus();
}

// Picks the first product whose name begins with the typed text: with "Çay" before "Çikolata", "ç"
// picks the former and "çi" the latter. Empty or unmatched text leaves the row alone. Both sides
// are lowered by the locale, since under a Turkish one "I" becomes "ı" and "İ" becomes "i".
void TUrunEkle::Edit1Change(const QString& typed)
{
    const QLocale locale;
    const QString prefix = locale.toLower(typed.trimmed());
    if (prefix.isEmpty())
        return;
    for (int i = 0; i < m_products.size(); ++i) {
        if (locale.toLower(m_products[i].product).startsWith(prefix)) {
            ListBox1->setCurrentRow(i);
            return;
        }
    }
}

// The pointer leads into m_products and holds only until showFor fills that list again. Null
// stands for no current row, which is -1 while the list is empty.
const ProductLine* TUrunEkle::chosen() const
{
    const int row = ListBox1->currentRow();
    return row >= 0 && row < m_products.size() ? &m_products[row] : nullptr;
}

void TUrunEkle::showAmount()
{
    const ProductLine* product = chosen();
    // A price of 1500 and a quantity of 3 give 4500. Without a product, or when checkedMultiply
    // gives no value, the label is left blank.
    const std::optional<qint64> amount =
        product ? Money::checkedMultiply(product->unitPrice, SpinEdit1->value()) : std::nullopt;
    Label4->setText(amount ? Money::currencyText(*amount, QLocale()) : QString());
}

void TUrunEkle::Kaydet1Click()
{
    const ProductLine* product = chosen();
    if (!product)
        throw KorvelantError(QStringLiteral("Listeden bir ürün seçin."));
    // Price and VAT rate are those read by showFor, so the line carries the price the operator
    // saw. If add throws, the dialog stays open and lineAdded is not emitted.
    AccountLines::add(m_db, m_kod, product->product, SpinEdit1->value(), product->unitPrice,
                      product->vatRate);
    hide();
    emit lineAdded(m_kod);
}

void TUrunEkle::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        Kaydet1Click();
        event->accept();
        return;
    case Qt::Key_Down:
    case Qt::Key_Up:
        // Clamped to the list: Up on row 0 asks for -1 and stays at 0, Down on the last of five
        // rows asks for 5 and stays at 4. qBound needs at least one row, which showFor ensures by
        // refusing an empty list. The quantity box uses the arrows itself, so they arrive here
        // from Edit1.
        ListBox1->setCurrentRow(qBound(0, ListBox1->currentRow() + (event->key() == Qt::Key_Down ? 1 : -1),
                                       ListBox1->count() - 1));
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        event->accept();
        return;
    default:
        // Escape goes this way, and QDialog rejects the dialog on it.
        QDialog::keyPressEvent(event);
    }
}
