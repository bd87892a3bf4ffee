/*
 * Holds the annotations of one asset and sends every change to the catalog through a queue that
 * runs one request at a time. Additions and edits show in the list at once and are taken back if
 * the catalog refuses them; removals, restorals and copies show only after its answer. Requests
 * keep the asset they were made for, so they still reach it after the user moves on, while `lasts`
 * keeps late answers out of the next asset's list. An empty id marks an annotation that the
 * catalog does not hold. Each request must end in exactly one `finishRequest`, or the queue
 * stalls.
 */
#include "app/annotations/AnnotationStore.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/TextUtilities.h"
#include "app/annotations/AnnotationRules.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXSearchManager.h"
#include "platform/Dispatch.h"
#include "service-links/request/ErrorCodes.h"
#include "service-links/request/Vocabulary.h"

#include <set>

using namespace client;
using DXAlertBox::showOKAlertBoxWithMessage;

namespace {

class Removal : public QUndoCommand {
public:
    Removal(AnnotationStore& store, AnnotationList removed)
        : QUndoCommand(LocalizedString("inspector.annotation.undo.action.remove")), m_store(store),
          m_removed(std::move(removed))
    {}

    void undo() override
    {
        if (checkAnnotationPermission())
            m_store.addAnnotationItems(m_removed);
    }

    void redo() override
    {
        // The stack calls this on taking the command, when they are gone already.
        if (!std::exchange(m_isNew, false) && checkAnnotationPermission())
            m_store.removeAnnotationItems(m_removed, AnnotationStore::Undoable::No);
    }

private:
    AnnotationStore& m_store;
    // The very objects that were removed. Their ids are cleared on removal and filled again on
    // restoring, which is what lets undo and redo alternate.
    const AnnotationList m_removed;
    bool m_isNew = true;
};

bool isStored(const AnnotationPtr& annotation)
{
    return !annotation->id.isEmpty();
}

AnnotationList storedOf(AnnotationList annotations)
{
    annotations.removeIf(std::not_fn(isStored));
    return annotations;
}

/// Those of a batch that the catalog did not change. An error that names none means all.
AnnotationList failedOf(AnnotationList batch, const Result<>& result)
{
    if (result)
        return {};
    // A missing entry gives an empty list, and then the whole batch counts as failed. If the batch
    // is A, B, C and the error names B, only B is returned.
    const QStringList named = result.error().details.value(kFailAnnotationsKey).toStringList();
    const QSet<QString> ids(named.begin(), named.end());
    if (!ids.isEmpty())
        batch.removeIf([&](const AnnotationPtr& annotation) { return !ids.contains(annotation->id); });
    return batch;
}

// Compares by identity, not by content, and keeps the order of the rest.
AnnotationList without(AnnotationList annotations, const AnnotationList& unwanted)
{
    const std::set<AnnotationPtr> leaving(unwanted.begin(), unwanted.end());
    annotations.removeIf([&](const AnnotationPtr& annotation) { return leaving.contains(annotation); });
    return annotations;
}

/// The alerts for a batch of which everything, one member or several failed.
struct BatchFailure {
    const char* all;
    const char* one;
    const char* several;

    QString text(const Error& error, qsizetype failedCount, qsizetype count) const
    {
        // Tested first, so a batch of one that fails gets the `all` text and never "one of
        // several".
        if (failedCount == count)
            return LocalizedString(all, error);
        return failedCount == 1 ? LocalizedString(one, error)
                                : LocalizedString(several, decimalString(failedCount), error);
    }
};

constexpr BatchFailure kCantRemove{"inspector.annotation.cant.remove.annotataion.error",
                                   "inspector.annotation.cant.remove.annotataion.error.partial.one",
                                   "inspector.annotation.cant.remove.annotataion.error.partial.multi"};
constexpr BatchFailure kCantColor{"inspector.annotation.cant.update.annotataion.color.error",
                                  "inspector.annotation.cant.update.annotataion.color.error.partial.one",
                                  "inspector.annotation.cant.update.annotataion.color.error.partial.multi"};

// Serves to recognise copies in a fresh load, where they cannot be matched by id with the
// annotations they were made from.
auto placeOf(const DXAnnotation& annotation)
{
    return std::tuple(annotation.markerType, annotation.startFrame, annotation.duration);
}

} // namespace

void AnnotationStore::enqueue(Request request)
{
    m_requests.push_back(request);
    // The running request stays at the front until `finishRequest`, so a size of 1 means that
    // nothing else was under way. The local copy is called because a request that finishes at once
    // pops the queue's own copy while still running.
    if (m_requests.size() == 1)
        request();
}

