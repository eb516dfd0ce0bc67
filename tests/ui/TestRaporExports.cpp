// The report window's exports: the toolbar's new buttons, the CSV file, the print preview with its
// PDF and printer output, and the chart that follows the pickers.
#include "ExternalTool.h"
#include "GuiTestMain.h"
#include "ManualClock.h"
#include "SettledAccounts.h"
#include "SettledProducts.h"
#include "TempDatabase.h"

#include "base/Clock.h"
#include "base/Money.h"
#include "dbwidgets/FileDialog.h"
#include "dbwidgets/MessageBox.h"
#include "paper/ReportPrintout.h"
#include "report/ReportChart.h"
#include "report/ReportPreview.h"
#include "report/TRapor.h"
#include "takings/ChartSeries.h"
#include "takings/CsvExport.h"

#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {
// Fixed so that weekday names and day marks in the expected texts hold on whatever day the tests
// run: 20 March 2027 is a Saturday, "20.03 Cmt" on the chart's axis.
const QDate Today(2027, 3, 20);

} // namespace

// Drives one TRapor window over a temporary database by clicking its toolbar buttons, then checks
// the files, preview pages or chart that come out. Qt Test calls initTestCase once, and init and
// cleanup around each test, so the tests share the clock and the default locale but no rows,
// window or output folder. The data tests follow one order: insert the rows, activate the window,
// move the pickers if another range is wanted, set the file dialog's answer where a file is saved,
// and only then click.
class TestRaporExports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void toolbarOrder();
    void exportWritesTheRange();
    void exportWritesTheProductLinesBeside();
    void exportCancelledInTheDialogWritesNothing();
    void previewShowsThePagesOfTheRange();
    void previewSavesAndPrintsEveryPage();
    void previewZoomsAndFitsTheWidth();
    void chartFollowsThePickers();
    void chartGoesByMonthForALongRange();
    void chartSplitsTimeAndProducts();
    void chartIsReadable();
    void chartSavesAPng();

private:
    // Kept out of the private slots: Qt Test would run an argumentless slot such as activate() as
    // a test of its own.
    void activate();
    void setRange(const QDate& from, const QDate& to);
    void addMany(int count, const QDate& day);

    // Members are destroyed from the last to the first, so the window goes before the database it
    // was built on, and the clock, which Clock knows only by a bare pointer, goes last.
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<TempDatabase> m_fixture;
    std::unique_ptr<TRapor> m_rapor;
    // Takes its files with it when it is destroyed. A new folder for each test is what lets the
    // export tests compare the whole directory listing.
    std::unique_ptr<QTemporaryDir> m_out;
};

void TestRaporExports::initTestCase()
{
    // From here on a default-constructed QLocale is Turkish, whatever the machine's language; the
    // expected texts have Turkish day and month names, and amounts such as "1.234.569,50".
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // Two in the afternoon, so Today has begun but is not over; chartIsReadable relies on this for
    // its "(sürüyor)" marks. No test moves the clock. It has to be in place before init builds the
    // first window.
    m_clock = std::make_unique<ManualClock>(QDateTime(Today, QTime(14, 0)));
    Clock::setInstance(m_clock.get());
}

void TestRaporExports::init()
{
    // The list of shown messages is static and outlives a test; left uncleared, a message from an
    // earlier test would fail the isEmpty() checks of the exports.
    MessageBox::shown().clear();
    // The database comes first because the window is constructed on it. Being new for each test,
    // it also numbers its records afresh, which the literal 1 and 2 in the product lines' file
    // depend on.
    m_fixture = std::make_unique<TempDatabase>();
    m_rapor = std::make_unique<TRapor>(m_fixture->db());
    m_out = std::make_unique<QTemporaryDir>();
}

void TestRaporExports::cleanup()
{
    // The window goes before the database it works on; the other way round it would be left, while
    // closing, with a database that no longer exists.
    m_rapor.reset();
    m_fixture.reset();
    FileDialog::setNextAnswer(QString());
    // The answer above only guards against a stray dialog; the next test sets its own.
    FileDialog::saveFileName(nullptr, QString(), QString(), QString());
}

