/*
 * Draws the fees, owed amounts and product parts of a date range as grouped bars, and prints or
 * saves the picture. setRange() is the way in: it keeps the dates and has rebuild() load the
 * buckets and replace all series and axes. A bar's index is also its bucket's index in m_buckets,
 * and the hover and axis texts are made from that. Hover signals pass through showHovered() to
 * barText(). Printing and saving take the view as it stands, with its current size and contents.
 */
#include "ReportChart.h"

#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "dbwidgets/FileDialog.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {
constexpr int DatedLabels = 16;  // up to this many bars the axis names each one
constexpr int LabelledBars = 31; // up to this many the amounts owed carry their value
const QSize PreferredSize(960, 600);
} // namespace

// Qt::Window makes this a window of its own even when it has a parent. Only a reference to the
// database is kept, so the database must outlive the chart.
ReportChart::ReportChart(Database& db, QWidget* parent) : QWidget(parent, Qt::Window), m_db(db)
{
    setObjectName(QStringLiteral("ReportChart"));
    setWindowTitle(QStringLiteral("Grafik"));
    resize(PreferredSize);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);
    const auto addButton = [&](const QString& name, const QString& text) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setText(text);
        bar->addWidget(button);
        return button;
    };
    connect(addButton(QStringLiteral("PrintButton"), QStringLiteral("&Yazdır...")), &QToolButton::clicked,
            this, &ReportChart::printClicked);
    connect(addButton(QStringLiteral("PngButton"), QStringLiteral("&Resim Kaydet (PNG)...")),
            &QToolButton::clicked, this, &ReportChart::savePngClicked);
    bar->addSpacing(12);
    // The value of the bar under the mouse, also where a tooltip does not show.
    m_hoverText = new QLabel(this);
    m_hoverText->setObjectName(QStringLiteral("HoverText"));
    bar->addWidget(m_hoverText, 1);

    m_chart = new QChart;
    m_chart->setLocalizeNumbers(true);
    m_chart->setLocale(Money::turkish());
    // Without animation the bars have their full height at once, so a print or picture taken right
    // after a change is complete.
    m_chart->setAnimationOptions(QChart::NoAnimation);
    // The view takes ownership of the chart, and the window owns the view.
    m_view = new QChartView(m_chart, this);
    m_view->setObjectName(QStringLiteral("ChartView"));
    m_view->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(m_view, 1);
}

// Each call reads the database again, also for an unchanged range, so it serves as a refresh too.
void ReportChart::setRange(const QDate& from, const QDate& to)
{
    m_from = from;
    m_to = to;
    rebuild();
}

// The index must lie within the buckets, as it is not checked here. Months carry their year
// because a long range can hold the same month twice.
QString ReportChart::periodText(int index) const
{
    const QDate start = m_buckets.at(index).start;
    if (m_step == ChartSeries::Step::Day)
        return start.toString(QStringLiteral("dd.MM"));
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    return turkish.standaloneMonthName(start.month()) + QLatin1Char(' ') + QString::number(start.year());
}

bool ReportChart::lastIsUnfinished() const
{
    if (m_buckets.isEmpty())
        return false;
    const QDate today = Clock::instance().now().date();
    const QDate start = m_buckets.last().start;
    // A month's last day is found by going one month on and one day back: 01.03.2027 becomes
    // 01.04.2027, then 31.03.2027. Both ends count, so the month is still unfinished on its last
    // day.
    const QDate end = m_step == ChartSeries::Step::Day ? start : start.addMonths(1).addDays(-1);
    return today >= start && today <= end;
}

QString ReportChart::axisLabel(int index) const
{
    QString label = periodText(index);
    if (m_step == ChartSeries::Step::Day)
        label += QLatin1Char(' ') +
                 Money::turkish().dayName(m_buckets.at(index).start.dayOfWeek(), QLocale::ShortFormat);
    if (index == m_buckets.size() - 1 && lastIsUnfinished())
        label += QStringLiteral(" (sürüyor)");
    return label;
}

void ReportChart::showEvent(QShowEvent* event)
{
    // The first time, as large as the month names need and wholly on the screen.
    if (!m_placed && screen()) {
        // Done once, so that a window hidden and shown again stays where the operator put it. If
        // there is no screen yet, the next showing tries again.
        m_placed = true;
        const QRect available = screen()->availableGeometry();
        // The title bar and borders: the frame's size less the inner size. resize() sets the inner
        // size, so the frame must be taken off the room first. With 1024x600 available and a frame
        // of 16x39, the inner size becomes 960x561 and the whole window 976x600.
        const QSize frame = frameGeometry().size() - geometry().size();
        resize(PreferredSize.boundedTo(available.size() - frame));
        QRect outer(QPoint(), size() + frame);
        outer.moveCenter(available.center());
        // A window's position is that of its frame.
        move(outer.topLeft());
    }
    QWidget::showEvent(event);
}

