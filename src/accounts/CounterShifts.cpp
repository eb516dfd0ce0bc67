/*
 * Decides whether this counter may take money and enforces it on the database's own writes. The
 * constructor claims the drawer and installs two hooks, so an insert is refused even if a dialog
 * didn't ask mayTakeMoney first. The signed-in operator and the closer are kept in memory, while
 * the open shift and whether shifts are on are read from the database at each question. open and
 * resume set the operator, signInCloser replaces it with a closer, and close clears both.
 */
#include "CounterShifts.h"

#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/WriteHook.h"
#include "takings/ApprovalGuard.h"
#include "takings/DrawerClaim.h"
#include "takings/ShiftQuery.h"
#include "takings/ShiftSaleHook.h"
#include "takings/ShiftTables.h"

namespace {

// The counter's hook on its database: refuses opening and settling while the counter may not take
// money, and otherwise lets the shift's own hook write the sale into the drawer.
class CounterSaleHook : public WriteHook
{
public:
    explicit CounterSaleHook(const CounterShifts& counter) : m_counter(counter) {}

    // Inserts alone are watched: a new Hesap record opens an account and a new Rapor record
    // settles one. Edits of either don't pass through this hook.
    bool watches(const TableDef& table, Kind kind) const override
    {
        return kind == Kind::Insert &&
               (table.name == Schema::Rapor::Table || table.name == Schema::Hesap::Table);
    }

    // With shifts off the write goes through untouched. Otherwise a throw refuses it, and a
    // permitted one is handed to ShiftSaleHook with a book on the same db, so the sale belongs to
    // the same transaction.
    void written(Database& db, const Write& write) override
    {
        if (!m_counter.on())
            return;
        if (!m_counter.inOwnShift())
            throw KorvelantError(m_counter.refusal());
        ShiftBook book(db, m_counter.drawer(), Clock::instance());
        ShiftSaleHook(book).written(db, write);
    }

private:
    const CounterShifts& m_counter;
};

} // namespace

// Both hooks refer back to this object, so it has to outlive the writes made through the database.
CounterShifts::CounterShifts(Database& db, const QString& drawer)
    : m_db(db), m_drawer(drawer), m_claim(std::make_unique<DrawerClaim>(db, drawer))
{
    m_db.addWriteHook(std::make_shared<CounterSaleHook>(*this));
    // Read as each guarded write is made: a manager disabled meanwhile approves nothing.
    m_db.addWriteHook(std::make_shared<ApprovalGuard>(
        [this] { return on(); },
        [this]() -> std::optional<OperatorBook::Operator> {
            // Without an operator in their own shift there is nobody who could approve by being
            // signed in.
            if (!m_operator || !inOwnShift())
                return std::nullopt;
            return OperatorBook(m_db, Clock::instance()).byKod(m_operator->kod);
        }));
}

// Defined here because the header only declares DrawerClaim, and unique_ptr needs the full type to
// delete it.
CounterShifts::~CounterShifts() = default;

bool CounterShifts::on() const
{
    // On a connection already lost the write that met the loss has said so, once; asking here
    // would say it again. One lost while asking says so itself.
    if (!m_db.isConnected())
        return false;
    // A database not yet given the shift tables has no operators; once it has them it keeps them.
    if (!m_tablesKnown) {
        // Looks for the tables only when the schema version is below the current one. A yes is
        // remembered; a no is asked again next time, so tables added while the program runs are
        // noticed.
        if (m_db.schemaVersion() < Schema::Version && !ShiftTables::exist(m_db))
            return false;
        m_tablesKnown = true;
    }
    return OperatorBook(m_db, Clock::instance()).shiftsOn();
}

bool CounterShifts::drawerHeld() const
{
    return m_claim->held();
}

ShiftBook CounterShifts::book() const
{
    return ShiftBook(m_db, m_drawer, Clock::instance());
}

std::optional<ShiftBook::Shift> CounterShifts::openShift() const
{
    return book().openShift();
}

// With shifts off money may always be taken, whoever is or isn't signed in.
bool CounterShifts::mayTakeMoney() const
{
    return !on() || inOwnShift();
}

// Reads the open shift afresh, so one closed meanwhile, or opened by somebody else, ends the
// permission although m_operator is still set.
bool CounterShifts::inOwnShift() const
{
    if (!m_operator || !drawerHeld())
        return false;
    const std::optional<ShiftBook::Shift> open = openShift();
    return open && open->kasiyer == m_operator->kod;
}

