/*
 * Drives a paged report: print opens a painter on the device, moves to a new page between pages
 * and hands each one to the subclass's paintPage, while paintFrame supplies the shared head and
 * foot. writePdf runs the same virtual print on a PDF writer, so a subclass that overrides print
 * changes its PDF too. The range, header and print time are set at construction, so every page
 * shows the same values.
 */
#include "PaperReport.h"

#include "PaperSheet.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "takings/ExportFile.h"

#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

PaperReport::PaperReport(const QDate& from, const QDate& to, const ReportHeader& header,
                         const QDateTime& printedAt)
    : m_from(from), m_to(to), m_header(header), m_printedAt(printedAt)
{
}

bool PaperReport::print(QPagedPaintDevice& device, const ExportProgress& progress)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw KorvelantError(QStringLiteral("Yazdırma başlatılamadı."));
    const int pages = pageCount();
    for (int page = 0; page < pages; ++page) {
        // begin() already opens the first page, so three pages need two calls; calling it for page
        // 0 would leave a blank sheet in front.
        if (page > 0 && !device.newPage()) {
            painter.end();
            throw KorvelantError(QStringLiteral("Yeni sayfaya geçilemedi."));
        }
        paintPage(painter, page);
        // Progress hears the number of pages done, from 1 to pages. It is asked after the drawing,
        // so a refusal on the last page still makes the result false. An empty function never
        // cancels.
        if (progress && !progress(page + 1, pages)) {
            painter.end();
            return false;
        }
    }
    painter.end();
    return true;
}

bool PaperReport::writePdf(const QString& path, const ExportProgress& progress)
{
    return ExportFile::write(path, [&](QIODevice& out) {
        QPdfWriter writer(&out);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Korvelant"));
        writer.setTitle(QStringLiteral("%1 %2").arg(title(), rangeText()));
        // The layout has to be in place before print begins the painter, because that opens the
        // first page.
        setUpPage(writer);
        return print(writer, progress);
    });
}

void PaperReport::setUpPage(QPagedPaintDevice& device)
{
    // With zero margins the device's width is the whole sheet, which PaperSheet divides by 595.28
    // to get its scale. Device margins would make everything smaller and shift it.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Point));
}

QString PaperReport::rangeText() const
{
    return m_from.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" – ") +
           m_to.toString(QStringLiteral("dd.MM.yyyy"));
}

QString PaperReport::suggestedFileName() const
{
    return QStringLiteral("%1-%2-%3.pdf")
        .arg(fileStem(), m_from.toString(Qt::ISODate), m_to.toString(Qt::ISODate));
}

QString PaperReport::moneyText(std::optional<qint64> units)
{
    if (!units)
        return QString();
    return Money::liraText(*units);
}

QString PaperReport::countText(qint64 count)
{
    return Money::turkish().toString(count) + QStringLiteral(" Kayıt");
}

void PaperReport::paintFrame(PaperSheet& sheet, int page, int pages) const
{
    using S = PaperSheet;
    sheet.setPen(Qt::black, 0.5);
    // The business's block on the left, the report's own lines on the right.
    const qreal leftX = S::Margin;
    // Each block takes 60 percent of the content width and this one starts at 40 percent, so they
    // share the middle fifth; the opposite alignments leave that room to whichever text is longer.
    const qreal rightX = S::Margin + S::ContentWidth * 0.4;
    const qreal half = S::ContentWidth * 0.6;
    sheet.setFont(13, true);
    sheet.text(QRectF(leftX, S::Margin, half, 18), m_header.unvan, Qt::AlignLeft);
    sheet.text(QRectF(rightX, S::Margin, half, 18), title(), Qt::AlignRight);
    sheet.setFont(9);
    const QStringList address = {m_header.adres1, m_header.adres2, m_header.sehir, m_header.telefon};
    // The lines start at 60 points and stand 13 apart, so the fourth ends at 112, above the rule
    // at 118. An empty line keeps its place.
    for (int i = 0; i < address.size(); ++i)
        sheet.text(QRectF(leftX, S::Margin + 20 + i * 13, half, 13), address.at(i), Qt::AlignLeft);
    const QStringList lines = {
        rangeText(),
        QStringLiteral("Yazdırılma: %1").arg(m_printedAt.toString(QStringLiteral("dd.MM.yyyy HH:mm"))),
        QStringLiteral("Yetkili: %1").arg(m_header.yetkili)};
    for (int i = 0; i < lines.size(); ++i)
        sheet.text(QRectF(rightX, S::Margin + 20 + i * 13, half, 13), lines.at(i), Qt::AlignRight);
    sheet.line(S::Margin, S::Margin + S::HeaderHeight, S::Margin + S::ContentWidth,
               S::Margin + S::HeaderHeight);

    sheet.setFont(8);
    sheet.text(QRectF(S::Margin, S::Height - S::Margin - 12, S::ContentWidth, 12),
               QStringLiteral("Sayfa %1 / %2").arg(page + 1).arg(pages), Qt::AlignHCenter);
}
