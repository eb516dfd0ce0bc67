/*
 * Adds, changes and lists the operators of a database, and lists its shifts or a summary for each
 * operator. operatorCommand() and shiftsCommand() settle their arguments first, so a bad one ends
 * with exit code 2 before the database is opened. The work then runs as a lambda inside
 * withDatabase(), where a thrown KorvelantError becomes exit code 1. A change to an operator and
 * the record of the manager's approval share one transaction, and success is printed after its
 * commit.
 */
#include "DbToolCommands.h"
#include "ToolInput.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "takings/DeletionJournal.h"
#include "takings/ManagerApproval.h"
#include "takings/OperatorBook.h"
#include "takings/OperatorSummary.h"
#include "takings/ShiftBook.h"
#include "takings/ShiftTables.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <functional>

namespace DbTool {

namespace {

// Options that take a value, the rest of the arguments as positional ones.
struct Parsed
{
    QStringList positional;
    QHash<QString, QString> options;
};

// valued names the options that are followed by a value; anything else with a leading dash, except
// a lone "-", is refused. On an empty result *code holds the exit code, otherwise it is left as it
// was.
std::optional<Parsed> parse(const QStringList& arguments, const QStringList& valued, QTextStream& err, int* code)
{
    Parsed parsed;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (valued.contains(argument)) {
            if (i + 1 >= arguments.size()) {
                *code = badArguments(err, QStringLiteral("%1 bir değer ister").arg(argument));
                return std::nullopt;
            }
            // The next argument is taken whatever it looks like: in --from --to the value of
            // --from is "--to", which the date check then refuses. An option given twice keeps its
            // last value.
            parsed.options.insert(argument, arguments[++i]);
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            *code = badArguments(err, QStringLiteral("bilinmeyen seçenek: %1").arg(argument));
            return std::nullopt;
        } else {
            parsed.positional << argument;
        }
    }
    return parsed;
}

// Opens the database and runs work on it; a failure is one line on err and exit code 1.
int withDatabase(const QString& path, QTextStream& out, QTextStream& err, const std::function<void(Database&)>& work)
{
    try {
        Database db(path);
        work(db);
    } catch (const KorvelantError& e) {
        // out goes first so that lines work had already written, such as headings, come before the
        // error.
        out.flush();
        err << "korvelant-db: " << e.message() << "\n";
        err.flush();
        return 1;
    }
    out.flush();
    return 0;
}

void requireShiftTables(Database& db)
{
    if (!ShiftTables::exist(db))
        throw KorvelantError(QStringLiteral("Bu veritabanında kasiyer ve vardiya tabloları yok; program "
                                            "veritabanını ilk açışında ekler: %1")
                                 .arg(db.path()));
}

QString newPin(ToolInput& input, QTextStream& err)
{
    const std::optional<QString> pin = input.newPin(err);
    if (!pin)
        throw KorvelantError(QStringLiteral("PIN okunamadı; PIN standart girdiden bir satır olarak verilir."));
    return *pin;
}

// Plain amount with a comma before the kuruş and no thousands separator: 1500,50.
QString amount(const std::optional<qint64>& units)
{
    // A missing amount gives an empty cell, which keeps the later columns in place. The locale is
    // fixed, so the output doesn't follow the machine's settings.
    return units ? Money::editText(*units, QLocale(QLocale::Turkish, QLocale::Turkey)) : QString();
}

QString stamp(const QDateTime& when)
{
    return when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

} // namespace

int operatorCommand(const QStringList& arguments, QTextStream* in, QTextStream& out, QTextStream& err)
{
    if (arguments.isEmpty())
        return badArguments(err, QStringLiteral("operator bir alt komut ister: add, pin, disable, list"));
    const QString sub = arguments.first();
    int code = 0;
    // Only add takes options; pin, disable and list refuse --role as unknown.
    const std::optional<Parsed> parsed =
        parse(arguments.mid(1), sub == QLatin1String("add") ? QStringList{"--role", "--short"} : QStringList{}, err,
              &code);
    if (!parsed)
        return code;
    const bool list = sub == QLatin1String("list");
    if (!list && sub != QLatin1String("add") && sub != QLatin1String("pin") && sub != QLatin1String("disable"))
        return badArguments(err, QStringLiteral("bilinmeyen alt komut: operator %1").arg(sub));
    QStringList files = parsed->positional;
    QString name;
    if (!list) {
        if (files.isEmpty() || files.last().trimmed().isEmpty())
            return badArguments(err, QStringLiteral("kasiyerin adı eksik"));
        // The name is the last positional argument and what is left is the file: pin a.mdb Ayşe
        // leaves a.mdb, while pin Ayşe leaves nothing and so means the default database.
        name = files.takeLast();
    }
    OperatorBook::Role role = OperatorBook::Role::Cashier;
    if (sub == QLatin1String("add")) {
        // add has to name a role: without --role this is empty and is refused below, although role
        // already starts as Cashier.
        const QString given = parsed->options.value(QStringLiteral("--role"));
        if (given == QLatin1String("yonetici"))
            role = OperatorBook::Role::Manager;
        else if (given != QLatin1String("kasiyer"))
            return badArguments(err, QStringLiteral("--role yonetici ya da kasiyer olmalı"));
    }
    QString path;
    if (const std::optional<int> bad = databaseArgument(files, &path, err))
        return *bad;
    return withDatabase(path, out, err, [&](Database& db) {
        // list runs no migration and fails on a database without the tables; the other commands
        // migrate first.
        if (!list) {
            DeletionJournal::migrate(db);
            ShiftTables::migrate(db);
        }
        requireShiftTables(db);
        OperatorBook book(db, Clock::instance());
        if (list) {
            out << "Kod\tAd\tKısa Ad\tRol\tDurum\n";
            for (const OperatorBook::Operator& o : book.operators()) {
                // A lock time that has passed no longer counts: with lockedUntil at 12:05 the
                // operator is locked at 12:04 and not at 12:05.
                const bool locked = o.lockedUntil.isValid() && o.lockedUntil > Clock::instance().now();
                // The first state that fits is shown: inactive before locked, locked before having
                // no PIN.
                out << o.kod << '\t' << o.ad << '\t' << o.kisaAd << '\t' << o.rol << '\t'
                    << (!o.aktif ? "etkin değil" : locked ? "kilitli" : !o.hasPin ? "PIN yok" : "etkin") << "\n";
            }
            return;
        }
        // One input serves both reads below, so the lines for the manager follow those for the new
        // PIN.
        ToolInput input(in);
        const bool adding = sub == QLatin1String("add");
        const std::optional<OperatorBook::Operator> existing = book.find(name);
        // Checked before any PIN is asked for, and existing may be dereferenced below because of
        // it. A name that is already taken when adding is left to book.add().
        if (!adding && !existing)
            throw KorvelantError(QStringLiteral("\"%1\" adında bir kasiyer yok.").arg(name.trimmed()));
        // The command's own input first, then the approving manager's.
        const QString pin = sub == QLatin1String("disable") ? QString() : newPin(input, err);
        const std::optional<OperatorBook::Operator> manager = ToolApproval::read(book, input, err);
        ManagerApproval::Action action;
        action.tablo = Schema::Kasiyer::Table;
        action.kasiyer = QStringLiteral("korvelant-db");
        action.neden = QStringLiteral("korvelant-db operator %1").arg(sub);
        // Begun after the input is read, so no transaction stays open while someone types. An
        // exception from here on leaves without reaching commit() or the success lines.
        Transaction transaction(db);
        if (adding) {
            const qint64 kod = book.add(name, role, parsed->options.value(QStringLiteral("--short")), pin);
            action.islem = QStringLiteral("Kasiyer ekleme");
            action.anahtar = kod;
            action.sonra = QStringLiteral("%1 (%2)").arg(name.trimmed(), OperatorBook::roleName(role));
        } else if (sub == QLatin1String("pin")) {
            book.setPin(name, pin);
            action.islem = QStringLiteral("PIN değiştirme");
            action.anahtar = existing->kod;
            action.sonra = existing->ad;
        } else {
            book.disable(name);
            action.islem = QStringLiteral("Kasiyeri etkisizleştirme");
            action.anahtar = existing->kod;
            action.once = QStringLiteral("%1: etkin").arg(existing->ad);
            action.sonra = QStringLiteral("%1: etkin değil").arg(existing->ad);
        }
        // Written before commit(), so that the change and its approval are stored together.
        // Without a manager the change is made with no such record.
        if (manager)
            ManagerApproval::record(db, *manager, action);
        transaction.commit();
        if (adding)
            out << "Kasiyer eklendi: " << name.trimmed() << " (" << OperatorBook::roleName(role) << ")\n";
        else if (sub == QLatin1String("pin"))
            out << "PIN değiştirildi: " << name.trimmed() << "\n";
        else
            out << "Kasiyer etkin değil: " << name.trimmed() << "\n";
        if (manager)
            out << "Onaylayan: " << manager->ad << "\n";
    });
}

int shiftsCommand(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QStringList rest = arguments;
    // Taken out beforehand because parse() knows only options with a value; it may stand anywhere
    // and be repeated.
    const bool perOperator = rest.removeAll(QStringLiteral("--operators")) > 0;
    int code = 0;
    const std::optional<Parsed> parsed =
        parse(rest, {QStringLiteral("--from"), QStringLiteral("--to")}, err, &code);
    if (!parsed)
        return code;
    QDate days[2];
    const QString names[2] = {QStringLiteral("--from"), QStringLiteral("--to")};
    for (int i = 0; i < 2; ++i) {
        // A missing option leaves its day invalid, which stands for no limit on that side, while
        // an empty value such as --from "" is refused.
        if (!parsed->options.contains(names[i]))
            continue;
        days[i] = QDate::fromString(parsed->options.value(names[i]), QStringLiteral("yyyy-MM-dd"));
        if (!days[i].isValid())
            return badArguments(err, QStringLiteral("geçersiz tarih: %1").arg(parsed->options.value(names[i])));
    }
    if (days[0].isValid() && days[1].isValid() && days[0] > days[1])
        return badArguments(err, QStringLiteral("başlangıç tarihi bitişten sonra"));
    QString path;
    if (const std::optional<int> bad = databaseArgument(parsed->positional, &path, err))
        return *bad;
    return withDatabase(path, out, err, [&](Database& db) {
        // No migration here: a database without the tables is reported and left as it is.
        requireShiftTables(db);
        if (perOperator) {
            out << OperatorSummary::headings().join(QLatin1Char('\t')) << "\n";
            for (const OperatorSummary::Line& line : OperatorSummary::lines(db, days[0], days[1]))
                out << OperatorSummary::cells(line, Money::turkish()).join(QLatin1Char('\t')) << "\n";
            return;
        }
        // These nine headings must keep the order of the cells written below.
        out << "Kod\tKasa\tKasiyer\tAçılış\tKapanış\tAçılış Kasası\tBeklenen\tSayılan\tFark\n";
        for (const ShiftBook::Shift& s : ShiftBook::shifts(db, days[0], days[1]))
            out << s.kod << '\t' << s.kasa << '\t' << s.kasiyerAd << '\t' << stamp(s.acilis) << '\t'
                << stamp(s.kapanis) << '\t' << amount(s.acilisKasasi) << '\t' << amount(s.beklenen) << '\t'
                << amount(s.sayilan) << '\t' << amount(s.fark) << "\n";
    });
}

} // namespace DbTool
