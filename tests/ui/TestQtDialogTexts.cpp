/*
 * Builds Qt's save dialog without showing it and compares its labels and buttons with the Turkish
 * wording. The label test runs once per data row and finds its label by object name, while the
 * button test reads the whole button box. Both rely on the object names Qt gives these children
 * and on the translations being in place before the dialog is built.
 */
#include "GuiTestMain.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QStringList>
#include <QtTest>

// The dialogs that Qt draws itself, seen by the operator when the report is saved or printed. Their
// texts come from Debian's Qt translations (qt6-translations-l10n).
class TestQtDialogTexts : public QObject
{
    Q_OBJECT
private slots:
    void fileDialogSpeaksTurkish_data();
    void fileDialogSpeaksTurkish();
    void fileDialogButtonsSpeakTurkish();
};

void TestQtDialogTexts::fileDialogSpeaksTurkish_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::newRow("file name") << "fileNameLabel"
                               << "Dosya a&dı:";
    QTest::newRow("look in") << "lookInLabel"
                             << "Arama konumu:";
    QTest::newRow("file type") << "fileTypeLabel"
                               << "Dosyaların türü:";
}

void TestQtDialogTexts::fileDialogSpeaksTurkish()
{
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFileDialog dialog(nullptr, QStringLiteral("Dışa Aktar"));
    // The labels and the button box are widgets of Qt's own dialog, so a native one would leave
    // findChild with nothing to find.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto* shown = dialog.findChild<QLabel*>(label);
    QVERIFY(shown);
    QCOMPARE(shown->text(), text);
}

void TestQtDialogTexts::fileDialogButtonsSpeakTurkish()
{
    QFileDialog dialog(nullptr, QStringLiteral("Dışa Aktar"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(buttons);
    QStringList texts;
    for (QAbstractButton* button : buttons->buttons())
        texts << button->text();
    // Sorting keeps the button layout of the platform out of the comparison; "&" sorts before "İ".
    texts.sort();
    QCOMPARE(texts, QStringList({QStringLiteral("&Kaydet"), QStringLiteral("İptal")}));
}

KORVELANT_GUI_TEST_MAIN(TestQtDialogTexts)
#include "TestQtDialogTexts.moc"
