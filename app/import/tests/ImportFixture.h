#pragma once

#include "app/Utils/DXAppData.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXProject.h"
#include "catalog-client/core/DXSearchManager.h"
#include "platform/Files.h"
#include "platform/Texts.h"
#include "tests/app/AppTest.h"
#include "tests/media/TestMedia.h"

using namespace client;
using namespace support;
using testing::ElementsAre;

/// The running application, and ways to see what reached its open library.
class ImportFixture : public AppTest {
protected:
    void SetUp() override { startWithLibrary(); }

    /// By name.
    static AssetList assets()
    {
        AssetList found = required(DXSearchManager::sharedManager().searchAssetWithLibrary(
                                       DXAppData::sharedData().currentLibrary(), Predicate(), 0, 1000))
                              .result;
        std::ranges::sort(found, {}, &DXAsset::name);
        return found;
    }

    static QStringList assetNames()
    {
        QStringList names;
        for (const AssetPtr& asset : assets())
            names << asset->name();
        return names;
    }

    /// The names of the files in the library's master folders, hidden ones included.
    QStringList masters() const
    {
        QStringList names;
        QDirIterator files(catalog().library()->packageFolder() + "/Media/Master", QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        while (files.hasNext())
            names << files.nextFileInfo().fileName();
        names.sort();
        return names;
    }

    static void press(const QWidget* root, const QString& key) { click(root, LocalizedString(key)); }

    /// Saves a picture once the thumbnails that painting asks for have arrived.
    static void picture(QWidget* widget, const QString& name)
    {
        settle();
        widget->grab();
        settle();
        savePicture(widget, "import-" + name);
    }
};
