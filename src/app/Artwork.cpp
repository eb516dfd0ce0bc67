/*
 * Draws the program's pictures in code with QPainter, so no image files are loaded. Each picture
 * starts as a transparent canvas of fixed size and ends as a QPixmap, which needs a running GUI
 * application. glyph() picks one of the small draw functions for a 16 x 16 button image and can
 * grey the result, while the lamp, logo, cup and badge are painted whole in their own functions.
 * Later shapes cover earlier ones, so the order of the calls is part of each drawing. The draw
 * functions set their own pens and brushes but expect an antialiased painter in plain image
 * coordinates.
 */
#include "Artwork.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace Artwork {

namespace {

// A new QImage holds undefined pixels, so it must be filled before anything is painted on it.
QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void drawOpenAccount(QPainter& p)
{
    // A person with a green plus.
    p.setPen(QPen(QColor(40, 60, 120), 1));
    p.setBrush(QColor(90, 130, 210));
    // Outlined shapes sit on half coordinates: a pen 1 wide centred on 2.5 fills pixel 2 exactly,
    // where a whole number would blur it over two pixels. Shapes without a pen use whole numbers
    // for the same reason.
    p.drawEllipse(QRectF(2.5, 1.5, 6, 6));
    p.drawRoundedRect(QRectF(0.5, 8.5, 10, 6.5), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 150, 40));
    // Both bars of the plus are centred on (12, 10), the point on which the stop disc of the close
    // picture is centred too.
    p.drawRect(QRectF(11, 6, 2, 8));
    p.drawRect(QRectF(8, 9, 8, 2));
}

void drawCloseAccount(QPainter& p)
{
    // A person with a red stop bar.
    p.setPen(QPen(QColor(40, 60, 120), 1));
    p.setBrush(QColor(90, 130, 210));
    p.drawEllipse(QRectF(2.5, 1.5, 6, 6));
    p.drawRoundedRect(QRectF(0.5, 8.5, 10, 6.5), 3, 3);
    p.setPen(QPen(QColor(120, 10, 10), 1));
    p.setBrush(QColor(210, 30, 30));
    p.drawEllipse(QRectF(8.5, 6.5, 7, 7));
    p.setPen(QPen(Qt::white, 1.5));
    p.drawLine(QPointF(10, 10), QPointF(14, 10));
}

void drawReport(QPainter& p)
{
    // A sheet with lines and a folded corner.
    QPainterPath sheet;
    sheet.moveTo(2.5, 0.5);
    sheet.lineTo(10.5, 0.5);
    sheet.lineTo(13.5, 3.5);
    sheet.lineTo(13.5, 15.5);
    sheet.lineTo(2.5, 15.5);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(80, 80, 80), 1));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    // These two lines complete the small triangle at the cut corner, which makes it look folded.
    p.drawLine(QPointF(10.5, 0.5), QPointF(10.5, 3.5));
    p.drawLine(QPointF(10.5, 3.5), QPointF(13.5, 3.5));
    p.setPen(QPen(QColor(40, 90, 200), 1));
    // y takes 6, 8, 10 and 12, so four lines of text are drawn, the last at 12.5.
    for (int y = 6; y <= 13; y += 2)
        p.drawLine(QPointF(4.5, y + 0.5), QPointF(11.5, y + 0.5));
}

void drawSettings(QPainter& p)
{
    // A gear.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 110, 120));
    // Moves the origin to the middle of the image, so that rotate() turns the teeth around the
    // gear's centre.
    p.translate(8, 8);
    // Eight turns of 45 degrees make a full circle. Each tooth reaches from 7.5 to 3.5 from the
    // centre, and the disc of radius 5 painted next covers the inner ends.
    for (int i = 0; i < 8; ++i) {
        p.drawRect(QRectF(-1.5, -7.5, 3, 4));
        p.rotate(45);
    }
    p.drawEllipse(QPointF(0, 0), 5, 5);
    p.setBrush(QColor(230, 230, 235));
    // The hub is painted in a light colour, not cut out, so the button's background does not show
    // through it.
    p.drawEllipse(QPointF(0, 0), 2, 2);
    p.resetTransform();
}

void drawDefinitions(QPainter& p)
{
    // A monitor on its stand.
    p.setPen(QPen(QColor(50, 50, 50), 1));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(0.5, 1.5, 15, 10));
    p.setBrush(QColor(40, 120, 200));
    // The screen lies 2 pixels inside the case on each side: 2.5 to 13.5 within 0.5 to 15.5.
    p.drawRect(QRectF(2.5, 3.5, 11, 6));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 90, 90));
    p.drawRect(QRectF(6, 12, 4, 2));
    p.drawRect(QRectF(3, 14, 10, 2));
}

