/*
 * Creates an account dialog's bound inputs through one template that sets name and place; binding
 * to a field is left to the dialog.
 */
#include "DialogInputs.h"

#include "dbwidgets/DBEdit.h"
#include "dbwidgets/DBLookupComboBox.h"

namespace {
// The dialog becomes the parent and so deletes the input with itself.
template <typename Input> Input* place(QWidget* dialog, const QString& name, const QRect& bounds)
{
    auto* input = new Input(dialog);
    input->setObjectName(name);
    input->setGeometry(bounds);
    return input;
}
} // namespace

DBEdit* DialogInputs::addEdit(QWidget* dialog, const QString& name, const QRect& bounds)
{
    return place<DBEdit>(dialog, name, bounds);
}

DBLookupComboBox* DialogInputs::addPick(QWidget* dialog, const QString& name, const QRect& bounds)
{
    return place<DBLookupComboBox>(dialog, name, bounds);
}
