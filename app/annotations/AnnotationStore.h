#pragma once

#include "catalog-client/core/AssetAnnotations.h"

#include <QObject>

#include <deque>

class QUndoStack;

/// The annotations of the shown asset, in the order of their starts, kept in step with the catalog.
///
/// New annotations and edits show at once, and are taken back with an alert when the catalog refuses them. Requests
/// take turns, so an annotation can be edited before it has its ID, and they finish even after another asset is shown.
class AnnotationStore : public QObject {
    Q_OBJECT
public:
    enum class State { NoAsset, Loading, Loaded, Failed };
    enum class Undoable { No, Yes };

    /// Removals go on the stack, which is emptied for each asset.
    explicit AnnotationStore(QUndoStack& undoStack) : m_undoStack(undoStack) {}

    /// Empties the store, and loads that asset's annotations unless it is null.
    void setAsset(const client::AssetPtr& asset);

    const client::AssetPtr& asset() const { return m_asset; }
    const client::AnnotationList& annotations() const { return m_annotations; }
    State state() const { return m_state; }

    /// Whether the catalog has answered everything that was asked of it.
    bool isIdle() const { return m_requests.empty(); }

    /// Calls `idle` once the catalog has answered everything asked of it so far and since, on the main thread.
    void whenIdle(std::function<void()> idle);

    /// The last one of a kind at that place, or null. Markers match by their start alone.
    client::AnnotationPtr find(client::MarkerType kind, qint64 start, qint64 duration = 0) const;

    void addAnnotation(const client::AnnotationPtr& annotation);
    void setTexts(const client::AnnotationPtr& annotation, const QString& comment, const QString& note);
    void setColor(const client::AnnotationList& annotations, client::ColorLabel color);
    void removeAnnotationItems(const client::AnnotationList& annotations, Undoable undoable);

    /// Stores removed annotations again, under new IDs.
    void addAnnotationItems(const client::AnnotationList& annotations);

    /// Gives an asset copies of pasted or imported annotations; the user decides about those that are there already.
    /// `failureKey` words the alert for when none could be stored.
    void copyAnnotations(const client::AssetPtr& asset, const client::AnnotationList& annotations,
                         const client::AnnotationCopyOptions& options, const QString& failureKey);

signals:
    /// The state, the list or one of its members changed.
    void changed();

    /// Follows `changed` for annotations that were restored, pasted or imported.
    void arrived(const client::AnnotationList& annotations);

private:
    /// One showing of an asset. A request changes the list only while the visit that made it lasts.
    struct Visit {
        client::AssetPtr asset;
        int number;
    };
    /// Must end, sooner or later, in `finishRequest`.
    using Request = std::function<void()>;
    /// Copies the fields that an edit changes, and only those.
    using Fields = std::function<void(client::DXAnnotation& to, const client::DXAnnotation& from)>;
    using Complaint = std::function<QString(const Error& error, qsizetype failedCount)>;

    Visit visit() const { return {m_asset, m_visitCount}; }
    bool lasts(const Visit& visit) const { return visit.number == m_visitCount; }

    void enqueue(Request request);
    void finishRequest();

    void loadAnnotations(const client::AnnotationList& expected = {});
    void adopt(const client::AnnotationList& stored, const client::AnnotationList& expected);
    void insert(const client::AnnotationPtr& annotation);
    void update(const client::AnnotationList& annotations, const client::DXAnnotation& wanted, const Fields& fields,
                const Complaint& complaint);
    void forget(const client::AnnotationList& removed, Undoable undoable);
    void storeCopies(const client::AssetPtr& asset, const client::AnnotationList& annotations,
                     const client::AnnotationCopyOptions& options, const QString& failureKey);

    QUndoStack& m_undoStack;
    client::AssetPtr m_asset;
    client::AnnotationList m_annotations;
    State m_state = State::NoAsset;
    int m_visitCount = 0;
    int m_loadCount = 0;            ///< Only the latest load counts.
    std::deque<Request> m_requests; ///< The first is under way.
    std::vector<std::function<void()>> m_idleWaiters;
};
