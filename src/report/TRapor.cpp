/*
 * Shows the accounts of a span of days in a grid, their totals in the status bar and the products
 * sold on a second page, and previews, summarises, exports or charts the same span. The two date
 * pickers hold the range the handlers share: ApplyRange passes it to Table1, which the grid
 * displays, then to the queries for totals, products and deletions, and writes the results to
 * panels addressed by number. FormActivate puts both pickers on today and applies that. Table1 is
 * created before the grid that is bound to it, and the toolbar creates the pickers ApplyRange
 * reads.
 */
#include "TRapor.h"

#include "DatePicker.h"
#include "ProductPage.h"
#include "ProgressBox.h"
#include "ReportChart.h"
#include "ReportPreview.h"
#include "base/Clock.h"
#include "base/Money.h"
#include "board/NumberFormat.h"
#include "dbwidgets/DBGrid.h"
#include "dbwidgets/FileDialog.h"
#include "dbwidgets/MessageBox.h"
#include "paper/ReportPrintout.h"
#include "paper/ReportSummary.h"
#include "store/Database.h"
#include "store/Dataset.h"
#include "store/Schema.h"
#include "takings/DeletionJournal.h"
#include "takings/ProductCsv.h"
#include "takings/ProductTakings.h"
#include "takings/RefundSums.h"
#include "takings/ReportHeader.h"
#include "takings/ReportTotals.h"
#include "takings/ReportTotalsQuery.h"
#include "windows/OuterBounds.h"
#include "windows/PanelStatusBar.h"
#include "windows/WindowActivation.h"

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPalette>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

LateWindow<TRapor> Rapor;

namespace {

QDateEdit* makePicker(const QString& name, int width, QWidget* parent)
{
    auto* picker = new DatePicker(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    // The order of day, month and year follows the system's settings, so it can differ from one
    // counter to the next.
    picker->setDisplayFormat(QLocale::system().dateFormat(QLocale::ShortFormat));
    picker->setFixedWidth(width);
    return picker;
}

// An empty widget of fixed width, used as a gap between the controls of the toolbar.
QWidget* makeSeparator(const QString& name, int width, QWidget* parent)
{
    auto* separator = new QWidget(parent);
    separator->setObjectName(name);
    separator->setFixedWidth(width);
    return separator;
}

QToolButton* makeButton(const QString& name, const QString& text, QToolBar* bar)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFixedHeight(21);
    bar->addWidget(button);
    return button;
}

} // namespace

TRapor::TRapor(Database& db, QWidget* parent)
    : QMainWindow(parent), m_db(db), m_totals(std::make_unique<ReportTotalsQuery>(db))
{
    setObjectName(QStringLiteral("Rapor"));
    setWindowTitle(QStringLiteral("Rapor"));
    // The window's own font, which the toolbar, the pickers and the status bar take.
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // Keeps this a separate window even when it is given a parent.
    setWindowFlag(Qt::Window, true);
    new OuterBounds(this, QRect(233, 268, 670, 444));

    Table1 = new Dataset(db, Schema::Rapor::Table, this);
    Table1->setObjectName(QStringLiteral("Table1"));
    // Nothing is loaded until the window applies its range.
    Table1->setRange({Schema::Rapor::Tarih, QDate(), QDate()});
    Table1->open();

    // The grid needs Table1, and ApplyRange needs the pickers, the status bar and the product
    // page, so these must exist before an activation can arrive.
    buildToolBar();
    buildGrid();
    buildStatusBar();
    buildGuard();

    // Coming back from a box of this window (the "Ok" box, an error box, the calendar) keeps the
    // range the operator chose, and an error box raised by the activation cannot bring it round
    // again.
    auto* activation = new WindowActivation(this);
    connect(activation, &WindowActivation::activated, this, &TRapor::FormActivate);
}

// Qt deletes the children in the base class destructors, when this class's own members are already
// gone. The loop covers the direct children, which the preview and the chart are, since both are
// created with this window as parent.
TRapor::~TRapor()
{
    // The preview and the chart go with the window; their farewell must not reach it half destroyed.
    for (QObject* child : children())
        disconnect(child, nullptr, this, nullptr);
}