void drawAbout(QPainter& p)
{
    // An "i" in a blue disc.
    p.setPen(QPen(QColor(20, 50, 140), 1));
    p.setBrush(QColor(50, 100, 220));
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Dot and stem are both centred on x 8, the middle of the disc.
    p.drawEllipse(QRectF(6.5, 3, 3, 3));
    p.drawRect(QRectF(7, 7, 2, 6));
}

void drawExit(QPainter& p)
{
    // An open door and an arrow leaving through it.
    p.setPen(QPen(QColor(90, 50, 20), 1));
    p.setBrush(QColor(170, 110, 60));
    p.drawRect(QRectF(1.5, 0.5, 8, 15));
    p.setBrush(QColor(240, 200, 80));
    p.drawEllipse(QRectF(6.5, 7.5, 2, 2));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    QPainterPath arrow;
    // The arrow is symmetrical about y 8 and its tip touches the right edge at 16. It begins at x
    // 9, just inside the door's edge at 9.5, so it has to be painted after the door.
    arrow.moveTo(9, 6.5);
    arrow.lineTo(12, 6.5);
    arrow.lineTo(12, 4);
    arrow.lineTo(16, 8);
    arrow.lineTo(12, 12);
    arrow.lineTo(12, 9.5);
    arrow.lineTo(9, 9.5);
    arrow.closeSubpath();
    p.drawPath(arrow);
}

// The disabled image: the same drawing in grey, lighter.
QImage disabledOf(const QImage& image)
{
    // Works on a converted copy without premultiplied alpha, so colour and alpha can be changed
    // independently. Its 32 bits per pixel are what allows the scan line to be read as QRgb.
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb c = line[x];
            // Maps grey 0 to 255 onto 128 to 255: black becomes 128, white 128 + 127 = 255, so it
            // cannot overflow. Alpha 255 drops to 191, and fully transparent pixels stay
            // transparent.
            const int level = 128 + qGray(c) / 2;
            line[x] = qRgba(level, level, level, qAlpha(c) * 3 / 4);
        }
    }
    return grey;
}

} // namespace

QPixmap glyph(Glyph which, bool enabled)
{
    QImage image = canvas(16, 16);
    {
        // The inner block ends the painter before the image is greyed or turned into a pixmap.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // A value without a case would give an empty, transparent picture.
        switch (which) {
        case Glyph::OpenAccount:
            drawOpenAccount(p);
            break;
        case Glyph::CloseAccount:
            drawCloseAccount(p);
            break;
        case Glyph::Report:
            drawReport(p);
            break;
        case Glyph::Settings:
            drawSettings(p);
            break;
        case Glyph::Definitions:
            drawDefinitions(p);
            break;
        case Glyph::About:
            drawAbout(p);
            break;
        case Glyph::Exit:
            drawExit(p);
            break;
        }
    }
    return QPixmap::fromImage(enabled ? image : disabledOf(image));
}

QPixmap lamp(bool lit)
{
    QImage image = canvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The socket.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 90, 90));
    // Painted before the glass, whose lower end at 12.5 overlaps the socket's top at 12.
    p.drawRect(QRectF(5, 12, 6, 3));
    // The glass.
    QRadialGradient glass(QPointF(6.5, 5), 7);
    // The gradient starts at (6.5, 5), up and left of the glass's centre at (8, 6.5), which gives
    // the highlight. Both states share one shape, so switching the lamp changes colours only.
    if (lit) {
        glass.setColorAt(0, QColor(255, 220, 210));
        glass.setColorAt(0.4, QColor(255, 40, 30));
        glass.setColorAt(1, QColor(170, 0, 0));
    } else {
        glass.setColorAt(0, QColor(200, 150, 150));
        glass.setColorAt(0.5, QColor(120, 30, 30));
        glass.setColorAt(1, QColor(70, 10, 10));
    }
    p.setPen(QPen(QColor(60, 0, 0), 0.8));
    p.setBrush(glass);
    p.drawEllipse(QRectF(2.5, 0.5, 11, 12));
    return QPixmap::fromImage(image);
}

