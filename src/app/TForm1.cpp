#include "TForm1.h"

#include "Artwork.h"
#include "BoardCellDelegate.h"
#include "BoardGrid.h"
#include "CommandBar.h"
#include "TAbout.h"
#include "TrayLamp.h"
#include "VirtualKey.h"
#include "accounts/TBaslat.h"
#include "accounts/TBitir.h"
#include "admin/TAyarlar.h"
#include "admin/TTanimlar1.h"
#include "base/Clock.h"
#include "dbwidgets/MessageBox.h"
#include "report/TRapor.h"
#include "store/Dataset.h"
#include "base/KorvelantError.h"
#include "store/Schema.h"
#include "store/ServerNotices.h"
#include "settings/StoredSetting.h"
#include "windows/OuterBounds.h"
#include "windows/PanelStatusBar.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <optional>

TForm1* Form1 = nullptr;

namespace {

constexpr int ColumnCount = MainSettings::ColumnCount;

// Board rows beyond the mirror can never hold an account; a mistyped number of computers must not
// make the grid unusable.
constexpr int MaxBoardRows = 10000;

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
    m_settingsFile.setPath(settingsFilePath());
    setWindowTitle(m_settings.caption);
    setWindowIcon(QIcon(Artwork::lamp(true)));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    setContentsMargins(5, 5, 5, 5);

    Table1 = new Dataset(db, Schema::Hesap::Table, this);
    Table1->setObjectName(QStringLiteral("Table1"));

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(client);

    buildBanner();
    buildCommandBar();
    buildBoard();
    buildStatusBar();
    buildPopupMenu();
    layout->addWidget(StaticText1);
    layout->addWidget(ToolBar1);
    layout->addWidget(StringGrid1, 1);

    m_bounds = new OuterBounds(this, outerBounds(m_settings));

    TrayIcon1 = new TrayLamp(this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    connect(TrayIcon1, &TrayLamp::doubleClicked, this, &TForm1::TrayIcon1DblClick);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer1->start();

    StringGrid1->setFocus();
}

TForm1::~TForm1()
{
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
    StaticText1->setAutoFillBackground(true);
    QPalette palette = StaticText1->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    StaticText1->setPalette(palette);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(27);
    StaticText1->setFont(font);
}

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
    SpeedButton6 =
        addCommandButton(QStringLiteral("SpeedButton6"), QStringLiteral("Tanımlar"), 56, int(G::Definitions));
    SpeedButton5 =
        addCommandButton(QStringLiteral("SpeedButton5"), QStringLiteral("Hakkında"), 64, int(G::About));
    KapatButon = addCommandButton(QStringLiteral("KapatButon"), QStringLiteral("Kapat"), 64, int(G::Exit));
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm1::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TForm1::SpeedButton4Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &TForm1::SpeedButton6Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TForm1::SpeedButton5Click);
    connect(KapatButon, &QToolButton::clicked, this, &TForm1::KapatButonClick);

    Image1 = new QLabel(ToolBar1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(Artwork::logo());
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setCursor(Qt::PointingHandCursor);
    ToolBar1->addItem(Image1, 112);

    ToolButton1 = new QToolButton(ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setText(QStringLiteral("ToolButton1"));
    ToolButton1->setFocusPolicy(Qt::NoFocus);
    connect(ToolButton1, &QToolButton::clicked, this, &TForm1::ToolButton1Click);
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
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    StringGrid1->setPalette(palette);

    QHeaderView* header = StringGrid1->horizontalHeader();
    header->setFont(boardFont());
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
    rows->setMinimumSectionSize(0);
    rows->setDefaultSectionSize(20);
    rows->setSectionResizeMode(QHeaderView::Fixed);

    for (int column = 0; column < ColumnCount; ++column) {
        StringGrid1->setHorizontalHeaderItem(column,
                                             new QTableWidgetItem(m_settings.columnCaptions.value(column)));
        StringGrid1->setColumnWidth(column, m_settings.columnWidths.value(column));
    }

    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(StringGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(StringGrid1->viewport()->mapToGlobal(pos)); });
    connect(StringGrid1, &BoardGrid::cellSelected, this, &TForm1::StringGrid1SelectCell);
    connect(StringGrid1, &BoardGrid::keyDown, this, [this](QKeyEvent* event) {
        StringGrid1KeyDown(VirtualKey::fromQtKey(event->key(), event->modifiers()));
    });
    connect(StringGrid1, &BoardGrid::boardDoubleClicked, this, &TForm1::SpeedButton2Click);
}