QStringList ReportChart::categories() const
{
    QStringList names;
    for (int i = 0; i < m_buckets.size(); ++i)
        names << periodText(i);
    return names;
}

QString ReportChart::hoverText() const
{
    return m_hoverText->text();
}

// Reads the names back from the axis itself, so it gives those actually drawn. Before the first
// setRange() there is no axis and the list is empty.
QStringList ReportChart::axisLabels() const
{
    const auto axes = m_chart->axes(Qt::Horizontal);
    auto* axis = axes.isEmpty() ? nullptr : qobject_cast<QCategoryAxis*>(axes.first());
    return axis ? axis->categoriesLabels() : QStringList();
}

// An index outside the buckets gives an empty text. Sets are numbered as in the hover connections
// of rebuild(), and a number other than 0 or 1 is taken as products. A day's fee of 50,00 TL with
// 20,00 TL of products in it reads "05.03.2027 – Ücret: 50,00 TL (süre 30,00 TL)".
QString ReportChart::barText(int set, int index) const
{
    if (index < 0 || index >= m_buckets.size())
        return QString();
    const ChartSeries::Bucket& bucket = m_buckets.at(index);
    const QString period = m_step == ChartSeries::Step::Day
                               ? bucket.start.toString(QStringLiteral("dd.MM.yyyy"))
                               : periodText(index);
    const qint64 value = set == 0 ? bucket.fee : set == 1 ? bucket.owed : bucket.products;
    const QString unfinished =
        index == m_buckets.size() - 1 && lastIsUnfinished() ? QStringLiteral(" (sürüyor)") : QString();
    const QString name = set == 0   ? QStringLiteral("Ücret")
                         : set == 1 ? QStringLiteral("Kalan")
                                    : QStringLiteral("Ürünler");
    QString text = QStringLiteral("%1%2 – %3: %4 TL")
                       .arg(period, unfinished, name, Money::amountText(value, Money::turkish()));
    // A fee that paid for products says what of it was time.
    if (set != 1 && bucket.products != 0)
        text += QStringLiteral(" (süre %1 TL)").arg(Money::amountText(bucket.time(), Money::turkish()));
    return text;
}

// The status is true when the mouse enters a bar and false when it leaves. Leaving clears both the
// label and the tooltip, so no old value stays on show.
void ReportChart::showHovered(bool status, int set, int index)
{
    const QString text = status ? barText(set, index) : QString();
    m_hoverText->setText(text);
    if (status)
        QToolTip::showText(QCursor::pos(), text, m_view);
    else
        QToolTip::hideText();
}

