/*
 * Finds an installation's themes folder by going from the program folder to
 * ../share/quorvalinde/themes, and gives its canonical path only when that is a folder.
 */
#include "ui/themes_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ql::ui {

QString ThemesFolderBeside(const QString& programDir) {
  if (programDir.isEmpty()) return {};
  const QFileInfo themes(QDir(programDir).filePath("../share/quorvalinde/themes"));
  return themes.isDir() ? themes.canonicalFilePath() : QString();
}

QString InstalledThemesFolder() { return ThemesFolderBeside(QCoreApplication::applicationDirPath()); }

}  // namespace ql::ui
