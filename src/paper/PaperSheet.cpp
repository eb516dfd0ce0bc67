/*
 * Converts A4 point coordinates to device pixels with one factor, m_k, and draws text, lines and
 * fills through the painter it was given. Font and pen stay set on that painter until changed, so
 * a caller chooses them before drawing text or lines.
 */
#include "PaperSheet.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

namespace {

constexpr qreal CellPadding = 2;

QString oneLine(const QString& text)
{
    // Works on a copy and swaps characters one for one, so the text that is measured is the single
    // line that gets drawn.
    QString line = text;
    for (QChar& c : line) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    return line;
}

} // namespace

// The painter must already be active, since its device gives the scale: at 300 dots per inch an A4
// width yields about 4.17 pixels per point.
PaperSheet::PaperSheet(QPainter& painter) : m_painter(painter), m_k(painter.device()->width() / Width) {}

void PaperSheet::setFont(qreal size, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    // Qt turns point sizes into pixels by the device's resolution, so this undoes that step to
    // reach size * m_k pixels. On a 96 dpi device 595.28 pixels wide, m_k is 1 and size 7.5
    // becomes 5.625.
    font.setPointSizeF(size * m_k * 72.0 / m_painter.device()->logicalDpiY());
    font.setBold(bold);
    m_painter.setFont(font);
}

void PaperSheet::setFixedFont(qreal size)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSizeF(size * m_k * 72.0 / m_painter.device()->logicalDpiY());
    m_painter.setFont(font);
}

void PaperSheet::setPen(const QColor& colour, qreal width)
{
    m_painter.setPen(QPen(colour, width * m_k));
}

void PaperSheet::text(const QRectF& cell, const QString& text, Qt::Alignment align, bool amount)
{
    const QRectF inner = scaled(cell.adjusted(CellPadding, 0, -CellPadding, 0));
    const QFontMetricsF metrics(m_painter.font(), m_painter.device());
    const QString line = oneLine(text);
    const qreal width = metrics.horizontalAdvance(line);
    if (amount && width > inner.width()) {
        const QFont font = m_painter.font();
        QFont smaller = font;
        // Shrinks in proportion to the overflow: 72.5 points of text in a cell with 58 inside is
        // set at 0.8 of the size, 7.5 becoming 6.
        smaller.setPointSizeF(font.pointSizeF() * inner.width() / width);
        m_painter.setFont(smaller);
        m_painter.drawText(inner, align | Qt::AlignVCenter | Qt::TextSingleLine, line);
        // The smaller font is for this cell only; the next cell must start from the caller's size
        // again.
        m_painter.setFont(font);
        return;
    }
    const QString shown = metrics.elidedText(line, Qt::ElideRight, inner.width());
    m_painter.drawText(inner, align | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void PaperSheet::line(qreal x1, qreal y1, qreal x2, qreal y2)
{
    m_painter.drawLine(QPointF(x1 * m_k, y1 * m_k), QPointF(x2 * m_k, y2 * m_k));
}

void PaperSheet::fill(const QRectF& area, const QColor& colour)
{
    m_painter.fillRect(scaled(area), colour);
}

QRectF PaperSheet::scaled(const QRectF& r) const
{
    return QRectF(r.x() * m_k, r.y() * m_k, r.width() * m_k, r.height() * m_k);
}
