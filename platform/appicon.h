// The program's own icon, for its windows.
#pragma once

#include <QIcon>
#include <QString>

namespace platform {

// The program's id: the desktop file's name, the icon's name in the theme, the AppStream id.
QString AppId();
// Every size of the icon, from the program's resources.
QIcon AppIcon();

} // namespace platform
