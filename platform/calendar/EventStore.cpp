#include "platform/calendar/EventStore.h"

#include "platform/Clock.h"
#include "platform/FileDescriptor.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Identifiers.h"
#include "platform/Paths.h"

#include <libical/ical.h>

namespace calendar {
namespace {

using Component = std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)>;

/// In the order of `Repeat`.
constexpr std::array kFrequencies{ICAL_DAILY_RECURRENCE, ICAL_WEEKLY_RECURRENCE, ICAL_MONTHLY_RECURRENCE,
                                  ICAL_YEARLY_RECURRENCE};

Component owned(icalcomponent* component)
{
    return {component, icalcomponent_free};
}

Error noSuchEvent()
{
    return {kErrorDomain, NoSuchEvent, "The calendar has no such event."};
}

icaltimetype toCalendarTime(const QDateTime& date, bool allDay)
{
    if (allDay)
        return icaltime_from_string(qPrintable(date.toLocalTime().date().toString("yyyyMMdd")));
    return icaltime_from_timet_with_zone(date.toSecsSinceEpoch(), false, icaltimezone_get_utc_timezone());
}

QDateTime toDateTime(const icaltimetype& time)
{
    if (time.is_date || !time.zone)
        return {QDate(time.year, time.month, time.day), QTime(time.hour, time.minute, time.second)};
    return QDateTime::fromSecsSinceEpoch(icaltime_as_timet_with_zone(time, time.zone), Qt::UTC);
}

std::vector<icalcomponent*> children(icalcomponent* parent, icalcomponent_kind kind)
{
    std::vector<icalcomponent*> found;
    for (auto* child = icalcomponent_get_first_component(parent, kind); child;
         child = icalcomponent_get_next_component(parent, kind))
        found.push_back(child);
    return found;
}

void removeChild(icalcomponent* parent, icalcomponent* child)
{
    icalcomponent_remove_component(parent, child);
    icalcomponent_free(child);
}

void removeProperties(icalcomponent* entry, icalproperty_kind kind)
{
    while (icalproperty* property = icalcomponent_get_first_property(entry, kind)) {
        icalcomponent_remove_property(entry, property);
        icalproperty_free(property);
    }
}

icalcomponent* findEntry(const Component& calendar, const QString& identifier)
{
    for (icalcomponent* entry : children(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        if (!identifier.isEmpty() && QString::fromUtf8(icalcomponent_get_uid(entry)) == identifier)
            return entry;
    }
    return nullptr;
}

Event readEvent(icalcomponent* entry)
{
    const icaltimetype start = icalcomponent_get_dtstart(entry);
    const icaltimetype end = icalcomponent_get_dtend(entry);
    Event event{.identifier = QString::fromUtf8(icalcomponent_get_uid(entry)),
                .title = QString::fromUtf8(icalcomponent_get_summary(entry)),
                .startDate = toDateTime(start),
                .allDay = start.is_date != 0,
                .notes = QString::fromUtf8(icalcomponent_get_description(entry))};
    // The file names the day after an all-day event's last.
    event.endDate = icaltime_is_null_time(end) ? event.startDate : toDateTime(end).addDays(event.allDay ? -1 : 0);
    if (const icalproperty* url = icalcomponent_get_first_property(entry, ICAL_URL_PROPERTY))
        event.url = QString::fromUtf8(icalproperty_get_url(url));
    if (const icalproperty* rule = icalcomponent_get_first_property(entry, ICAL_RRULE_PROPERTY)) {
        const auto frequency = std::ranges::find(kFrequencies, icalproperty_get_rrule(rule).freq);
        if (frequency != kFrequencies.end())
            event.repeat = static_cast<Repeat>(frequency - kFrequencies.begin());
    }
    if (icalcomponent* alarm = icalcomponent_get_first_component(entry, ICAL_VALARM_COMPONENT)) {
        if (const icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY))
            event.alarmOffset = -1s * icaldurationtype_as_int(icalproperty_get_trigger(trigger).duration);
    }
    return event;
}

void writeDates(icalcomponent* entry, const Event& event)
{
    for (const auto kind : {ICAL_DTSTART_PROPERTY, ICAL_DTEND_PROPERTY, ICAL_DURATION_PROPERTY})
        removeProperties(entry, kind);
    icalcomponent_set_dtstart(entry, toCalendarTime(event.startDate, event.allDay));
    if (event.endDate > event.startDate)
        icalcomponent_set_dtend(entry, toCalendarTime(event.endDate.addDays(event.allDay ? 1 : 0), event.allDay));
}

void writeRepeat(icalcomponent* entry, Repeat repeat)
{
    removeProperties(entry, ICAL_RRULE_PROPERTY);
    const auto index = static_cast<size_t>(repeat);
    if (index >= kFrequencies.size())
        return;
    icalrecurrencetype rule;
    icalrecurrencetype_clear(&rule);
    rule.freq = kFrequencies[index];
    icalcomponent_add_property(entry, icalproperty_new_rrule(rule));
}

void writeAlarm(icalcomponent* entry, const Event& event)
{
    for (icalcomponent* alarm : children(entry, ICAL_VALARM_COMPONENT))
        removeChild(entry, alarm);
    if (event.alarmOffset == 0s)
        return;
    icalcomponent* alarm = icalcomponent_new_valarm();
    icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
    icalcomponent_set_description(alarm, qUtf8Printable(event.title));
    icalcomponent_add_property(
        alarm, icalproperty_new_trigger(icaltriggertype_from_int(-static_cast<int>(event.alarmOffset.count()))));
    icalcomponent_add_component(entry, alarm);
}

/// Rewrites only what differs, since another program may have said more about it than `Event` can.
void writeEvent(icalcomponent* entry, const Event& event)
{
    const Event stored = readEvent(entry);
    icalcomponent_set_dtstamp(entry, toCalendarTime(Clock::now(), false));
    icalcomponent_set_summary(entry, qUtf8Printable(event.title));
    removeProperties(entry, ICAL_DESCRIPTION_PROPERTY);
    if (!event.notes.isEmpty())
        icalcomponent_set_description(entry, qUtf8Printable(event.notes));
    removeProperties(entry, ICAL_URL_PROPERTY);
    if (!event.url.isEmpty())
        icalcomponent_add_property(entry, icalproperty_new_url(qUtf8Printable(event.url)));
    if (event.startDate != stored.startDate || event.endDate != stored.endDate || event.allDay != stored.allDay)
        writeDates(entry, event);
    if (event.repeat != stored.repeat)
        writeRepeat(entry, event.repeat);
    if (event.alarmOffset != stored.alarmOffset)
        writeAlarm(entry, event);
}

bool touches(icalcomponent* entry, const Event& event, const QDateTime& from, const QDateTime& to)
{
    if (event.startDate > to)
        return false;
    if (event.endDate.addDays(event.allDay ? 1 : 0) >= from)
        return true;
    bool recurs = false;
    if (event.repeat != Repeat::Never) {
        const auto note = [](icalcomponent*, icaltime_span*, void* found) { *static_cast<bool*>(found) = true; };
        icalcomponent_foreach_recurrence(entry, toCalendarTime(from.addSecs(-1), false),
                                         toCalendarTime(to.addSecs(1), false), note, &recurs);
    }
    return recurs;
}

Result<Component> load(const QString& path)
{
    const auto bytes = files::read(path);
    if (!bytes && !bytes.error().isNotFound())
        return bytes.error();
    if (!bytes || bytes->isEmpty()) {
        Component calendar = owned(icalcomponent_new_vcalendar());
        icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
        icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Ondrix//TrovaneDesk//EN"));
        return calendar;
    }
    Component calendar = owned(icalparser_parse_string(bytes->constData()));
    if (!calendar || icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT)
        return Error{kErrorDomain, Unreadable, "The file " + path + " is not a calendar."};
    return calendar;
}

/// Reads, edits and replaces the file while nobody else does.
Result<> change(const QString& path, const std::function<Result<>(const Component&)>& edit)
{
    const auto lock = FileDescriptor::lock(path + ".lock");
    if (!lock)
        return lock.error();
    auto calendar = load(path);
    if (!calendar && calendar.error().is(kErrorDomain, Unreadable) && files::setAside(path))
        calendar = load(path);
    if (!calendar)
        return calendar.error();
    if (const Result<> edited = edit(*calendar); !edited)
        return edited;
    const std::unique_ptr<char, decltype(&icalmemory_free_buffer)> text(icalcomponent_as_ical_string_r(calendar->get()),
                                                                        icalmemory_free_buffer);
    return files::write(path, text.get());
}

} // namespace

