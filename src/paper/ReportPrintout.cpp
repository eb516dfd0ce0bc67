#include "ReportPrintout.h"

#include "base/KorvelantError.h"
#include "board/NumberFormat.h"
#include "store/Database.h"
#include "takings/ExportFile.h"
#include "takings/ReportTotalsQuery.h"

#include <QFont>
#include <QFontMetricsF>
#include <QIODevice>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>

namespace {

// The layout is in points of an A4 sheet, drawn at the device's resolution.
constexpr qreal PageWidth = 595.28;
constexpr qreal PageHeight = 841.89;
constexpr qreal Margin = 40;
constexpr qreal ContentWidth = PageWidth - 2 * Margin;
constexpr qreal HeaderHeight = 78; // business block, range and print line
constexpr qreal TableTop = Margin + HeaderHeight + 8;
constexpr qreal TitleRowHeight = 16;
constexpr qreal RowHeight = 12.5;
constexpr qreal FooterHeight = 22;
constexpr qreal TableBottom = PageHeight - Margin - FooterHeight;
constexpr int TotalsRows = 2; // a gap and the totals line
constexpr qreal CellPadding = 2;

// The grid's columns in points, money wide enough for a year's totals.
constexpr qreal ColumnWidths[10] = {48, 75, 46, 42, 38, 38, 62, 62, 58, 46};
constexpr qreal TableFontSize = 7.5;
bool isMoneyColumn(int column)
{
    return column >= 6 && column <= 8;
}

// Draws in the layout's points on a device of any resolution. Nothing is drawn through a scaled
// painter: text laid out at a scaled-down font size gets the rounded metrics of a tiny font.
class Sheet
{
public:
    explicit Sheet(QPainter& painter) : m_painter(painter), m_k(painter.device()->width() / PageWidth) {}

    void setFont(qreal size, bool bold = false)
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setStyleHint(QFont::SansSerif);
        font.setPointSizeF(size * m_k * 72.0 / m_painter.device()->logicalDpiY());
        font.setBold(bold);
        m_painter.setFont(font);
    }

    void setPen(const QColor& colour, qreal width) { m_painter.setPen(QPen(colour, width * m_k)); }

    // Text is cut at the cell's edge with an ellipsis; an amount is never cut but set smaller.
    void text(const QRectF& cell, const QString& text, Qt::Alignment align, bool amount = false)
    {
        const QRectF inner = scaled(cell.adjusted(CellPadding, 0, -CellPadding, 0));
        const QFontMetricsF metrics(m_painter.font(), m_painter.device());
        const QString line = oneLine(text);
        const qreal width = metrics.horizontalAdvance(line);
        if (amount && width > inner.width()) {
            const QFont font = m_painter.font();
            QFont smaller = font;
            smaller.setPointSizeF(font.pointSizeF() * inner.width() / width);
            m_painter.setFont(smaller);
            m_painter.drawText(inner, align | Qt::AlignVCenter | Qt::TextSingleLine, line);
            m_painter.setFont(font);
            return;
        }
        const QString shown = metrics.elidedText(line, Qt::ElideRight, inner.width());
        m_painter.drawText(inner, align | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }

    void line(qreal x1, qreal y1, qreal x2, qreal y2)
    {
        m_painter.drawLine(QPointF(x1 * m_k, y1 * m_k), QPointF(x2 * m_k, y2 * m_k));
    }

    void fill(const QRectF& area, const QColor& colour) { m_painter.fillRect(scaled(area), colour); }

private:
    static QString oneLine(const QString& text)
    {
        QString line = text;
        for (QChar& c : line) {
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
                c = QLatin1Char(' ');
        }
        return line;
    }

    QRectF scaled(const QRectF& r) const
    {
        return QRectF(r.x() * m_k, r.y() * m_k, r.width() * m_k, r.height() * m_k);
    }

    QPainter& m_painter;
    qreal m_k; // device pixels per point
};

QList<qreal> columnLefts()
{
    QList<qreal> lefts;
    qreal x = Margin;
    for (qreal width : ColumnWidths) {
        lefts << x;
        x += width;
    }
    lefts << Margin + ContentWidth;
    return lefts;
}

QStringList cells(const ReportRecord& record)
{
    return {ReportRecords::dateText(record.tarih),
            record.kullanici,
            record.bilgisayar,
            record.secim,
            record.basla,
            record.bitir,
            ReportPrintout::moneyText(record.ucret),
            ReportPrintout::moneyText(record.alinan),
            ReportPrintout::moneyText(record.kalan),
            record.yonetici};
}

} // namespace

