/*
 * Builds the about box once, at fixed pixel positions, and from then on only shows and hides it.
 * The constructor makes the frames, the pictures, the version line and the button, all children of
 * the box. The button hides it, and showEvent() centres it over the main window again at the next
 * opening.
 */
#include "TAbout.h"

#include "Artwork.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

LateWindow<TAbout> About;

namespace {

// A pixmap of another size than the box is centred in it, not scaled, and cut at the edges when it
// is larger.
QLabel* picture(QWidget* parent, const QString& name, const QPixmap& pixmap, const QRect& box)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(pixmap);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(box);
    return label;
}

} // namespace

TAbout::TAbout(Database&, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("Hakkında"));
    // Qt::Dialog already makes this a window, so asOwnWindow() in Program.cpp leaves these flags
    // as they are.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(false);
    setFixedSize(212, 214);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);

    // Siblings made later lie on top. The white fill of Shape1 would hide the pictures if it were
    // made after them.
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(16, 8, 185, 145);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Shape1->setLineWidth(1);
    Shape1->setAutoFillBackground(true);
    QPalette white = Shape1->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    Shape1->setPalette(white);
    Shape1->setGeometry(24, 16, 169, 129);

    // The boxes overlap: the cup covers the logo's last 2 rows (71 to 73), the badge the cup's
    // last 8 (88 to 96).
    Image1 = picture(this, QStringLiteral("Image1"), Artwork::logo(), QRect(24, 16, 121, 57));
    Image2 = picture(this, QStringLiteral("Image2"), Artwork::cup(), QRect(96, 71, 32, 25));
    Image3 = picture(this, QStringLiteral("Image3"), Artwork::badge(), QRect(74, 88, 118, 56));

    Label1 = new QLabel(QStringLiteral("Korvelant  W32.0.5"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 160, 185, 17);
    Label1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label1->setAlignment(Qt::AlignCenter);
    QFont bold(QStringLiteral("Tahoma"));
    bold.setPixelSize(11);
    bold.setBold(true);
    Label1->setFont(bold);

    BitBtn1 = new QPushButton(QStringLiteral("Tamam"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BitBtn1->setGeometry(72, 184, 75, 25);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TAbout::BitBtn1Click);
}

void TAbout::BitBtn1Click()
{
    hide();
}

void TAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as after minimizing; the box then stays
    // where the user moved it.
    if (event->spontaneous() || !parentWidget())
        return;
    const QRect over = parentWidget()->window()->frameGeometry();
    move(over.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}
