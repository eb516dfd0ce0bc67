#pragma once

#include <QDateEdit>

// A date picker in which one click into a part of the date (day, month, year) selects that part, so
// digits typed next replace it, as in the pickers of the system the program was written for. The
// toolkit's own picker only puts the text cursor there, and the digits then make no date and are
// dropped.
class DatePicker : public QDateEdit
{
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_clicking = false;
};
