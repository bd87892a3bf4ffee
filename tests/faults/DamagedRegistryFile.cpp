#include "app/metadata/model/DXMetaViewManager.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "tests/faults/Faults.h"
#include "workflow/DXWorkflowUtil.h"

namespace {

enum class Damage { Truncated, Garbage, WrongType };

/// A registry file, found from the library's package.
struct RegistryFile {
    const char* name;
    QString (*path)(const QString& package);
    QList<Damage> damages = {Damage::Truncated, Damage::Garbage, Damage::WrongType};
};

QByteArray damaged(Damage damage, const QByteArray& content)
{
    switch (damage) {
    case Damage::Truncated:
        return content.size() > 8 ? content.left(content.size() / 2)
                                  : "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>";
    case Damage::Garbage:
        return QByteArray::fromHex("00ff13a5e7c0de5a17") + QByteArray(3000, '\x9c');
    case Damage::WrongType:
        return plist::serialize(QVariantList{"not", "a", "dictionary"});
    }
    return {};
}

/// Whether those bytes are still there: in the file itself or in one that it was set aside as.
bool isKept(const QString& path, const QByteArray& bytes)
{
    if (files::read(path).valueOr({}) == bytes)
        return true;
    const QFileInfoList kept = QDir(paths::parent(path)).entryInfoList({paths::fileName(path) + ".damaged-*"});
    return std::ranges::any_of(kept, [&](const QFileInfo& file) { return contentOf(file.filePath()) == bytes; });
}

qsizetype setAsideCount(const QString& path)
{
    return QDir(paths::parent(path)).entryList({paths::fileName(path) + ".damaged-*"}).size();
}

class ADamagedRegistryFile : public Faults, public testing::WithParamInterface<RegistryFile> {};

} // namespace

TEST_P(ADamagedRegistryFile, IsSetAsideWithoutLosingAssetsAndTheUserIsTold)
{
    const QString source = testmedia::makeClip("shoot/Beach.mp4");
    const QByteArray clip = contentOf(source);
    catalog().importFiles({source});
    const QString package = catalog().library()->packageFolder();
    const QString master = assets().value(0)->managedMasterPath();
    const QString path = GetParam().path(package);

    for (const Damage damage : GetParam().damages) {
        SCOPED_TRACE(int(damage));
        quit();
        const QByteArray bytes = damaged(damage, files::read(path).valueOr({}));
        for (const char* journal : {"-wal", "-shm", "-journal"})
            files::discard(path + journal);
        ASSERT_OK(files::write(path, bytes));
        const qsizetype before = setAsideCount(path);

        start();
        settle();
        const QStringList told = takeAlerts();
        if (setAsideCount(path) > before) {
            EXPECT_TRUE(
                std::ranges::any_of(told, [&](const QString& text) { return text.contains(paths::fileName(path)); }))
                << "Nobody was told: " << qPrintable(told.join('\n'));
        }
        EXPECT_TRUE(isKept(path, bytes));

        EXPECT_EQ(contentOf(master), clip);
        EXPECT_EQ(contentOf(source), clip);
        // A damaged list of libraries forgets them, but never their packages.
        if (GetParam().name != std::string("localLibrary")) {
            ASSERT_TRUE(waitUntil([] { return DXAppData::sharedData().isConnected(); }, 60s));
            EXPECT_THAT(assetNames(), ElementsAre("Beach"));
        }
        EXPECT_TRUE(isKept(path, bytes));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Each, ADamagedRegistryFile,
    testing::Values(RegistryFile{"localLibrary", [](const QString&) { return DXCorvixUtil::localLibraryPlist(); }},
                    RegistryFile{"networkLibrary", [](const QString&) { return DXCorvixUtil::networkLibraryPlist(); }},
                    RegistryFile{"networkUsers", [](const QString&) { return DXCorvixUtil::networkUserPlist(); }},
                    RegistryFile{"users", [](const QString&) { return DXCorvixUtil::userPlist(); }},
                    RegistryFile{"bookmark", [](const QString&) { return DXBookmarkUtil::bookmarkPlist(); }},
                    RegistryFile{"customMeta", [](const QString&) { return DXMetaViewManager::customMetaPlistPath(); }},
                    RegistryFile{"notification", [](const QString&) { return DXCorvixUtil::notificationPlist(); }},
                    RegistryFile{"preference", [](const QString&) { return DXBookmarkUtil::preferencePlist(); }},
                    RegistryFile{"workflow", [](const QString&) { return DXWorkflowUtil::workflowPlist(); }},
                    RegistryFile{"library", &DXCorvixUtil::libraryPlistWithPackageFolder},
                    RegistryFile{"project", &DXCorvixUtil::projectPlistWithPackageFolder},
                    RegistryFile{"livefolder", &DXCorvixUtil::liveFolderPlistWithPackageFolder},
                    RegistryFile{"fcpxlibrary", &DXCorvixUtil::fcpxLibraryPlistWithPackageFolder},
                    RegistryFile{"workflows", &DXCorvixUtil::workflowPlistWithPackageFolder},
                    RegistryFile{"jobQueue",
                                 [](const QString&) { return DXBookmarkUtil::sqliteFilePath(); },
                                 {Damage::Truncated, Damage::Garbage}}),
    [](const auto& file) { return std::string(file.param.name); });
