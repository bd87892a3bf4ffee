#include "document-server/network/Session.h"

#include "document-server/commands/Commands.h"

#include <array>
#include <cstring>
#include <span>

#include <sys/socket.h>
#include <sys/uio.h>

namespace docserver {
namespace {

enum class OpCode : qint32 { Reply = 1, Query = 2004, Message = 2013 };
enum class Section : char { Body = 0, Sequence = 1 };

enum MessageFlag : quint32 {
    kChecksumPresent = 1 << 0,
    kMoreToCome = 1 << 1,
    kFlagsToUnderstand = 0xFFFF, ///< A message with an unknown one of these must be refused.
};

constexpr size_t kWord = sizeof(qint32);
constexpr size_t kHeaderSize = 4 * kWord; // Length, request ID, the ID answered, operation.

struct Incoming {
    qint32 id = 0;
    OpCode opCode = OpCode::Message;
    std::string_view content; ///< in the session's buffer, until the next message is read
};

/// The bytes of a connection as they arrive: a message mostly comes in one read with its header, where reading the
/// header and then the rest took two system calls for each command. Its buffer grows as bytes arrive, so that a false
/// length costs nothing, and is kept from one message to the next.
class Arrivals {
public:
    explicit Arrivals(const FileDescriptor& socket) : m_socket(socket) {}

    std::optional<Incoming> next()
    {
        drop();
        if (!fill(kHeaderSize))
            return std::nullopt;
        const auto word = [&](size_t index) {
            return readLittleEndian<qint32>(std::string_view(m_buffer).substr(m_begin + index * kWord));
        };
        const qint32 length = word(0);
        Incoming message{word(1), OpCode(word(3))};
        if (length < qint32(kHeaderSize + kWord) || length > kMaxMessageSize ||
            (message.opCode != OpCode::Query && message.opCode != OpCode::Message) || !fill(size_t(length)))
            return std::nullopt;
        message.content = std::string_view(m_buffer).substr(m_begin + kHeaderSize, size_t(length) - kHeaderSize);
        m_taken = size_t(length);
        return message;
    }

private:
    /// The room that a connection's buffer starts with and is given back to after a larger message.
    static constexpr size_t kKeptRoom = 64 * 1024;
    /// The most that the buffer grows by before the bytes that would fill it have come.
    static constexpr size_t kStep = 1024 * 1024;

    /// Forgets the message before, and gives back the room that a large one took.
    void drop()
    {
        m_begin += m_taken;
        m_taken = 0;
        if (m_begin == m_filled) {
            m_begin = m_filled = 0;
            if (m_buffer.size() > kKeptRoom)
                std::string(kKeptRoom, '\0').swap(m_buffer);
        }
    }

    /// Reads until `size` bytes from `m_begin` are at hand, taking whatever else has come too.
    bool fill(size_t size)
    {
        if (m_buffer.size() - m_begin < size && m_begin > 0) {
            std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_filled - m_begin);
            m_filled -= m_begin;
            m_begin = 0;
        }
        while (m_filled - m_begin < size) {
            if (m_buffer.size() == m_filled)
                m_buffer.resize(std::max(kKeptRoom, std::min(m_begin + size, m_filled + kStep)));
            const ssize_t received = ::recv(m_socket.get(), m_buffer.data() + m_filled, m_buffer.size() - m_filled, 0);
            if (received > 0)
                m_filled += size_t(received);
            else if (received == 0 || errno != EINTR)
                return false;
        }
        return true;
    }

