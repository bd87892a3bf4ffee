#pragma once

#include <QStringList>

class QObject;

/// Lists the library packages that are not listed yet, one after the other, and opens the first. It asks before
/// taking over a package that another computer has locked, and tells the user about each that fails.
void openLibraryPackages(const QStringList& packageFolders, QObject* context);

/// Lets the user pick a package, and opens it.
void chooseLibraryPackage(QObject* context);