void TForm1::buildStatusBar()
{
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
    auto add = [this](const QString& name, const QString& text, const QKeySequence& key, auto handler) {
        auto* action = new QAction(text, PopupMenu1);
        action->setObjectName(name);
        action->setShortcut(key);
        // The shortcuts act wherever the focus is in the main window, so the keyboard never goes dead
        // at the counter.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, handler);
        PopupMenu1->addAction(action);
        StringGrid1->addAction(action);
    };
    add(QStringLiteral("HesapA1"), QStringLiteral("Hesap Aç"), QKeySequence(Qt::Key_F2),
        &TForm1::SpeedButton1Click);
    add(QStringLiteral("HesapKapat1"), QStringLiteral("Hesap Kapat"), QKeySequence(Qt::Key_F3),
        &TForm1::SpeedButton2Click);
    add(QStringLiteral("Yenile1"), QStringLiteral("Yenile"), QKeySequence(Qt::Key_F5), &TForm1::Yenile1Click);
    PopupMenu1->addSeparator();
    add(QStringLiteral("Rapor1"), QStringLiteral("Rapor"), QKeySequence(Qt::Key_F6),
        &TForm1::SpeedButton3Click);
    add(QStringLiteral("Ayarlar1"), QStringLiteral("Ayarlar"), QKeySequence(Qt::Key_F7),
        &TForm1::SpeedButton4Click);
    add(QStringLiteral("Tanmlar1"), QStringLiteral("Tanımlar"), QKeySequence(Qt::Key_F8),
        &TForm1::SpeedButton6Click);
    PopupMenu1->addSeparator();
    add(QStringLiteral("Kapat1"), QStringLiteral("Kapat"), QKeySequence(Qt::ALT | Qt::Key_F4),
        &TForm1::KapatButonClick);
}

void TForm1::holdMetering()
{
    Timer1->stop();
}

void TForm1::resumeMetering()
{
    Timer1->start();
}

void TForm1::accountsChanged()
{
    Yenile1Click();
}

MeteringCycle& TForm1::cycle()
{
    if (!m_cycle) {
        Dataset* ayarlar = settingsDataset();
        if (!ayarlar)
            throw KorvelantError(QStringLiteral("Ayarlar penceresi henüz yok; ölçüm başlatılamadı."));
        m_cycle = std::make_unique<MeteringCycle>(m_board, *ayarlar, *this);
    }
    return *m_cycle;
}

// --- Window events ---------------------------------------------------------------------------

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        if (windowHandle())
            windowHandle()->installEventFilter(this);
        FormShow();
    }
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            FormActivate();
    }
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Closing the window is the exit command. When the exit fails half way, the window stays, so
    // the program never runs on out of sight.
    event->ignore();
    if (!m_exitRequested)
        KapatButonClick();
    event->accept();
}

void TForm1::FormShow()
{
    LoadSettings();
    prepareBoard();
    startServerWatch();
    // After the board is filled, as the Adet warning: the ticks go on under the box.
    const QString problem = m_settingsFile.problemMessage();
    if (!problem.isEmpty())
        MessageBox::error(this, problem);
}

void TForm1::FormActivate()
{
    if (!Table1->isOpen())
        Table1->open();
    Dataset* ayarlar = settingsDataset();
    if (!ayarlar)
        return;
    if (!ayarlar->isOpen())
        ayarlar->open();
    StaticText1->setText(ayarlar->field(Schema::Ayarlar::Unvan).asString());
}

void TForm1::FormResize()
{
    StaticText1->update();
}

void TForm1::TrayIcon1DblClick()
{
    TrayIcon1->restore();
}

// --- Settings file -----------------------------------------------------------------------------