void TRapor::buildToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setFixedHeight(33);
    // QMainWindow offers its toolbars in a context menu where they can be switched off; hiding
    // this action keeps the toolbar out of that menu.
    ToolBar1->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, ToolBar1);

    ToolButton1 = new QToolButton(ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setText(QStringLiteral("   &Yazdır   "));
    ToolButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolButton1->setFixedSize(60, 21);
    ToolBar1->addWidget(ToolButton1);
    connect(ToolButton1, &QToolButton::clicked, this, &TRapor::ToolButton1Click);

    ToolBar1->addWidget(makeSeparator(QStringLiteral("ToolButton2"), 13, ToolBar1));
    DateTimePicker1 = makePicker(QStringLiteral("DateTimePicker1"), 88, ToolBar1);
    ToolBar1->addWidget(DateTimePicker1);
    ToolBar1->addWidget(makeSeparator(QStringLiteral("ToolButton3"), 8, ToolBar1));
    DateTimePicker2 = makePicker(QStringLiteral("DateTimePicker2"), 87, ToolBar1);
    ToolBar1->addWidget(DateTimePicker2);

    ToolBar1->addWidget(makeSeparator(QStringLiteral("ToolButton4"), 8, ToolBar1));
    ToolButton5 = makeButton(QStringLiteral("ToolButton5"), QStringLiteral("&Dışa Aktar"), ToolBar1);
    connect(ToolButton5, &QToolButton::clicked, this, &TRapor::ToolButton5Click);
    ToolButton6 = makeButton(QStringLiteral("ToolButton6"), QStringLiteral("&Grafik"), ToolBar1);
    connect(ToolButton6, &QToolButton::clicked, this, &TRapor::ToolButton6Click);
    ToolButton7 = makeButton(QStringLiteral("ToolButton7"), QStringLiteral("Ö&zet"), ToolBar1);
    connect(ToolButton7, &QToolButton::clicked, this, &TRapor::ToolButton7Click);

    // Connected to the change of the date itself, so a date set by code would fire too;
    // FormActivate blocks the signals for that reason.
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, &TRapor::DateTimePicker1Change);
    connect(DateTimePicker2, &QDateEdit::dateChanged, this, &TRapor::DateTimePicker2Change);
}

// The accounts become the first page and the products the second. The grid shows what Table1
// holds, while the product page gets its figures from ApplyRange.
void TRapor::buildGrid()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);
    DBGrid1 = new DBGrid(PageControl1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setFont(QFont(QStringLiteral("Tahoma"), 8, QFont::Bold));
    DBGrid1->horizontalHeader()->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setShowGrid(true);
    DBGrid1->setTabKeyNavigation(true);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setInPlaceEditing(false);

    const QPalette palette = QApplication::palette();
    const QColor tooltip = palette.color(QPalette::ToolTipBase);
    // Despite the variable's name this is the Base role, the background of lists and entry fields,
    // not the palette's Window role.
    const QColor window = palette.color(QPalette::Base);
    const QColor windowText = palette.color(QPalette::Text);
    // The text colour of an active title bar: white on the standard schemes.
    const QColor captionText = palette.color(QPalette::HighlightedText);
    const QFont tahomaBold(QStringLiteral("Tahoma"), 8, QFont::Bold);
    const QFont sansBold(QStringLiteral("MS Sans Serif"), 8, QFont::Bold);

    DBGrid1->setDataset(Table1);
    DBGrid1->addColumn(Schema::Rapor::Tarih, 69, tooltip);
    DBGrid1->addColumn(Schema::Rapor::Kullanici, 76, window);
    DBGrid1->addColumn(Schema::Rapor::Bilgisayar, 52, window);
    DBGrid1->addColumn(Schema::Rapor::Secim, 60, window);
    DBGrid1->addColumn(Schema::Rapor::Basla, 52, window);
    DBGrid1->addColumn(Schema::Rapor::Bitir, 53, window);
    // The three amounts stand out by their own colours: the fee is written in the Base colour on
    // blue, the money received in the normal text colour on the tooltip background, and the amount
    // owed in the highlighted text colour on red.
    DBGrid1->addColumn(Schema::Rapor::Ucret, 71, QColor(Qt::blue), tahomaBold, window, true);
    DBGrid1->addColumn(Schema::Rapor::Alinan, 71, tooltip, sansBold, windowText, true);
    DBGrid1->addColumn(Schema::Rapor::Kalan, 69, QColor(Qt::red), tahomaBold, captionText, true);
    DBGrid1->addColumn(Schema::Rapor::Yonetici, 58, window);
    PageControl1->addTab(DBGrid1, QStringLiteral("&Hesaplar"));
    TabSheet2 = new ProductPage(PageControl1);
    PageControl1->addTab(TabSheet2, QStringLiteral("Ü&rünler"));
    setCentralWidget(PageControl1);
}

