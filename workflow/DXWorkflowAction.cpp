/*
 * Turns a workflow step into a stored map of an action word and its parameters, and back. The
 * action type picks which parameters are read or written, so the two switches below must handle
 * each type with the same keys. Words and types are tied by position in one list, whose order has
 * to follow the enum's numbers.
 */
#include "workflow/DXWorkflowAction.h"

#include "platform/Values.h"
#include "workflow/SchemaKeys.h"

namespace {

const QString kActionKey = QStringLiteral("action");
const QString kParametersKey = QStringLiteral("parameters");
const QString kOutputKey = QStringLiteral("output");
const QString kColorKey = QStringLiteral("color");
const QString kTagsKey = QStringLiteral("tags");

/// Indexed by the action's type.
const QStringList kActionWords{QString(),
                               kDXWorkflowActionCopy,
                               kDXWorkflowActionColorLabel,
                               kDXWorkflowActionAddTags,
                               kDXWorkflowActionRemoveTags,
                               kDXWorkflowActionFileTransfer,
                               kDXWorkflowActionEncoding};

} // namespace

std::optional<DXWorkflowAction> DXWorkflowAction::actionWithDictionary(const QVariant& dictionary)
{
    // A step without parameters gets an empty map here and passes the check below, so it still
    // loads. Parameters of another kind make the whole step unreadable.
    const QVariant stored = dictionary.toMap().value(kParametersKey, QVariantMap());
    if (!values::isMap(dictionary) || !values::isMap(stored))
        return std::nullopt;

    const QVariantMap parameters = stored.toMap();
    DXWorkflowAction action{actionTypeFromString(dictionary.toMap().value(kActionKey).toString())};
    switch (action.actionType) {
    case Type::None:
        break;
    case Type::Copy:
        action.selectedCopyOutputPath = parameters.value(kOutputKey).toString();
        break;
    case Type::ColorLabel:
        action.color = static_cast<int>(values::toInteger(parameters.value(kColorKey)));
        break;
    case Type::AddTags:
    case Type::RemoveTags:
        action.tags = parameters.value(kTagsKey).toString();
        break;
    case Type::FileTransfer:
        action.selectedServer = TransferServer::fromDictionary(parameters);
        break;
    case Type::Encoding:
        action.selectedFormat = EncodingFormat::fromDictionary(parameters);
        break;
    }
    return action;
}

std::optional<QVariantMap> DXWorkflowAction::dictionary() const
{
    const auto with = [this](const QVariantMap& parameters) {
        return QVariantMap{{kActionKey, stringFromActionType(actionType)}, {kParametersKey, parameters}};
    };
    switch (actionType) {
    case Type::None:
        break;
    case Type::Copy:
        return with({{kOutputKey, selectedCopyOutputPath}});
    case Type::ColorLabel:
        return with({{kColorKey, color}});
    case Type::AddTags:
    case Type::RemoveTags:
        return with({{kTagsKey, tags}});
    case Type::FileTransfer:
        return with(selectedServer.toDictionary());
    case Type::Encoding:
        return with(selectedFormat.toDictionary());
    }
    // A step whose word was not recognised on reading ends here, so it is never written back under
    // an empty word.
    return std::nullopt;
}

QString DXWorkflowAction::stringFromActionType(Type type)
{
    return kActionWords.value(static_cast<int>(type));
}

DXWorkflowAction::Type DXWorkflowAction::actionTypeFromString(const QString& word)
{
    // An unlisted word gives -1, which is raised to 0, the position of `None`. The word for adding
    // tags stands at position 3 and so gives `AddTags`.
    return static_cast<Type>(std::max<qsizetype>(kActionWords.indexOf(word), 0));
}
