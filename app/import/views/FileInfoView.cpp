/*
 * Describes the current selection with a picture and five lines of text. Each call of showItems()
 * starts a new request object, then fills the view for none, one or several items. For one item
 * the facts already known appear at once, and the dates and a file's thumbnail follow through
 * callbacks tied to that request object. Several items need no callbacks, since their facts come
 * from the items themselves.
 */
#include "app/import/views/FileInfoView.h"

#include "app/Utils/DXAssetUtil.h"
#include "app/Utils/TextUtilities.h"
#include "app/import/views/FileGrid.h"
#include "controls/DXSlateImageView.h"
#include "controls/DXSlateLabel.h"
#include "controls/Figures.h"
#include "controls/Form.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Texts.h"

namespace {

constexpr QSize kPictureSize(176, 132);
constexpr int kIconSide = 56;

QString sizeText(qint64 bytes)
{
    if (bytes < 1000) // "93 bytes (93 bytes)" says it twice
        return fileSizeBytesString(bytes);
    return formatText("%@ (%@)", fileSizeBytesString(bytes), fileSizeString(bytes));
}

} // namespace

FileInfoView::FileInfoView(QBoxLayout::Direction direction) : m_image(new DXSlateImageView)
{
    m_image->setFixedSize(kPictureSize);
    auto* form = new Form;
    form->setVerticalSpacing(4);
    // The order of these labels must match the order of the texts in showFacts(), which finds the
    // value labels by position.
    for (const QString& label : {LocalizedString("import.info.kind"), LocalizedString("import.info.size"),
                                 LocalizedString("import.info.location"), LocalizedString("import.info.created"),
                                 LocalizedString("import.info.modified")}) {
        auto* value = new DXSlateLabel;
        value->setElideMode(Qt::ElideMiddle);
        // An ignored width keeps a long path from widening the view; the label elides it instead.
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        form->addRow(new DXSlateLabel(label, look::Font::Body, DXSlateLabel::Tone::Secondary), value);
        m_values << value;
    }
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    auto* layout = new QBoxLayout(direction, this);
    layout->setContentsMargins({});
    layout->setSpacing(look::kMargin);
    layout->addWidget(m_image, 0, Qt::AlignCenter);
    layout->addLayout(form, 1);
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Has to come last, as it writes to the image and to all five value labels.
    showItems({});
}

void FileInfoView::showItems(const QList<ScannedItem>& items)
{
    m_request = std::make_unique<QObject>();
    if (items.isEmpty()) {
        showIcon("hand-index");
        // The other four facts stay empty strings, which clears what an earlier selection left in
        // their labels.
        showFacts({LocalizedString("import.info.noselection")});
    } else if (items.size() == 1) {
        showOne(items.first());
    } else {
        showSeveral(items);
    }
}

void FileInfoView::showOne(const ScannedItem& item)
{
    const QString path = pathOf(item);
    Facts facts{.location = paths::parent(path)};
    if (const auto* file = std::get_if<FileItemPtr>(&item)) {
        facts.kind = DXAssetUtil::stringFromAssetType((*file)->assetType);
        facts.size = sizeText((*file)->fileSize);
        showIcon(DXAssetUtil::typeIconFromAssetType((*file)->assetType));
        // The type icon is already showing and stays if the file has no thumbnail.
        dispatch::run(m_request.get(), std::bind_front(thumbnailOfFile, path), [this](const QImage& picture) {
            if (!picture.isNull())
                m_image->setImage(picture);
        });
    } else {
        facts.kind = "Folder";
        // Unlike a file's size, which is stored, this is worked out during the call.
        facts.size = sizeText(std::get<DirectoryItemPtr>(item)->calculateSize());
        showIcon("folder");
    }
    showFacts(facts);

    // The facts are captured by value, so the callback can show them again with the dates added.
    // If the attributes can't be read, only the kind is kept, and even the size shown before turns
    // to unknown.
    dispatch::run(
        m_request.get(), [path]() -> Result<files::Attributes> { return files::attributes(path); },
        [this, facts](const Result<files::Attributes>& attributes) {
            const QString unknown = LocalizedString("import.info.unknown");
            showFacts(attributes
                          ? Facts{facts.kind, facts.size, facts.location, mediumStringFromDate(attributes->created),
                                  mediumStringFromDate(attributes->modified)}
                          : Facts{facts.kind, unknown, unknown, unknown, unknown});
        });
}

void FileInfoView::showSeveral(const QList<ScannedItem>& items)
{
    const QString several = LocalizedString("import.confirm.multiselected");
    const QString folder = paths::parent(pathOf(items.first()));
    // The location is shown only if all items lie directly in the same folder. /a/x and /a/y give
    // /a, but adding /a/b/z gives the text for several values.
    const bool isShared =
        std::ranges::all_of(items, [&](const ScannedItem& item) { return paths::parent(pathOf(item)) == folder; });
    showIcon("files");
    showFacts(
        {several, sizeText(fileSizeWithFileItems(fileItemsIn(items))), isShared ? folder : several, several, several});
}

void FileInfoView::showFacts(const Facts& facts)
{
    const QStringList texts{facts.kind, facts.size, facts.location, facts.created, facts.modified};
    for (qsizetype index = 0; index < texts.size(); ++index)
        m_values[index]->setText(texts[index]);
}

void FileInfoView::showIcon(const QString& name)
{
    // The icon is drawn in device pixels and then marked with the ratio, so it stays sharp at the
    // same apparent size. At a ratio of 2 it has 112 pixels a side and still takes up 56.
    QImage icon = look::iconImage(name, look::colors().disabledText, qRound(kIconSide * devicePixelRatio()));
    icon.setDevicePixelRatio(devicePixelRatio());
    m_image->setImage(icon);
}
