#pragma once

#include <QRect>
#include <QString>

class DBEdit;
class DBLookupComboBox;
class QWidget;

// The bound inputs of the account dialogs, each named and placed on its dialog.
namespace DialogInputs {
DBEdit* addEdit(QWidget* dialog, const QString& name, const QRect& bounds);
DBLookupComboBox* addPick(QWidget* dialog, const QString& name, const QRect& bounds);
} // namespace DialogInputs
