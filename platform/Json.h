#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QVariantList>

#include <functional>
#include <memory>

/// JSON that keeps 64-bit integers digit for digit.
namespace json {

inline const QString kErrorDomain = QStringLiteral("JSON");

/// Reads an object or an array. Whole numbers come back as `qint64`, null as `values::null()`.
Result<QVariant> parse(const QByteArray& text);

/// Like `parse`, and fails unless the text holds an object.
Result<QVariantMap> parseObject(const QByteArray& text);

/// What `parse` gives for a number written so within a text (such as "42", "-0.5" or "1e3"), where it reads it.
std::optional<QVariant> number(QByteArrayView written);

/// What `parse` gives for any one value written so within a text (such as "\"name\"", "42", "null" or "[1,2]"),
/// where it reads it.
std::optional<QVariant> value(QByteArrayView written);

/// Reads `count` elements of a list from their texts, each followed by a comma, and appends what it makes of them to
/// `read`: false where any of them is not what it reads.
using ListReader = std::function<bool(QByteArrayView text, int count, QVariantList& read)>;

/// Reads a text of JSON as it arrives, piece by piece, while the rest is on its way: an object or an array, and the
/// elements of a list in the object (such as a page's items) one at a time. It gives what `parse` gives for the whole
/// text, and reads all of it again with `parse` where it couldn't read it as it came.
class Reader {
public:
    Reader();
    Reader(Reader&&) noexcept;
    Reader& operator=(Reader&&) noexcept;
    ~Reader();

    /// Room for a text that is said to be `size` bytes long before it comes (a reply's Content-Length), so that it is
    /// not moved as it grows. A size past what any reply of ours needs is taken for unknown: the text grows as it
    /// comes.
    void reserve(qint64 size);

    /// Has the elements of the outer object's list `name` read from their first by the caller's readers, a batch at a
    /// time on threads beside the one that the text comes on, each thread with a reader that `makeReader` gives it:
    /// the list that `finish` gives holds what they made, in order. Where the text can't be read as it comes, `finish`
    /// gives what `parse` gives, as ever. Called before the text comes.
    void readListWith(const QString& name, std::function<ListReader()> makeReader);

    /// The next bytes of the text; as much of it as has come is read.
    void add(QByteArrayView piece);

    /// The whole text, once no more will come: what `parse` would give for it.
    Result<QVariant> finish();

    /// The text so far.
    const QByteArray& text() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

/// Compact text of a dictionary or a list.
QByteArray serialize(const QVariant& value);

} // namespace json
