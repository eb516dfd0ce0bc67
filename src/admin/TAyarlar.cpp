/*
 * Shows the settings record in a window of fixed positions and stores it on Kaydet, after a
 * manager's approval where one is needed. The edits and check boxes are bound to ADOTable1, whose
 * state changes switch the Kaydet button. BitBtn1Click moves the typed text into the record,
 * checks the rounding step and lists the changes before the approval may post them. While the
 * window is active the metering is held; leaving it resumes the metering.
 */
#include "TAyarlar.h"

#include "RecordLines.h"
#include "base/KorvelantError.h"
#include "board/MeteringCycle.h"
#include "dbwidgets/DBCheckBox.h"
#include "dbwidgets/DBEdit.h"
#include "store/Dataset.h"
#include "store/Schema.h"
#include "windows/Approval.h"
#include "windows/MeteringControl.h"
#include "windows/OuterBounds.h"
#include "windows/WindowActivation.h"

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

TAyarlar* Ayarlar = nullptr;

namespace {

QFont labelFont()
{
    QFont font(QStringLiteral("Tahoma"), 8);
    font.setBold(true);
    return font;
}

} // namespace

TAyarlar::TAyarlar(Database& db, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Ayarlar"));
    // With this flag the widget is a window of its own even when it is given a parent.
    setWindowFlag(Qt::Window, true);
    setWindowTitle(QStringLiteral("Ayarlar"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // The size includes the frame: less the assumed 4 + 4 across and 23 + 4 down, 370 x 291 leaves
    // 362 x 264 for the controls.
    new OuterBounds(this, QRect(351, 225, 370, 291));

    ADOTable1 = new Dataset(db, Schema::Ayarlar::Table, this);
    ADOTable1->setObjectName(QStringLiteral("ADOTable1"));
    // Comes before the controls, because addEdit and the check boxes bind to this dataset as they
    // are created.
    ADOTable1->open();

    Label1 = addLabel(QStringLiteral("Label1"), QStringLiteral("Ünvan"), QRect(8, 11, 68, 14));
    Label2 = addLabel(QStringLiteral("Label2"), QStringLiteral("Yetkili"), QRect(8, 35, 68, 14));
    Label3 = addLabel(QStringLiteral("Label3"), QStringLiteral("Adres"), QRect(8, 67, 68, 14));
    Label4 = addLabel(QStringLiteral("Label4"), QStringLiteral("Şehir"), QRect(8, 115, 68, 14));
    Label5 = addLabel(QStringLiteral("Label5"), QStringLiteral("Telefon"), QRect(8, 147, 68, 14));
    Label6 = addLabel(QStringLiteral("Label6"), QStringLiteral("Yuvarla"), QRect(8, 179, 68, 14));
    Label7 = addLabel(QStringLiteral("Label7"), QStringLiteral("Bilgisayar Sayısı"), QRect(164, 172, 72, 28));
    Label7->setWordWrap(true);
    Label7->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    DBEdit1 = addEdit(QStringLiteral("DBEdit1"), Schema::Ayarlar::Unvan, QRect(80, 8, 273, 21));
    DBEdit2 = addEdit(QStringLiteral("DBEdit2"), Schema::Ayarlar::Yetkili, QRect(80, 32, 273, 21));
    DBEdit3 = addEdit(QStringLiteral("DBEdit3"), Schema::Ayarlar::Adres1, QRect(80, 64, 273, 21));
    DBEdit4 = addEdit(QStringLiteral("DBEdit4"), Schema::Ayarlar::Adres2, QRect(80, 88, 273, 21));
    DBEdit5 = addEdit(QStringLiteral("DBEdit5"), Schema::Ayarlar::Sehir, QRect(80, 112, 201, 21));
    DBEdit6 = addEdit(QStringLiteral("DBEdit6"), Schema::Ayarlar::Telefon, QRect(80, 144, 201, 21));
    DBEdit7 = addEdit(QStringLiteral("DBEdit7"), Schema::Ayarlar::Yuvarla, QRect(80, 176, 81, 21));
    DBEdit8 = addEdit(QStringLiteral("DBEdit8"), Schema::Ayarlar::Adet, QRect(240, 176, 41, 21));
    // The address has two edits under one label, so from Label4 on the label numbers run one
    // behind the edits.
    Label1->setBuddy(DBEdit1);
    Label2->setBuddy(DBEdit2);
    Label3->setBuddy(DBEdit3);
    Label4->setBuddy(DBEdit5);
    Label5->setBuddy(DBEdit6);
    Label6->setBuddy(DBEdit7);
    Label7->setBuddy(DBEdit8);

    GroupBox1 = new QGroupBox(QStringLiteral("Uyarı"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(288, 120, 65, 81);
    DBCheckBox1 = new DBCheckBox(GroupBox1);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    DBCheckBox1->setText(QStringLiteral("Ses"));
    // Positions inside the group box count from its own corner, not from the window's.
    DBCheckBox1->setGeometry(8, 16, 49, 17);
    DBCheckBox1->setDataField(ADOTable1, Schema::Ayarlar::Ses);
    DBCheckBox2 = new DBCheckBox(GroupBox1);
    DBCheckBox2->setObjectName(QStringLiteral("DBCheckBox2"));
    DBCheckBox2->setText(QStringLiteral("Renk"));
    DBCheckBox2->setGeometry(8, 48, 49, 17);
    DBCheckBox2->setDataField(ADOTable1, Schema::Ayarlar::Renk);

    BitBtn1 = new QPushButton(QStringLiteral("Kaydet"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(80, 208, 75, 25);
    BitBtn1->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &TAyarlar::BitBtn1Click);
    BitBtn2 = new QPushButton(QStringLiteral("İptal"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(248, 208, 75, 25);
    BitBtn2->setAutoDefault(false);
    connect(BitBtn2, &QPushButton::clicked, this, &TAyarlar::BitBtn2Click);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setGeometry(0, height() - 19, width(), 19);

    QWidget* order[] = {BitBtn1, BitBtn2, DBEdit1,     DBEdit2,     DBEdit3, DBEdit4,
                        DBEdit5, DBEdit6, DBCheckBox2, DBCheckBox1, DBEdit8, DBEdit7};
    // Each call links one neighbouring pair, so the 12 controls take 11 calls, in this order. The
    // order is not the one on screen: it starts at the buttons, and DBCheckBox2 comes before
    // DBCheckBox1.
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    connect(ADOTable1, &Dataset::stateChanged, this, &TAyarlar::DataSource1StateChange);
    // Called once by hand, since the signal reports only later changes and the button must match
    // the state the dataset is in now.
    DataSource1StateChange();

    // The metering resumes when the operator turns to another window of the program, not while a
    // box of this window is answered or another program is in front.
    auto* activation = new WindowActivation(this);
    connect(activation, &WindowActivation::activated, this, &TAyarlar::FormActivate);
    connect(activation, &WindowActivation::left, this, &TAyarlar::FormDeactivate);
}

QLabel* TAyarlar::addLabel(const QString& name, const QString& text, const QRect& bounds)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setFont(labelFont());
    label->setGeometry(bounds);
    return label;
}

// Needs ADOTable1 to exist already. The control is placed by its bounds alone, as the window has
// no layout.
DBEdit* TAyarlar::addEdit(const QString& name, const QString& field, const QRect& bounds)
{
    auto* edit = new DBEdit(this);
    edit->setObjectName(name);
    edit->setGeometry(bounds);
    edit->setDataField(ADOTable1, field);
    return edit;
}

void TAyarlar::DataSource1StateChange()
{
    // Kaydet can be pressed only while the record is being edited.
    BitBtn1->setEnabled(ADOTable1->isEditing());
}

// Stores the record and closes the window. A negative step or a refused approval leaves before
// close(), so the window stays open with what was typed.
void TAyarlar::BitBtn1Click()
{
    if (ADOTable1->isEditing()) {
        // A step below 0 would take money off every fee; the record stays in editing with it.
        DBEdit7->updateRecord();
        // Read only after DBEdit7 has handed over its text, or the check would see the value from
        // before the typing. An empty step and 0 both pass; -1 is refused.
        const Field yuvarla = ADOTable1->field(Schema::Ayarlar::Yuvarla);
        if (!yuvarla.isNull() && yuvarla.asMoney() < 0)
            throw KorvelantError(MeteringCycle::negativeStepMessage());
        // What the manager approves is what is stored: every box's typed text is in the record.
        for (DBEdit* edit : findChildren<DBEdit*>())
            edit->updateRecord();
        // Listed after every edit has been written to the record, so a change in the box last
        // typed in is included.
        const QStringList changes = RecordLines::changes(*ADOTable1);
        // Refused, the record stays in editing as it was typed, and the window stays open.
        if (!changes.isEmpty() && !Approval::run(this, ADOTable1->database(),
                                                 {ApprovalGuard::Action::SaveSettings, changes, {}, {}},
                                                 [this] { ADOTable1->post(); }))
            return;
    }
    // A record in editing whose values all match the stored ones has no changes to approve, so no
    // one is asked and it is posted here.
    ADOTable1->post();
    close();
}

void TAyarlar::BitBtn2Click()
{
    // What was typed stays in the record, still being edited; a later save or the exit stores it.
    close();
}

// Holds the metering while the operator is in this window. FormDeactivate is its counterpart, and
// both do nothing while m_metering is null.
void TAyarlar::FormActivate()
{
    if (m_metering)
        m_metering->holdMetering();
}

void TAyarlar::FormDeactivate()
{
    if (m_metering)
        m_metering->resumeMetering();
}

// No layout holds the status bar, so it is put back along the bottom 19 pixels at each new size:
// at a height of 264 it starts at 245. The check covers a resize that arrives before the bar has
// been created.
void TAyarlar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (StatusBar1)
        StatusBar1->setGeometry(0, height() - 19, width(), 19);
}