void ReportChart::rebuild()
{
    // The step and the buckets are set before anything else, because the label and title helpers
    // called further down read both.
    m_step = ChartSeries::stepFor(m_from, m_to);
    m_buckets = ChartSeries::select(m_db, m_from, m_to);

    // This deletes the old series with their bar sets, and the hover connections go with them.
    m_chart->removeAllSeries();
    const auto axes = m_chart->axes();
    for (QAbstractAxis* axis : axes) {
        // removeAxis() hands the axis back to the caller, so it has to be deleted here.
        // removeAllSeries() leaves the axes alone, and without this loop they would pile up with
        // each range.
        m_chart->removeAxis(axis);
        delete axis;
    }

    auto* fees = new QBarSet(QStringLiteral("Ücret"));
    auto* owed = new QBarSet(QStringLiteral("Kalan"));
    // The part of each fee that paid for products, beside it; the rest of the fee is time.
    auto* products = new QBarSet(QStringLiteral("Ürünler"));
    fees->setColor(QColor(40, 90, 200));
    owed->setColor(QColor(210, 50, 50));
    products->setColor(QColor(40, 160, 80));
    // The bars in lira; the amounts themselves stay exact in the buckets and the texts.
    double low = 0;
    // Both limits start at 0, so the base line of the bars stays in the picture even if all values
    // lie on one side of it. Negative sums pull the lower limit down.
    double high = 0;
    for (const ChartSeries::Bucket& bucket : m_buckets) {
        *fees << Money::toDouble(bucket.fee);
        *owed << Money::toDouble(bucket.owed);
        *products << Money::toDouble(bucket.products);
        low = qMin(low, Money::toDouble(bucket.products));
        low = qMin(low, qMin(Money::toDouble(bucket.fee), Money::toDouble(bucket.owed)));
        high = qMax(high, qMax(Money::toDouble(bucket.fee), Money::toDouble(bucket.owed)));
    }
    // The numbers 0, 1 and 2 are the ones barText() expects. They also follow the order in which
    // the sets are appended below, which is their order from left to right.
    connect(fees, &QBarSet::hovered, this, [this](bool status, int index) { showHovered(status, 0, index); });
    connect(owed, &QBarSet::hovered, this, [this](bool status, int index) { showHovered(status, 1, index); });
    connect(products, &QBarSet::hovered, this,
            [this](bool status, int index) { showHovered(status, 2, index); });

    auto* series = new QBarSeries;
    series->setBarWidth(0.8);
    series->append(fees);
    series->append(owed);
    series->append(products);
    // An amount owed far below the fees is a sliver of a bar: its value is written above it.
    fees->setLabelColor(Qt::transparent);
    owed->setLabelColor(QColor(150, 20, 20));
    // Labels are switched on for the series as a whole, so the sets that should show none have
    // theirs painted transparent.
    products->setLabelColor(Qt::transparent);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(QStringLiteral("@value"));
    // The default of six significant digits would turn 12345.67 into 12345.7.
    series->setLabelsPrecision(15);
    series->setLabelsVisible(m_buckets.size() <= LabelledBars);
    m_chart->addSeries(series);

    // Bars stand at 0, 1, 2...; a long range names only every few of them, so the names stay legible.
    auto* xAxis = new QCategoryAxis;
    xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Half a unit of room on either side keeps the outer bars whole: seven buckets span -0.5 to
    // 6.5. No buckets count as one, since the range would otherwise have no width.
    xAxis->setRange(-0.5, qMax<qsizetype>(1, m_buckets.size()) - 0.5);
    xAxis->setStartValue(-0.5);
    // Dividing by ten and rounding up gives at most ten names. 16 bars are all named, 17 give a
    // step of 2 and nine names, and 31 give a step of 4 and eight names, the last at index 28.
    const qsizetype every = m_buckets.size() <= DatedLabels ? 1 : (m_buckets.size() + 9) / 10;
    // The axis needs rising values and names that differ, as it does not take the same name twice.
    for (qsizetype i = 0; i < m_buckets.size(); i += every)
        xAxis->append(axisLabel(int(i)), double(i));
    xAxis->setTitleText(m_step == ChartSeries::Step::Day ? QStringLiteral("Gün") : QStringLiteral("Ay"));
    xAxis->setGridLineVisible(false);
    auto* yAxis = new QValueAxis;
    yAxis->setTitleText(QStringLiteral("Tutar (TL)"));
    yAxis->setLabelFormat(QStringLiteral("%.0f"));
    // If all sums are zero the range would have no height, so it reaches at least 1 lira.
    // applyNiceNumbers() then widens it to round tick values and must follow the range.
    yAxis->setRange(low, qMax(high, 1.0));
    yAxis->applyNiceNumbers();
    m_chart->addAxis(xAxis, Qt::AlignBottom);
    m_chart->addAxis(yAxis, Qt::AlignLeft);
    // A series can be attached only to axes its chart already has, so the axes are added first.
    series->attachAxis(xAxis);
    series->attachAxis(yAxis);

    const QString range = m_from.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" – ") +
                          m_to.toString(QStringLiteral("dd.MM.yyyy"));
    QString title =
        QStringLiteral("%1 ücret ve kalan: %2")
            .arg(m_step == ChartSeries::Step::Day ? QStringLiteral("Günlük") : QStringLiteral("Aylık"),
                 range);
    // The axis may skip the last bar when it names only some of them, so the title says as well
    // that the last period is still running.
    if (lastIsUnfinished())
        title += m_step == ChartSeries::Step::Day ? QStringLiteral(" (son gün sürüyor)")
                                                  : QStringLiteral(" (son ay sürüyor)");
    m_chart->setTitle(title);
    m_chart->legend()->setAlignment(Qt::AlignBottom);
}

void ReportChart::printClicked()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Grafiği Yazdır"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter painter;
    // A cancelled dialog ends quietly above, but a printer that cannot be started is an error for
    // the caller to handle.
    if (!painter.begin(&printer))
        throw KorvelantError(QStringLiteral("Yazdırma başlatılamadı."));
    // The view is scaled to fit the page with its proportions kept, so the shape of the window
    // decides how much of the paper is filled.
    m_view->render(&painter, QRectF(QPointF(0, 0), QSizeF(printer.width(), printer.height())));
    painter.end();
}

void ReportChart::savePngClicked()
{
    const QString suggested =
        QStringLiteral("Grafik-%1-%2.png").arg(m_from.toString(Qt::ISODate), m_to.toString(Qt::ISODate));
    const QString path = FileDialog::saveFileName(this, QStringLiteral("Grafiği Kaydet"), suggested,
                                                  QStringLiteral("PNG resmi (*.png)"));
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    // The steps run in order and stop at the first failure. QSaveFile puts the new file in place
    // only at commit(), so a failed save leaves an existing picture untouched. Grabbing the view
    // alone keeps the buttons out of the picture.
    if (!file.open(QIODevice::WriteOnly) || !m_view->grab().save(&file, "PNG") || !file.commit())
        throw KorvelantError(QStringLiteral("Resim kaydedilemedi: %1 (%2)")
                                 .arg(QDir::toNativeSeparators(path), file.errorString()));
}
