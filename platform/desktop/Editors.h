#pragma once

#include "platform/Result.h"

/// The editing applications, known by bundle identifier. The user says in the settings how each is started; one without
/// a command is not installed. All programs of the system share these settings.
namespace desktop {

inline const QString kFinalCutProX = QStringLiteral("com.apple.finalcut");
inline const QString kFinalCutPro7 = QStringLiteral("com.apple.FinalCutPro");

struct Editor {
    QString command; ///< A program and its arguments, quoted where they hold blanks. The document is appended.
    QString version; ///< Such as "10.6.5".

    bool isInstalled() const { return !command.trimmed().isEmpty(); }
};

Editor editor(const QString& bundleIdentifier);
Result<> setEditor(const QString& bundleIdentifier, const Editor& editor);

/// Starts the editor with a document. `Error::isNotFound` when it is not installed.
Result<> openInEditor(const QString& bundleIdentifier, const QString& path);

/// The version of Final Cut Pro X; empty when it is not installed.
QString FCPVersion();

/// Whether that is 10.4.9 or later.
bool isAvailableFCPVersionForFCPXML_1_9();

} // namespace desktop
