/*
 * Counts the drawer by denomination and closes the shift with that count. The constructor builds
 * one row for each value of ShiftBook::denominations(), and that order ties together Adet, Tutar
 * and the lines sent to the counter. countChanged keeps the amounts and the total current while
 * the operator types; SpeedButton1Click reads the counts again through typedCounts and calls
 * close. After that the same window turns into a read-only result, marked by m_closedShift, until
 * showForCounter resets it.
 */
#include "TVardiyaKapat.h"

#include "CounterShifts.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "dbwidgets/MessageBox.h"
#include "windows/KeyboardOwner.h"

#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>

namespace {
constexpr int LineHeight = 24;
constexpr int Top = 8;
constexpr int MaxPieces = 999999;
} // namespace

TVardiyaKapat::TVardiyaKapat(CounterShifts& counter, QWidget* parent)
    : ShiftDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_counter(counter)
{
    setObjectName(QStringLiteral("VardiyaKapat"));
    setWindowTitle(QStringLiteral("Vardiya Kapat"));
    const QList<qint64> values = ShiftBook::denominations();
    int y = Top;
    QList<QWidget*> counts;
    for (int i = 0; i < values.size(); ++i) {
        auto* name = new QLabel(ShiftBook::denominationName(values[i]), this);
        name->setGeometry(8, y + 3, 70, 16);
        name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* count = new QLineEdit(this);
        count->setObjectName(QStringLiteral("Adet%1").arg(i + 1));
        count->setGeometry(86, y, 70, 21);
        // The validator keeps typing to whole numbers up to MaxPieces. It does not stop the field
        // from being left empty, which the readers of the text handle themselves.
        count->setValidator(new QIntValidator(0, MaxPieces, count));
        count->setAlignment(Qt::AlignRight);
        // countChanged writes to Label1, which is created after this loop, so no count may be
        // given text in here.
        connect(count, &QLineEdit::textChanged, this, &TVardiyaKapat::countChanged);
        auto* amount = new QLabel(this);
        amount->setObjectName(QStringLiteral("Tutar%1").arg(i + 1));
        amount->setGeometry(164, y + 3, 110, 16);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Adet << count;
        Tutar << amount;
        counts << count;
        y += LineHeight;
    }
    auto* countedCaption = new QLabel(QStringLiteral("Sayılan toplam:"), this);
    countedCaption->setGeometry(8, y + 6, 140, 16);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(164, y + 6, 110, 16);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    y += LineHeight + 6;
    // Takes y by reference, so each call moves the layout 20 down. The labels hold their place
    // while hidden, and the window keeps its size when the results appear.
    auto addResult = [this, &y](const QString& name) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        label->setGeometry(8, y, 266, 18);
        label->hide();
        y += 20;
        return label;
    };
    Label2 = addResult(QStringLiteral("Label2"));
    Label3 = addResult(QStringLiteral("Label3"));
    Label4 = addResult(QStringLiteral("Label4"));
    Label4->setFont(bold);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("F2 - Sayımı Kaydet"));
    SpeedButton1->setGeometry(86, y + 4, 188, 24);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton1, &QToolButton::clicked, this, &TVardiyaKapat::SpeedButton1Click);
    // The height follows the number of rows: with ten, y is 248 after the loop, 278 after the
    // total and 338 after the results, so the button ends at 366 and the window is 374 high.
    setFixedSize(282, y + 36);

    walkInputs(counts);
}

void TVardiyaKapat::showForCounter()
{
    // Zero means not closed yet, and lets SpeedButton1Click work again after an earlier close. The
    // lines below undo the rest of that result state.
    m_closedShift = 0;
    for (QLineEdit* count : Adet) {
        count->clear();
        count->setReadOnly(false);
    }
    for (QLabel* result : {Label2, Label3, Label4}) {
        result->clear();
        result->hide();
    }
    SpeedButton1->setEnabled(true);
    const std::optional<ShiftBook::Shift> open = m_counter.openShift();
    setWindowTitle(open ? QStringLiteral("Vardiya Kapat (%1)").arg(open->kod)
                        : QStringLiteral("Vardiya Kapat"));
    // Fields that were already empty send no textChanged on clear(), so the total is set to zero
    // here in any case.
    countChanged();
    show();
    raise();
    activateWindow();
    Adet.first()->setFocus(Qt::OtherFocusReason);
}

