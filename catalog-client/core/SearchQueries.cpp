#include "catalog-client/core/SearchQueries.h"

#include "catalog-client/core/ClientError.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXFCPXEvent.h"
#include "catalog-client/core/DXFCPXLibrary.h"
#include "catalog-client/core/DXFCPXMulticam.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/core/DXProject.h"
#include "catalog-client/core/ReviewRecord.h"
#include "platform/Clock.h"
#include "platform/DateNumber.h"
#include "platform/Values.h"

namespace client {
namespace {

using Operator = Predicate::Operator;
using Part = std::optional<Predicate>; ///< A condition that may be left out.

const QStringList kTypeKeys{"video", "audio", "image", "document", "extra"}; // in the order of AssetType

Predicate equal(const QString& key, const QVariant& value)
{
    return Predicate::compare(key, Operator::Equal, value);
}

/// At the top of its place: a record made without the key, or with nil, is there as much as one with "".
Predicate atTopLevel(const QString& key)
{
    return Predicate::anyOf({equal(key, QStringLiteral("")), equal(key, values::null())});
}

Predicate allOf(std::initializer_list<Part> parts)
{
    std::vector<Predicate> present;
    for (const Part& part : parts) {
        if (part)
            present.push_back(*part);
    }
    return Predicate::allOf(std::move(present));
}

/// One condition for each text, joined by the operator.
template <typename Make>
Predicate joined(const QStringList& texts, SearchOperator operatorType, Make make)
{
    std::vector<Predicate> conditions;
    conditions.reserve(texts.size());
    for (const QString& text : texts)
        conditions.push_back(make(text));
    return operatorType == SearchOperator::And ? Predicate::allOf(std::move(conditions))
                                               : Predicate::anyOf(std::move(conditions));
}

Predicate compareEach(const QString& key, Operator op, const QStringList& values, SearchOperator operatorType)
{
    return joined(values, operatorType, [&](const QString& value) { return Predicate::compare(key, op, value); });
}

template <typename Pointer>
Pointer nodeOf(const search::Category& category)
{
    const Pointer* node = std::get_if<Pointer>(&category);
    return node && *node && !(*node)->id().isEmpty() ? *node : nullptr;
}

template <typename Pointer>
QStringList idsFrom(const Pointer& root)
{
    QStringList ids{root->id()};
    for (const Pointer& node : root->descendants())
        ids.append(node->id());
    return ids;
}

/// The condition of each kind of search, given the parts that most of them share.
class KindConditions {
public:
    KindConditions(Part terms, Part types) : m_terms(std::move(terms)), m_types(std::move(types)) {}

    Part operator()(const search::MetaKey& kind) const
    {
        if (kind.metaKey.isEmpty() || !kind.metaValue.isValid())
            return allOf({m_terms, m_kept});
        return allOf({equal(kind.metaKey, kind.metaValue), m_terms, m_kept, kind.metaKey == "type" ? Part() : m_types});
    }

    Part operator()(const search::OfType& kind) const
    {
        return (*this)(search::MetaKey{"type", static_cast<qint64>(kind.assetType)});
    }
    Part operator()(const search::Flagged&) const { return (*this)(search::MetaKey{"flagged", true}); }
    Part operator()(const search::Map&) const { return (*this)(search::MetaKey{"haslocation", true}); }

    Part operator()(const search::RootCategory& kind) const
    {
        const auto inRoot = [&](const char* rootKey, const QString& id, const char* subKey) {
            return within(equal(rootKey, id), kind.recursive ? Part() : atTopLevel(subKey), kind.imported);
        };
        if (const auto project = nodeOf<ProjectPtr>(kind.category))
            return inRoot("project", project->id(), "group");
        if (const auto folder = nodeOf<LiveFolderPtr>(kind.category))
            return kind.recursive ? below(*folder, kind.imported) : inRoot("livefolder", folder->id(), "livesubfolder");
        if (const auto mirrored = nodeOf<FCPXLibraryPtr>(kind.category))
            return inRoot("fcpx_library", mirrored->id(), "fcpx_event");
        return allOf({kind.imported ? Part() : m_terms, m_kept});
    }