void AnnotationStore::finishRequest()
{
    m_requests.pop_front();
    if (!m_requests.empty())
        return Request(m_requests.front())(); // A copy, as it may finish at once.
    // The list is emptied before the calls, so a waiter may register again without disturbing the
    // loop.
    for (const auto& idle : std::exchange(m_idleWaiters, {}))
        idle();
}

void AnnotationStore::whenIdle(std::function<void()> idle)
{
    if (isIdle())
        return idle();
    m_idleWaiters.push_back(std::move(idle));
}

// Loading.

void AnnotationStore::setAsset(const AssetPtr& asset)
{
    // Answers to earlier loads become stale from here on. The queue is not cleared: edits already
    // waiting still go to their own asset.
    ++m_visitCount;
    m_asset = asset;
    m_state = asset ? State::Loading : State::NoAsset;
    m_annotations.clear();
    // Its commands hold annotations of the former asset and must not be replayed on this one.
    m_undoStack.clear();
    emit changed();
    if (asset)
        loadAnnotations();
}

void AnnotationStore::loadAnnotations(const AnnotationList& expected)
{
    // Only the latest load counts, so several calls in a row fetch once.
    const int load = ++m_loadCount;
    const auto isWanted = [=, this, visit = visit()] { return lasts(visit) && load == m_loadCount; };
    const auto loaded = [=, this](const Result<AnnotationSearchResponse>& found) {
        if (!isWanted())
            return finishRequest();
        // This load is itself the first entry, so more than one means that others wait. If the
        // user recolours an annotation during the load, the size is 2; the answer is dropped and a
        // new load queues up behind that edit.
        if (m_requests.size() > 1) {
            loadAnnotations(expected); // Edits were made meanwhile, which this answer would undo.
        } else if (found) {
            adopt(found->annotations, expected);
        } else if (m_state == State::Loaded) {
            // A failed reload leaves the present list in use; only a first load that fails changes
            // the state.
            DXAlertBox::showError(LocalizedString("inspector.annotation.info.cant.load.annotations"), found.error());
        } else {
            m_state = State::Failed;
            emit changed();
        }
        finishRequest();
    };
    enqueue([=, this, asset = m_asset] {
        // Nothing is fetched for the assets that the selection has only passed over.
        if (!isWanted())
            return finishRequest();
        DXSearchManager::sharedManager().searchAnnotationInAsset(asset, asset->library(), {}, this, loaded);
    });
}

void AnnotationStore::adopt(const AnnotationList& stored, const AnnotationList& expected)
{
    // The timeline, the editor and the undo stack know annotations by identity.
    QHash<QString, AnnotationPtr> known;
    // Puts the new list in place and walks the old one in the same step.
    for (const AnnotationPtr& annotation : std::exchange(m_annotations, stored))
        known.insert(annotation->id, annotation);
    // For an id known before, the old object takes over the loaded values and replaces the new
    // object in the list. Unknown ids keep the loaded object, and old ones that are no longer
    // stored drop out.
    for (AnnotationPtr& annotation : m_annotations) {
        if (const AnnotationPtr same = known.value(annotation->id)) {
            *same = *annotation;
            annotation = same;
        }
    }
    std::ranges::stable_sort(m_annotations, {}, &DXAnnotation::startFrame);
    m_state = State::Loaded;
    // Sent before `arrived`, so that a listener who wants to select the newcomers finds them in
    // the list.
    emit changed();

    std::set<decltype(placeOf({}))> places;
    for (const AnnotationPtr& annotation : expected)
        places.insert(placeOf(*annotation));
    AnnotationList newcomers = m_annotations;
    // With nothing expected, all are removed here and `arrived` is not sent.
    newcomers.removeIf([&](const AnnotationPtr& annotation) { return !places.contains(placeOf(*annotation)); });
    if (!newcomers.isEmpty())
        emit arrived(newcomers);
}

// Searches from the end, so the last of several at the same place wins. For a marker the duration
// is ignored: looking for one at frame 240 finds it whatever its length. Returns null if there is
// none.
AnnotationPtr AnnotationStore::find(MarkerType kind, qint64 start, qint64 duration) const
{
    const auto found = std::find_if(m_annotations.crbegin(), m_annotations.crend(), [&](const AnnotationPtr& each) {
        return each->markerType == kind && each->startFrame == start &&
               (kind == MarkerType::Marker || each->duration == duration);
    });
    return found == m_annotations.crend() ? nullptr : *found;
}

