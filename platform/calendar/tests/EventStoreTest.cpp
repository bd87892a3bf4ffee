/*
 * Drives the store through its public calls alone: save, look up, change and remove, then search
 * by period, then edit a file that another program wrote. The first two tests use the default
 * path, and the search expects exact lists of titles, so it needs a calendar that starts empty.
 * The last test makes its own file and reads the raw text back.
 */
#include "platform/calendar/EventStore.h"

#include "platform/Files.h"
#include "platform/Paths.h"
#include "tests/support/TestSupport.h"

using namespace calendar;

namespace {

const QDateTime kNoon(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC);

QStringList titlesBetween(const EventStore& store, const QDateTime& from, const QDateTime& to)
{
    QStringList titles;
    for (const Event& event : store.events(from, to).valueOr({}))
        titles.append(event.title);
    return titles;
}

} // namespace

TEST(EventStore, KeepsChangesAndRemovesEvents)
{
    EventStore store;
    const QDateTime day = QDate(2024, 3, 5).startOfDay();
    // Between them the events cover an end equal to the start, an all-day span, and text with the
    // semicolon, comma and line break that iCalendar has to escape.
    for (Event event : {Event{.title = "Moment", .startDate = kNoon, .endDate = kNoon},
                        Event{.title = "Days", .startDate = day, .endDate = day.addDays(2), .allDay = true},
                        Event{.title = "검토; a, b",
                        .startDate = kNoon,
                        .endDate = kNoon.addSecs(60),
                        .notes = "Library:[a]\nID:[b]",
                        .url = "file:///a%20b.mov",
                        .repeat = Repeat::Monthly,
                        .alarmOffset = 600s}}) {
        // The comparison covers every field, so the local copy needs the identifier that the save
        // gave out.
        event.identifier = store.save(event).valueOr({});
        EXPECT_EQ(store.event(event.identifier).valueOr({}), event);

        event.notes = "Status:[SUCCEED]";
        ASSERT_OK(store.save(event));
        // A second store shows that the change reached the file and not just the first object.
        EXPECT_EQ(EventStore().event(event.identifier).valueOr({}), event);

        ASSERT_OK(store.remove(event.identifier));
        // An identifier that is gone must fail, not bring the event back as a new one.
        EXPECT_EQ(support::errorCode(store.save(event)), NoSuchEvent);
    }
}

TEST(EventStore, FindsEventsOfAPeriod)
{
    EventStore store;
    ASSERT_OK(store.save({.title = "Once", .startDate = kNoon, .endDate = kNoon}));
    ASSERT_OK(store.save({.title = "Weekly", .startDate = kNoon, .endDate = kNoon, .repeat = Repeat::Weekly}));

    EXPECT_EQ(titlesBetween(store, kNoon.addDays(-5), kNoon), (QStringList{"Once", "Weekly"}));
    // The weekly event falls on days 0 and 7, so days 1 to 6 hold nothing, while days 6 to 8 catch
    // the repeat.
    EXPECT_EQ(titlesBetween(store, kNoon.addDays(1), kNoon.addDays(6)), QStringList());
    EXPECT_EQ(titlesBetween(store, kNoon.addDays(6), kNoon.addDays(8)), QStringList{"Weekly"});
}

TEST(EventStore, KeepsWhatOthersWrote)
{
    const QString path =
        support::makeFile("shared/a.ics", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:theirs\r\n"
                                          "DTSTART:20240305T120000Z\r\nLOCATION:Studio\r\n"
                                          "RRULE:FREQ=DAILY;COUNT=3\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    EventStore store(path);
    Event event = store.event("theirs").valueOr({});
    // `Event` has no field for LOCATION or COUNT, so a save that rebuilt the entry from its fields
    // alone would lose both.
    event.notes = "done";
    ASSERT_OK(store.save(event));
    EXPECT_THAT(support::contentOf(path).toStdString(),
                testing::AllOf(testing::HasSubstr("LOCATION:Studio"), testing::HasSubstr("COUNT=3")));

    // Saving over text that is no calendar must succeed, yet leave exactly one file with "damaged"
    // in its name beside it.
    ASSERT_OK(files::write(path, "not a calendar"));
    ASSERT_OK(store.save({.title = "New", .startDate = kNoon}));
    EXPECT_EQ(files::list(paths::parent(path))->filter("damaged").size(), 1);
}
