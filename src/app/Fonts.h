#pragma once

// Registers the metric-compatible "Tahoma" and "MS Sans Serif" that Debian ships with Wine, when
// they are installed; otherwise Qt falls back to a similar sans font.
namespace Fonts {

void registerApplicationFonts();

} // namespace Fonts