void TForm1::LoadSettings()
{
    m_settings = m_settingsFile.load();
    setWindowTitle(m_settings.caption);
    // Qt keeps the normal bounds of a maximized window as the bounds it restores to, so they are
    // set before the state.
    m_bounds->setOuter(outerBounds(m_settings));
    switch (m_settings.stateCode) {
    case 0:
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
        break;
    case 1:
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        break;
    case 2:
        setWindowState(windowState() | Qt::WindowMinimized);
        break;
    default:
        break;
    }
}

void TForm1::SaveSettings()
{
    WindowSnapshot window;
    const QRect bounds = m_bounds->current();
    window.left = bounds.left();
    window.top = bounds.top();
    window.width = bounds.width();
    window.height = bounds.height();
    window.maximizedOrMinimized = (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) != 0;
    m_settingsFile.save(window, m_settings.columnCaptions, m_settings.columnWidths, Clock::instance().now());
}

// --- The board ---------------------------------------------------------------------------------

QString TForm1::adetText() const
{
    Dataset* ayarlar = settingsDataset();
    if (!ayarlar)
        return QString();
    const Field adet = ayarlar->field(Schema::Ayarlar::Adet);
    // A value typed in the settings window and not yet stored is the dataset's; otherwise the file
    // tells a stored text apart from a number.
    if (ayarlar->isEditing() || adet.isNull())
        return adet.editText();
    return StoredSetting::text(m_db, Schema::Ayarlar::Adet);
}

BoardRowCount TForm1::readAdetForBoard()
{
    BoardRowCount count = Board::rowCountFromAdet(adetText());
    count.rows = qMin(count.rows, MaxBoardRows);
    return count;
}

void TForm1::prepareBoard()
{
    if (!Table1->isOpen())
        Table1->open();
    Table1->first();

    const BoardRowCount count = readAdetForBoard();
    const int rows = count.rows;
    StringGrid1->setRowCount(rows);
    for (int column = 0; column < ColumnCount; ++column)
        StringGrid1->setColumnWidth(column, m_settings.columnWidths.value(column));
    for (int column = 0; column < ColumnCount; ++column) {
        QTableWidgetItem* header = StringGrid1->horizontalHeaderItem(column);
        if (!header) {
            header = new QTableWidgetItem;
            StringGrid1->setHorizontalHeaderItem(column, header);
        }
        header->setText(m_settings.columnCaptions.value(column));
    }

    m_board.reload(*Table1);

    for (int row = 1; row <= rows; ++row)
        setCell(row, 1, QString::number(row));

    // Only once the mirror is filled: the timer ticks while the box is up, and a tick that found
    // no accounts yet would switch the metering off for good. The box waits for the window to be on
    // screen, so it opens over it and a minimized start still goes to the notification area.
    if (count.warn) {
        m_adetWarningPending = true;
        QMetaObject::invokeMethod(this, &TForm1::showAdetWarning, Qt::QueuedConnection);
    }
}