    /// Nothing for a category that is no sub-category.
    Part operator()(const search::SubCategory& kind) const
    {
        if (const auto group = nodeOf<ProjectPtr>(kind.category)) {
            const QStringList ids = kind.recursive ? SearchQueries::groupIDs(group) : QStringList{group->id()};
            return within(SearchQueries::createQueryWithGroup(ids, "group"), {}, kind.imported);
        }
        if (const auto folder = nodeOf<LiveFolderPtr>(kind.category)) {
            return kind.recursive ? below(*folder, kind.imported)
                                  : within(equal("livesubfolder", folder->id()), {}, kind.imported);
        }
        if (const auto event = nodeOf<FCPXEventPtr>(kind.category)) {
            const Part inNoMulticam = kind.recursive ? Part() : atTopLevel("fcpx_multicam_uid");
            return within(equal("fcpx_event", event->id()), inNoMulticam, kind.imported);
        }
        if (const auto multicam = nodeOf<FCPXMulticamPtr>(kind.category)) {
            const FCPXEventPtr event = multicam->event();
            const Part inEvent = event ? equal("fcpx_event", event->id()) : Part();
            return within(equal("fcpx_multicam_uid", multicam->id()), inEvent, kind.imported);
        }
        return std::nullopt;
    }

    Part operator()(const search::Trash& kind) const
    {
        return allOf({m_terms, SearchQueries::createQueryWithTrash(kind.trash), m_types});
    }

    Part operator()(const search::DaysAgo& kind) const
    {
        if (kind.days < 0)
            return std::nullopt;
        return allOf({m_terms, SearchQueries::createQueryWithDays(kind.days), m_kept, m_types});
    }

    Part operator()(const search::Reviewer& kind) const
    {
        if (!kind.reviewerID.isEmpty())
            return allOf({SearchQueries::createQueryWithReviewerID(kind.reviewerID), m_terms, m_kept});
        return allOf({m_terms ? m_terms : SearchQueries::createQueryWithWantReview(), m_kept});
    }

    Part operator()(const search::ReviewState& kind) const
    {
        return allOf({SearchQueries::createQueryWithReviewStatus(kind.reviewJobStatus), m_terms, m_kept});
    }

    Part operator()(const search::PossibleDuplicates& kind) const
    {
        return allOf({Predicate::compare("importfrompath", Operator::Contains, replaceSearchString(kind.fileName)),
                      equal("filesize", kind.fileSize),
                      equal("createdate", DXCorvixUtil::dateNumberFromDate(kind.createDate)),
                      equal("importtype", static_cast<qint64>(ImportType::Reference)), m_kept});
    }

    Part operator()(const search::Condition& kind) const { return kind.predicate; }
    Part operator()(const search::QueryText&) const { return std::nullopt; }
    Part operator()(const search::Annotated&) const { return std::nullopt; }

private:
    static Predicate importedIn(const search::DateRange& range)
    {
        return SearchQueries::createQueryFromDate(range.fromDateTime, range.toDateTime);
    }

    Predicate within(const Predicate& node, const Part& narrower, const std::optional<search::DateRange>& range) const
    {
        return range ? allOf({node, narrower, m_kept, importedIn(*range)})
                     : allOf({node, narrower, m_terms, m_kept, m_types});
    }

    /// Goes by the path, which also covers folders that the tree doesn't list.
    Predicate below(const DXLiveFolder& folder, const std::optional<search::DateRange>& range) const
    {
        const QString path = folder.path().endsWith(u'/') ? folder.path() : folder.path() + u'/';
        const Predicate inFolder = Predicate::compare("importfrompath", Operator::Contains, replaceSearchString(path));
        const Predicate isLive = equal("islivefolder", true);
        return range ? allOf({inFolder, isLive, importedIn(*range)}) : allOf({inFolder, isLive, m_terms, m_types});
    }

