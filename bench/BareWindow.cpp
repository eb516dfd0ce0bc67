// The reference for the start-up benchmark: a bare Qt Widgets program whose main window holds a
// table, shown as soon as it is made.
#include <QApplication>
#include <QMainWindow>
#include <QTableWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare window"));
    auto* table = new QTableWidget(30, 16, &window);
    for (int row = 0; row < 30; ++row)
        table->setItem(row, 0, new QTableWidgetItem(QStringLiteral("PC%1").arg(row + 1)));
    window.setCentralWidget(table);
    window.resize(800, 600);
    window.show();
    return app.exec();
}