void TestRaporExports::activate()
{
    // Delivered directly and synchronously, so the test does not depend on the desktop really
    // giving the window focus. Called after the rows are inserted; with the pickers then left
    // alone, the range is Today only, as the product lines' test shows.
    QEvent activation(QEvent::WindowActivate);
    QCoreApplication::sendEvent(m_rapor.get(), &activation);
}

void TestRaporExports::setRange(const QDate& from, const QDate& to)
{
    // These are two separate changes, so an open chart passes through a range in between: going
    // from 1-2 March to 1 February-12 March, it first covers 1 February-2 March. Check the chart
    // only after both.
    m_rapor->DateTimePicker1->setDate(from);
    m_rapor->DateTimePicker2->setDate(to);
}

void TestRaporExports::addMany(int count, const QDate& day)
{
    // All the rows go in with one commit, which keeps the filling of several pages quick.
    Transaction transaction(m_fixture->db());
    // Amounts are in ten-thousandths of a lira and each row adds up, fee less payment being what
    // is left. For i = 9 the remainder by 7 is 2: a fee of 3 TL, 1 TL paid, 2 TL owing, under the
    // name "Müşteri 10".
    for (int i = 0; i < count; ++i)
        SettledAccounts::insert(m_fixture->db(), day, 10000 * (i % 7 + 1), 10000, 10000 * (i % 7),
                                QStringLiteral("Müşteri %1").arg(i + 1));
    transaction.commit();
}

void TestRaporExports::toolbarOrder()
{
    const QStringList expected = {"ToolButton1", "ToolButton2",     "DateTimePicker1",
                                  "ToolButton3", "DateTimePicker2", "ToolButton4",
                                  "ToolButton5", "ToolButton6",     "ToolButton7"};
    // Read from the bar's actions, which keep the order in which things were added, and not from
    // the children. The date pickers appear here too, as the widgets of their actions. A widget
    // without an object name would add an empty string and fail the comparison.
    QStringList order;
    for (QAction* action : m_rapor->ToolBar1->actions()) {
        if (QWidget* widget = m_rapor->ToolBar1->widgetForAction(action))
            order << widget->objectName();
    }
    QCOMPARE(order, expected);
    // The ampersand marks the Alt shortcut, so these lines also pin the letters: D, G and, within
    // "Özet", z.
    QCOMPARE(m_rapor->ToolButton5->text(), QStringLiteral("&Dışa Aktar"));
    QCOMPARE(m_rapor->ToolButton6->text(), QStringLiteral("&Grafik"));
    QCOMPARE(m_rapor->ToolButton7->text(), QStringLiteral("Ö&zet"));
}