// Panels are numbered in the order they are added, and the rest of the class writes to them by
// that number. The label "Toplam:" is the fourth one added, so it is panel 3 and the fee total
// after it is panel 4. A panel inserted in the middle would shift the later numbers, so a new one
// belongs at the end.
void TRapor::buildStatusBar()
{
    StatusBar1 = new PanelStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addPanel(50, Qt::AlignLeft, true);
    StatusBar1->addPanel(170, Qt::AlignLeft, true);
    StatusBar1->addPanel(70, Qt::AlignLeft, true);
    StatusBar1->addPanel(45, Qt::AlignLeft, false, QStringLiteral("Toplam:"));
    StatusBar1->addPanel(90, Qt::AlignRight, true);
    StatusBar1->addPanel(90, Qt::AlignRight, true);
    StatusBar1->addPanel(80, Qt::AlignRight, true);
    StatusBar1->addPanel(50, Qt::AlignLeft, false);
    // The count ("824 Kayıt") is the last panel and must be read whole.
    StatusBar1->setPanelFitsText(7);
    // The fee total of panel 4 split: time, then products.
    StatusBar1->addPanel(35, Qt::AlignLeft, false, QStringLiteral("Süre:"));
    StatusBar1->addPanel(90, Qt::AlignRight, true);
    StatusBar1->addPanel(35, Qt::AlignLeft, false, QStringLiteral("Ürün:"));
    StatusBar1->addPanel(90, Qt::AlignRight, true);
    // The refunds made on the range's days and the net; shown only when there were refunds.
    StatusBar1->addPanel(110, Qt::AlignLeft, true);
    StatusBar1->addPanel(110, Qt::AlignLeft, true);
    // The refund and net texts vary in length, so both panels are made to fit their text, as the
    // count is.
    StatusBar1->setPanelFitsText(12);
    StatusBar1->setPanelFitsText(13);
    StatusBar1->panel(12)->hide();
    StatusBar1->panel(13)->hide();
    setStatusBar(StatusBar1);
}

QString TRapor::panelText(int panel) const
{
    return StatusBar1->panelText(panel);
}

// Puts the range back on today, whatever it was before, and loads it. This is also the first load
// after the window is created.
void TRapor::FormActivate()
{
    Table1->open();
    showIadeButon();
    const QDate today = Clock::instance().now().date();
    {
        // Setting the pickers is no change by the operator: the range is applied once, below.
        const QSignalBlocker blockFrom(DateTimePicker1);
        const QSignalBlocker blockTo(DateTimePicker2);
        // Without the blockers, a window showing 1 to 5 May on 9 May would first load 9 to 5 May,
        // then 9 to 9 May, and then the same once more through the call below.
        DateTimePicker1->setDate(today);
        DateTimePicker2->setDate(today);
    }
    // Called explicitly because the pickers were silent, and also needed when they already stood
    // on today: the records may have changed while the window was in the background.
    ApplyRange();
}

// Each picker applies the range at once with whatever date the other one holds, so moving both
// ends of the range loads it twice.
void TRapor::DateTimePicker1Change()
{
    ApplyRange();
}

void TRapor::DateTimePicker2Change()
{
    ApplyRange();
}

// Null before the first preview and again once a closed one has been deleted.
ReportPreview* TRapor::preview() const
{
    return m_preview.data();
}

// Without an open settings record that has a row, the header is read from the database instead.
// Otherwise the fields are gathered into a header of its own, which is handed to the report when
// the preview is made.
ReportHeader TRapor::currentHeader() const
{
    // The settings record as everyone reads it: live, with what was typed and not yet saved.
    if (!m_ayarlar || !m_ayarlar->isOpen() || m_ayarlar->isEmpty())
        return ReportHeader::read(m_db);
    Dataset& settings = *m_ayarlar;
    ReportHeader header;
    header.unvan = settings.field(Schema::Ayarlar::Unvan).asString();
    header.adres1 = settings.field(Schema::Ayarlar::Adres1).asString();
    header.adres2 = settings.field(Schema::Ayarlar::Adres2).asString();
    header.sehir = settings.field(Schema::Ayarlar::Sehir).asString();
    header.telefon = settings.field(Schema::Ayarlar::Telefon).asString();
    header.yetkili = settings.field(Schema::Ayarlar::Yetkili).asString();
    return header;
}

// Nothing is printed here; the operator prints or saves from the preview. The report is given the
// dates and the database, not the grid, and the current time from Clock.
void TRapor::ToolButton1Click()
{
    openPreview(std::make_unique<ReportPrintout>(m_db, DateTimePicker1->date(), DateTimePicker2->date(),
                                                 currentHeader(), Clock::instance().now()));
}

// The same path as for the full report with another PaperReport, so both share one preview window.
void TRapor::ToolButton7Click()
{
    openPreview(std::make_unique<ReportSummary>(m_db, DateTimePicker1->date(), DateTimePicker2->date(),
                                                currentHeader(), Clock::instance().now()));
}

// Takes over the report and passes it on to the preview, which owns it from then on. The dialog is
// opened modal to this window but the call returns at once, so the preview must live on the heap
// and delete itself on closing.
void TRapor::openPreview(std::unique_ptr<PaperReport> report)
{
    // One preview at a time. The closed dialog is deleted later by the event loop, and m_preview
    // is pointed at the new one right away.
    if (m_preview)
        m_preview->close();
    m_preview = new ReportPreview(std::move(report), this);
    m_preview->setAttribute(Qt::WA_DeleteOnClose);
    m_preview->open();
}

