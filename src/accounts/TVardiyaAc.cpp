/*
 * Signs an operator in at the counter and takes one of three ways, depending on whether a shift is
 * already open and whose it is. showForCounter reads that state, keeps the open shift's operator
 * in m_openShiftOperator and words the dialog to match. SpeedButton1Click compares the chosen
 * operator with it and calls open, resume or signInCloser. Each way clears the PIN, accepts the
 * dialog and then emits its signal; an error from the counter goes to refuse() and the dialog
 * stays.
 */
#include "TVardiyaAc.h"

#include "CounterShifts.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "board/Sounds.h"
#include "dbwidgets/MessageBox.h"
#include "takings/DrawerClaim.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>

namespace {
constexpr int LabelX = 8;
constexpr int InputX = 104;
constexpr int InputWidth = 160;
constexpr int RowHeight = 26;
} // namespace

TVardiyaAc::TVardiyaAc(CounterShifts& counter, QWidget* parent)
    : ShiftDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_counter(counter)
{
    setObjectName(QStringLiteral("VardiyaAc"));
    setWindowTitle(QStringLiteral("Vardiya Aç"));
    setFixedSize(276, 196);

    auto label = [this](const QString& text, int y) {
        auto* l = new QLabel(text, this);
        l->setGeometry(LabelX, y + 3, InputX - LabelX, 16);
        return l;
    };
    int y = 8;
    label(QStringLiteral("Kasiyer:"), y);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(InputX, y, InputWidth, 21);
    y += RowHeight;
    label(QStringLiteral("PIN:"), y);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(InputX, y, InputWidth, 21);
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setMaxLength(12);
    y += RowHeight;
    label(QStringLiteral("Açılış Kasası:"), y);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(InputX, y, InputWidth, 21);
    y += RowHeight;
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(LabelX, y, width() - 2 * LabelX, 64);
    Label4->setWordWrap(true);
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("F2 - Vardiya Aç"));
    SpeedButton1->setGeometry(InputX, height() - 30, InputWidth, 24);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton1, &QToolButton::clicked, this, &TVardiyaAc::SpeedButton1Click);

    walkInputs({ComboBox1, Edit1, Edit2});
}

void TVardiyaAc::showForCounter()
{
    const QList<OperatorBook::Operator> operators = m_counter.activeOperators();
    const std::optional<ShiftBook::Shift> open = m_counter.openShift();
    // Kept until the next showForCounter, so F2 acts on the same state that Label4 and the button
    // text describe.
    m_openShiftOperator = open ? open->kasiyer : 0;
    // The operator of the shift left open comes first to mind; else who last signed in here.
    const qint64 wanted = open ? open->kasiyer : m_counter.lastOperator();
    ComboBox1->clear();
    int start = 0;
    for (const OperatorBook::Operator& o : operators) {
        // The count before the item is added is the index it will get: for operators 4, 7, 9 and
        // wanted 7, start becomes 1. If the wanted operator is not in the list, start stays 0 and
        // the first one is offered.
        if (o.kod == wanted)
            start = ComboBox1->count();
        ComboBox1->addItem(o.ad, o.kod);
    }
    // With no operators the index is -1, and SpeedButton1Click then only beeps.
    ComboBox1->setCurrentIndex(operators.isEmpty() ? -1 : start);
    Edit1->clear();
    Edit2->clear();
    // A shift already open has its opening float, so the field takes input only for a new one.
    Edit2->setEnabled(!open);
    if (open) {
        // The first arg() fills %1; the second fills both %2 places and %3 in one pass, so a
        // percent sign in the operator's name is not taken for a placeholder.
        Label4->setText(
            QStringLiteral("%1 numaralı vardiya (%2, açılış %3) açık kaldı. %2 PIN ile devam eder; "
                           "başka bir kasiyer önce kendi sayımıyla kapatır.")
                .arg(open->kod)
                .arg(open->kasiyerAd, open->acilis.toString(QStringLiteral("dd.MM.yyyy HH:mm"))));
        SpeedButton1->setText(QStringLiteral("F2 - Devam"));
    } else {
        Label4->clear();
        SpeedButton1->setText(QStringLiteral("F2 - Vardiya Aç"));
    }
    show();
    raise();
    activateWindow();
    ComboBox1->setFocus(Qt::OtherFocusReason);
}

// The PIN is wiped before the message box waits for an answer, and has to be typed again. The
// chosen operator and the typed float stay.
void TVardiyaAc::refuse(const QString& message)
{
    Edit1->clear();
    MessageBox::warning(this, message);
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TVardiyaAc::SpeedButton1Click()
{
    if (ComboBox1->currentIndex() < 0) {
        Sounds::instance().defaultBeep();
        return;
    }
    const qint64 kasiyer = ComboBox1->currentData().toLongLong();
    const QString pin = Edit1->text();
    try {
        // With operator 4's shift open, choosing 4 resumes it and choosing 7 signs in to close it.
        // With 0 here no shift is open, and whoever is chosen opens a new one.
        if (m_openShiftOperator == 0) {
            // The float as counted; an empty drawer is typed as 0.
            const std::optional<qint64> amount = Money::parse(Edit2->text().trimmed());
            // Unlike a refused sign-in, a bad float leaves the PIN in place, as the counter has
            // not been asked yet. Zero passes; a negative amount does not.
            if (!amount || *amount < 0) {
                MessageBox::warning(this, QStringLiteral("Açılış kasasını sayıp yazın (boş kasa için 0)."));
                Edit2->setFocus(Qt::OtherFocusReason);
                Edit2->selectAll();
                return;
            }
            // The counter call comes first in all three branches: if it throws, nothing is
            // accepted or emitted.
            m_counter.open(kasiyer, pin, *amount);
            Edit1->clear();
            accept();
            emit shiftOpened();
        } else if (kasiyer == m_openShiftOperator) {
            m_counter.resume(kasiyer, pin);
            Edit1->clear();
            accept();
            emit shiftOpened();
        } else {
            // No shift is opened or closed by this branch; closeRequested leaves the count to
            // whoever receives it.
            m_counter.signInCloser(kasiyer, pin);
            Edit1->clear();
            accept();
            emit closeRequested();
        }
    } catch (const KorvelantError& error) {
        refuse(error.message());
    }
}
