#pragma once

#include <QPointer>
#include <QString>
#include <functional>

class Dataset;
class QObject;

// What the bound controls share: finding their column, and following the record's value.
namespace FieldBinding {

// The column of field in dataset; raises KorvelantError naming the control when there is none.
int columnOf(const Dataset& dataset, const QString& field, const QObject& control);

// Binds control to field of dataset in place of what it was bound to (bound, boundField, column):
// the control no longer hears the old dataset, and column becomes the new one's, -1 without a
// dataset. Raises as columnOf does.
void rebind(QPointer<Dataset>& bound, QString& boundField, int& column, Dataset* dataset,
            const QString& field, QObject& control);

// Runs show whenever the bound value may have changed: another record became current, the records
// were read, the state changed, or the value of that column changed.
void follow(Dataset* dataset, QObject* control, int column, const std::function<void()>& show);

} // namespace FieldBinding
