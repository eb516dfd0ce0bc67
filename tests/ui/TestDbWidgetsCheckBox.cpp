/*
 * Checks a check box bound to a boolean column in both directions: the column's value shows as the
 * tick, and a click puts the record in edit and writes the field. Qt Test runs init and cleanup
 * around each test, so each starts from a new database with one open dataset over Ayarlar. Both
 * boxes share that dataset, so one post stores what either has changed.
 */
#include "TempDatabase.h"
#include "dbwidgets/DBCheckBox.h"

#include <QTest>
#include <memory>

class TestDbWidgetsCheckBox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsTheColumnsValue();
    void clickingEditsAndWrites();
    void followsTheRecord();

private:
    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<Dataset> m_settings;
    std::unique_ptr<DBCheckBox> m_ses;
    std::unique_ptr<DBCheckBox> m_renk;
};

void TestDbWidgetsCheckBox::init()
{
    m_db = std::make_unique<TempDatabase>();
    m_settings = std::make_unique<Dataset>(m_db->db(), QStringLiteral("Ayarlar"));
    m_settings->open();
    m_ses = std::make_unique<DBCheckBox>();
    m_ses->setDataField(m_settings.get(), QStringLiteral("Ses"));
    m_renk = std::make_unique<DBCheckBox>();
    m_renk->setDataField(m_settings.get(), QStringLiteral("Renk"));
}

void TestDbWidgetsCheckBox::cleanup()
{
    // Reverse order of creation: the boxes were given a raw pointer to the dataset, and the
    // dataset was opened on the database.
    m_renk.reset();
    m_ses.reset();
    m_settings.reset();
    m_db.reset();
}

void TestDbWidgetsCheckBox::showsTheColumnsValue()
{
    QVERIFY(m_ses->isChecked()); // a new database sounds warnings
    QVERIFY(!m_renk->isChecked());
}

void TestDbWidgetsCheckBox::clickingEditsAndWrites()
{
    m_ses->click();
    QCOMPARE(m_settings->state(), Dataset::State::Edit);
    QVERIFY(!m_ses->isChecked());
    QVERIFY(!m_settings->field("Ses").asBoolean());
    // Joins the edit the first click began, so the single post below stores both columns.
    m_renk->click();
    QVERIFY(m_settings->field("Renk").asBoolean());
    m_settings->post();
    const QVariantMap row = m_db->rows("Ayarlar").at(0);
    QCOMPARE(row.value("Ses").toLongLong(), qint64(0));
    QCOMPARE(row.value("Renk").toLongLong(), qint64(1));
}

void TestDbWidgetsCheckBox::followsTheRecord()
{
    m_ses->click();
    // Cancelling restores the true that the click had changed, and the box must tick itself again.
    m_settings->cancel();
    QVERIFY(m_ses->isChecked());
    m_settings->edit();
    m_settings->field("Ses").setBoolean(false);
    QVERIFY(!m_ses->isChecked());
}

QTEST_MAIN(TestDbWidgetsCheckBox)
#include "TestDbWidgetsCheckBox.moc"