// Adding and editing.

void AnnotationStore::insert(const AnnotationPtr& annotation)
{
    // The list must be sorted by start. An equal start goes behind the others: 20 put into 10, 20,
    // 20, 30 lands before 30, where `find` meets it first.
    const auto place = std::ranges::upper_bound(m_annotations, annotation->startFrame, {}, &DXAnnotation::startFrame);
    m_annotations.insert(place, annotation);
}

void AnnotationStore::addAnnotation(const AnnotationPtr& annotation)
{
    const auto created = [=, this](const Result<>& result) {
        if (!result) {
            // Does nothing if the user has moved to another asset and the list no longer holds it.
            m_annotations.removeOne(annotation);
            emit changed();
            // A login from elsewhere has an alert of its own.
            if (!result.error().is(kDXCorvixServiceErrorDomain, ErrorCodeAlreadyLogin)) {
                showOKAlertBoxWithMessage(LocalizedString(AnnotationKind::of(*annotation).cantAdd, result.error()));
            }
        }
        finishRequest();
    };
    // Comes before the request, which may run and fail at once and must then find the annotation
    // to take it out.
    insert(annotation);
    enqueue([=, this, asset = m_asset] { AssetAnnotations(asset).createAnnotations({annotation}, this, created); });
    emit changed();
}

void AnnotationStore::setTexts(const AnnotationPtr& annotation, const QString& comment, const QString& note)
{
    // Names the fields that this edit owns; `update` uses it both to apply the new values and to
    // put back the old ones.
    const auto texts = [](DXAnnotation& to, const DXAnnotation& from) {
        to.comment = from.comment;
        to.note = from.note;
    };
    update({annotation}, {.comment = comment, .note = note}, texts,
           [&kind = AnnotationKind::of(*annotation)](const Error& error, qsizetype) {
               return LocalizedString(kind.cantUpdate, error);
           });
}

void AnnotationStore::setColor(const AnnotationList& annotations, ColorLabel color)
{
    const auto colour = [](DXAnnotation& to, const DXAnnotation& from) { to.colorType = from.colorType; };
    update(annotations, {.colorType = color}, colour,
           [count = annotations.size()](const Error& error, qsizetype failedCount) {
               return kCantColor.text(error, failedCount, count);
           });
}

// Changes the annotations at once, then queues the request. `wanted` serves only as a carrier: of
// it, just the fields that `fields` copies are used.
void AnnotationStore::update(const AnnotationList& annotations, const DXAnnotation& wanted, const Fields& fields,
                             const Complaint& complaint)
{
    std::map<AnnotationPtr, DXAnnotation> before;
    for (const AnnotationPtr& annotation : annotations) {
        before.emplace(annotation, *annotation);
        fields(*annotation, wanted);
    }
    // Only this edit's fields go back: a later edit of the others is under way, or stored.
    const auto takeBack = [=, this](const AnnotationList& failed, const Error& error) {
        // `failed` is always a part of `annotations`, so `at` finds each one's earlier state.
        for (const AnnotationPtr& annotation : failed)
            fields(*annotation, before.at(annotation));
        emit changed();
        showOKAlertBoxWithMessage(complaint(error, failed.size()));
    };
    enqueue([=, this, asset = m_asset] {
        // Sorted out when the request runs, not when it is queued: an annotation whose creation
        // was still waiting has its id by now, and one that was refused or removed meanwhile is
        // skipped.
        const AnnotationList batch = storedOf(annotations);
        if (batch.isEmpty())
            return finishRequest();
        AssetAnnotations(asset).updateAnnotations(batch, this, [=, this](const Result<>& result) {
            if (!result)
                takeBack(failedOf(batch, result), result.error());
            finishRequest();
        });
    });
    emit changed();
}

// Removing, and taking that back.

void AnnotationStore::removeAnnotationItems(const AnnotationList& annotations, Undoable undoable)
{
    enqueue([=, this, visit = visit()] {
        const AnnotationList batch = storedOf(annotations);
        if (batch.isEmpty())
            return finishRequest();
        AssetAnnotations(visit.asset).deleteAnnotations(batch, this, [=, this](const Result<>& result) {
            const AnnotationList failed = failedOf(batch, result);
            const AnnotationList removed = without(batch, failed);
            // Done even if the asset has changed, because edits still in the queue and a later
            // undo both go by the id.
            for (const AnnotationPtr& annotation : removed)
                annotation->id.clear();
            // After a partial failure there is no undo step: if one of four fails, three leave the
            // list and the undo stack gets nothing.
            if (lasts(visit))
                forget(removed, result ? undoable : Undoable::No);
            if (!result)
                showOKAlertBoxWithMessage(kCantRemove.text(result.error(), failed.size(), batch.size()));
            finishRequest();
        });
    });
}

