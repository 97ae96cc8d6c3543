// The programs' texts in the user's language.
#pragma once

namespace platform {

// Installs the translation of the programs' texts (and Qt's own) for the user's locale, when
// there is one; without one the texts stay English. Needs the application object. Looks in
// $BREVANT_TRANSLATIONS, share/brevant-tool/translations beside the installed program, then the
// build folder.
void LoadTranslations();

} // namespace platform
