/*
 * Builds search pages in memory for tests, with pictures computed from a number instead of loaded.
 * Each item begins as a dictionary of fields that becomes an asset and is wrapped as a thumbnail
 * item; lists of items are then wrapped as a result page with its counts. The values follow from
 * the item's number by plain arithmetic, so a test can name the item it needs and gets the same
 * data on each run.
 */
#include "app/browser/views/tests/SamplePages.h"

#include "app/Utils/DXCacheManager.h"
#include "app/browser/search/AssetPresentation.h"
#include "catalog-client/core/DXAsset.h"

namespace samples {

QImage landscape(int number, const QSize& size)
{
    // Sky, haze and land colours. Numbers seven apart share a mood, as 1 and 8 do, but not their
    // ridges, which come from the seed. The number must not be negative, since it picks the entry
    // by remainder.
    static const QList<std::array<QRgb, 3>> moods{{0x2b5c9e, 0xd5e6f2, 0x27402f}, {0x35305f, 0xf7a565, 0x2a1c26},
                                                  {0x7d97a8, 0xf0ece2, 0x3a4a52}, {0x1f7fb8, 0xf5e3bd, 0x8a5a30},
                                                  {0x0b1530, 0x4f7fa0, 0x070d14}, {0x8aa9c9, 0xfbd9a8, 0x4b5a22},
                                                  {0x5f2f4d, 0xf27d52, 0x1d1118}};
    const auto [sky, haze, land] = moods[number % moods.size()];
    QRandomGenerator random(number);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient air(0, 0, 0, size.height() * 0.6);
    air.setStops({{0, sky}, {1, haze}});
    painter.fillRect(image.rect(), air);
    painter.setPen(Qt::NoPen);
    for (int ridge = 0; ridge < 4; ++ridge) {
        QPolygonF outline{QPointF(0, size.height())};
        double y = size.height() * (0.42 + 0.13 * ridge);
        double slope = 0;
        // Going up to 3 past the width puts the last point on or beyond the right edge for a width
        // that is no multiple of 3, too.
        for (int x = 0; x <= size.width() + 3; x += 3) {
            // Each step keeps 88% of the last slope and adds between -1.2 and 1.2, so the line
            // rolls instead of jittering and its slope stays within 10.
            slope = slope * 0.88 + random.bounded(2.4) - 1.2;
            outline << QPointF(x, y += slope);
        }
        QColor color(land);
        color.setAlpha(80 + 45 * ridge);
        painter.setBrush(color);
        painter.drawPolygon(outline << QPointF(size.width(), size.height()));
    }
    return image;
}

ThumbnailItemPtr item(QVariantMap fields)
{
    // The id comes from the name, so items of the same name pass for the same asset.
    QVariantMap record{{"_id", "id " + fields["name"].toString()},
                       {"type", 0},
                       {"fileext", "mov"},
                       {"rating", 0},
                       {"importstatus", 0},
                       {"importtype", 1}};
    // Inserted last, so that a given field replaces the default of the same key.
    record.insert(fields);
    return std::make_shared<DXThumbnailItem>(client::DXAsset::assetWithDictionary(record));
}

ThumbnailItemList clips(int count, int first)
{
    ThumbnailItemList items;
    for (int number = first; number < first + count; ++number)
        items << item({{"name", QString("Clip %1").arg(number)}});
    return items;
}

ThumbnailItemList shoot()
{
    const QStringList scenes{"Ridge at dawn", "A012_C003_0914XK", "Valley wide", "Drone over the pass, second attempt",
                             "Base camp",     "B004_C017_0915RT", "Last light"};
    ThumbnailItemList items;
    for (int number = 0; number < 40; ++number) {
        const QVariantMap facts{{"duration", QString::asprintf("00:%02d:%02d.40", number % 4, number * 7 % 60)},
                                {"video_width", 3840},
                                {"video_height", 2160},
                                {"video_codec", "ProRes 422"},
                                {"video_frame_rate", 25},
                                {"image_width", 4000},
                                {"image_height", 6000}};
        // Item 9 is "Valley wide 2": scene 9 % 7 = 2, round 9 / 7 + 1 = 2.
        items << item({{"name", QString("%1 %2").arg(scenes[number % 7]).arg(number / 7 + 1)}, {"mediainfo", facts}});
        client::DXAsset& asset = *items.last()->asset();
        asset.setFileSize(37'000'000LL * (number * number % 53 + 1));
        asset.setCreateDate(QDateTime({2024, 9, 14}, {6, number}));
        asset.setRating(number % 3 == 0 ? 5 - number % 5 : 0);
        asset.setFlagged(number % 8 == 0);
        // Labelled items get 1 to 7, the others 0: item 6 gets 7, item 10 gets 4.
        asset.setColorType(client::ColorLabel(number % 4 == 2 || number == 0 ? number % 7 + 1 : 0));
        asset.setTags(number % 2 ? QStringList{"alps", "exterior"} : QStringList{});
        presentation::setOnline(items.last()->asset(), number != 4);
        if (number == 7 || number == 13) {
            asset.setType(number == 7 ? MediaType::Image : MediaType::Audio);
            asset.setFileExtension(number == 7 ? "jpg" : "wav");
        }
        // Item 13 is the sound file and gets no picture; item 7, the still, gets an upright one.
        if (number != 13) {
            const QImage picture = landscape(number, number == 7 ? QSize(200, 300) : QSize(300, 169));
            DXCacheManager::sharedManager().setCachedMediaImage(picture, items.last()->asset());
        }
    }
    items[2]->asset()->setFrameioID("remote");
    items[3]->asset()->setIsLiveFolder(true);
    for (const auto& [row, status] :
         {std::pair{9, client::ImportStatus::Running}, {11, client::ImportStatus::Failed}}) {
        items[row]->setDuplicateStatus({{}, 40, status, {}, {}});
        items[row]->asset()->setIsDuplicated(true);
        items[row]->asset()->setImportStatus(status);
    }
    return items;
}

SearchResultPtr page(const ThumbnailItemList& items, int number, int count)
{
    DXSearchResult::Facts facts;
    facts.countForPage = items.size();
    // Assumes that all pages are as long as this one: 5 items on page 1 of 2 make a total of 10.
    facts.totalCount = items.size() * count;
    facts.pageNumber = number;
    return std::make_shared<DXSearchResult>(items, facts);
}

QStringList names(const ThumbnailItemList& items)
{
    QStringList texts;
    for (const ThumbnailItemPtr& each : items)
        texts << each->imageTitle();
    return texts;
}

} // namespace samples
