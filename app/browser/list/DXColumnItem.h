#pragma once

#include "metadata-kit/DXMetaProperty.h"

/// The columns that show an asset's own attributes, in the order of the header's menu.
enum class GeneralColumn {
    Type,
    Name,
    Extension,
    Project,
    LiveFolder,
    FCPXLibrary,
    FrameIO,
    ImportType,
    ImportStatus,
    Description,
    Rating,
    Flag,
    Color,
    MediaInfo,
    Duration,
    FileSize,
    Tags,
    CreateDate,
    ImportDate,
    ImportDiskLabel,
    Online,
};

/// One column of the list: a general one, or a metadata field.
struct DXColumnItem {
    QString columnIdentifier; ///< For a metadata column, its field's key path.
    QString columnName;
    int columnWidth = 100;
    int columnWidthMin = 50;
    int columnWidthMax = 1000;
    bool isHidden = false;
    std::optional<GeneralColumn> general;
    std::optional<DXMetaProperty> metaProperty;

    /// As designed, in the order of `GeneralColumn`.
    static const QList<DXColumnItem>& generalColumnItems();
    static DXColumnItem columnItemFromMetaProperty(const DXMetaProperty& property);

    /// Nothing for a saved entry that can't be read, or whose column or field no longer exists.
    static std::optional<DXColumnItem> columnItemWithDictionary(const QVariantMap& entry);
    QVariantMap dictionary() const;

    /// The type and the name, which the header's menu never hides.
    bool isEssential() const { return general == GeneralColumn::Type || general == GeneralColumn::Name; }

    /// The icon that stands for the title of a narrow column; empty for the others.
    QString headerIcon() const;
};

using ColumnList = QList<DXColumnItem>;

/// -1 when no column has that identifier.
qsizetype indexOfColumn(const ColumnList& columns, const QString& identifier);
