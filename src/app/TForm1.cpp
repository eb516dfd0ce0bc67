/*
 * Builds the main window and wires its controls to the commands. The constructor makes the account
 * dataset, then the banner, command bar, board, status bar and menus, and last the tray lamp and
 * the timer that ticks ten times a second. Toolbar buttons, popup menu entries with their
 * shortcuts and the board's double click lead to the same slots, so a command runs one way however
 * it is given. The build order matters: buttons need the command bar, and the popup menu's actions
 * are also attached to the board.
 */
#include "TForm1.h"

#include "Artwork.h"
#include "BoardCellDelegate.h"
#include "BoardGrid.h"
#include "CommandBar.h"
#include "TrayLamp.h"
#include "VirtualKey.h"
#include "store/Dataset.h"
#include "store/Schema.h"
#include "store/ServerNotices.h"
#include "windows/OuterBounds.h"
#include "windows/PanelStatusBar.h"

#include <QAction>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Set by Program::createWindows only after the constructor has returned, so code run during
// construction still finds it null. Program::destroyWindows sets it back to null, and the exit
// code in KorvelantMain.cpp tests it before each use.
TForm1* Form1 = nullptr;

namespace {

constexpr int ColumnCount = MainSettings::ColumnCount;

// Board rows beyond the mirror can never hold an account; a mistyped number of computers must not
// make the grid unusable.
constexpr int MaxBoardRows = 10000;

// Used for the cells and the header alike. The size is in pixels, not points, so the text keeps
// its proportion to the 20-pixel rows whatever the screen's resolution.
QFont boardFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

QRect outerBounds(const MainSettings& settings)
{
    return QRect(settings.left, settings.top, settings.width, settings.height);
}

} // namespace

TForm1::TForm1(Database& db, QWidget* parent) : QMainWindow(parent), m_db(db)
{
    setObjectName(QStringLiteral("Form1"));
    // Program::createWindows passes its own path through setSettingsPath() once the constructor
    // has returned, so this one serves only until then.
    m_settingsFile.setPath(settingsFilePath());
    setWindowTitle(m_settings.caption);
    setWindowIcon(QIcon(Artwork::lamp(true)));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    setContentsMargins(5, 5, 5, 5);

    // Program::bindMainWindow hands this pointer on as m_shared.hesap. The other windows work on
    // the same object, not on a copy, which is one reason why they are destroyed before this
    // window.
    Table1 = new Dataset(db, Schema::Hesap::Table, this);
    Table1->setObjectName(QStringLiteral("Table1"));

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(client);

    // buildBoard() must run before buildPopupMenu(), which adds its actions to StringGrid1. The
    // board's context menu handler reads PopupMenu1 only when it is called, so the menu may be
    // made after it.
    buildBanner();
    buildCommandBar();
    buildBoard();
    buildStatusBar();
    buildPopupMenu();
    buildShiftMenu();
    // The three were made without a parent; adding them to the layout makes them children of
    // client, which then deletes them.
    layout->addWidget(StaticText1);
    layout->addWidget(ToolBar1);
    // The stretch of 1 gives the board all the spare height; the banner and the command bar have
    // fixed heights.
    layout->addWidget(StringGrid1, 1);

    m_bounds = new OuterBounds(this, outerBounds(m_settings));

    TrayIcon1 = new TrayLamp(this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    connect(TrayIcon1, &TrayLamp::doubleClicked, this, &TForm1::TrayIcon1DblClick);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Ticks are delivered by an event loop, so start() does not call Timer1Timer by itself. Any
    // event loop will do, that of a modal box included, not only the program's main one.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer1->start();

    // The command buttons refuse the focus, so the keyboard stays with the board after a click on
    // one of them.
    StringGrid1->setFocus();
}

TForm1::~TForm1()
{
    // Timer1 is a child and is deleted only in the base class destructor, after this class's own
    // members have gone. Stopped here, it cannot tick into a half-destroyed window.
    Timer1->stop();
}

void TForm1::buildBanner()
{
    StaticText1 = new QLabel(QStringLiteral("Pirla Internet Rudi 2004"));
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setFixedHeight(41);
    StaticText1->setAlignment(Qt::AlignCenter);
    StaticText1->setFrameStyle(QFrame::Box | QFrame::Plain);
    StaticText1->setLineWidth(1);
    // Without this the label would not paint its Window colour and the white would not show.
    // WindowText colours the plain frame as well as the text, so the border is blue too.
    StaticText1->setAutoFillBackground(true);
    QPalette palette = StaticText1->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    StaticText1->setPalette(palette);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(27);
    StaticText1->setFont(font);
}

// Needs ToolBar1, which becomes the button's parent. glyph must hold a value of Artwork::Glyph, as
// it is cast back without a check. width goes to the command bar with the button and is not set on
// the button itself.
QToolButton* TForm1::addCommandButton(const QString& name, const QString& caption, int width, int glyph)
{
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(16, 16));
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    QIcon icon;
    const auto which = static_cast<Artwork::Glyph>(glyph);
    icon.addPixmap(Artwork::glyph(which, true), QIcon::Normal);
    // With a pixmap of its own for the disabled state, the icon does not fall back on the greyed
    // picture that Qt would derive from the normal one.
    icon.addPixmap(Artwork::glyph(which, false), QIcon::Disabled);
    button->setIcon(icon);
    ToolBar1->addItem(button, width);
    return button;
}

