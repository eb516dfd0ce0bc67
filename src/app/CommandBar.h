#pragma once

#include <QList>
#include <QWidget>

class QToolButton;

// The main window's command bar: items side by side from a small left indent, each at its own
// width and the bar's item height, without visible edges. A narrow window clips the items on the
// right rather than growing to fit them; an item that is not visible takes no room. When command
// buttons do not fit, a "»" button at the right edge offers them in a menu.
class CommandBar : public QWidget
{
    Q_OBJECT
public:
    explicit CommandBar(QWidget* parent = nullptr);

    static constexpr int Indent = 3;
    static constexpr int ItemHeight = 51;

    void addItem(QWidget* item, int width);
    // The "»" button, shown only while some command does not fit; its menu's entries press them.
    QToolButton* more() const { return m_more; }
    // The command buttons that do not fit, left to right.
    QList<QToolButton*> overflowing() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;

private:
    void arrange();
    QList<QWidget*> m_items;
    QToolButton* m_more = nullptr;
};
