#pragma once

#include "takings/ExportProgress.h"
#include "takings/ReportHeader.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

class PaperSheet;
class QPagedPaintDevice;
class QPainter;

// A report of a range of days on A4 paper, portrait, as the preview shows it, a printer prints it
// and the PDF holds it: on every page the business's block, the report's title and range, when and
// by whom it was printed, and "Sayfa n / m". Numbers and dates are Turkish whatever the environment.
class PaperReport
{
public:
    PaperReport(const QDate& from, const QDate& to, const ReportHeader& header, const QDateTime& printedAt);
    virtual ~PaperReport() = default;
    PaperReport(const PaperReport&) = delete;
    PaperReport& operator=(const PaperReport&) = delete;

    virtual int pageCount() const = 0;
    // Draws one page (0-based) on a painter whose device is one page.
    virtual void paintPage(QPainter& painter, int page) = 0;
    // "Gelir Raporu", "Gelir Özeti".
    virtual QString title() const = 0;
    // The start of a suggested file name: "Rapor", "Ozet".
    virtual QString fileStem() const = 0;

    // Draws every page on the device. Returns false when progress cancelled it (after the page in
    // hand). Raises KorvelantError on a database failure.
    virtual bool print(QPagedPaintDevice& device, const ExportProgress& progress = {});

    // The PDF into a file, through a temporary file renamed at the end.
    bool writePdf(const QString& path, const ExportProgress& progress = {});

    // A4, portrait, the whole sheet as the drawing area (the layout keeps its own margins).
    static void setUpPage(QPagedPaintDevice& device);

    QDate from() const { return m_from; }
    QDate to() const { return m_to; }
    // "01.03.2027 – 31.03.2027"; what the report covers, under its title.
    virtual QString rangeText() const;
    // The file name a save offers: "Rapor-2027-03-01-2027-03-31.pdf".
    virtual QString suggestedFileName() const;

    // An amount on paper: grouped, to the kuruş when it has any, "0 TL" for zero: "1.234.567 TL",
    // "2,50 TL"; an empty value gives no text.
    static QString moneyText(std::optional<qint64> units);
    // "1.234 Kayıt", "0 Kayıt".
    static QString countText(qint64 count);

protected:
    // The page's head and foot, around what the report draws between them.
    void paintFrame(PaperSheet& sheet, int page, int pages) const;

private:
    QDate m_from;
    QDate m_to;
    ReportHeader m_header;
    QDateTime m_printedAt;
};
