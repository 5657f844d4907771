// Where the installed themes are: the settings files the package puts in
// <prefix>/share/quorvalinde/themes, beside the program in <prefix>/bin.
#pragma once

#include <QString>

namespace ql::ui {

// The themes folder of an installation whose programs are in `programDir`, or an empty text
// when that installation has none (a program run from its build folder, for instance).
QString ThemesFolderBeside(const QString& programDir);

// The themes folder of the running program's installation, or an empty text.
QString InstalledThemesFolder();

}  // namespace ql::ui
