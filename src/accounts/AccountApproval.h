#pragma once

#include "windows/Approval.h"

#include <QtGlobal>
#include <optional>

class Dataset;

// What the counter's account dialogs ask a manager for before they store it: an open account's
// start moved later or its tariff price changed, and a settle for less than the account came to or
// with its fee changed.
namespace AccountApproval {

// The change pending on hesap's current, stored account, when it is one the guard stops: the
// request names the old and the new values. nullopt when nothing guarded is pending.
std::optional<Approval::Request> pendingChange(Dataset& hesap);

// The settle of hesap's current account, priced by the close command at total (Money units): asked
// for when less than total is taken or the fee was changed from it; a pending guarded change of the
// account goes under the same approval. nullopt when the settle needs nothing.
std::optional<Approval::Request> settle(Dataset& hesap, qint64 total);

// An account left with a guarded change pending that nobody approved: the start and the tariff go
// back to what is stored, so nothing that stores the record later meets a refusal. The other
// pending values stay. Does nothing when no approval is needed; returns whether it put any back.
bool putBackUnapproved(Dataset& hesap);

} // namespace AccountApproval