void AnnotationStore::forget(const AnnotationList& removed, Undoable undoable)
{
    m_annotations = without(m_annotations, removed);
    // Pushing calls `redo` immediately, which the command skips the first time. Its later calls
    // pass `No`, so a redo does not push a second command.
    if (undoable == Undoable::Yes)
        m_undoStack.push(new Removal(*this, removed));
    emit changed();
}

void AnnotationStore::addAnnotationItems(const AnnotationList& annotations)
{
    enqueue([=, this, visit = visit()] {
        // Leaves out what has an id already, so restoring twice does not create duplicates.
        const AnnotationList batch = without(annotations, storedOf(annotations));
        if (batch.isEmpty())
            return finishRequest();
        AssetAnnotations(visit.asset).createAnnotations(batch, this, [=, this](const Result<>& result) {
            // Creation gives each annotation its id, so those that have one now were restored,
            // even if the batch as a whole reports an error. With 3 of 5 restored, the alert below
            // speaks of 2 out of 5.
            const AnnotationList restored = storedOf(batch);
            if (lasts(visit) && !restored.isEmpty()) {
                for (const AnnotationPtr& annotation : restored)
                    insert(annotation);
                emit changed();
                emit arrived(restored);
            }
            if (!result) {
                showOKAlertBoxWithMessage(LocalizedString("inspector.annotation.cant.restore",
                                                          decimalString(batch.size() - restored.size()),
                                                          decimalString(batch.size()), result.error()));
            }
            finishRequest();
        });
    });
}

// Pasting and importing.

void AnnotationStore::copyAnnotations(const AssetPtr& asset, const AnnotationList& annotations,
                                      const AnnotationCopyOptions& options, const QString& failureKey)
{
    const auto checked = [=, this](bool exists) {
        const auto store = [=, this](AlertAnswer answer) {
            AnnotationCopyOptions chosen = options;
            // Cancel here means "keep", not "stop": the copies are stored either way, and the
            // answer decides only about overwriting. If nothing exists yet, the same path is taken
            // without a question.
            chosen.overwrite = answer.button == AlertButton::OK;
            storeCopies(asset, annotations, chosen, failureKey);
        };
        const Alert question{.message = LocalizedString("inspector.annotation.copy.already.exist.overwrite"),
                             .okTitle = LocalizedString("inspector.annotation.copy.overwrite"),
                             .cancelTitle = LocalizedString("inspector.annotation.copy.keep"),
                             .defaultButton = AlertButton::Cancel};
        if (exists)
            DXAlertBox::showOKCancelAlertBox(question, this, store);
        else
            store({AlertButton::Cancel});
        // Ends only the check; the copying is a separate request, queued by `storeCopies`.
        finishRequest();
    };
    enqueue([=, this] {
        // The first function uses only its own copies of the arguments and nothing of the store;
        // its result goes to `checked`.
        dispatch::run(
            this, [=] { return AssetAnnotations(asset).isExistAnnotation(annotations); }, checked);
    });
}

void AnnotationStore::storeCopies(const AssetPtr& asset, const AnnotationList& annotations,
                                  const AnnotationCopyOptions& options, const QString& failureKey)
{
    const auto copied = [=, this](const Result<>& result) {
        const qsizetype count = annotations.size();
        // An error that gives no number counts as a failure of all. Of 4 copies, a reported 1
        // leads to a reload and the partial alert; without a number it is 4 of 4, with no reload
        // and the `failureKey` alert.
        const qsizetype failedCount =
            result ? 0 : result.error().details.value(kFailedItemCountKey, count).toLongLong();
        // Reloads only if the target is the asset on show, compared by id, as two objects may
        // stand for the same asset. Passing the annotations on lets `adopt` announce the copies.
        if (failedCount < count && m_asset && m_asset->id() == asset->id())
            loadAnnotations(annotations);
        if (failedCount == count) {
            showOKAlertBoxWithMessage(LocalizedString(failureKey, result.error()));
        } else if (!result) {
            showOKAlertBoxWithMessage(LocalizedString("inspector.annotation.copy.failed.partial",
                                                      decimalString(failedCount), decimalString(count),
                                                      result.error()));
        }
        finishRequest();
    };
    enqueue([=, this] { AssetAnnotations(asset).copyAnnotations(annotations, options, this, copied); });
}