ReportPrintout::ReportPrintout(Database& db, const QDate& from, const QDate& to, const ReportHeader& header,
                               const QDateTime& printedAt)
    : m_db(db), m_from(from), m_to(to), m_header(header), m_printedAt(printedAt),
      m_totals(ReportTotalsQuery(db).select(from, to))
{
}

int ReportPrintout::rowsPerPage()
{
    return int((TableBottom - TableTop - TitleRowHeight) / RowHeight);
}

int ReportPrintout::pageCount() const
{
    const qint64 rows = m_totals.count;
    const int perPage = rowsPerPage();
    qint64 pages = qMax<qint64>(1, (rows + perPage - 1) / perPage);
    if (rows - (pages - 1) * perPage + TotalsRows > perPage)
        ++pages;
    return int(pages);
}

void ReportPrintout::setUpPage(QPagedPaintDevice& device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Point));
}

QString ReportPrintout::rangeText() const
{
    return m_from.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" – ") +
           m_to.toString(QStringLiteral("dd.MM.yyyy"));
}

QString ReportPrintout::moneyText(std::optional<qint64> units)
{
    if (!units)
        return QString();
    const qint64 value = *units;
    const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    const qint64 whole = qint64(magnitude / 10000);
    QString text = whole == 0 ? QStringLiteral("0") : NumberFormat::sumText(whole).chopped(3);
    quint64 fraction = magnitude % 10000;
    if (fraction != 0) {
        int digits = 4;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        text += QLocale().decimalPoint() + QStringLiteral("%1").arg(fraction, digits, 10, QLatin1Char('0'));
    }
    if (value < 0)
        text.prepend(QLatin1Char('-'));
    return text + QStringLiteral(" TL");
}

bool ReportPrintout::print(QPagedPaintDevice& device, const ExportProgress& progress)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw KorvelantError(QStringLiteral("Yazdırma başlatılamadı."));
    const int pages = pageCount();
    const int perPage = rowsPerPage();
    ReportRecords records(m_db, m_from, m_to, 0, m_totals.count);
    QList<ReportRecord> rows;
    rows.reserve(perPage);
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !device.newPage()) {
            painter.end();
            throw KorvelantError(QStringLiteral("Yeni sayfaya geçilemedi."));
        }
        rows.clear();
        ReportRecord record;
        while (rows.size() < perPage && records.next(&record))
            rows << record;
        paint(painter, page, rows);
        if (progress && !progress(page + 1, pages)) {
            painter.end();
            return false;
        }
    }
    painter.end();
    return true;
}

void ReportPrintout::paintPage(QPainter& painter, int page)
{
    const int perPage = rowsPerPage();
    const qint64 first = qint64(page) * perPage;
    QList<ReportRecord> rows;
    if (first < m_totals.count) {
        ReportRecords records(m_db, m_from, m_to, first, qMin<qint64>(perPage, m_totals.count - first));
        ReportRecord record;
        while (records.next(&record))
            rows << record;
    }
    paint(painter, page, rows);
}

