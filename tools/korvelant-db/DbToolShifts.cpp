#include "DbToolCommands.h"
#include "PinPrompt.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "store/Database.h"
#include "takings/DeletionJournal.h"
#include "takings/OperatorBook.h"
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

QString newPin(QTextStream* in, QTextStream& err)
{
    std::optional<QString> pin;
    if (in) {
        pin = PinPrompt::readLine(*in);
    } else if (PinPrompt::standardInputIsTerminal()) {
        pin = PinPrompt::askTwice(err);
    } else {
        QTextStream standardInput(stdin);
        pin = PinPrompt::readLine(standardInput);
    }
    if (!pin)
        throw KorvelantError(QStringLiteral("PIN okunamadı; PIN standart girdiden bir satır olarak verilir."));
    return *pin;
}

// Plain amount with a comma before the kuruş and no thousands separator: 1500,50.
QString amount(const std::optional<qint64>& units)
{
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
        name = files.takeLast();
    }
    OperatorBook::Role role = OperatorBook::Role::Cashier;
    if (sub == QLatin1String("add")) {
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
        if (!list) {
            DeletionJournal::migrate(db);
            ShiftTables::migrate(db);
        }
        requireShiftTables(db);
        OperatorBook book(db, Clock::instance());
        if (list) {
            out << "Kod\tAd\tKısa Ad\tRol\tDurum\n";
            for (const OperatorBook::Operator& o : book.operators()) {
                const bool locked = o.lockedUntil.isValid() && o.lockedUntil > Clock::instance().now();
                out << o.kod << '\t' << o.ad << '\t' << o.kisaAd << '\t' << o.rol << '\t'
                    << (!o.aktif ? "etkin değil" : locked ? "kilitli" : !o.hasPin ? "PIN yok" : "etkin") << "\n";
            }
        } else if (sub == QLatin1String("add")) {
            const QString pin = newPin(in, err);
            book.add(name, role, parsed->options.value(QStringLiteral("--short")), pin);
            out << "Kasiyer eklendi: " << name.trimmed() << " (" << OperatorBook::roleName(role) << ")\n";
        } else if (sub == QLatin1String("pin")) {
            if (!book.find(name))
                throw KorvelantError(QStringLiteral("\"%1\" adında bir kasiyer yok.").arg(name));
            book.setPin(name, newPin(in, err));
            out << "PIN değiştirildi: " << name.trimmed() << "\n";
        } else {
            book.disable(name);
            out << "Kasiyer etkin değil: " << name.trimmed() << "\n";
        }
    });
}

int shiftsCommand(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    int code = 0;
    const std::optional<Parsed> parsed = parse(arguments, {QStringLiteral("--from"), QStringLiteral("--to")}, err, &code);
    if (!parsed)
        return code;
    QDate days[2];
    const QString names[2] = {QStringLiteral("--from"), QStringLiteral("--to")};
    for (int i = 0; i < 2; ++i) {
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
        requireShiftTables(db);
        out << "Kod\tKasa\tKasiyer\tAçılış\tKapanış\tAçılış Kasası\tBeklenen\tSayılan\tFark\n";
        for (const ShiftBook::Shift& s : ShiftBook::shifts(db, days[0], days[1]))
            out << s.kod << '\t' << s.kasa << '\t' << s.kasiyerAd << '\t' << stamp(s.acilis) << '\t'
                << stamp(s.kapanis) << '\t' << amount(s.acilisKasasi) << '\t' << amount(s.beklenen) << '\t'
                << amount(s.sayilan) << '\t' << amount(s.fark) << "\n";
    });
}

} // namespace DbTool
