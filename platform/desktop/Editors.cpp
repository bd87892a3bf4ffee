/*
 * Keeps a start command and a version for each bundle identifier in one settings domain, and
 * launches the command with a document. Reading, launching and the version test all go through
 * editor(), so an identifier without an entry gives empty strings, not an error.
 */
#include "platform/desktop/Editors.h"

#include "platform/Settings.h"
#include "platform/desktop/Desktop.h"

namespace desktop {
namespace {

Settings& settings()
{
    static Settings editors(Settings::pathForDomain("com.ondrix.editors"));
    return editors;
}

} // namespace

Editor editor(const QString& bundleIdentifier)
{
    const QVariantMap entry = settings().value(bundleIdentifier).toMap();
    return {entry.value("command").toString(), entry.value("version").toString()};
}

Result<> setEditor(const QString& bundleIdentifier, const Editor& editor)
{
    return settings().setValue(bundleIdentifier, QVariantMap{{"command", editor.command}, {"version", editor.version}});
}

Result<> openInEditor(const QString& bundleIdentifier, const QString& path)
{
    // The first word is the program, the others its arguments. The document comes last, as an
    // absolute path, so that it doesn't depend on the program's working folder.
    QStringList words = QProcess::splitCommand(editor(bundleIdentifier).command);
    if (words.isEmpty())
        return Error::posix(ENOENT, "Could not start " + bundleIdentifier);
    const QString program = words.takeFirst();
    return Session::current().launch({program, words << QFileInfo(path).absoluteFilePath()});
}

QString FCPVersion()
{
    const Editor finalCut = editor(kFinalCutProX);
    return finalCut.isInstalled() ? finalCut.version.trimmed() : QString();
}

bool isAvailableFCPVersionForFCPXML_1_9()
{
    // An empty string parses to a null version, which is lower, so a missing editor gives false.
    // Parts compare as numbers: 10.4.10 passes.
    return QVersionNumber::fromString(FCPVersion()) >= QVersionNumber(10, 4, 9);
}

} // namespace desktop
