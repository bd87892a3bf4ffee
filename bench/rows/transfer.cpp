// rows: serve-master serve-memory upload-memory download
// uses: test-catalog PkgConfig::microhttpd
// runs: CorvixCatalogService

#include "bench/Bench.h"
#include "platform/FileDescriptor.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/http/Download.h"
#include "service-links/request/Vocabulary.h"
#include "tests/catalog/TestCatalog.h"
#include "tests/support/TestSupport.h"

#include <microhttpd.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr qint64 kMasterSize = 2LL << 30;
constexpr qint64 kBlockSize = 1 << 20;
constexpr double kAllowedMegabytes = 100;
constexpr int kRuns = bench::kDiskRuns;

Result<> writeMaster(const QString& path)
{
    const auto file = FileDescriptor::open(path, O_WRONLY | O_CREAT);
    RETURN_IF_FAILED(file);
    const QByteArray block(kBlockSize, 'm');
    for (qint64 written = 0; written < kMasterSize; written += kBlockSize)
        RETURN_IF_FAILED(bench::expect(file->writeAll(block), "there is room for the master"));
    return files::flush(path);
}

/// Reads the whole reply with the HTTP client that the application fetches with, and counts its bytes, as a player
/// takes a master in without storing it. A copy stored as it came would weigh the disk and not the server: storing
/// took two to four times as long as the serving, and varied from turn to turn by more than the goal allows. The
/// `download` row stores its copy.
Result<> readWhole(http::Request request)
{
    qint64 received = 0;
    request.receive = [&](const http::Response&, QByteArrayView bytes) -> Result<> {
        received += bytes.size();
        return {};
    };
    RETURN_IF_FAILED(http::send(request));
    return bench::expect(received == kMasterSize, "the master came whole");
}

/// How a competent engineer would serve one file over HTTP: libmicrohttpd, a thread for each connection as the
/// catalog server has, and the file handed to sendfile.
class BareServer {
public:
    BareServer(const QString& path, int port) : m_path(QFile::encodeName(path))
    {
        m_daemon =
            MHD_start_daemon(MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD,
                             static_cast<uint16_t>(port), nullptr, nullptr, &BareServer::answer, this, MHD_OPTION_END);
    }
    ~BareServer()
    {
        if (m_daemon)
            MHD_stop_daemon(m_daemon);
    }
    Q_DISABLE_COPY_MOVE(BareServer)

    explicit operator bool() const { return m_daemon != nullptr; }

private:
    static MHD_Result answer(void* self, MHD_Connection* connection, const char*, const char*, const char*, const char*,
                             size_t*, void**)
    {
        const int file = ::open(static_cast<BareServer*>(self)->m_path.constData(), O_RDONLY | O_CLOEXEC);
        struct stat facts {};
        if (file < 0 || ::fstat(file, &facts) != 0)
            return MHD_NO;
        MHD_Response* response = MHD_create_response_from_fd64(facts.st_size, file);
        const MHD_Result queued = MHD_queue_response(connection, MHD_HTTP_OK, response);
        MHD_destroy_response(response);
        return queued;
    }

    const QByteArray m_path;
    MHD_Daemon* m_daemon = nullptr;
};

/// `makeCopy` making a whole copy of the master at `copy`, where there is none before.
template <typename MakeCopy>
bench::Timed copying(const QString& copy, MakeCopy makeCopy)
{
    const auto work = [=]() -> Result<> {
        RETURN_IF_FAILED(makeCopy());
        return bench::expect(files::totalSize(copy) == kMasterSize, "the copy is whole");
    };
    return {work, [=] { return files::remove(copy); }};
}

} // namespace

Result<> bench::run()
{
    support::TestCatalog catalog;
    const auto library = catalog.addLibrary({{kDXLibraryPackageFolder, scratchFolder("Large.trovane")}});
    const QString master = library.file("Media/Master/clip.mov");
    const QString copy = scratchFolder("fetched") + "/clip.mov";
    RETURN_IF_FAILED(writeMaster(master));

    if (wants("serve-master") || wants("serve-memory")) {
        // The same client reads from both servers, so that the row weighs the serving alone.
        const http::Request request = catalog.request(library.path("master/clip.mov"));
        const int barePort = support::reservePort();
        const BareServer bare(master, barePort);
        RETURN_IF_FAILED(expect(bool(bare), "a bare server listens"));
        http::Request bareRequest = request;
        bareRequest.url = QStringLiteral("http://127.0.0.1:%1/clip.mov").arg(barePort);
        Result<Medians> measured = Medians{};
        const auto memory = peakMegabytes({int(catalog.control().peerProcessID())}, [&]() -> Result<> {
            measured = inTurns({[&] { return readWhole(request); }}, {[&] { return readWhole(bareRequest); }}, kRuns);
            return {};
        });
        RETURN_IF_FAILED(memory);
        RETURN_IF_FAILED(measured);
        report("serve-master", measured->value, measured->floor, 1.2);
        report("serve-memory", *memory, kAllowedMegabytes, 1.0);
    }
    if (wants("download")) {
        const QString url = catalog.url(library.path("master/clip.mov"));
        const auto measured = inTurns(copying(copy,
                                              [=] {
                                                  return http::fetch({url, copy, copy + ".partial"});
                                              }),
                                      copying(copy,
                                              [=]() -> Result<> {
                                                  // As the application's download is, the copy is flushed.
                                                  RETURN_IF_FAILED(Process::run({"curl", {"-sf", "-o", copy, url}}));
                                                  return files::flush(copy);
                                              }),
                                      kRuns);
        RETURN_IF_FAILED(measured);
        report("download", measured->value, measured->floor, 1.2);
        RETURN_IF_FAILED(files::remove(copy));
    }

    if (wants("upload-memory")) {
        const QString address = catalog.url(library.path("assets/upload/a/b/c/d"), kDXUploadPortOffset);
        const auto memory = peakMegabytes({catalog.serviceProcessID("CorvixIngestService")}, [&]() -> Result<> {
            catalog.upload(address, master);
            return {};
        });
        RETURN_IF_FAILED(memory);
        RETURN_IF_FAILED(expect(files::totalSize(library.file("Media/Master/a/b/c/d/clip.mov")) == kMasterSize,
                                "the upload was stored whole"));
        report("upload-memory", *memory, kAllowedMegabytes, 1.0);
    }
    return {};
}
