#pragma once

#include "workflow/EncodingFormat.h"
#include "workflow/TransferServer.h"

/// One step of a workflow. Its type says which of the settings counts.
struct DXWorkflowAction {
    enum class Type { None = 0, Copy = 1, ColorLabel = 2, AddTags = 3, RemoveTags = 4, FileTransfer = 5, Encoding = 6 };

    Type actionType = Type::None;
    QString selectedCopyOutputPath; ///< A folder.
    int color = 0;                  ///< A colour label's number.
    QString tags;                   ///< With commas between.
    TransferServer selectedServer;
    EncodingFormat selectedFormat;

    /// An unknown action word reads as `None`; nothing for a value of the wrong shape.
    static std::optional<DXWorkflowAction> actionWithDictionary(const QVariant& dictionary);

    /// The stored form, without any password; nothing for `None`.
    std::optional<QVariantMap> dictionary() const;

    static QString stringFromActionType(Type type);
    static Type actionTypeFromString(const QString& word);

    bool operator==(const DXWorkflowAction&) const = default;
};
