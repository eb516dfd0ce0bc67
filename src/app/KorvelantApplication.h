#pragma once

#include <QApplication>

// The application object. Its notify() is the program's one error handler: an error raised while
// any event is handled (a command, a window event, a timer tick) ends that handler, its text is shown
// in the error box, and the program goes on. No exception ever passes into Qt's event loop.
class KorvelantApplication : public QApplication
{
    Q_OBJECT
public:
    KorvelantApplication(int& argc, char** argv);

    static QString title(); // the application title, the one that the message boxes carry

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the text of a failure in the error box.
    static void showError(const QString& text);

private:
    void report(const QEvent* event, const QString& text);
};
