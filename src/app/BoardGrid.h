#pragma once

#include <QTableWidget>

class QKeyEvent;

// The station board's grid: whole-row selection, no editing, no type-ahead search. It tells its
// window about the operator's selections (not about the current cell Qt sets by itself), about key
// presses before it moves the selection, and about any double-click on it. The row painted as
// selected is always the one last reported: a selection is moved, never toggled off or cleared.
class BoardGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit BoardGrid(QWidget* parent = nullptr);

    // Makes an account row current and selected without telling anyone.
    void setQuietCurrentRow(int row);

    void keyboardSearch(const QString&) override {}

signals:
    void cellSelected(int column, int row); // 1-based board column; row 1 is the first account row
    void keyDown(QKeyEvent* event);
    void boardDoubleClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    bool m_quiet = false;
};
