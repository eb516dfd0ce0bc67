/*
 * Routes information, error, warning and confirmation calls through exec, which either answers
 * without a window or runs a modal QMessageBox. The modes live in file-level variables, and exec
 * tries them in a fixed order: standard error, the one-time answer, the standing answer, then the
 * real box.
 */
#include "MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

namespace {
// NoButton means that no answer is waiting, so it cannot itself be given as an answer.
QMessageBox::StandardButton g_nextAnswer = QMessageBox::NoButton;
bool g_autoAnswer = false;
bool g_toStandardError = false;
QMessageBox::StandardButton g_autoAnswerButton = QMessageBox::Ok;
} // namespace

QString MessageBox::title()
{
    return QStringLiteral("Korvelant Win32 Edition");
}

QStringList& MessageBox::shown()
{
    static QStringList texts;
    return texts;
}

void MessageBox::setNextAnswer(QMessageBox::StandardButton answer)
{
    g_nextAnswer = answer;
}

void MessageBox::setAutoAnswer(bool on, QMessageBox::StandardButton answer)
{
    g_autoAnswer = on;
    g_autoAnswerButton = answer;
}

void MessageBox::information(QWidget* parent, const QString& text)
{
    exec(parent, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBox::error(QWidget* parent, const QString& text)
{
    exec(parent, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBox::warning(QWidget* parent, const QString& text)
{
    exec(parent, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool MessageBox::confirmDelete(QWidget* parent)
{
    const auto answer = exec(parent, QMessageBox::Question, QStringLiteral("Kaydı silmek istiyor musunuz?"),
                             QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    // A preset answer may be Yes as well as OK; the box itself offers only OK and Cancel.
    return answer == QMessageBox::Ok || answer == QMessageBox::Yes;
}

bool MessageBox::confirm(QWidget* parent, const QString& text)
{
    const auto answer =
        exec(parent, QMessageBox::Question, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    return answer == QMessageBox::Ok || answer == QMessageBox::Yes;
}

void MessageBox::setToStandardError(bool on)
{
    g_toStandardError = on;
}

QMessageBox::StandardButton MessageBox::exec(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton)
{
    // Comes before the list and the preset answers, so text printed here is not recorded in
    // shown() and a waiting one-time answer stays waiting. The confirmations pass Cancel as their
    // default, so they come back false.
    if (g_toStandardError) {
        std::fprintf(stderr, "%s: %s\n", title().toUtf8().constData(), text.toUtf8().constData());
        std::fflush(stderr);
        return defaultButton == QMessageBox::NoButton ? QMessageBox::Ok : defaultButton;
    }
    shown().append(text);
    if (g_nextAnswer != QMessageBox::NoButton) {
        const auto answer = g_nextAnswer;
        // Cleared before returning, so the answer serves one box and the next falls to the
        // standing answer or a real window.
        g_nextAnswer = QMessageBox::NoButton;
        return answer;
    }
    if (g_autoAnswer)
        return g_autoAnswerButton;

    QMessageBox box(icon, title(), text, buttons, parent);
    box.setDefaultButton(defaultButton);
    // Without this the caption would follow Qt's own translation. button() gives null for a button
    // the box lacks, as for Cancel in information().
    if (auto* ok = box.button(QMessageBox::Ok))
        ok->setText(QStringLiteral("Tamam"));
    if (auto* cancel = box.button(QMessageBox::Cancel))
        cancel->setText(QStringLiteral("İptal"));
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
