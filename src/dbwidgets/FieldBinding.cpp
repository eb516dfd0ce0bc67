/*
 * Ties a control to one column of a dataset: rebind drops the old connections and looks the column
 * up, and follow attaches the handler that runs show. rebind itself connects nothing, so a follow
 * has to come after it.
 */
#include "FieldBinding.h"

#include "base/KorvelantError.h"
#include "store/Dataset.h"

#include <QObject>
#include <QPointer>

namespace FieldBinding {

int columnOf(const Dataset& dataset, const QString& field, const QObject& control)
{
    const int column = dataset.table().indexOf(field);
    if (column < 0)
        throw KorvelantError(QStringLiteral("%1: '%2' alanı bulunamadı").arg(control.objectName(), field));
    return column;
}

void follow(Dataset* dataset, QObject* control, int column, const std::function<void()>& show)
{
    QObject::connect(dataset, &Dataset::currentChanged, control, show);
    QObject::connect(dataset, &Dataset::recordsChanged, control, show);
    QObject::connect(dataset, &Dataset::stateChanged, control, show);
    QObject::connect(dataset, &Dataset::valueChanged, control, [column, show](int changed) {
        // A negative index in the signal counts as a change to any column.
        if (changed == column || changed < 0)
            show();
    });
}

} // namespace FieldBinding

void FieldBinding::rebind(QPointer<Dataset>& bound, QString& boundField, int& column, Dataset* dataset,
                          const QString& field, QObject& control)
{
    // follow names the control as receiver, which is what lets this call find its lambda
    // connections.
    if (bound)
        QObject::disconnect(bound, nullptr, &control, nullptr);
    bound = dataset;
    boundField = field;
    // Reset before the lookup, so a throw leaves the new dataset and field bound with column -1,
    // not with the old index.
    column = -1;
    if (dataset)
        column = columnOf(*dataset, field, control);
}
