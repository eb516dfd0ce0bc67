// The close dialog's product lines: the list beside the amounts, and a line taken off the account
// before it is settled.
#include "TBitir.h"

#include "ProductLineList.h"
#include "board/AccountFlow.h"
#include "board/AccountLines.h"
#include "board/Sounds.h"
#include "dbwidgets/MessageBox.h"
#include "store/Dataset.h"
#include "windows/MeteringControl.h"

#include <QPushButton>

namespace {

constexpr int NarrowWidth = 252;
constexpr int ListColumn = 240;

} // namespace

void TBitir::buildLineList()
{
    UrunListesi = new ProductLineList(this);
    UrunListesi->setObjectName(QStringLiteral("UrunListesi"));
    UrunListesi->setGeometry(256, 40, 232, 230);
    UrunListesi->hide();
    connect(UrunListesi, &ProductLineList::removeRequested, this, &TBitir::UrunSil1Click);

    UrunSilButon = new QPushButton(QStringLiteral("Ürünü Sil"), this);
    UrunSilButon->setObjectName(QStringLiteral("UrunSilButon"));
    UrunSilButon->setGeometry(256, 274, 100, 23);
    UrunSilButon->setFocusPolicy(Qt::NoFocus); // a click leaves the keyboard where it was
    UrunSilButon->hide();
    connect(UrunSilButon, &QPushButton::clicked, this, &TBitir::UrunSil1Click);
}

void TBitir::showLines()
{
    // The products widen the dialog by a column that lists them; without any it keeps its size.
    const QList<ProductLine> lines = AccountLines::linesOf(m_db, m_kod);
    UrunListesi->showLines(ClosingFee, lines);
    const bool any = !lines.isEmpty();
    UrunListesi->setVisible(any);
    UrunSilButon->setVisible(any);
    setFixedSize(any ? NarrowWidth + ListColumn : NarrowWidth, 308);
}

void TBitir::UrunSil1Click()
{
    const qint64 line = UrunListesi->currentLine();
    if (line == 0 || !onAccount()) {
        Sounds::instance().defaultBeep();
        return;
    }
    if (!MessageBox::confirm(this, QStringLiteral("Seçili ürün hesaptan silinsin mi?")))
        return;
    commitTypedText();
    AccountLines::remove(m_db, line);
    // The fee is the dialog's own writing, not the operator's: the received amount stays.
    m_settling = true;
    try {
        AccountFlow::repriceClosing(*m_hesap, ClosingFee);
    } catch (...) {
        m_settling = false;
        showLines();
        throw;
    }
    m_settling = false;
    rememberAmounts();
    showLines();
    if (m_metering)
        m_metering->productLinesChanged();
}
