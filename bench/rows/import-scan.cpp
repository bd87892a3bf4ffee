// rows: import-scan
// uses: app-import
// widgets: yes

#include "app/import/model/FileScan.h"
#include "bench/Bench.h"
#include "platform/Files.h"
#include "platform/Process.h"

namespace {

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;
/// A turn takes a tenth of a second, so that a few spells of another program's work on the machine could decide the
/// median of nine.
constexpr int kRuns = 21;

Result<> makeTree(const QString& root)
{
    const QStringList extensions{"MOV", "mp4", "wav", "jpg", "pdf"};
    for (int reel = 0; reel < kFolders; ++reel) {
        const QString folder = QString("%1/Day %2/Reel %3").arg(root).arg(reel / 10).arg(reel);
        RETURN_IF_FAILED(files::makeFolder(folder));
        for (int clip = 0; clip < kFilesPerFolder; ++clip) {
            QFile file(
                QString("%1/C%2_%3.%4").arg(folder).arg(clip).arg(reel).arg(extensions[clip % extensions.size()]));
            RETURN_IF_FAILED(
                bench::expect(file.open(QIODevice::WriteOnly) && file.write("media") > 0, "a file is made"));
        }
    }
    return {};
}

} // namespace

Result<> bench::run()
{
    const QString root = scratchFolder("shoot");
    RETURN_IF_FAILED(makeTree(root));
    // On the disk before the first turn, so that the writing of the tree comes between none of them.
    const auto synced = Process::run({"sync", {"-f", root}});
    RETURN_IF_FAILED(expect(synced && synced->exitStatus == 0, "the tree is on the disk"));

    const auto find = [&]() -> Result<> {
        const auto found = Process::run({"find", {root, "-printf", "%s"}});
        return expect(found && found->exitStatus == 0, "find walks the tree");
    };
    const auto scan = [&] {
        QObject sheet;
        QEventLoop loop;
        qint64 count = 0;
        FileScan::start(
            {root}, {}, &sheet, [](const ScanProgress&) {},
            [&](const FileScan& scan) {
                count = scan.analysis->fileCount();
                loop.quit();
            });
        loop.exec();
        return expect(count == kFolders * kFilesPerFolder, "every file is found");
    };
    const auto measured = inTurns({scan}, {find}, kRuns);
    RETURN_IF_FAILED(measured);
    report("import-scan", measured->value, measured->floor, 4);
    return {};
}
