#pragma once

#include <QDialog>
#include <QStringList>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// "İade": money handed back for a settled sale. Names the sale and the most that can still be
// handed back for it ("En çok: 18,75 TL"), and asks for the amount, above 0 and at most that, and
// a reason, in that tab order; Enter in the amount moves on to the reason. F2 or "İade Et" takes
// them; Escape, "Vazgeç" or the close box gives up. What is wrong is said in the dialog, which
// stays open with the input to mend.
class RefundDialog : public QDialog
{
    Q_OBJECT
public:
    // sale: the sale in a line or two; most: what can still be handed back for it, in Money units.
    RefundDialog(const QStringList& sale, qint64 most, QWidget* parent = nullptr);

    static QString amountWrong();        // "Tutar sıfırdan büyük olmalı."
    static QString tooMuch(qint64 most); // "Bu satış için en çok 18,75 TL iade edilebilir."
    static QString reasonMissing();      // "İade için bir neden yazın."

    // What was taken, once accepted.
    qint64 amount() const { return m_amount; }
    QString reason() const;

    QLabel* Satis = nullptr;
    QLabel* EnCok = nullptr;
    QLineEdit* Tutar = nullptr;
    QLineEdit* Neden = nullptr;
    QLabel* Problem = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refuse(const QString& problem, QLineEdit* input);

    qint64 m_most = 0;
    qint64 m_amount = 0;
};