// Gives one count per denomination in row order, or nothing at all if a single field cannot be
// read or is negative. An empty field means none of that piece; it is tested first because
// toLongLong would report it as an error.
std::optional<QList<qint64>> TVardiyaKapat::typedCounts() const
{
    QList<qint64> counts;
    for (const QLineEdit* count : Adet) {
        const QString text = count->text().trimmed();
        bool ok = true;
        const qint64 n = text.isEmpty() ? 0 : text.toLongLong(&ok);
        if (!ok || n < 0)
            return std::nullopt;
        counts << n;
    }
    return counts;
}

void TVardiyaKapat::countChanged()
{
    const QList<qint64> values = ShiftBook::denominations();
    qint64 total = 0;
    for (int i = 0; i < Adet.size(); ++i) {
        const QString text = Adet[i]->text().trimmed();
        const qint64 n = text.toLongLong();
        // For example, 3 pieces of 5000 and 2 of 2000 give 15000 and 4000, and a total of 19000.
        // Text that cannot be read counts as 0 here and is refused only on saving. An empty field
        // also adds 0, but its amount stays blank.
        const qint64 amount = Money::multiply(values[i], n);
        Tutar[i]->setText(text.isEmpty() ? QString() : Money::currencyText(amount));
        total = Money::add(total, amount);
    }
    Label1->setText(Money::currencyText(total));
}

void TVardiyaKapat::SpeedButton1Click()
{
    // A disabled button stops only clicks; this test also stops a direct call of the slot from
    // closing a second time.
    if (m_closedShift)
        return;
    const std::optional<QList<qint64>> counts = typedCounts();
    if (!counts) {
        MessageBox::warning(this, QStringLiteral("Adetler tam sayı olmalı."));
        return;
    }
    const QList<qint64> values = ShiftBook::denominations();
    QList<ShiftBook::CountLine> lines;
    // Every denomination gets a line, also those counted as 0. The indexes match because the rows
    // were built from the same list.
    for (int i = 0; i < values.size(); ++i)
        lines << ShiftBook::CountLine{values[i], counts->at(i)};
    ShiftBook::Shift closed;
    try {
        // If this throws, m_closedShift is still 0 and the fields stay editable, so the count can
        // be corrected and sent again.
        closed = m_counter.close(lines);
    } catch (const KorvelantError& error) {
        MessageBox::warning(this, error.message());
        return;
    }
    m_closedShift = closed.kod;
    for (QLineEdit* count : Adet)
        count->setReadOnly(true);
    SpeedButton1->setEnabled(false);
    // The sign chooses the wording and the amount is shown without it: -250 reads as a shortage of
    // 250, 250 as a surplus. A missing difference is taken as 0.
    const qint64 difference = closed.fark.value_or(0);
    Label2->setText(QStringLiteral("Beklenen: %1").arg(Money::currencyText(closed.beklenen.value_or(0))));
    Label3->setText(QStringLiteral("Sayılan: %1").arg(Money::currencyText(closed.sayilan.value_or(0))));
    if (difference < 0)
        Label4->setText(QStringLiteral("Kasa açığı: %1").arg(Money::currencyText(-difference)));
    else if (difference > 0)
        Label4->setText(QStringLiteral("Kasa fazlası: %1").arg(Money::currencyText(difference)));
    else
        Label4->setText(QStringLiteral("Kasa tam: fark yok."));
    for (QLabel* result : {Label2, Label3, Label4})
        result->show();
    setWindowTitle(QStringLiteral("Vardiya Kapat (%1, kapandı)").arg(closed.kod));
    // The count is saved: the figures stay in view, and the Z report's preview takes input beside
    // them.
    KeyboardOwner::instance().takeBack(this);
    // Emitted last, when the result is already on view. The dialog is not accepted here, so it
    // stays open.
    emit shiftClosed(closed.kod);
}
