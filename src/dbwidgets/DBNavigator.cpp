/*
 * Builds a row of buttons from one table and turns each click into a call on the bound dataset.
 * The action's name ties the parts together: it is the button's objectName, the value its click
 * passes to run() and the key by which button() finds it. Signals of the dataset lead to
 * updateButtons(), which works out from its position, record count and state which buttons are
 * enabled.
 */
#include "DBNavigator.h"

#include "MessageBox.h"
#include "store/Dataset.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

struct Action
{
    const char* name;
    const char* glyph;
    const char* hint;
};

// The order here is the order on screen. Each name that updateButtons() asks for must be in this
// table, because it uses the pointer from button() without testing it for null.
const Action kActions[] = {
    {"First", "|◀", "İlk kayıt"},    {"Prior", "◀", "Önceki kayıt"}, {"Next", "▶", "Sonraki kayıt"},
    {"Last", "▶|", "Son kayıt"},     {"Insert", "+", "Kayıt ekle"},  {"Delete", "−", "Kaydı sil"},
    {"Edit", "▲", "Kaydı düzenle"},  {"Post", "✓", "Kaydı yaz"},     {"Cancel", "✗", "Değişiklikten vazgeç"},
    {"Refresh", "↻", "Yeniden oku"},
};

} // namespace

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const Action& a : kActions) {
        auto* b = new QToolButton(this);
        const QString name = QString::fromLatin1(a.name);
        b->setObjectName(name);
        b->setText(QString::fromUtf8(a.glyph));
        b->setToolTip(QString::fromUtf8(a.hint));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The lambda holds its own copy of name, since the loop's variable is gone by the time of
        // a click.
        connect(b, &QToolButton::clicked, this, [this, name] { run(name); });
        layout->addWidget(b);
        m_buttons.append(b);
    }
    setFixedHeight(25);
    updateButtons();
}

QToolButton* DBNavigator::button(const QString& action) const
{
    for (QToolButton* b : m_buttons) {
        if (b->objectName() == action)
            return b;
    }
    return nullptr;
}

void DBNavigator::setDataset(Dataset* dataset)
{
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    if (dataset) {
        connect(dataset, &Dataset::currentChanged, this, &DBNavigator::updateButtons);
        connect(dataset, &Dataset::recordsChanged, this, &DBNavigator::updateButtons);
        connect(dataset, &Dataset::stateChanged, this, &DBNavigator::updateButtons);
    }
    updateButtons();
}

void DBNavigator::updateButtons()
{
    // Without an open dataset the count and position are 0 and every button is disabled.
    const bool open = m_dataset && m_dataset->isOpen();
    const int count = open ? m_dataset->recordCount() : 0;
    const int at = open ? m_dataset->recNo() : 0;
    const bool editing = open && m_dataset->isEditing();
    // Records count from 1. With 5 records and the first one current, First and Prior are off
    // while Next and Last are on; on record 5 it is the other way round.
    button(QStringLiteral("First"))->setEnabled(open && at > 1);
    button(QStringLiteral("Prior"))->setEnabled(open && at > 1);
    button(QStringLiteral("Next"))->setEnabled(open && at < count);
    button(QStringLiteral("Last"))->setEnabled(open && at < count);
    button(QStringLiteral("Insert"))->setEnabled(open);
    button(QStringLiteral("Delete"))->setEnabled(open && count > 0 && at > 0);
    button(QStringLiteral("Edit"))->setEnabled(open && !editing);
    button(QStringLiteral("Post"))->setEnabled(editing);
    button(QStringLiteral("Cancel"))->setEnabled(editing);
    button(QStringLiteral("Refresh"))->setEnabled(open);
}

void DBNavigator::run(const QString& action)
{
    if (!m_dataset || !m_dataset->isOpen())
        return;
    Dataset& d = *m_dataset;
    if (action == QLatin1String("First")) {
        d.first();
    } else if (action == QLatin1String("Prior")) {
        d.prior();
    } else if (action == QLatin1String("Next")) {
        d.next();
    } else if (action == QLatin1String("Last")) {
        d.last();
    } else if (action == QLatin1String("Insert")) {
        d.insert();
    } else if (action == QLatin1String("Delete")) {
        if (d.recordCount() == 0 || !MessageBox::confirmDelete(window()))
            return;
        // A record being inserted is not stored yet, so dropping it is the whole delete. Going on
        // to remove() would act on whichever record is current after the cancel.
        if (d.state() == Dataset::State::Insert) {
            d.cancel();
            return;
        }
        // The pending changes are dropped first, so that remove() meets the dataset outside an
        // edit.
        if (d.state() == Dataset::State::Edit)
            d.cancel();
        d.remove();
    } else if (action == QLatin1String("Edit")) {
        d.edit();
    } else if (action == QLatin1String("Post")) {
        d.post();
    } else if (action == QLatin1String("Cancel")) {
        d.cancel();
    } else if (action == QLatin1String("Refresh")) {
        d.refresh();
    }
    updateButtons();
}

Dataset* DBNavigator::dataset() const
{
    return m_dataset;
}