    const FileDescriptor& m_socket;
    std::string m_buffer = std::string(kKeptRoom, '\0');
    size_t m_begin = 0;  ///< where the message at hand begins
    size_t m_filled = 0; ///< the end of the bytes that have come
    size_t m_taken = 0;  ///< the length of the message at hand, once it has been handed out
};

std::optional<Document> takeDocument(std::string_view& rest)
{
    const auto document = Document::validated(rest);
    if (document)
        rest.remove_prefix(document->bytes().size());
    return document;
}

std::optional<std::string_view> takeName(std::string_view& rest)
{
    const size_t end = rest.find('\0');
    if (end == rest.npos)
        return std::nullopt;
    const std::string_view name = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    return name;
}

bool takeSequence(std::string_view& rest, Request& request)
{
    const size_t size = rest.size() < kWord ? 0 : readLittleEndian<quint32>(rest);
    if (size < kWord || size > rest.size())
        return false;
    std::string_view section = rest.substr(kWord, size - kWord);
    rest.remove_prefix(size);
    const auto name = takeName(section);
    while (name && !section.empty()) {
        const auto document = takeDocument(section);
        if (!document)
            return false;
        request.sequences[*name].push_back(*document);
    }
    return name.has_value();
}

std::optional<Request> parseMessage(quint32 flags, std::string_view rest)
{
    const size_t checksumSize = flags & kChecksumPresent ? kWord : 0;
    if (flags & kFlagsToUnderstand & ~(kChecksumPresent | kMoreToCome) || rest.size() < checksumSize)
        return std::nullopt;
    rest.remove_suffix(checksumSize);

    Request request;
    std::optional<Document> body;
    while (!rest.empty()) {
        const auto section = Section(rest.front());
        rest.remove_prefix(1);
        if (section == Section::Body && !body) {
            body = takeDocument(rest);
            if (!body)
                return std::nullopt;
        } else if (section != Section::Sequence || !takeSequence(rest, request)) {
            return std::nullopt;
        }
    }
    if (!body)
        return std::nullopt;
    request.body = *body;
    request.database = request.body["$db"].text();
    return request;
}

/// The old form, in which drivers still say hello: a query on the collection "$cmd".
std::optional<Request> parseQuery(std::string_view rest)
{
    constexpr std::string_view kSuffix = ".$cmd";
    constexpr size_t kSkipAndLimit = 2 * kWord;
    const auto name = takeName(rest);
    if (!name || !name->ends_with(kSuffix) || rest.size() < kSkipAndLimit)
        return std::nullopt;
    const auto query = Document::validated(rest.substr(kSkipAndLimit));
    if (!query)
        return std::nullopt;
    const Value wrapped = (*query)["$query"];
    return Request{std::string(name->substr(0, name->size() - kSuffix.size())),
                   wrapped.exists() ? wrapped.document() : *query};
}

/// Sends the whole of each part, as one message, without copying them together.
bool sendAll(const FileDescriptor& socket, std::string_view head, std::string_view body)
{
    std::array<iovec, 2> parts{iovec{const_cast<char*>(head.data()), head.size()},
                               iovec{const_cast<char*>(body.data()), body.size()}};
    std::span<iovec> left(parts);
    while (!left.empty()) {
        msghdr message{};
        message.msg_iov = left.data();
        message.msg_iovlen = left.size();
        ssize_t sent = ::sendmsg(socket.get(), &message, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        while (!left.empty() && size_t(sent) >= left.front().iov_len) {
            sent -= ssize_t(left.front().iov_len);
            left = left.subspan(1);
        }
        if (!left.empty()) {
            left.front().iov_base = static_cast<char*>(left.front().iov_base) + sent;
            left.front().iov_len -= size_t(sent);
        }
    }
    return true;
}

bool sendReply(const FileDescriptor& socket, const Incoming& message, Document reply)
{
    const bool isOldForm = message.opCode == OpCode::Query;
    std::string head;
    // The length, filled in below; our own ID, which nobody answers; theirs; the operation; no flags.
    for (const qint32 word : {0, 0, message.id, qint32(isOldForm ? OpCode::Reply : OpCode::Message), 0})
        appendLittleEndian(head, word);
    if (isOldForm) {
        for (const qint32 word : {0, 0, 0, 1}) // No cursor (two words), starting from 0, one document.
            appendLittleEndian(head, word);
    } else {
        head += char(Section::Body);
    }
    qToLittleEndian(qint32(head.size() + reply.bytes().size()), head.data());
    return sendAll(socket, head, reply.bytes());
}

} // namespace

void serveSession(const FileDescriptor& socket, Context& context)
{
    Arrivals arrivals(socket);
    while (const auto message = arrivals.next()) {
        const auto flags = readLittleEndian<quint32>(message->content);
        const std::string_view rest = message->content.substr(kWord);
        const bool isOldForm = message->opCode == OpCode::Query;
        const auto request = isOldForm ? parseQuery(rest) : parseMessage(flags, rest);
        if (!request)
            return;
        const Builder reply = execute(context, *request);
        const bool wantsReply = isOldForm || !(flags & kMoreToCome);
        if (wantsReply && !sendReply(socket, *message, reply.document()))
            return;
    }
}

} // namespace docserver