// Names the reason but doesn't test whether there is one, so it is meant for after a refused
// check. The drawer comes first, because without it no shift can be opened here either.
QString CounterShifts::refusal() const
{
    if (!drawerHeld())
        return DrawerClaim::takenMessage(m_drawer);
    return ShiftBook::noShiftMessage();
}

std::optional<QString> CounterShifts::managerName() const
{
    if (!on() || !m_operator)
        return std::nullopt;
    return m_operator->kisaAd;
}

// Takes the drawer's shift with the highest Kod. If its Kasiyer is 3 and its Kapatan 5 the answer
// is 5; while Kapatan is null it is 3.
qint64 CounterShifts::lastOperator() const
{
    namespace V = Schema::Vardiya;
    using ShiftQuery::q;
    const QVariant last = ShiftQuery::single(
        m_db,
        QStringLiteral("select coalesce(%1, %2) from %3 where %4 = ? order by %5 desc limit 1")
            .arg(q(V::Kapatan), q(V::Kasiyer), q(V::Table), q(V::Kasa), q(V::Kod)),
        {m_drawer}, QStringLiteral("Vardiyalar okunamadı"));
    return last.isValid() ? last.toLongLong() : 0;
}

QList<OperatorBook::Operator> CounterShifts::activeOperators() const
{
    return OperatorBook(m_db, Clock::instance()).activeOperators();
}

// The drawer is checked before the PIN. The result is only returned; the callers decide whether it
// becomes the operator or the closer.
OperatorBook::Operator CounterShifts::signIn(qint64 kasiyer, const QString& pin)
{
    if (!drawerHeld())
        throw KorvelantError(DrawerClaim::takenMessage(m_drawer));
    return OperatorBook(m_db, Clock::instance()).signIn(kasiyer, pin);
}

ShiftBook::Shift CounterShifts::open(qint64 kasiyer, const QString& pin, qint64 acilisKasasi)
{
    const OperatorBook::Operator who = signIn(kasiyer, pin);
    const ShiftBook::Shift opened = book().open(who.kod, acilisKasasi);
    // Set only once the shift is open, so a failure in signIn or in the book leaves the earlier
    // sign-in as it was.
    m_operator = who;
    m_closer = 0;
    return opened;
}

void CounterShifts::resume(qint64 kasiyer, const QString& pin)
{
    // The shift must belong to this same operator; another one can only close it, through
    // signInCloser.
    const std::optional<ShiftBook::Shift> open = openShift();
    if (!open || open->kasiyer != kasiyer)
        throw KorvelantError(QStringLiteral("Bu kasada bu kasiyerin açık bir vardiyası yok."));
    m_operator = signIn(kasiyer, pin);
    m_closer = 0;
}

void CounterShifts::signInCloser(qint64 kasiyer, const QString& pin)
{
    if (!openShift())
        throw KorvelantError(ShiftBook::noShiftMessage());
    // If the sign-in throws, the operator stays signed in. Once it succeeds the operator is
    // dropped, so while shifts are on no money is taken during the count.
    m_closer = signIn(kasiyer, pin).kod;
    m_operator.reset();
}

void CounterShifts::payIn(qint64 tutar, const QString& aciklama)
{
    if (!mayTakeMoney())
        throw KorvelantError(refusal());
    book().payIn(tutar, aciklama);
}

void CounterShifts::payOut(qint64 tutar, const QString& aciklama)
{
    if (!mayTakeMoney())
        throw KorvelantError(refusal());
    book().payOut(tutar, aciklama);
}

ShiftBook::Shift CounterShifts::close(const QList<ShiftBook::CountLine>& count)
{
    // A closer goes before the operator, and 0 stands for nobody: closer 5 closes as 5, and with
    // no closer the operator's own kod is used.
    const qint64 by = m_closer ? m_closer : (m_operator ? m_operator->kod : 0);
    if (!by || !drawerHeld())
        throw KorvelantError(refusal());
    // A closer has no operator signed in and would fail mayTakeMoney, so the test applies only to
    // an operator closing their own shift.
    if (!m_closer && !mayTakeMoney())
        throw KorvelantError(refusal());
    const ShiftBook::Shift closed = book().close(by, count);
    // Cleared after the book has closed the shift; if that throws, the same person can try again
    // without signing in.
    m_operator.reset();
    m_closer = 0;
    return closed;
}
