#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

// Every message box of the program goes through here, titled with the application title. Tests
// pre-answer the next box, so no test hangs on a modal box, and read what was shown.
class MessageBox
{
public:
    static QString title(); // "Korvelant Win32 Edition"

    static void information(QWidget* parent, const QString& text); // OK only
    static void error(QWidget* parent, const QString& text);       // OK only, the error box
    static void warning(QWidget* parent, const QString& text);     // OK only
    // The standard confirmation before a delete: "Kaydı silmek istiyor musunuz?" with Yes/No
    // (Tamam/İptal). True when confirmed.
    static bool confirmDelete(QWidget* parent);
    // A confirmation of the program's own words, with Tamam/İptal; İptal is the default. True when
    // confirmed.
    static bool confirm(QWidget* parent, const QString& text);

    // Tests: when set, the next box is not shown and returns this answer (OK for the OK-only boxes).
    static void setNextAnswer(QMessageBox::StandardButton answer);
    // Tests: answer every box without showing it, until switched off.
    static void setAutoAnswer(bool on, QMessageBox::StandardButton answer = QMessageBox::Ok);
    // While on, no box is shown: its text goes to standard error and it takes its default answer
    // (OK; No for a question). The program ending on a signal has no one to click.
    static void setToStandardError(bool on);
    // Every text shown (or answered) so far, oldest first.
    static QStringList& shown();

private:
    static QMessageBox::StandardButton exec(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton);
};
