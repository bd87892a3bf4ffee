#pragma once

#include "platform/Result.h"

#include <QDateTime>

#include <chrono>

namespace calendar {

inline const QString kErrorDomain = QStringLiteral("Calendar");
enum ErrorCode { Unreadable = 1, NoSuchEvent = 2, InvalidEvent = 3 };

enum class Repeat { Never = -1, Daily = 0, Weekly = 1, Monthly = 2, Yearly = 3 };

/// An entry of the calendar. Its times are kept to the second.
struct Event {
    QString identifier; ///< Empty until it is saved.
    QString title;
    QDateTime startDate;
    QDateTime endDate;
    bool allDay = false;
    QString notes;
    QString url;
    Repeat repeat = Repeat::Never;
    std::chrono::seconds alarmOffset{0}; ///< How long before the start an alarm rings; zero for none.

    bool operator==(const Event&) const = default;
};

/// A calendar in one iCalendar file, which the user's calendar program can subscribe to or edit. Each call reads the
/// file afresh, and what other programs put there is kept. Any thread or process may use it.
class EventStore {
public:
    /// The user's calendar, in the shared container.
    EventStore();
    explicit EventStore(QString path);

    QString name() const;
    const QString& path() const { return m_path; }
    /// Whether the file can be written, or made.
    bool isAccessible() const;

    /// Adds an event without an identifier, or changes the one that has it. Gives the identifier.
    Result<QString> save(const Event& event);
    Result<> remove(const QString& identifier);

    Result<Event> event(const QString& identifier) const;
    /// The events that touch the period, ends included. One that repeats is listed once, with its first dates.
    Result<QList<Event>> events(const QDateTime& from, const QDateTime& to) const;

private:
    QString m_path;
};

} // namespace calendar
