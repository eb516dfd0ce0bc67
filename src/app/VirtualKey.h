#pragma once

#include <Qt>

// The Windows virtual-key code of a key, as the board's status panel shows it (13 for Enter, 40 for
// the down arrow). Keys without one give 0.
namespace VirtualKey {

int fromQtKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace VirtualKey
