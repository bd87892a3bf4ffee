// Text keys and icon names are plain strings, which the compiler can't check. These tests read the sources instead.

#include "tests/support/TestSupport.h"

namespace {

/// The files of the programs with these names, without tests and build products.
QStringList sourceFiles(const QStringList& patterns, const QString& folder = support::sourcePath("."))
{
    QStringList found;
    for (const QFileInfo& file : QDir(folder).entryInfoList(patterns, QDir::Files))
        found << file.absoluteFilePath();
    for (const QFileInfo& below : QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (below.fileName() != "build" && below.fileName() != "tests")
            found += sourceFiles(patterns, below.absoluteFilePath());
    }
    return found;
}

/// The literals that match `literal` within the first capture of each match of `use`, with the file that holds them.
QMap<QString, QString> literalsIn(const QString& use, const QString& literal)
{
    const QRegularExpression uses(use);
    const QRegularExpression literals('"' + literal + R"re("(?!\s*\+))re");
    QMap<QString, QString> found;
    for (const QString& path : sourceFiles({"*.cpp", "*.h"})) {
        for (const auto& call : uses.globalMatch(QString::fromUtf8(support::contentOf(path)))) {
            for (const auto& match : literals.globalMatch(call.captured(1)))
                found.insert(match.captured(1), path);
        }
    }
    return found;
}

TEST(Resources, EveryTextKeyIsWordedOnce)
{
    QMap<QString, QString> wordings;
    for (const QString& path : sourceFiles({"*.texts"})) {
        const bool isBuiltIn = path.contains("/resources/texts/"); // The others reword keys for one program.
        for (const QString& line : QString::fromUtf8(support::contentOf(path)).split('\n')) {
            const QString key = line.section('=', 0, 0).trimmed();
            if (key.isEmpty() || key.startsWith('#'))
                continue;
            EXPECT_FALSE(isBuiltIn && wordings.value(key).contains("/resources/texts/"))
                << qPrintable(key + " is worded in " + path + " and " + wordings.value(key));
            if (isBuiltIn || !wordings.contains(key))
                wordings.insert(key, path);
        }
    }

    const QString key = R"(([a-z]\w*(?:\.\w+)+))";
    auto used = literalsIn(R"(\bLocalizedString\(((?:[^(),;]|\([^()]*\))*))", key);
    used.insert(literalsIn(R"(\bclientError\(([^();]*))", key));
    used.insert(literalsIn(R"(("(?:command|menu|welcome)\.[\w.]+"))", key)); // These stand in tables.
    EXPECT_GT(used.size(), 100);
    for (const QString& name : used.keys())
        EXPECT_TRUE(wordings.contains(name)) << qPrintable(name + " has no wording: " + used[name]);
}

TEST(Resources, EveryIconExists)
{
    const auto used =
        literalsIn(R"(\b(?:look::icon|iconImage|setIconName|new DXSlateRokButton)\(([^(),;]*))", "([a-z0-9-]+)");
    EXPECT_GT(used.size(), 10);
    for (const QString& name : used.keys())
        EXPECT_TRUE(QFile::exists(ICON_FOLDER "/" + name + ".svg"))
            << qPrintable("No icon " + name + ": " + used[name]);
}

} // namespace
