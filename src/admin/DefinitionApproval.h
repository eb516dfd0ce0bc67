#pragma once

#include "takings/ApprovalGuard.h"

class Dataset;
class QWidget;

// The definitions window's computers and tariffs: while a Kasiyer keeps the counter, each record
// added, changed or deleted there waits for a Yönetici's approval in "Yönetici Onayı", asked for
// that one write with what it changes, before anything is written; the approval stands for that
// write alone and goes into the journal with it. Refused, nothing is written and the record is as
// it is stored again. With a Yönetici signed in, or shifts off, the write is made at once.
namespace DefinitionApproval {

// Puts the approval between the dataset's writes and its table; window is what the dialog is
// modal over.
void guard(QWidget* window, Dataset& dataset, ApprovalGuard::Action action);

} // namespace DefinitionApproval