QPixmap logo()
{
    QImage image = canvas(110, 50);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient back(0, 0, 0, 50);
    back.setColorAt(0, QColor(30, 70, 160));
    back.setColorAt(1, QColor(10, 30, 90));
    p.setPen(QPen(QColor(10, 20, 60), 1));
    p.setBrush(back);
    // Starting at 0.5 and one pixel smaller than the canvas, the outline stays whole inside 110 x
    // 50.
    p.drawRoundedRect(QRectF(0.5, 0.5, 109, 49), 6, 6);
    // A stylised K, then the name.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(254, 172, 1));
    p.drawEllipse(QRectF(6, 9, 32, 32));
    // The round caps add 2 pixels to each end of a stroke; the arms start at y 25, the middle of
    // the stem, and merge with it.
    p.setPen(QPen(QColor(10, 30, 90), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 16), QPointF(16, 34));
    p.drawLine(QPointF(17, 25), QPointF(28, 15));
    p.drawLine(QPointF(18, 25), QPointF(28, 35));
    QFont name(QStringLiteral("Tahoma"));
    // Sized in pixels, not points, so the text fits its box whatever the screen's resolution.
    name.setPixelSize(13);
    name.setBold(true);
    p.setFont(name);
    p.setPen(Qt::white);
    p.drawText(QRectF(40, 10, 68, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Korvelant"));
    QFont small(QStringLiteral("Tahoma"));
    small.setPixelSize(9);
    p.setFont(small);
    p.setPen(QColor(254, 200, 80));
    p.drawText(QRectF(40, 27, 68, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Internet Cafe"));
    return QPixmap::fromImage(image);
}

QPixmap cup()
{
    QImage image = canvas(32, 25);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Steam.
    p.setPen(QPen(QColor(150, 150, 150), 1.2));
    for (int x : {10, 15, 20}) {
        QPainterPath steam;
        steam.moveTo(x, 7);
        // The control points pull left, then right, which bends the line into an S: for x 10 it
        // runs from (10, 7) by (8, 5) and (12, 3) to (10, 1).
        steam.cubicTo(x - 2, 5, x + 2, 3, x, 1);
        p.drawPath(steam);
    }
    // Cup, handle and saucer.
    p.setPen(QPen(QColor(90, 40, 10), 1));
    p.setBrush(QColor(240, 240, 235));
    // The handle is a full ellipse; the body painted over it hides the left part and leaves a
    // loop.
    p.drawEllipse(QRectF(22, 11, 7, 7));
    p.setBrush(QColor(250, 250, 245));
    QPainterPath body;
    body.moveTo(5, 9);
    body.lineTo(25, 9);
    body.cubicTo(25, 18, 21, 21, 15, 21);
    body.cubicTo(9, 21, 5, 18, 5, 9);
    p.drawPath(body);
    p.setBrush(QColor(110, 60, 20));
    // The coffee covers the flat top edge of the body at y 9 and makes it look like a round rim.
    p.drawEllipse(QRectF(5.5, 7.5, 19, 3));
    p.setBrush(QColor(220, 220, 215));
    // Painted last, so it overlaps the cup's bottom at 21; its outline ends at 25, the canvas
    // height.
    p.drawEllipse(QRectF(1.5, 20.5, 28, 4));
    return QPixmap::fromImage(image);
}

QPixmap badge()
{
    QImage image = canvas(118, 56);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient back(0, 0, 118, 0);
    back.setColorAt(0, QColor(254, 172, 1));
    back.setColorAt(1, QColor(255, 215, 90));
    p.setPen(QPen(QColor(150, 90, 0), 1.5));
    p.setBrush(back);
    p.drawRoundedRect(QRectF(1, 1, 116, 54), 10, 10);
    p.setPen(QPen(QColor(150, 90, 0), 0.8, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    // The dashed frame runs 4 pixels inside the outer one on all sides.
    p.drawRoundedRect(QRectF(5, 5, 108, 46), 7, 7);
    QFont big(QStringLiteral("Tahoma"));
    big.setPixelSize(15);
    big.setBold(true);
    p.setFont(big);
    p.setPen(QColor(20, 40, 110));
    // Both text boxes span x 6 to 112 and so centre on 59, half the badge's width. They overlap by
    // 2 pixels in height, but the text is centred in each, on y 19 and 37.
    p.drawText(QRectF(6, 8, 106, 22), Qt::AlignCenter, QStringLiteral("Korvelant"));
    QFont small(QStringLiteral("Tahoma"));
    small.setPixelSize(10);
    p.setFont(small);
    p.setPen(QColor(60, 40, 0));
    p.drawText(QRectF(6, 28, 106, 18), Qt::AlignCenter, QStringLiteral("W32 Build 0.5"));
    return QPixmap::fromImage(image);
}

} // namespace Artwork