EventStore::EventStore() : EventStore(paths::join(folders::container(), "TrovaneDesk.ics")) {}

EventStore::EventStore(QString path) : m_path(std::move(path)) {}

QString EventStore::name() const
{
    return paths::stem(m_path);
}

bool EventStore::isAccessible() const
{
    const QFileInfo folder(paths::parent(m_path));
    const QFileInfo file(m_path);
    return folder.isDir() && folder.isWritable() && (!file.exists() || (file.isFile() && file.isWritable()));
}

Result<QString> EventStore::save(const Event& event)
{
    if (!event.startDate.isValid())
        return Error{kErrorDomain, InvalidEvent, "The event has no start date."};
    const bool isNew = event.identifier.isEmpty();
    const QString identifier = isNew ? newUUID() : event.identifier;
    const Result<> saved = change(m_path, [&](const Component& calendar) -> Result<> {
        icalcomponent* entry = isNew ? icalcomponent_new_vevent() : findEntry(calendar, identifier);
        if (!entry)
            return noSuchEvent();
        if (isNew) {
            icalcomponent_set_uid(entry, qUtf8Printable(identifier));
            icalcomponent_add_component(calendar.get(), entry);
        }
        writeEvent(entry, event);
        return {};
    });
    return saved ? Result<QString>(identifier) : saved.error();
}

Result<> EventStore::remove(const QString& identifier)
{
    return change(m_path, [&](const Component& calendar) -> Result<> {
        icalcomponent* entry = findEntry(calendar, identifier);
        if (!entry)
            return noSuchEvent();
        removeChild(calendar.get(), entry);
        return {};
    });
}

Result<Event> EventStore::event(const QString& identifier) const
{
    const auto calendar = load(m_path);
    if (!calendar)
        return calendar.error();
    icalcomponent* entry = findEntry(*calendar, identifier);
    return entry ? Result<Event>(readEvent(entry)) : noSuchEvent();
}

Result<QList<Event>> EventStore::events(const QDateTime& from, const QDateTime& to) const
{
    const auto calendar = load(m_path);
    if (!calendar)
        return calendar.error();
    QList<Event> found;
    for (icalcomponent* entry : children(calendar->get(), ICAL_VEVENT_COMPONENT)) {
        if (const Event event = readEvent(entry); event.startDate.isValid() && touches(entry, event, from, to))
            found.append(event);
    }
    return found;
}

} // namespace calendar
