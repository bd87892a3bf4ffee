#pragma once

#include "platform/Result.h"

#include <QDateTime>

#include <memory>

class QObject;

/// The objects of Frame.io. They belong to the main thread; their loads run in the background.
namespace sharing {

/// One object of the service, kept whole.
class DXFrameIODataModel : public std::enable_shared_from_this<DXFrameIODataModel> {
public:
    explicit DXFrameIODataModel(QVariantMap dictionary) : dataDict(std::move(dictionary)) {}
    virtual ~DXFrameIODataModel() = default;

    QString ID() const { return dataDict.value("id").toString(); }
    QString name() const { return dataDict.value("name").toString(); }
    QString updatedAtString() const { return dataDict.value("updated_at").toString(); }
    QDateTime updatedAt() const { return QDateTime::fromString(updatedAtString(), Qt::ISODateWithMs); }

    QVariantMap dataDict;
};

template <typename Model>
using ModelList = QList<std::shared_ptr<Model>>;

/// The signed-in user.
class DXFrameIOMe : public DXFrameIODataModel {
public:
    using DXFrameIODataModel::DXFrameIODataModel;
};

class DXFrameIOAsset;

/// A place that takes files, and holds folders.
class FrameIODestination : public DXFrameIODataModel {
public:
    using DXFrameIODataModel::DXFrameIODataModel;

    /// The parent of what is created here.
    virtual QString folderID() const = 0;

    void loadFolders(const QObject* context, Completion<> completion);

    ModelList<DXFrameIOAsset> folders;
};

/// A file or a folder.
class DXFrameIOAsset : public FrameIODestination {
public:
    using FrameIODestination::FrameIODestination;

    QString type() const { return dataDict.value("type").toString(); }
    QString folderID() const override { return type() == u"folder" ? ID() : QString(); }
};

class DXFrameIOProject : public FrameIODestination {
public:
    using FrameIODestination::FrameIODestination;

    QString rootFolderID() const { return dataDict.value("root_asset_id").toString(); }
    QString folderID() const override { return rootFolderID(); }
};

class DXFrameIOTeam : public DXFrameIODataModel {
public:
    using DXFrameIODataModel::DXFrameIODataModel;

    void loadProjects(const QObject* context, Completion<> completion);

    ModelList<DXFrameIOProject> projects;
};

enum class Refresh { Always, WhenUpdated };

/// The models of a reply's list, in its order. Those held already are reused, so they keep what they have loaded.
template <typename Model>
ModelList<Model> merged(const ModelList<Model>& held, const QVariant& reply, Refresh refresh)
{
    ModelList<Model> models;
    for (const QVariant& element : reply.toList()) {
        const auto fresh = std::make_shared<Model>(element.toMap());
        const auto known = std::ranges::find(held, fresh->ID(), &Model::ID);
        models.append(known == held.end() ? fresh : *known);
        Model& model = *models.last();
        if (refresh == Refresh::Always || !fresh->updatedAt().isValid() || fresh->updatedAt() != model.updatedAt())
            model.dataDict = fresh->dataDict;
    }
    return models;
}

} // namespace sharing
