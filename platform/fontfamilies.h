// The font database's families as the font list names them and as text is drawn in them.
#pragma once

#include <QString>

namespace platform {

// A family name that is a font file's name (fontconfig lists some raster fonts under their
// file names, "cursor.pcf" say): not a face a user can pick.
bool LooksLikeFileName(const QString& Family);

// The family the database lists for a face name: the name itself when listed so, else the
// first "Name [Foundry]" entry, the one the font list describes. Unlisted names stay as they are.
QString DatabaseFamily(const QString& Name);

} // namespace platform