void TestRaporExports::exportWritesTheRange()
{
    // The names are chosen to be awkward in a CSV file: one begins with an equals sign, the next
    // holds both the separator and quotation marks. The third sale lies one day before the range
    // and must stay out.
    SettledAccounts::insert(m_fixture->db(), Today.addDays(-3), 125000, 100000, 25000,
                            QStringLiteral("=Şeyma"));
    SettledAccounts::insert(m_fixture->db(), Today, 50000, 50000, 0, QStringLiteral("Ilık; \"su\""));
    SettledAccounts::insert(m_fixture->db(), Today.addDays(-4), 990000, 0, 0);
    activate();
    m_rapor->DateTimePicker1->setDate(Today.addDays(-3));
    const QString path = m_out->filePath(QStringLiteral("rapor.csv"));
    // The answer has to be waiting before the click, since the click itself opens the dialog and
    // goes on with whatever it returns.
    FileDialog::setNextAnswer(path);
    QTest::mouseClick(m_rapor->ToolButton5, Qt::LeftButton);

    // The expected bytes come from CsvExport itself, called with the same dates. What is compared
    // is therefore the button's part: the range it passes on, the path it writes to, and that the
    // bytes reach the file unchanged.
    QBuffer expected;
    expected.open(QIODevice::WriteOnly);
    QVERIFY(CsvExport::write(m_fixture->db(), Today.addDays(-3), Today, expected));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QCOMPARE(written, expected.data());
    // One line end for the header and one for each of the two sales in the range; a third sale let
    // in would make it 4. The file is opened without text mode, so "\r\n" is not folded into "\n"
    // on reading.
    QCOMPARE(written.count("\r\n"), 3);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestRaporExports::exportWritesTheProductLinesBeside()
{
    // The returned key is kept because the second file refers to the sale by it, in the Rapor
    // column. 40 TL is the time part of the fee; the lines add 2 x 15 = 30 TL and 20 x 0,75 = 15
    // TL, 7500 being 0,75 TL.
    const qint64 tea =
        SettledProducts::settle(m_fixture->db(), Today, 40 * Money::Scale,
                                {SettledProducts::line(QStringLiteral("Çay"), 2, 15 * Money::Scale, 10),
                                 SettledProducts::line(QStringLiteral("Baskı (sayfa)"), 20, 7500, 20)});
    // Yesterday's sale has a product line as well, so an export that took lines without looking at
    // their account's date would show a "Kola" row.
    SettledProducts::settle(m_fixture->db(), Today.addDays(-1), 0,
                            {SettledProducts::line(QStringLiteral("Kola"), 1, 30 * Money::Scale, 20)});
    activate();
    const QString path = m_out->filePath(QStringLiteral("bugun.csv"));
    FileDialog::setNextAnswer(path);
    QTest::mouseClick(m_rapor->ToolButton5, Qt::LeftButton);

    // The whole folder is compared, so a stray extra file fails too. The listing is sorted by
    // name, and "-" sorts before ".", which puts the product lines first.
    QCOMPARE(QDir(m_out->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"bugun-urunler.csv", "bugun.csv"}));
    QFile file(m_out->filePath(QStringLiteral("bugun-urunler.csv")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Only today's account: its lines under its Kod, the first file's key.
    const QByteArray expected =
        QStringLiteral("\uFEFFKod;Rapor;Tarih;Ürün;Adet;Birim Fiyat;KDV Oranı;Tutar\r\n"
                       "1;%1;20.03.2027;Çay;2;15;10;30\r\n"
                       "2;%1;20.03.2027;Baskı (sayfa);20;0,75;20;15\r\n")
            .arg(tea)
            .toUtf8();
    QCOMPARE(file.readAll(), expected);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestRaporExports::exportCancelledInTheDialogWritesNothing()
{
    // There is a sale to export, so an empty folder afterwards comes from the cancelled dialog and
    // not from an empty range.
    SettledAccounts::insert(m_fixture->db(), Today, 50000, 50000, 0);
    activate();
    FileDialog::setNextAnswer(QString());
    QTest::mouseClick(m_rapor->ToolButton5, Qt::LeftButton);
    QCOMPARE(QDir(m_out->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestRaporExports::previewShowsThePagesOfTheRange()
{
    const int perPage = ReportPrintout::rowsPerPage();
    // Two full pages and five rows over, counted from the printout's own page size: three pages,
    // however many rows one holds.
    addMany(2 * perPage + 5, Today);
    activate();
    QTest::mouseClick(m_rapor->ToolButton1, Qt::LeftButton);
    ReportPreview* preview = m_rapor->preview();
    QVERIFY(preview);
    QCOMPARE(preview->printout().pageCount(), 3);
    QCOMPARE(preview->findChild<QLabel*>(QStringLiteral("PageCount"))->text(), QStringLiteral("/ 3"));
    QCOMPARE(preview->currentPage(), 0);
    QTest::mouseClick(preview->findChild<QToolButton*>(QStringLiteral("LastButton")), Qt::LeftButton);
    QCOMPARE(preview->currentPage(), 2);
    // Already on the last page, so Next must leave it at 2 and not run past the end.
    QTest::mouseClick(preview->findChild<QToolButton*>(QStringLiteral("NextButton")), Qt::LeftButton);
    QCOMPARE(preview->currentPage(), 2);
    QTest::mouseClick(preview->findChild<QToolButton*>(QStringLiteral("PriorButton")), Qt::LeftButton);
    QCOMPARE(preview->currentPage(), 1);
    QTest::mouseClick(preview->findChild<QToolButton*>(QStringLiteral("FirstButton")), Qt::LeftButton);
    QCOMPARE(preview->currentPage(), 0);

    // A page is drawn: dark text on white, and the last page holds less than a full one.
    const auto inked = [](const QImage& image) {
        // Looks at every second pixel in both directions, a quarter of the image, which is enough
        // to compare pages. Both are rendered with the same 600, otherwise the counts could not be
        // set against each other.
        int dark = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    const int full = inked(preview->renderPage(0, 600));
    const int last = inked(preview->renderPage(2, 600));
    QVERIFY(full > 1000);
    // A low bound that only shows the page is not blank; it carries just five rows.
    QVERIFY(last > 100);
    QVERIFY(last < full);
}

void TestRaporExports::previewZoomsAndFitsTheWidth()
{
    addMany(5, Today);
    activate();
    QTest::mouseClick(m_rapor->ToolButton1, Qt::LeftButton);
    ReportPreview* preview = m_rapor->preview();
    QVERIFY(preview);
    auto* area = preview->findChild<QScrollArea*>(QStringLiteral("PageArea"));
    auto* view = preview->findChild<QLabel*>(QStringLiteral("PageView"));
    QVERIFY(area && view);
    const auto button = [preview](const char* name) {
        auto* found = preview->findChild<QToolButton*>(QString::fromLatin1(name));
        // Null when there is no such button, which is why all three are checked before their texts
        // are read.
        return found;
    };
    QVERIFY(button("ZoomInButton") && button("ZoomOutButton") && button("FitWidthButton"));
    QCOMPARE(button("ZoomInButton")->text(), QStringLiteral("Yakınlaştır"));
    QCOMPARE(button("ZoomOutButton")->text(), QStringLiteral("Uzaklaştır"));
    QCOMPARE(button("FitWidthButton")->text(), QStringLiteral("Sayfa Genişliği"));
    QVERIFY(preview->fitsWidth());
    const int fit = preview->shownWidth();

    QTest::mouseClick(button("ZoomInButton"), Qt::LeftButton);
    QVERIFY(preview->shownWidth() > fit);
    // The picture itself has the new width, so the page was really redrawn at that size and the
    // figure is not merely remembered.
    QCOMPARE(view->pixmap().width(), preview->shownWidth());
    QVERIFY(area->horizontalScrollBar()->maximum() > 0); // wider than the area: it scrolls
    // A zoomed page keeps its size when the window changes size.
    const int zoomed = preview->shownWidth();
    preview->resize(preview->width() - 100, preview->height());
    // Lets the resize and the layout that follows it reach the preview before the width is
    // compared.
    QCoreApplication::processEvents();
    QCOMPARE(preview->shownWidth(), zoomed);

    QTest::mouseClick(button("ZoomOutButton"), Qt::LeftButton);
    // One step in and two out, which must end below the zoomed width whatever the size of a step.
    QTest::mouseClick(button("ZoomOutButton"), Qt::LeftButton);
    QVERIFY(preview->shownWidth() < zoomed);

    QTest::mouseClick(button("FitWidthButton"), Qt::LeftButton);
    QVERIFY(preview->fitsWidth());
    // Compared with the viewport as it is now, not with the width noted at the start: the window
    // has been made 100 pixels narrower since.
    QCOMPARE(preview->shownWidth(), area->viewport()->width() - 24);
}

void TestRaporExports::previewSavesAndPrintsEveryPage()
{
    addMany(2 * ReportPrintout::rowsPerPage() + 5, Today);
    activate();
    QTest::mouseClick(m_rapor->ToolButton1, Qt::LeftButton);
    ReportPreview* preview = m_rapor->preview();
    QVERIFY(preview);

    const QString saved = m_out->filePath(QStringLiteral("kayit.pdf"));
    FileDialog::setNextAnswer(saved);
    QTest::mouseClick(preview->findChild<QToolButton*>(QStringLiteral("PdfButton")), Qt::LeftButton);
    QCOMPARE(ExternalTool::pdfPages(saved), 3);

    // A printer the system knows; here the printer's own PDF output.
    const QString printed = m_out->filePath(QStringLiteral("yazici.pdf"));
    // Writing to a PDF needs no printer on the machine and gives a file whose pages can be
    // counted.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    QVERIFY(preview->printTo(printer));
    // The printer object still exists here, so the count also relies on printTo having finished
    // its painting: a PDF is complete only once the painter has ended.
    QCOMPARE(ExternalTool::pdfPages(printed), 3);
    // The test sets neither paper nor orientation, so this is the layout the printer is left with
    // after printTo.
    QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A4);
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
}

void TestRaporExports::chartFollowsThePickers()
{
    // 1 March gets two sales so that the sums can be checked: fees of 1.234.567 and 2,50 TL make
    // 1.234.569,50, and 3 TL owing less 1,50 TL overpaid leaves 1,50. The large fee does not fit
    // in 32 bits, hence the qint64.
    SettledAccounts::insert(m_fixture->db(), QDate(2027, 2, 27), 15000000, 5000000, 10000000);
    SettledAccounts::insert(m_fixture->db(), QDate(2027, 3, 1), qint64(12345670000), 0, 30000);
    SettledAccounts::insert(m_fixture->db(), QDate(2027, 3, 1), 25000, 0, -15000);
    activate();
    setRange(QDate(2027, 2, 26), QDate(2027, 3, 2));
    QTest::mouseClick(m_rapor->ToolButton6, Qt::LeftButton);
    ReportChart* chart = m_rapor->chart();
    QVERIFY(chart);
    QVERIFY(chart->isVisible());
    QCOMPARE(chart->windowTitle(), QStringLiteral("Grafik"));
    QCOMPARE(chart->buckets(), ChartSeries::select(m_fixture->db(), QDate(2027, 2, 26), QDate(2027, 3, 2)));
    // Days without a sale keep their place, so a bar's index is its distance from the first day: 1
    // is 27.02 and 3 is 01.03, as February 2027 has 28 days.
    QCOMPARE(chart->categories(), QStringList({"26.02", "27.02", "28.02", "01.03", "02.03"}));

    auto* series = qobject_cast<QBarSeries*>(chart->chart()->series().value(0));
    QVERIFY(series);
    QCOMPARE(series->count(), 3);
    QCOMPARE(series->barSets().at(0)->label(), QStringLiteral("Ücret"));
    QCOMPARE(series->barSets().at(1)->label(), QStringLiteral("Kalan"));
    QCOMPARE(series->barSets().at(2)->label(), QStringLiteral("Ürünler"));
    QCOMPARE(series->barSets().at(0)->at(1), 1500.0);
    // Exact sums: 2,5 stays 2,5.
    QCOMPARE(series->barSets().at(0)->at(3), 1234567.0 + 2.5);
    QCOMPARE(series->barSets().at(1)->at(3), 3.0 - 1.5);
    QCOMPARE(chart->barText(0, 3), QStringLiteral("01.03.2027 – Ücret: 1.234.569,50 TL"));
    QCOMPARE(chart->barText(1, 3), QStringLiteral("01.03.2027 – Kalan: 1,50 TL"));
    QCOMPARE(chart->barText(1, 1), QStringLiteral("27.02.2027 – Kalan: 1.000 TL"));
    QCOMPARE(chart->barText(1, 0), QStringLiteral("26.02.2027 – Kalan: 0 TL"));
    // The bar set's own signal is emitted, as Qt Charts does under the mouse, so no pointer has to
    // be placed on a bar. Leaving one bar before entering the next is the order a real pointer
    // gives.
    emit series->barSets().at(0)->hovered(true, 3);
    QCOMPARE(chart->hoverText(), chart->barText(0, 3));
    emit series->barSets().at(0)->hovered(false, 3);
    emit series->barSets().at(1)->hovered(true, 1);
    QCOMPARE(chart->hoverText(), chart->barText(1, 1));

    // A picker change redraws it.
    m_rapor->DateTimePicker1->setDate(QDate(2027, 3, 1));
    QCOMPARE(chart->categories(), QStringList({"01.03", "02.03"}));
    QCOMPARE(chart->axisLabels(), QStringList({"01.03 Pzt", "02.03 Sal"}));
    // The series is fetched again because a redraw may have replaced it; the pointer taken above
    // belongs to the earlier range.
    QCOMPARE(qobject_cast<QBarSeries*>(chart->chart()->series().value(0))->barSets().at(0)->count(), 2);

    // Forty days: a bar for each, the axis naming every fourth.
    setRange(QDate(2027, 2, 1), QDate(2027, 3, 12));
    // 28 days of February and 12 of March. With every fourth day named there are 10 labels, and
    // label 7 stands under bar 28, which is 1 March.
    QCOMPARE(qobject_cast<QBarSeries*>(chart->chart()->series().value(0))->barSets().at(0)->count(), 40);
    QCOMPARE(chart->axisLabels().size(), 10);
    QCOMPARE(chart->axisLabels().first(), QStringLiteral("01.02 Pzt"));
    QCOMPARE(chart->axisLabels().at(7), QStringLiteral("01.03 Pzt"));
}

// The products' part of each fee stands beside it; hovering a fee that paid for products says its
// time too.
void TestRaporExports::chartSplitsTimeAndProducts()
{
    const qint64 TL = Money::Scale;
    // The day's fee is 40 TL of time, 30 TL of tea and 15 TL of prints, 85 TL in all, of which 45
    // TL is products. The second sale has no time at all and still counts towards both bars.
    SettledProducts::settle(m_fixture->db(), QDate(2027, 3, 1), 40 * TL,
                            {SettledProducts::line(QStringLiteral("Çay"), 2, 15 * TL, 10)});
    SettledProducts::settle(m_fixture->db(), QDate(2027, 3, 1), 0,
                            {SettledProducts::line(QStringLiteral("Baskı (sayfa)"), 20, 7500, 20)});
    SettledAccounts::insert(m_fixture->db(), QDate(2027, 3, 2), 12 * TL, 12 * TL, 0);
    activate();
    setRange(QDate(2027, 3, 1), QDate(2027, 3, 2));
    QTest::mouseClick(m_rapor->ToolButton6, Qt::LeftButton);
    ReportChart* chart = m_rapor->chart();
    QVERIFY(chart && chart->isVisible());
    auto* series = qobject_cast<QBarSeries*>(chart->chart()->series().value(0));
    QVERIFY(series);
    QBarSet* fees = series->barSets().at(0);
    QBarSet* products = series->barSets().at(2);
    QCOMPARE(fees->at(0), 85.0);
    QCOMPARE(products->at(0), 45.0);
    QCOMPARE(fees->at(1), 12.0);
    // The set has an entry for a day without products too, so the indexes of the three sets stay
    // in step.
    QCOMPARE(products->at(1), 0.0);
    QCOMPARE(chart->barText(0, 0), QStringLiteral("01.03.2027 – Ücret: 85 TL (süre 40 TL)"));
    QCOMPARE(chart->barText(2, 0), QStringLiteral("01.03.2027 – Ürünler: 45 TL (süre 40 TL)"));
    // Without products the fee is all time, so the text has no "(süre ...)" part.
    QCOMPARE(chart->barText(0, 1), QStringLiteral("02.03.2027 – Ücret: 12 TL"));
    emit products->hovered(true, 0);
    QCOMPARE(chart->hoverText(), chart->barText(2, 0));
    emit products->hovered(false, 0);
}

// Opened wholly on the screen; an amount owed too small to see as a bar carries its value; the day
// that is not over yet is marked.
void TestRaporExports::chartIsReadable()
{
    // 2,50 TL owing beside a fee of 1.234.567 TL: on a common axis the smaller bar is far below
    // one pixel, so only a label can show it.
    SettledAccounts::insert(m_fixture->db(), Today.addDays(-1), qint64(12345670000), 0, 25000);
    SettledAccounts::insert(m_fixture->db(), Today, 990000, 0, 0);
    activate();
    setRange(Today.addDays(-2), Today);
    QTest::mouseClick(m_rapor->ToolButton6, Qt::LeftButton);
    ReportChart* chart = m_rapor->chart();
    QVERIFY(chart->isVisible());
    const QRect screen = chart->screen()->availableGeometry();
    QVERIFY2(screen.contains(chart->frameGeometry()), "the chart's window goes past the screen");
    // On a screen narrower than 940 pixels the second figure applies, so that the width asked for
    // never contradicts the check above that the window fits.
    QVERIFY(chart->width() >= qMin(900, screen.width() - 40));

    auto* series = qobject_cast<QBarSeries*>(chart->chart()->series().value(0));
    // Qt Charts turns labels on for a whole series, not for one set; the fees' labels are
    // therefore hidden by a transparent colour while those of "Kalan" are opaque.
    QVERIFY(series->isLabelsVisible());
    QCOMPARE(series->barSets().at(0)->labelColor(), QColor(Qt::transparent));
    QVERIFY(series->barSets().at(1)->labelColor().alpha() == 255);
    QCOMPARE(series->barSets().at(1)->at(1), 2.5);

    QCOMPARE(chart->axisLabels(), QStringList({"18.03 Per", "19.03 Cum", "20.03 Cmt (sürüyor)"}));
    QCOMPARE(chart->barText(0, 2), QStringLiteral("20.03.2027 (sürüyor) – Ücret: 99 TL"));
    QVERIFY(chart->chart()->title().endsWith(QStringLiteral("(son gün sürüyor)")));
    // With the range ending yesterday the last day is over, so the mark must follow the clock and
    // not simply the last bar.
    setRange(Today.addDays(-2), Today.addDays(-1));
    QCOMPARE(chart->axisLabels().last(), QStringLiteral("19.03 Cum"));
}

void TestRaporExports::chartGoesByMonthForALongRange()
{
    // The sales lie in January and March only; February and April must appear all the same. The
    // range is 86 days, where the forty of chartFollowsThePickers still had a bar for each day.
    SettledAccounts::insert(m_fixture->db(), QDate(2027, 1, 31), 10000, 0, 0);
    SettledAccounts::insert(m_fixture->db(), QDate(2027, 3, 1), 20000, 0, 0);
    activate();
    setRange(QDate(2027, 1, 15), QDate(2027, 4, 10));
    QTest::mouseClick(m_rapor->ToolButton6, Qt::LeftButton);
    ReportChart* chart = m_rapor->chart();
    QCOMPARE(chart->step(), ChartSeries::Step::Month);
    QCOMPARE(chart->categories(), QStringList({"Ocak 2027", "Şubat 2027", "Mart 2027", "Nisan 2027"}));
    // Today falls in March, yet its text has no "(sürüyor)"; the last bar of this range is April.
    QCOMPARE(chart->barText(0, 2), QStringLiteral("Mart 2027 – Ücret: 2 TL"));
}

void TestRaporExports::chartSavesAPng()
{
    SettledAccounts::insert(m_fixture->db(), Today, 20000, 0, 0);
    activate();
    QTest::mouseClick(m_rapor->ToolButton6, Qt::LeftButton);
    const QString path = m_out->filePath(QStringLiteral("grafik.png"));
    FileDialog::setNextAnswer(path);
    QTest::mouseClick(m_rapor->chart()->findChild<QToolButton*>(QStringLiteral("PngButton")), Qt::LeftButton);
    // Reading the file back covers several failures at once: a missing, empty or unreadable
    // picture gives a null image.
    const QImage image(path);
    QVERIFY(!image.isNull());
    QVERIFY(image.width() > 100);
}

KORVELANT_GUI_TEST_MAIN(TestRaporExports)
#include "TestRaporExports.moc"
