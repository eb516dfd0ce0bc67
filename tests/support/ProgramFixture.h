#pragma once

#include "TableRows.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/Dataset.h"
#include "store/Schema.h"
#include "upkeep/DatabaseBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>
#include <QVariantMap>
#include <memory>

// The whole program on a new database in a temporary folder, with its settings file in the same
// folder. Before start() the fixture writes settings and accounts into the file through a
// connection of its own; afterwards it reads the file the same way, past the program's datasets.
class ProgramFixture
{
public:
    // under: the folder in which the temporary folder is made; the system's by default.
    explicit ProgramFixture(bool sample = false, const QString& under = QString())
        : m_dir((under.isEmpty() ? QDir::tempPath() : under) + QStringLiteral("/korvelant-XXXXXX"))
    {
        if (!m_dir.isValid())
            throw KorvelantError(QStringLiteral("no temporary folder"));
        DatabaseBuilder::create(databasePath(), sample);
        m_settingsPath = QDir(m_dir.path()).filePath(QStringLiteral("Korvelant.INI"));
        m_program = std::make_unique<Program>(databasePath(), m_settingsPath);
    }
    ~ProgramFixture()
    {
        if (Form1)
            Form1->Timer1->stop();
        m_program->destroyWindows();
    }

    QString folder() const { return m_dir.path(); }
    QString databasePath() const { return QDir(m_dir.path()).filePath(Database::fileName()); }
    QString settingsPath() const { return m_settingsPath; }
    Program& program() { return *m_program; }

    // Another settings file, before start().
    void useSettingsPath(const QString& path)
    {
        m_settingsPath = path;
        m_program = std::make_unique<Program>(databasePath(), path);
    }

    // Creates the seven windows; the metering timer is held, so only the test drives the ticks.
    void start()
    {
        m_program->createWindows();
        Form1->Timer1->stop();
    }
    // Shows the main window (its first display), lets the event loop bring it on screen as far as
    // the first display's warning waits for that, then holds the timer again.
    void show()
    {
        m_program->showMainWindow();
        for (int round = 0; round < 20 && Form1->adetWarningPending(); ++round)
            QCoreApplication::processEvents();
        Form1->Timer1->stop();
    }

    // Sets a column of the one Ayarlar record to a stored value (empty QVariant: empty).
    void setSetting(const QString& column, const QVariant& stored)
    {
        Database db(databasePath());
        Dataset ayarlar(db, QStringLiteral("Ayarlar"));
        ayarlar.open();
        ayarlar.first();
        ayarlar.edit();
        if (stored.isValid())
            ayarlar.field(column).setValue(stored);
        else
            ayarlar.field(column).clear();
        ayarlar.post();
    }

    // Appends one record of stored values by column name.
    void insert(const QString& table, const QVariantMap& values)
    {
        Database db(databasePath());
        Dataset dataset(db, table);
        dataset.open();
        dataset.append();
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            dataset.field(it.key()).setValue(it.value());
        dataset.post();
    }

    // An open account as the open command leaves it: the rate is a whole number of lira.
    void addAccount(const QString& user, const QString& start, qint64 rate = 1500000,
                    const QString& date = QStringLiteral("2026-03-21"), const QVariantMap& more = {})
    {
        QVariantMap values = more;
        values.insert(QStringLiteral("Kullanici"), user);
        values.insert(QStringLiteral("Basla"), start);
        values.insert(QStringLiteral("Tarih"), date);
        values.insert(QStringLiteral("SecimUcret"), rate * 10000);
        values.insert(QStringLiteral("Bilgisayar"), QStringLiteral("PC-") + user.left(3));
        values.insert(QStringLiteral("Secim"), QStringLiteral("Normal"));
        insert(QStringLiteral("Hesap"), values);
    }

    // Every row of the table as the file holds it, read with SQL on a connection of its own.
    QList<QVariantMap> rows(const QString& table) const
    {
        Database db(databasePath());
        return TableRows::read(db.connection(), table);
    }

private:
    QTemporaryDir m_dir;
    QString m_settingsPath;
    std::unique_ptr<Program> m_program;
};
