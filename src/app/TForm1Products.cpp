// The main window's product command: a product sold on the selected open account.
#include "TForm1.h"

#include "accounts/TUrunEkle.h"
#include "board/AccountFlow.h"
#include "board/Sounds.h"
#include "store/Dataset.h"
#include "store/Schema.h"

void TForm1::UrunEkle1Click()
{
    if (!AccountFlow::hasClosableSelection(board()) || !UrunEkle || !Table1) {
        Sounds::instance().defaultBeep();
        return;
    }
    const int row = board().SelectedRow;
    const qint64 kod = Table1->valueAt(row - 1, Table1->table().indexOf(Schema::Hesap::Kod)).toLongLong();
    UrunEkle->showFor(kod, board().rows.at(row - 1).Kullanici);
}