void TForm1::showAdetWarning()
{
    if (!m_adetWarningPending)
        return;
    // A window on its way to the screen gets the box once it is exposed; one minimized or in the
    // notification area gets it at once.
    const bool onItsWay = isVisible() && !isMinimized() && windowHandle() && !windowHandle()->isExposed();
    if (onItsWay)
        return;
    m_adetWarningPending = false;
    MessageBox::error(this, Board::adetWarning());
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (m_adetWarningPending && watched == windowHandle() && event->type() == QEvent::Expose)
        QMetaObject::invokeMethod(this, &TForm1::showAdetWarning, Qt::QueuedConnection);
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::setCell(int row, int column, const QString& text)
{
    if (row < 1 || row > StringGrid1->rowCount() || column < 1 || column > ColumnCount)
        return; // accounts below the last board row are metered but not shown
    QTableWidgetItem* item = StringGrid1->item(row - 1, column - 1);
    if (!item) {
        if (text.isEmpty())
            return;
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        StringGrid1->setItem(row - 1, column - 1, item);
    }
    item->setText(text);
}

QString TForm1::cellText(int row, int column) const
{
    if (column < 1 || column > ColumnCount)
        return QString();
    if (row == 0) {
        const QTableWidgetItem* header = StringGrid1->horizontalHeaderItem(column - 1);
        return header ? header->text() : QString();
    }
    const QTableWidgetItem* item = StringGrid1->item(row - 1, column - 1);
    return item ? item->text() : QString();
}

int TForm1::boardRowCount() const
{
    return StringGrid1->rowCount();
}

void TForm1::Yenile1Click()
{
    Timer1->stop();
    m_board.reload(*Table1);
    ToolButton1Click();
    Timer1->start();
}

void TForm1::ToolButton1Click()
{
    // An unreadable Adet gave the board its fallback rows at the first display; clear those too.
    const int adet = settingsDataset() ? Board::rowCountFromAdet(adetText()).rows : 0;
    const int rows = qMin(adet, StringGrid1->rowCount());
    for (int row = 1; row <= rows; ++row) {
        for (int column = 2; column <= ColumnCount; ++column)
            setCell(row, column, QString());
    }
}

void TForm1::StringGrid1SelectCell(int, int row)
{
    // The row the commands act on is the row the board paints as selected.
    if (StringGrid1->currentRow() != row - 1)
        StringGrid1->setQuietCurrentRow(row);
    m_board.SelectedRow = row;
    StatusBar1->setPanelText(1, QString::number(row));
}

void TForm1::StringGrid1KeyDown(int virtualKey)
{
    if (virtualKey == 13)
        SpeedButton2Click();
    StatusBar1->setPanelText(0, QString::number(unsigned(virtualKey)));
}

// --- The metering tick's view --------------------------------------------------------------------

void TForm1::Timer1Timer()
{
    cycle().Timer1Timer();
}

void TForm1::setClockText(const QString& text)
{
    StatusBar1->setPanelText(3, text);
}

void TForm1::setTotalText(const QString& text)
{
    StatusBar1->setPanelText(5, text);
}

void TForm1::setButtonCaption(const QString& text)
{
    Button1->setText(text);
}

void TForm1::stopTimer()
{
    Timer1->stop();
}

void TForm1::showNoAccountMessage()
{
    MessageBox::information(this, MeteringCycle::noAccountMessage());
}

void TForm1::saveSettings()
{
    SaveSettings();
}

// --- Commands ------------------------------------------------------------------------------------

void TForm1::showWindow(QWidget* window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

void TForm1::SpeedButton3Click()
{
    showWindow(Rapor);
}

void TForm1::SpeedButton4Click()
{
    showWindow(Ayarlar);
}

void TForm1::SpeedButton6Click()
{
    showWindow(Tanimlar1);
}

void TForm1::SpeedButton5Click()
{
    showWindow(About);
}

void TForm1::KapatButonClick()
{
    if (m_exiting)
        return;
    m_exiting = true;
    // An exit stopped by an error can be given again.
    struct ExitGuard
    {
        bool& exiting;
        bool done = false;
        ~ExitGuard()
        {
            if (!done)
                exiting = false;
        }
    } guard{m_exiting};

    for (int column = 0; column < ColumnCount; ++column)
        m_settings.columnWidths[column] = StringGrid1->columnWidth(column);

    // A settings file that cannot be written is shown once; the exit goes on, so nothing pending in
    // the datasets is lost.
    std::optional<QString> saveError;
    try {
        SaveSettings();
    } catch (const KorvelantError& error) {
        saveError = error.message();
    }
    if (saveError)
        MessageBox::error(this, *saveError);

    Timer1->stop();

    auto last = [](Dataset* dataset) {
        if (dataset && dataset->isOpen())
            dataset->last();
    };
    auto close = [](Dataset* dataset) {
        if (dataset)
            dataset->close();
    };
    Dataset* ayarlar = settingsDataset();
    last(ayarlar);
    close(ayarlar);
    Dataset* rapor = m_shared.rapor;
    last(rapor);
    close(rapor);
    Dataset* computers = m_shared.bilgisayar;
    Dataset* tariffs = m_shared.ucretler;
    last(computers);
    last(tariffs);
    close(computers);
    close(tariffs);
    last(Table1);
    close(Table1);

    guard.done = true;
    m_exitRequested = true;
    // Without a running event loop (a test calling the handler) there is nothing to end, and asking
    // anyway would make every later event loop return at once.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}