    const Part m_terms;
    const Part m_types;
    const Predicate m_kept = SearchQueries::createQueryWithTrash(false);
};

} // namespace

QString searchKeyFromAssetType(AssetType type)
{
    return kTypeKeys.value(static_cast<int>(type), kTypeKeys.first());
}

AssetType assetTypeFromSearchKey(const QString& key)
{
    return static_cast<AssetType>(kTypeKeys.indexOf(key));
}

Result<QString> SearchQueries::queryText(const SearchRequest& request) const
{
    if (const auto* ready = std::get_if<search::QueryText>(&request.kind))
        return ready->searchString.isEmpty() ? Result<QString>(missingParameterError()) : ready->searchString;
    if (const auto* ready = std::get_if<search::Condition>(&request.kind); ready && !ready->predicate)
        return QString();
    if (const auto* sub = std::get_if<search::SubCategory>(&request.kind);
        sub && std::holds_alternative<std::monostate>(sub->category))
        return missingParameterError();

    const KindConditions conditions(createQueryWithSearchStrings(request.terms),
                                    request.useTypeFilter ? createAssetTypeQuery() : Part());
    const Part condition = std::visit(conditions, request.kind);
    if (!condition)
        return invalidParameterError();
    return condition->predicateFormat();
}

Predicate SearchQueries::createPredicateWithKey(const QString& key, const QVariant& value, Operator operatorType)
{
    return Predicate::compare(key, operatorType, value);
}

Predicate SearchQueries::createQueryWithSearchString(const QString& term) const
{
    // What a user types finds "Beach" and "café" as "beach" and "cafe" do. Stored conditions keep their own operators.
    constexpr int kTyped = Predicate::CaseInsensitive | Predicate::DiacriticInsensitive;
    return joined(m_settings.searchFields, SearchOperator::Or,
                  [&](const QString& field) { return Predicate::compare(field, Operator::Contains, term, kTyped); });
}

std::optional<Predicate> SearchQueries::createQueryWithSearchStrings(const SearchTerms& terms) const
{
    if (terms.isEmpty())
        return std::nullopt;
    return joined(terms.searchStrings, terms.operatorType,
                  [&](const QString& term) { return createQueryWithSearchString(term); });
}

std::optional<Predicate> SearchQueries::createAssetTypeQuery() const
{
    QStringList enabled = kTypeKeys;
    enabled.removeIf([&](const QString& key) { return !m_settings.searchAssetTypes.value(key); });
    if (enabled.isEmpty() || enabled == kTypeKeys)
        return std::nullopt;
    return joined(enabled, SearchOperator::Or,
                  [](const QString& key) { return equal("type", static_cast<qint64>(assetTypeFromSearchKey(key))); });
}

Predicate SearchQueries::createQueryWithTrash(bool trash)
{
    return equal("trash", trash);
}

Predicate SearchQueries::createQueryInAnyProject()
{
    // "!=" alone would take a missing project for one.
    return Predicate::allOf({Predicate::compare("project", Operator::NotEqual, QStringLiteral("")),
                             Predicate::compare("project", Operator::NotEqual, values::null())});
}

Predicate SearchQueries::createQueryWithWantReview()
{
    return equal("wantreview", true);
}

Predicate SearchQueries::createQueryWithReviewerID(const QString& reviewerID)
{
    return allOf({equal(kReviewNamespace + ".ApprovedBy", reviewerID), createQueryWithWantReview()});
}

Predicate SearchQueries::createQueryWithReviewStatus(ReviewStatus status)
{
    // The state is written as a text, but readers take its number too.
    const QString key = kReviewNamespace + ".JobStatus";
    return allOf(
        {Predicate::anyOf({equal(key, reviewJobStatusString(status)), equal(key, static_cast<qint64>(status))}),
         createQueryWithWantReview()});
}

Predicate SearchQueries::createQueryWithDays(qint64 days)
{
    const qint64 since = datenumber::fromDate(Clock::now().addDays(-days));
    return Predicate::compare("importdate", Operator::GreaterOrEqual, since);
}

Predicate SearchQueries::createQueryFromDate(const QDateTime& from, const QDateTime& to)
{
    return allOf({Predicate::compare("importdate", Operator::GreaterOrEqual, DXCorvixUtil::dateNumberFromDate(from)),
                  Predicate::compare("importdate", Operator::LessOrEqual, DXCorvixUtil::dateNumberFromDate(to))});
}

Predicate SearchQueries::createQueryWithGroup(const QStringList& ids, const QString& metaKey)
{
    return compareEach(metaKey, Operator::Equal, ids, SearchOperator::Or);
}

QStringList SearchQueries::groupIDs(const ProjectPtr& group)
{
    return idsFrom(group);
}

std::optional<Predicate> SearchQueries::createAnnotationQuery(const SearchTerms& terms)
{
    if (terms.isEmpty())
        return std::nullopt;
    return joined({"comment", "note"}, SearchOperator::Or, [&](const QString& key) {
        return compareEach(key, Operator::Contains, terms.searchStrings, terms.operatorType);
    });
}

Predicate SearchQueries::createFCPXEventPredicate(const QStringList& eventIDs)
{
    // Event IDs come from outside and may hold "+" or "(", which MATCHES would take for a pattern.
    return createQueryWithGroup(eventIDs, "fcpx_event");
}

Predicate SearchQueries::createAssetsPredicate(const QStringList& assetIDs)
{
    return compareEach("_id", Operator::Matches, assetIDs, SearchOperator::Or);
}

} // namespace client
