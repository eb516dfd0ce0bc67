#pragma once

#include "ShiftDialog.h"

#include <QList>

class CounterShifts;
class QKeyEvent;
class QLineEdit;
class QToolButton;

// "Kasaya Para Girişi" and "Kasadan Para Çıkışı": money put into or taken out of the drawer during
// the shift, with an amount above 0 and a reason, both required. Enter moves on as Tab does; F2
// saves.
class TKasaHareketi : public ShiftDialog
{
    Q_OBJECT
public:
    enum class Kind
    {
        PayIn,
        PayOut
    };
    explicit TKasaHareketi(CounterShifts& counter, QWidget* parent = nullptr);

    void showFor(Kind kind);
    Kind kind() const { return m_kind; }

    QLineEdit* Edit1 = nullptr; // Tutar
    QLineEdit* Edit2 = nullptr; // Açıklama
    QToolButton* SpeedButton1 = nullptr;

signals:
    void saved();

public slots:
    void SpeedButton1Click() override;

private:

    CounterShifts& m_counter;
    Kind m_kind = Kind::PayIn;
};