void TForm1::buildCommandBar()
{
    ToolBar1 = new CommandBar;
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(55);

    using G = Artwork::Glyph;
    SpeedButton1 =
        addCommandButton(QStringLiteral("SpeedButton1"), QStringLiteral("Hesap Aç"), 70, int(G::OpenAccount));
    SpeedButton2 = addCommandButton(QStringLiteral("SpeedButton2"), QStringLiteral("Hesap Kapat"), 72,
                                    int(G::CloseAccount));
    SpeedButton3 =
        addCommandButton(QStringLiteral("SpeedButton3"), QStringLiteral("Rapor"), 59, int(G::Report));
    SpeedButton4 =
        addCommandButton(QStringLiteral("SpeedButton4"), QStringLiteral("Ayarlar"), 64, int(G::Settings));
    // The order of the calls counts, not the number in the name: Tanımlar (6) is added before
    // Hakkında (5).
    SpeedButton6 =
        addCommandButton(QStringLiteral("SpeedButton6"), QStringLiteral("Tanımlar"), 56, int(G::Definitions));
    SpeedButton5 =
        addCommandButton(QStringLiteral("SpeedButton5"), QStringLiteral("Hakkında"), 64, int(G::About));
    KapatButon = addCommandButton(QStringLiteral("KapatButon"), QStringLiteral("Kapat"), 64, int(G::Exit));
    // The commands added beside the first seven come after them; those a narrow window cannot show
    // are in the bar's "»" menu.
    UrunEkleButon = addCommandButton(QStringLiteral("UrunEkleButon"), QStringLiteral("Ürün Ekle"), 64,
                                     int(G::OpenAccount));
    // The added commands borrow glyphs: this one and Vardiya show that of Hesap Kapat, Ürün Ekle
    // that of Hesap Aç. Only the caption tells them apart.
    PesinSatisButon = addCommandButton(QStringLiteral("PesinSatisButon"), QStringLiteral("Peşin Satış"), 70,
                                       int(G::CloseAccount));
    VardiyaButon =
        addCommandButton(QStringLiteral("VardiyaButon"), QStringLiteral("Vardiya"), 56, int(G::CloseAccount));
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
    connect(UrunEkleButon, &QToolButton::clicked, this, &TForm1::UrunEkle1Click);
    connect(PesinSatisButon, &QToolButton::clicked, this, &TForm1::PesinSatis1Click);
    // Unlike the other buttons, this one has no entry in PopupMenu1 and no shortcut there.
    connect(VardiyaButon, &QToolButton::clicked, this, &TForm1::VardiyaButonClick);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm1::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TForm1::SpeedButton4Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &TForm1::SpeedButton6Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TForm1::SpeedButton5Click);
    // KorvelantMain.cpp calls this slot too, on a signal, at the end of the session and when the
    // event loop quits. It asks exitRequested() first, so that an exit already requested is not
    // started again.
    connect(KapatButon, &QToolButton::clicked, this, &TForm1::KapatButonClick);

    Image1 = new QLabel(ToolBar1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(Artwork::logo());
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setCursor(Qt::PointingHandCursor);
    // The ten buttons before it ask for 639 pixels together; the logo brings the sum to 751.
    ToolBar1->addItem(Image1, 112);

    ToolButton1 = new QToolButton(ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setText(QStringLiteral("ToolButton1"));
    ToolButton1->setFocusPolicy(Qt::NoFocus);
    connect(ToolButton1, &QToolButton::clicked, this, &TForm1::ToolButton1Click);
    // A child hidden explicitly stays hidden when its parent is shown.
    ToolButton1->hide();
    ToolBar1->addItem(ToolButton1, 23);

    Button1 = new QPushButton(QStringLiteral("Vostrel"), ToolBar1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFocusPolicy(Qt::NoFocus); // a click leaves the keyboard with the board
    ToolBar1->addItem(Button1, 75);
}

void TForm1::buildBoard()
{
    StringGrid1 = new BoardGrid;
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setColumnCount(ColumnCount);
    StringGrid1->setRowCount(0);
    StringGrid1->setFont(boardFont());
    StringGrid1->setShowGrid(false);
    StringGrid1->setItemDelegate(new BoardCellDelegate(StringGrid1));

    QPalette palette = StringGrid1->palette();
    // Item views paint Base behind their cells, so the board takes the tooltip background of the
    // current palette.
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    StringGrid1->setPalette(palette);

    QHeaderView* header = StringGrid1->horizontalHeader();
    header->setFont(boardFont());
    // Lets the user drag a column down to nothing; the style's own minimum would stop the drag
    // earlier.
    header->setMinimumSectionSize(0);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setFixedHeight(20);
    header->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(254, 172, 1); color: black; "
                       "border: none; padding-left: 2px; }"));

    QHeaderView* rows = StringGrid1->verticalHeader();
    // Cleared before the default height is set, since Qt raises a default below the minimum to
    // that minimum, and rows could come out taller than 20 pixels.
    rows->setMinimumSectionSize(0);
    rows->setDefaultSectionSize(20);
    rows->setSectionResizeMode(QHeaderView::Fixed);

    for (int column = 0; column < ColumnCount; ++column) {
        // value() returns a default beyond the end of a list: with fewer entries than ColumnCount,
        // the remaining columns get an empty caption and width 0 instead of an access out of
        // range.
        StringGrid1->setHorizontalHeaderItem(column,
                                             new QTableWidgetItem(m_settings.columnCaptions.value(column)));
        StringGrid1->setColumnWidth(column, m_settings.columnWidths.value(column));
    }

    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the position is given in the viewport's coordinates. Mapped from the grid
    // itself, the menu would open too high by the 20 pixels of the header.
    connect(StringGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(StringGrid1->viewport()->mapToGlobal(pos)); });
    connect(StringGrid1, &BoardGrid::cellSelected, this, &TForm1::StringGrid1SelectCell);
    connect(StringGrid1, &BoardGrid::keyDown, this, [this](QKeyEvent* event) {
        // The handler works on virtual key codes, so Qt's key and modifiers are translated first.
        StringGrid1KeyDown(VirtualKey::fromQtKey(event->key(), event->modifiers()));
    });
    connect(StringGrid1, &BoardGrid::boardDoubleClicked, this, &TForm1::SpeedButton2Click);
}