void TRapor::ToolButton5Click()
{
    const QDate from = DateTimePicker1->date();
    const QDate to = DateTimePicker2->date();
    // ISO dates keep the name free of characters a file name cannot hold: 1 to 7 May 2024 suggests
    // "Rapor-2024-05-01-2024-05-07.csv".
    const QString suggested =
        QStringLiteral("Rapor-%1-%2.csv").arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
    const QString path = FileDialog::saveFileName(this, QStringLiteral("Dışa Aktar"), suggested,
                                                  QStringLiteral("CSV dosyası (*.csv)"));
    // An empty path means no file was chosen, so nothing is written.
    if (path.isEmpty())
        return;
    // The box must outlive the export, which reports to it through progress(); as a local variable
    // it goes when the method is left.
    ProgressBox box(this, QStringLiteral("Rapor dışa aktarılıyor..."));
    ProductCsv::writeBoth(m_db, from, to, path, box.progress());
}

// The chart is made on the first click and used again afterwards. It gets the range on each click,
// because ApplyRange passes over a chart that is not visible.
void TRapor::ToolButton6Click()
{
    if (!m_chart)
        m_chart = new ReportChart(m_db, this);
    m_chart->setRange(DateTimePicker1->date(), DateTimePicker2->date());
    m_chart->show();
    m_chart->raise();
}

// Brings everything in the window to the pickers' range. The order matters: the pending record is
// stored first, so the figures include it, and panel texts are written before the tips that read
// them back.
void TRapor::ApplyRange()
{
    const QDate from = DateTimePicker1->date();
    const QDate to = DateTimePicker2->date();
    // A pending record is stored before the selection changes, as the walk's first move would.
    Table1->setRange({Schema::Rapor::Tarih, from, to});
    // The totals come from their own query on the database and not from the rows of Table1, so
    // this must follow setRange, which stores the pending record.
    const ReportTotals totals = m_totals->select(from, to);
    // The walk over the range ends on its last record.
    Table1->last();
    StatusBar1->setPanelText(4, NumberFormat::amountSumText(totals.fee));
    StatusBar1->setPanelText(5, NumberFormat::amountSumText(totals.received));
    StatusBar1->setPanelText(6, NumberFormat::amountSumText(totals.owed));
    StatusBar1->setPanelText(7, NumberFormat::countText(totals.count));
    const ProductTakings products = ProductTakings::select(m_db, from, to);
    // The time share is not queried but is what remains of the fees without the products: fees of
    // 120 with products of 45 leave 75 for time.
    StatusBar1->setPanelText(9, NumberFormat::amountSumText(Money::subtract(totals.fee, products.total())));
    StatusBar1->setPanelText(11, NumberFormat::amountSumText(products.total()));
    // The split read on the fee total too, where a narrow window hides its own panels.
    StatusBar1->panel(4)->setToolTip(QStringLiteral("Süre: %1 · Ürün: %2").arg(panelText(9), panelText(11)));
    // The page also receives the fee total, the same figure panel 4 shows.
    TabSheet2->showTakings(products, totals.fee);
    // A hidden chart is left alone and catches up at the next click on its button.
    if (m_chart && m_chart->isVisible())
        m_chart->setRange(from, to);
    showRefunds(totals);
    // What was deleted from the range, from the journal of deletions, and what else was approved,
    // changed or handed back; nothing when there was nothing. The panel is narrow: its tip is whole.
    const QString deleted = DeletionJournal::deletionsText(DeletionJournal::deletions(m_db, from, to));
    // An empty text clears both the panel and its tip, so nothing remains from the range shown
    // before.
    StatusBar1->setPanelText(1, deleted);
    StatusBar1->panel(1)->setToolTip(deleted);
}

// Runs for each range, also one without refunds, because the panels and the tip of the range
// before must then be hidden and emptied.
void TRapor::showRefunds(const ReportTotals& totals)
{
    const bool any = totals.refunds > 0;
    // Both texts are set before the tip on panel 5, which is put together from what these panels
    // hold.
    StatusBar1->setPanelText(12, RefundSums::refundsText({totals.refunds, totals.refunded}));
    StatusBar1->setPanelText(13, any ? RefundSums::netText(totals.net()) : QString());
    StatusBar1->panel(12)->setVisible(any);
    StatusBar1->panel(13)->setVisible(any);
    // Read on the money received too, where a narrow window hides the panels at its right.
    StatusBar1->panel(5)->setToolTip(any ? panelText(12) + QStringLiteral(" · ") + panelText(13) : QString());
}
