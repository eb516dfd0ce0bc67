/*
 * Builds the whole definitions window in its constructor: two datasets opened and guarded, then
 * four tabs, then the status bar and the outer layout. On the first two tabs a navigator and a
 * grid share one dataset, so both act on the same records. The products and operators pages are
 * handed only the database and look after themselves. No method here runs after construction;
 * later work happens in the datasets, the guards and the pages.
 */
#include "TTanimlar1.h"

#include "DefinitionApproval.h"
#include "KasiyerlerPage.h"
#include "UrunlerPage.h"
#include "dbwidgets/DBGrid.h"
#include "dbwidgets/DBNavigator.h"
#include "store/Dataset.h"
#include "store/Schema.h"
#include "windows/OuterBounds.h"

#include <QFont>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

LateWindow<TTanimlar1> Tanimlar1;

namespace {

// Both widgets arrive without a parent; adding them to the layout makes the sheet their parent,
// and so their owner. The stretch of 1 gives the grid all spare height while the navigator keeps
// its own.
QWidget* page(DBNavigator* navigator, DBGrid* grid)
{
    auto* sheet = new QWidget;
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(navigator);
    layout->addWidget(grid, 1);
    return sheet;
}

} // namespace

TTanimlar1::TTanimlar1(Database& db, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Tanimlar1"));
    // With a parent given, a plain QWidget would be drawn inside it; this flag makes it a window
    // of its own that the parent still owns.
    setWindowFlag(Qt::Window, true);
    setWindowTitle(QStringLiteral("Tanimlar1"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // The rectangle reads left, top, width, height: 365 wide and 383 high at (361, 237).
    new OuterBounds(this, QRect(361, 237, 365, 383));

    // Both tables are opened here rather than on showing, so they can be used while the window is
    // still hidden.
    Table1 = new Dataset(db, Schema::Bilgisayar::Table, this);
    Table1->setObjectName(QStringLiteral("Table1"));
    Table1->open();
    Table2 = new Dataset(db, Schema::Ucretler::Table, this);
    Table2->setObjectName(QStringLiteral("Table2"));
    Table2->open();
    // A Kasiyer's computers and tariffs wait for a Yönetici, each write on its own.
    DefinitionApproval::guard(this, *Table1, ApprovalGuard::Action::ChangeComputers);
    DefinitionApproval::guard(this, *Table2, ApprovalGuard::Action::ChangeTariffs);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Titles are neither scrolled nor shortened, so the tab bar asks for room for all of them.
    PageControl1->setUsesScrollButtons(false);
    PageControl1->setElideMode(Qt::ElideNone);

    DBNavigator1 = new DBNavigator;
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataset(Table1);
    DBGrid1 = new DBGrid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataset(Table1);
    TabSheet1 = page(DBNavigator1, DBGrid1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    QFont bold(QStringLiteral("MS Sans Serif"), 8);
    bold.setBold(true);
    // Set on each control too: item views and tool buttons may carry a font of their own class.
    for (QWidget* w : {TabSheet1, static_cast<QWidget*>(DBNavigator1), static_cast<QWidget*>(DBGrid1)})
        w->setFont(bold);
    PageControl1->addTab(TabSheet1, QStringLiteral("Bilgisayarlar"));

    DBNavigator2 = new DBNavigator;
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator2->setDataset(Table2);
    DBGrid2 = new DBGrid;
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataset(Table2);
    // This grid names its columns, unlike DBGrid1; the widths 41, 111 and 158 add up to 310, under
    // the window's 365.
    DBGrid2->addColumn(Schema::Ucretler::No, 41);
    DBGrid2->addColumn(Schema::Ucretler::Secim, 111);
    DBGrid2->addColumn(Schema::Ucretler::Ucret, 158);
    TabSheet2 = page(DBNavigator2, DBGrid2);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    const QFont regular(QStringLiteral("MS Sans Serif"), 8);
    for (QWidget* w : {TabSheet2, static_cast<QWidget*>(DBNavigator2), static_cast<QWidget*>(DBGrid2)})
        w->setFont(regular);
    PageControl1->addTab(TabSheet2, QStringLiteral("Ücretler"));
    Kasiyerler = new KasiyerlerPage(db);
    PageControl1->addTab(Kasiyerler, QStringLiteral("Kasiyerler"));
    UrunlerSayfasi = new UrunlerPage(db);
    PageControl1->addTab(UrunlerSayfasi, QStringLiteral("Ürünler"));
    // The products page opens its table in showEvent, so starting on the computers tab leaves that
    // table closed until its own tab is picked.
    PageControl1->setCurrentIndex(0);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(StatusBar1);
    DBGrid1->setFocus(); // the grid has the keyboard when the window is first shown
}