void TForm1::buildStatusBar()
{
    // Panels are told apart by the order in which they are added. Counting from 0, panels 2 and 4
    // hold the captions "Saat:" and "Toplam:" for the panels to their right, 3 and 5. The seven
    // widths add up to 600 pixels.
    StatusBar1 = new PanelStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(19);
    StatusBar1->addPanel(200, Qt::AlignLeft, true);
    StatusBar1->addPanel(20, Qt::AlignLeft, true);
    StatusBar1->addPanel(50, Qt::AlignRight, false, QStringLiteral("Saat:"));
    StatusBar1->addPanel(80, Qt::AlignHCenter, true);
    StatusBar1->addPanel(50, Qt::AlignRight, false, QStringLiteral("Toplam:"));
    StatusBar1->addPanel(150, Qt::AlignLeft, true);
    StatusBar1->addPanel(50, Qt::AlignLeft, false);
    setStatusBar(StatusBar1);
}

void TForm1::buildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Makes one action and puts it in two places, the menu and the board; the menu owns it. The
    // order of the calls is the order of the entries.
    auto add = [this](const QString& name, const QString& text, const QKeySequence& key, auto handler) {
        auto* action = new QAction(text, PopupMenu1);
        action->setObjectName(name);
        action->setShortcut(key);
        // The shortcuts act wherever the focus is in the main window, so the keyboard never goes dead
        // at the counter.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, handler);
        PopupMenu1->addAction(action);
        // A popup menu that hangs on no menu bar does not make its shortcuts work while it is
        // closed. Attached to the board, a visible widget of this window, the action answers its
        // key at any time.
        StringGrid1->addAction(action);
    };
    add(QStringLiteral("HesapA1"), QStringLiteral("Hesap Aç"), QKeySequence(Qt::Key_F2),
        &TForm1::SpeedButton1Click);
    add(QStringLiteral("HesapKapat1"), QStringLiteral("Hesap Kapat"), QKeySequence(Qt::Key_F3),
        &TForm1::SpeedButton2Click);
    add(QStringLiteral("UrunEkle1"), QStringLiteral("Ürün Ekle"), QKeySequence(Qt::Key_F4),
        &TForm1::UrunEkle1Click);
    add(QStringLiteral("PesinSatis1"), QStringLiteral("Peşin Satış"), QKeySequence(Qt::Key_F11),
        &TForm1::PesinSatis1Click);
    // Program::bindLateWindows connects the product dialog's lineAdded to this slot as well, so a
    // sale refreshes the board just as F5 does.
    add(QStringLiteral("Yenile1"), QStringLiteral("Yenile"), QKeySequence(Qt::Key_F5), &TForm1::Yenile1Click);
    PopupMenu1->addSeparator();
    add(QStringLiteral("Rapor1"), QStringLiteral("Rapor"), QKeySequence(Qt::Key_F6),
        &TForm1::SpeedButton3Click);
    add(QStringLiteral("Ayarlar1"), QStringLiteral("Ayarlar"), QKeySequence(Qt::Key_F7),
        &TForm1::SpeedButton4Click);
    add(QStringLiteral("Tanmlar1"), QStringLiteral("Tanımlar"), QKeySequence(Qt::Key_F8),
        &TForm1::SpeedButton6Click);
    PopupMenu1->addSeparator();
    // Where the window system keeps Alt+F4 for itself, the key arrives as a request to close the
    // window and not through this action.
    add(QStringLiteral("Kapat1"), QStringLiteral("Kapat"), QKeySequence(Qt::ALT | Qt::Key_F4),
        &TForm1::KapatButonClick);
}
