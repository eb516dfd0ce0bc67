#pragma once

#include "store/WriteHook.h"
#include "takings/OperatorBook.h"

#include <QWidget>
#include <functional>
#include <optional>

class Database;
class Dataset;
class DBGrid;
class DBNavigator;
class QLabel;
class QToolButton;
class ApprovalDialog;
class PinDialog;

// The definitions window's page of the operators who take the money: their name, short name, role
// and whether they are active, in a grid over Kasiyer, and "PIN Belirle" for the selected one. The
// PIN itself is never shown nor edited in the grid.
class KasiyerlerPage : public QWidget
{
    Q_OBJECT
public:
    explicit KasiyerlerPage(Database& db, QWidget* parent = nullptr);

    Dataset* Table3 = nullptr; // Kasiyer, open from creation
    DBNavigator* DBNavigator3 = nullptr;
    DBGrid* DBGrid3 = nullptr;
    QToolButton* PinButton = nullptr;     // "PIN Belirle"
    QToolButton* ApproveButton = nullptr; // "Yönetici Onayı"
    QLabel* ApprovedBy = nullptr;         // "Onaylayan: ..." while approved

    PinDialog* pinDialog() const;           // while it is open
    ApprovalDialog* approvalDialog() const; // while it is open
    bool approved() const { return m_approver.has_value(); }

    // The page's own writes to Kasiyer, inside their transaction: refused without the approval that
    // is needed, journaled with it otherwise.
    void checkWrite(Database& db, const WriteHook::Write& write);

public slots:
    void PinButtonClick();
    void ApproveButtonClick();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void completeRecord(); // a new operator's defaults, as the record is posted
    void askPin();
    void setPin(const QString& ad, PinDialog* dialog);
    void askApproval(const std::function<void()>& then);
    bool approvalNeeded() const;

    Database& m_db;
    std::optional<OperatorBook::Operator> m_approver;
    QString m_reason; // the approving manager's reason, for each change made under the approval
    bool m_posting = false;       // the dataset is writing the record it posts
    bool m_postingInsert = false; // ... a new one
    bool m_postNeedsApproval = false;
};