void ReportPrintout::paint(QPainter& painter, int page, const QList<ReportRecord>& rows)
{
    const int pages = pageCount();
    painter.save();
    Sheet sheet(painter);
    sheet.setPen(Qt::black, 0.5);

    // The business's block on the left, the report's own lines on the right.
    const qreal leftX = Margin;
    const qreal rightX = Margin + ContentWidth * 0.4;
    const qreal half = ContentWidth * 0.6;
    sheet.setFont(13, true);
    sheet.text(QRectF(leftX, Margin, half, 18), m_header.unvan, Qt::AlignLeft);
    sheet.text(QRectF(rightX, Margin, half, 18), QStringLiteral("Gelir Raporu"), Qt::AlignRight);
    sheet.setFont(9);
    const QStringList address = {m_header.adres1, m_header.adres2, m_header.sehir, m_header.telefon};
    for (int i = 0; i < address.size(); ++i)
        sheet.text(QRectF(leftX, Margin + 20 + i * 13, half, 13), address.at(i), Qt::AlignLeft);
    const QStringList lines = {
        rangeText(),
        QStringLiteral("Yazdırılma: %1").arg(m_printedAt.toString(QStringLiteral("dd.MM.yyyy HH:mm"))),
        QStringLiteral("Yetkili: %1").arg(m_header.yetkili)};
    for (int i = 0; i < lines.size(); ++i)
        sheet.text(QRectF(rightX, Margin + 20 + i * 13, half, 13), lines.at(i), Qt::AlignRight);
    sheet.line(Margin, Margin + HeaderHeight, Margin + ContentWidth, Margin + HeaderHeight);

    // The table: titles, then the page's rows.
    const QList<qreal> lefts = columnLefts();
    const auto cell = [&](int column, qreal y) {
        return QRectF(lefts[column], y, lefts[column + 1] - lefts[column], RowHeight);
    };
    const QStringList& titles = ReportRecords::columns();
    sheet.fill(QRectF(Margin, TableTop, ContentWidth, TitleRowHeight), QColor(225, 225, 225));
    sheet.setFont(TableFontSize, true);
    for (int c = 0; c < titles.size(); ++c)
        sheet.text(QRectF(lefts[c], TableTop, lefts[c + 1] - lefts[c], TitleRowHeight), titles.at(c),
                   isMoneyColumn(c) ? Qt::AlignRight : Qt::AlignLeft);
    sheet.setFont(TableFontSize);
    qreal y = TableTop + TitleRowHeight;
    for (const ReportRecord& record : rows) {
        const QStringList texts = cells(record);
        for (int c = 0; c < texts.size(); ++c)
            sheet.text(cell(c, y), texts.at(c), isMoneyColumn(c) ? Qt::AlignRight : Qt::AlignLeft,
                       isMoneyColumn(c));
        y += RowHeight;
        sheet.setPen(QColor(200, 200, 200), 0.3);
        sheet.line(Margin, y, Margin + ContentWidth, y);
        sheet.setPen(Qt::black, 0.5);
    }

    if (page == pages - 1) {
        y += RowHeight * (TotalsRows - 1);
        sheet.line(Margin, y, Margin + ContentWidth, y);
        sheet.setFont(TableFontSize, true);
        const QStringList totals = {NumberFormat::sumText(m_totals.fee),
                                    NumberFormat::sumText(m_totals.received),
                                    NumberFormat::sumText(m_totals.owed)};
        sheet.text(QRectF(lefts[0], y, lefts[6] - lefts[0], RowHeight), QStringLiteral("Toplam:"),
                   Qt::AlignRight);
        for (int i = 0; i < totals.size(); ++i)
            sheet.text(cell(6 + i, y), totals.at(i), Qt::AlignRight, true);
        sheet.text(cell(9, y), NumberFormat::countText(m_totals.count), Qt::AlignLeft, true);
    }

    sheet.setFont(8);
    sheet.text(QRectF(Margin, PageHeight - Margin - 12, ContentWidth, 12),
               QStringLiteral("Sayfa %1 / %2").arg(page + 1).arg(pages), Qt::AlignHCenter);
    painter.restore();
}

bool ReportPrintout::writePdf(const QString& path, const ExportProgress& progress)
{
    return ExportFile::write(path, [&](QIODevice& out) {
        QPdfWriter writer(&out);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Korvelant"));
        writer.setTitle(QStringLiteral("Gelir Raporu %1").arg(rangeText()));
        setUpPage(writer);
        return print(writer, progress);
    });
}
