/*
 * Exercises paths, file names, copies, comparisons and background writes on real files, and checks
 * what is left on disk as well as the error codes. Most tests build a small tree under the scratch
 * path, act on it and then read it back. Failures are provoked with what the system offers: names
 * already taken, links that lead back, a limit on file size and `/dev/full`. `/dev/shm` serves as
 * a second file system, where a plain rename can't reach. Staged copies go through two steps,
 * first `stage` and then `finish` or `finishAll`, and the tests change the folder between them.
 */
#include "platform/BackgroundWriter.h"
#include "platform/Drive.h"
#include "platform/FileCompare.h"
#include "platform/FileCopy.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSender.h"
#include "platform/FileTags.h"
#include "platform/NativePath.h"
#include "platform/PathComponent.h"
#include "platform/Paths.h"
#include "platform/Volumes.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace support;

TEST(Paths, BelowMeansBelow)
{
    EXPECT_TRUE(paths::isBelow("/A/B/c", "/A/B/"));
    EXPECT_TRUE(paths::isBelow("/A", "/"));
    // `/A/BC` shares only the letters, `/A/B/.` is the folder itself, and the `..` paths climb out
    // after starting inside.
    for (const char* outside : {"/A/BC", "/A/B", "/A/B/.", "/A/B/../C", "/A/B/../../../A", ""})
        EXPECT_FALSE(paths::isBelow(outside, "/A/B")) << outside;
    // Doubled slashes collapse, and only the last dot of the name counts. A dot in a folder or at
    // the start of the name makes no extension.
    EXPECT_EQ(paths::join("/a/", "/b", "c.d.mov"), "/a/b/c.d.mov");
    EXPECT_EQ(paths::stem("/a/c.d.mov"), "c.d");
    EXPECT_EQ(paths::extension("/v1.2/.hidden"), "");
    EXPECT_EQ(paths::parent("/a"), "/");
}

TEST(PathComponent, NeverLeavesItsFolder)
{
    // A null character would end the name early in a system call, so it is refused like the names
    // that climb.
    for (const QString& bad : {QString(), QString("."), QString(".."), QString("../x"), QString("a") + QChar::Null})
        EXPECT_FALSE(PathComponent::from(bad));
    // With the slash replaced, the two dots are ordinary characters of one name. A bare ".." has
    // nothing to keep, so the fallback is used.
    EXPECT_EQ(PathComponent::reduce(u"../x")->text(), ".._x");
    EXPECT_EQ(PathComponent::reduce(u"..", "clip").text(), "clip");
    // Each 撮 takes 3 bytes in UTF-8, so the name has 604 bytes where Linux file systems commonly
    // allow 255. The cut must fall between characters and keep the extension.
    const QString shortened = PathComponent::reduce(QString(QString("撮").repeated(200) + ".mov"))->text();
    EXPECT_TRUE(shortened.endsWith("撮.mov"));
    EXPECT_OK(files::write(scratchPath(shortened), "fits"));
}

TEST(Files, RemovingAndLinkingSpareWhatIsNotTheirs)
{
    const QString original = makeFile("shoot/a.mov");
    const QString link = scratchPath("package/link");
    ASSERT_OK(files::makeLink(link, original));
    // An existing link is replaced, but the next line shows that a real file in its place is not.
    ASSERT_OK(files::makeLink(link, paths::parent(original)));
    EXPECT_EQ(errorCode(files::makeLink(original, link)), EEXIST);

    // With a trailing slash the system would resolve the link to the folder behind it. Only the
    // link may go, and `shoot` must stay.
    EXPECT_OK(files::remove(link + "/"));
    ASSERT_OK(files::makeLink(link, paths::parent(original)));
    // This folder holds a link to `shoot`, which the recursive removal must not follow.
    EXPECT_OK(files::remove(paths::parent(link)));
    EXPECT_EQ(contentOf(original), "content");
    EXPECT_EQ(files::freePath(original), scratchPath("shoot/a 1.mov"));
}

TEST(Files, AFileFlushedLaterIsWholeAndFlushesTogetherSayWhichFailed)
{
    const QString file = scratchPath("pictures/a.jpg");
    ASSERT_OK(files::makeFolder(paths::parent(file)));
    ASSERT_OK(files::write(file, "bytes", files::Access::Default, files::Durability::FlushedByCaller));
    EXPECT_EQ(contentOf(file), "bytes");
    // The listing shows that no temporary name stays beside the file, although nothing is flushed
    // yet.
    EXPECT_EQ(files::list(paths::parent(file)).valueOr({}), QStringList{"a.jpg"});

    // The results come in the order of the items, so the missing one fails at index 2 alone, and
    // naming a file twice does no harm.
    const QStringList items{file, paths::parent(file), scratchPath("pictures/missing.jpg"), file};
    const std::vector<Result<>> flushed = files::flushAll(items);
    ASSERT_EQ(flushed.size(), size_t(items.size()));
    EXPECT_OK(flushed[0]);
    EXPECT_OK(flushed[1]);
    EXPECT_EQ(errorCode(flushed[2]), ENOENT);
    EXPECT_OK(flushed[3]);
    EXPECT_TRUE(files::flushAll({}).empty());

    // Side by side: each of these waits until all have begun, which one after the other they never would.
    constexpr int kTogether = 4;
    std::atomic_int begun = 0;
    const std::vector<Result<>> waited = files::flushAll(kTogether, [&](qsizetype) -> Result<> {
        ++begun;
        // If they ran in turn, the first would give up after 5 seconds and count as failed, so the
        // test fails and doesn't hang.
        return waitUntil([&] { return begun == kTogether; }, 5s) ? Result<>() : Error::cancelled();
    });
    EXPECT_EQ(std::ranges::count_if(waited, [](const Result<>& outcome) { return outcome.ok(); }), kTogether);
}

/// A lookup that fails says what failed only when asked, and says it as every error of the system does.
TEST(Files, AFailedLookupSaysWhatFailedWhenAsked)
{
    const QString folder = makeFolder("lookups");
    const QString file = paths::join(folder, "file");
    ASSERT_OK(files::write(file, "x"));
    const struct {
        QString path;
        int code;
    } cases[] = {
        {paths::join(folder, "missing"), ENOENT},
        {paths::join(file, "below"), ENOTDIR},
    };
    for (const auto& [path, code] : cases) {
        const files::Lookup found = files::attributes(path);
        ASSERT_FALSE(found);
        const Error expected = Error::posix(code, "Could not read " + path);
        EXPECT_EQ(found.error().description, expected.description);
        EXPECT_TRUE(found.error().is(kPosixErrorDomain, code));
        // This holds for `ENOTDIR` as well: nothing can exist below a plain file.
        EXPECT_TRUE(found.error().isNotFound());
        const Result<files::Attributes> result = found;
        EXPECT_EQ(result.error().description, expected.description);
        // The fallback is given back whole when the lookup failed.
        EXPECT_EQ(found.valueOr({.size = 9}).size, 9);
    }
    const Result<files::Attributes> present = files::attributes(file);
    ASSERT_TRUE(present);
    EXPECT_EQ(present->size, 1);
    EXPECT_EQ(present->kind, files::Kind::File);
}

TEST(NativePath, GivesEveryNameBackByteForByte)
{
    // Besides well-formed names there are a byte that UTF-8 never uses, an overlong form, an
    // encoded surrogate and a sequence cut short. A lossy decoder would turn these into
    // replacement characters and lose the file.
    for (const QByteArray& name : QByteArrayList{"plain.mov", "撮影 01.mov", "bad\377name.mp4", "\300\257.mov",
                                                 "\355\262\200.wav", "cut\342\202", "\360\237\216\254.mov"}) {
        const QString text = NativePath::decode(name);
        EXPECT_EQ(NativePath(text).bytes(), name) << name.toHex().constData();
        // The mark is set exactly for the names that are not valid UTF-8.
        EXPECT_EQ(NativePath::holdsRawBytes(text), !QUtf8StringView(name).isValidUtf8()) << name.toHex().constData();
        EXPECT_TRUE(QUtf8StringView(NativePath::readable(text).toUtf8()).isValidUtf8());
    }
    EXPECT_EQ(NativePath::readable(NativePath::decode("bad\377name.mp4")),
              QStringView(u"bad\uFFFDname.mp4").toString());
}

TEST(Files, ListsNamesThatAreNotUTF8AsFilesThatOpen)
{
    const QString folder = makeFolder("odd");
    // Made with the system call, so that the raw byte 0xFF reaches the file system without passing
    // through a `QString`.
    const FileDescriptor made(
        ::open(NativePath(folder).bytes() + "/bad\377name.mp4", O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    ASSERT_TRUE(made);
    ASSERT_TRUE(made.writeAll("content"));

    const QStringList names = files::list(folder).valueOr({});
    ASSERT_EQ(names.size(), 1);
    const QString path = paths::join(folder, names.first());
    EXPECT_EQ(files::attributes(path).valueOr({}).size, 7);
    EXPECT_EQ(files::read(path).valueOr({}), "content");
    QFile file;
    ASSERT_TRUE(files::openForReading(file, path));
    EXPECT_EQ(file.readAll(), "content");
    ASSERT_OK(files::copy(path, path + ".copy"));
    EXPECT_EQ(files::list(folder).valueOr({}), (QStringList{names.first(), names.first() + ".copy"}));
}

TEST(FileCopy, CopiesATreeWithItsDatesAndTags)
{
    const QString clip = makeFile("card/DCIM/a.mov", QByteArray(20'000'000, 'x'));
    // The link leads to its own folder, so a copy that followed it would never end.
    ASSERT_OK(files::makeLink(scratchPath("card/loop"), "."));
    // Not every file system stores tags, so the checks on them below depend on this. The comma
    // inside one tag must not split it in two.
    const bool keepsTags = files::setTags(clip, {"Red", "one, two"}).ok();
    if (const auto opened = FileDescriptor::open(clip, O_RDONLY))
        std::ignore = files::setSender(opened->get(), "ada");
    const QTemporaryDir otherFileSystem("/dev/shm/trovane-test-XXXXXX");

    for (const QString& copy : {scratchPath("copy"), otherFileSystem.filePath("copy")}) {
        qint64 reported = 0;
        ASSERT_OK(files::copy(scratchPath("card"), copy, {.progress = [&](qint64 done, qint64) { reported = done; }}));
        // The last report must equal the whole size, which is that of the single file in the tree.
        EXPECT_EQ(reported, 20'000'000);
        EXPECT_TRUE(contentOf(copy + "/DCIM/a.mov") == contentOf(clip));
        EXPECT_EQ(files::attributes(copy + "/DCIM/a.mov")->modified, files::attributes(clip)->modified);
        EXPECT_TRUE(files::isLink(copy + "/loop"));
    }
    if (keepsTags) {
        EXPECT_EQ(files::tags(scratchPath("copy/DCIM/a.mov")), (QStringList{"Red", "one, two"}));
        // Who sent a file tells who put it at its place, so a copy has no sender.
        EXPECT_EQ(files::senderOf(clip), "ada");
        EXPECT_EQ(files::senderOf(scratchPath("copy/DCIM/a.mov")), "");
    }
    // A rename can't cross file systems, so here the move has to copy the bytes and then remove
    // the source.
    ASSERT_OK(files::move(clip, otherFileSystem.filePath("moved.mov")));
    EXPECT_FALSE(files::exists(clip));
    EXPECT_EQ(files::totalSize(otherFileSystem.filePath("moved.mov")), 20'000'000);
}

TEST(FileCopy, ACancelledReplacementKeepsTheOldFile)
{
    const QString source = makeFile("new.mov", QByteArray(20'000'000, 'x'));
    const QString target = makeFile("out/old.mov", "old");
    EXPECT_EQ(errorCode(files::copy(source, target)), EEXIST);

    files::CopyOptions options{.ifExists = files::IfExists::Replace};
    // Cancels from within a progress report, when the copy has begun but the old file must still
    // be untouched.
    options.progress = [&](qint64, qint64) { options.cancel.cancel(); };
    EXPECT_TRUE(files::copy(source, target, options).error().isCancelled());
    EXPECT_EQ(contentOf(target), "old");
    // Nothing half-written may stay beside the old file.
    EXPECT_EQ(*files::list(scratchPath("out")), QStringList{"old.mov"});
}

// A staged copy is flushed and named later, while others are copied: nothing shows under its name before, a name
// taken meanwhile is never written over, and one that is dropped leaves nothing. A file built with no name shows
// nothing at all meanwhile, and still clears what an earlier try left under its staging name.
TEST(FileCopy, AStagedCopyIsNamedOnlyWhenFinishedAndNeverOverAnItemThatCameMeanwhile)
{
    const QString clip = makeFile("card/a.mov", QByteArray(3'000'000, 'x'));
    const QString folder = makeFile("card/CLIP.RDC/CLIP_001.R3D", "part");
    ASSERT_OK(files::setTags(clip, {"green"}));
    for (const bool unnamed : {false, true}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        const QString out = scratchPath(unnamed ? "unnamed" : "named");
        ASSERT_OK(files::makeFolder(out));
        // Stands for the remains of an interrupted try, under the very name that the copy of
        // `a.mov` is told to stage at.
        const QString leftover = makeFile(paths::fileName(out) + "/.left", "an earlier try");
        const auto stage = [&](const QString& from, const QString& name) {
            return files::stage(from, out + '/' + name,
                                {.stagingPath = name == "a.mov" ? leftover : QString(), .buildsUnnamed = unnamed});
        };

        Result<files::StagedCopy> first = stage(clip, "a.mov");
        Result<files::StagedCopy> tree = stage(paths::parent(folder), "CLIP.RDC");
        Result<files::StagedCopy> taken = stage(clip, "taken.mov");
        ASSERT_OK(first);
        ASSERT_OK(tree);
        ASSERT_OK(taken);
        EXPECT_FALSE(files::exists(out + "/a.mov"));
        if (unnamed) {
            EXPECT_FALSE(files::exists(leftover));
            // Linux can make a file without a name but not a folder, so the tree still needs a
            // staging name.
            EXPECT_EQ(files::list(out).valueOr({}).size(), 1) << "only the folder's staging name";
        } else {
            // In the named round the new bytes have replaced the old remains at the staging path.
            EXPECT_TRUE(contentOf(leftover) == contentOf(clip));
        }
        // The name was free at staging and is taken before `finish`, so a check made only at the
        // start would overwrite this file.
        makeFile(paths::fileName(out) + "/taken.mov", "theirs");
        {
            // It is destroyed at the end of the block without `finish`, which must remove what it
            // staged.
            Result<files::StagedCopy> dropped = stage(clip, "dropped.mov");
            ASSERT_OK(dropped);
        }
        ASSERT_OK(tree->finish());
        ASSERT_OK(first->finish());
        EXPECT_EQ(errorCode(taken->finish()), EEXIST);

        EXPECT_TRUE(contentOf(out + "/a.mov") == contentOf(clip));
        EXPECT_EQ(files::tags(out + "/a.mov"), QStringList{"green"});
        EXPECT_EQ(QFileInfo(out + "/a.mov").lastModified(), QFileInfo(clip).lastModified());
        EXPECT_EQ(contentOf(out + "/CLIP.RDC/CLIP_001.R3D"), "part");
        EXPECT_EQ(contentOf(out + "/taken.mov"), "theirs");
        QStringList left = files::list(out).valueOr({});
        left.sort();
        // `taken` is still alive here, so its failed `finish` has already cleared its staged
        // bytes.
        EXPECT_EQ(left, (QStringList{"CLIP.RDC", "a.mov", "taken.mov"}));
    }
}

/// Makes this process's writes beyond `bytes` of a file fail while it lives, as on a disk that is full.
class FilesLimited {
public:
    explicit FilesLimited(rlim_t bytes)
    {
        // By default this signal kills the process. Ignored, it lets the write fail with `EFBIG`,
        // which the caller can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        // Only the soft limit is lowered. The hard one stays, as an ordinary process could not
        // raise it again in the destructor.
        const rlimit limit{bytes, m_before.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FilesLimited() { ::setrlimit(RLIMIT_FSIZE, &m_before); }

private:
    rlimit m_before{};
};

// Copies that end together wait for the disk side by side, also on two file systems, and are then each named or fail
// alone: one whose bytes could not all be written leaves nothing, and the others still land whole.
TEST(FileCopy, CopiesFinishedTogetherAreEachNamedOrFailAlone)
{
    const QString clip = makeFile("card/a.mov", QByteArray(3'000'000, 'x'));
    const QString large = makeFile("card/large.mov", QByteArray(5'000'000, 'y'));
    const QString folder = paths::parent(makeFile("card/CLIP.RDC/CLIP_001.R3D", "part"));
    const QString out = makeFolder("out");
    // A second file system, where there is one to write in.
    QTemporaryDir memory("/dev/shm/copies-XXXXXX");
    const bool hasSecond = memory.isValid() && files::attributes(memory.path()).valueOr({}).device !=
                                                   files::attributes(out).valueOr({}).device;
    const QString elsewhere = hasSecond ? memory.path() : out;
    for (const bool unnamed : {false, true}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        // The prefix keeps the two rounds apart, as both write to the same folder.
        const auto to = [&](const QString& name) { return paths::join(out, QString(unnamed ? "u-" : "n-") + name); };
        std::vector<files::StagedCopy> copies;
        for (const auto& [from, target] :
             {std::pair(clip, to("a.mov")), std::pair(folder, to("CLIP.RDC")), std::pair(clip, to("taken.mov")),
              std::pair(clip, to("b.mov")), std::pair(clip, paths::join(elsewhere, unnamed ? "u.mov" : "n.mov"))}) {
            Result<files::StagedCopy> staged = files::stage(from, target, {.buildsUnnamed = unnamed});
            ASSERT_OK(staged);
            // The moved-from object dies at the end of each turn and must not take the staged
            // bytes with it.
            copies.push_back(std::move(*staged));
        }
        {
            // The limit lies between the 3,000,000 bytes of `clip` and the 5,000,000 of `large`.
            // It ends with the block, before the other copies are finished.
            const FilesLimited full(4'000'000);
            EXPECT_EQ(errorCode(files::stage(large, to("large.mov"), {.buildsUnnamed = unnamed})), EFBIG);
        }
        // Takes the third copy's name after it was staged, so exactly that one has to fail.
        ASSERT_OK(files::write(to("taken.mov"), "theirs"));

        // The outcomes keep the order of `copies`: the failure at index 2 must not stop those at 3
        // and 4.
        const std::vector<Result<>> finished = files::finishAll(copies);
        ASSERT_EQ(finished.size(), copies.size());
        EXPECT_OK(finished[0]);
        EXPECT_OK(finished[1]);
        EXPECT_EQ(errorCode(finished[2]), EEXIST);
        EXPECT_OK(finished[3]);
        EXPECT_OK(finished[4]);
        for (const QString& copy : {to("a.mov"), to("b.mov"), paths::join(elsewhere, unnamed ? "u.mov" : "n.mov")})
            EXPECT_TRUE(contentOf(copy) == contentOf(clip)) << qPrintable(copy);
        EXPECT_EQ(contentOf(to("CLIP.RDC/CLIP_001.R3D")), "part");
        EXPECT_EQ(contentOf(to("taken.mov")), "theirs");
    }
    QStringList left = files::list(out).valueOr({});
    left.sort();
    EXPECT_EQ(left, (QStringList{"n-CLIP.RDC", "n-a.mov", "n-b.mov", "n-taken.mov", "u-CLIP.RDC", "u-a.mov", "u-b.mov",
                                 "u-taken.mov"}))
        << "no staging name and no part of the large copy is left";
}

TEST(FileCopy, NeverDestroysItsSource)
{
    const QString clip = makeFile("a/b/clip.mov");
    ASSERT_OK(files::makeLink(scratchPath("alias"), scratchPath("a")));
    // Here replacing the target would destroy the source: the same file through a link, a folder
    // that holds the source, and a target inside the source. Comparing the paths as text would
    // miss those that go through `alias`.
    const std::pair<const char*, const char*> cases[] = {
        {"a/b/clip.mov", "alias/b/clip.mov"}, {"a/b/clip.mov", "a/b"}, {"a", "alias/b/inside"}, {"alias/b", "a"}};
    for (const auto& [from, to] : cases) {
        EXPECT_FALSE(files::copy(scratchPath(from), scratchPath(to), {files::IfExists::Replace})) << from << " " << to;
        EXPECT_FALSE(files::move(scratchPath(from), scratchPath(to), {files::IfExists::Replace})) << from << " " << to;
    }
    EXPECT_EQ(contentOf(clip), "content");
}

TEST(FileCopy, CopiesAFileToAFreeNameByAnyPathAndSaysWhyNotElsewhere)
{
    const QString clip = makeFile("a/b/clip.mov");
    ASSERT_OK(files::makeLink(scratchPath("alias"), scratchPath("a")));
    ASSERT_OK(files::makeLink(scratchPath("a/b/clip-link.mov"), clip));
    // The codes tell the reasons apart: `EINVAL` for a target inside its own source, `EEXIST` for
    // a taken name, also when it is the source seen through the link, and `ENOENT` for a missing
    // source or target folder.
    const struct {
        const char* from;
        const char* to;
        int error; ///< 0 where it copies
    } cases[] = {
        {"a/b/clip.mov", "alias/b/copy.mov", 0},
        {"alias/b/clip.mov", "a/copy.mov", 0},
        {"a/b/clip-link.mov", "a/b/linked.mov", 0},
        {"a/b/clip.mov", "a/b/clip.mov/inside", EINVAL},
        {"a", "alias/b/inside", EINVAL},
        {"a/b/clip.mov", "alias/b/clip.mov", EEXIST},
        {"a/b/clip.mov", "missing/copy.mov", ENOENT},
        {"a/b/gone.mov", "a/copy-of-gone.mov", ENOENT},
    };
    // Joined by hand, as `scratchPath` would make the folders that some cases lack.
    const QString root = paths::parent(scratchPath("a"));
    for (const auto& [from, to, error] : cases) {
        const Result<> copied = files::copy(paths::join(root, from), paths::join(root, to));
        EXPECT_EQ(copied ? 0 : copied.error().code, error) << from << " " << to;
        if (copied)
            EXPECT_EQ(contentOf(paths::join(root, to)), "content") << to;
    }
    EXPECT_EQ(contentOf(clip), "content");
    EXPECT_FALSE(files::exists(paths::join(root, "a/b/inside")));
    // A failed copy must not have made the missing folder on its way.
    EXPECT_FALSE(files::exists(paths::join(root, "missing")));
}

namespace {

/// How many of the file's pages are in the page cache.
qsizetype residentPages(const QString& path)
{
    const Result<FileDescriptor> file = FileDescriptor::open(path, O_RDONLY);
    const qint64 size = QFileInfo(path).size();
    // Mapping a file reads none of its pages, so the look does not change what it measures. An
    // empty file can't be mapped and gives -1, like one that does not open.
    void* const mapped = file ? ::mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, file->get(), 0) : MAP_FAILED;
    if (mapped == MAP_FAILED)
        return -1;
    const auto pageSize = ::sysconf(_SC_PAGESIZE);
    // Rounds up, as a partly filled last page counts too: 10,000 bytes in pages of 4096 need 3
    // entries.
    std::vector<unsigned char> pages(size_t((size + pageSize - 1) / pageSize));
    const bool looked = ::mincore(mapped, size_t(size), pages.data()) == 0;
    ::munmap(mapped, size_t(size));
    // Only the lowest bit of each entry has a defined meaning.
    return looked ? std::ranges::count_if(pages, [](unsigned char page) { return page & 1; }) : -1;
}

} // namespace

// Far more than one read-ahead window, which is all that the system reads of a single request.
TEST(FileCopy, ReadingSoonReadsAllThatWasAskedFor)
{
    constexpr qsizetype kBytes = 40 * 1024 * 1024;
    const QString clip = makeFile("card/a.mov", QByteArray(kBytes, 'x'));
    {
        const Result<FileDescriptor> file = FileDescriptor::open(clip, O_RDONLY);
        ASSERT_OK(file);
        // The advice to drop pages passes over those not yet written to disk, so the flush has to
        // come first.
        ASSERT_EQ(::fsync(file->get()), 0);
        ASSERT_EQ(::posix_fadvise(file->get(), 0, 0, POSIX_FADV_DONTNEED), 0);
    }
    const qsizetype all = kBytes / ::sysconf(_SC_PAGESIZE);
    // If every page is still there after the advice, the wait below would succeed without any
    // reading.
    if (residentPages(clip) == all)
        GTEST_SKIP() << "this file system keeps its files in memory";

    // The 64 MiB go beyond the file's 40 MiB, so all of it must arrive: 10,240 pages at 4096 bytes
    // each.
    files::readSoon(clip, 64 * 1024 * 1024);
    EXPECT_TRUE(waitUntil([&] { return residentPages(clip) == all; })) << residentPages(clip) << " of " << all;
}

TEST(FileCompare, FindsTheOneByteThatDiffers)
{
    QByteArray bytes(1'000'000, 'x');
    const QString clip = makeFile("a/clip.mov", bytes);
    // Only the last byte changes and the size stays, so neither the size nor a look at the
    // beginning can tell the files apart.
    bytes[bytes.size() - 1] = 'y';
    makeFile("b/clip.mov", bytes);
    ASSERT_OK(files::copy(scratchPath("a"), scratchPath("copy")));
    ASSERT_OK(files::copy(scratchPath("a"), scratchPath("more")));
    // An empty file adds no bytes, so the folders differ only in their list of names.
    makeFile("more/extra", "");
    ASSERT_OK(files::makeLink(scratchPath("link"), clip));
    // The order of the two paths matters for a link: given first it counts as the file it leads
    // to, given second it does not, as the second and the last case show.
    const struct {
        const char* first;
        const char* second;
        bool same;
    } cases[] = {
        {"a/clip.mov", "copy/clip.mov", true},
        {"link", "copy/clip.mov", true},
        {"a", "copy", true},
        {"a/clip.mov", "b/clip.mov", false},
        {"a", "b", false},
        {"a", "more", false},
        {"a/clip.mov", "a", false},
        {"copy/clip.mov", "link", false},
    };
    for (const auto& each : cases) {
        const Result<bool> same = files::haveSameContent(scratchPath(each.first), scratchPath(each.second));
        ASSERT_OK(same);
        EXPECT_EQ(*same, each.same) << each.first << " " << each.second;
    }
    // A missing file is an error and not the answer "different", which would be a successful
    // result holding false.
    EXPECT_FALSE(files::haveSameContent(clip, scratchPath("gone")));
}

TEST(BackgroundWriter, StoresEveryPieceInOrderOrSaysWhyNot)
{
    const QString path = scratchPath("received.mov");
    const auto file = FileDescriptor::open(path, O_WRONLY | O_CREAT);
    ASSERT_OK(file);
    QByteArray sent;
    {
        BackgroundWriter writer(*file, path, 0, true);
        for (const qsizetype size : {1, 3'000'000, 5'000'000, 0, 700'000, 9'000'000}) {
            // The letter depends on the bytes sent so far, which gives a, b, r, j and l for the
            // pieces that aren't empty. Swapped or lost pieces therefore show.
            const QByteArray piece(size, static_cast<char>('a' + sent.size() % 26));
            ASSERT_OK(writer.write(piece));
            sent += piece;
        }
        ASSERT_OK(writer.finish());
        EXPECT_TRUE(contentOf(path) == sent);
        // `finish` does not close the writer. No second `finish` follows, so this piece has to be
        // stored by the destructor.
        ASSERT_OK(writer.write("and the rest"));
    }
    EXPECT_TRUE(contentOf(path) == sent + "and the rest");

    const auto full = FileDescriptor::open("/dev/full", O_WRONLY);
    ASSERT_OK(full);
    BackgroundWriter writer(*full, "/dev/full", 0);
    Result<> written;
    // Each write to `/dev/full` fails for lack of space, but in the background, so the error may
    // surface at a later piece or only in `finish`.
    for (int piece = 0; piece < 10 && written; ++piece)
        written = writer.write(QByteArray(1'000'000, 'x'));
    EXPECT_EQ(errorCode(writer.finish()), ENOSPC);
    // The first error stays: later writes are refused with the same code.
    EXPECT_EQ(errorCode(writer.write("more")), ENOSPC);
}

TEST(Volumes, AnswerForPathsThatDoNotExistYet)
{
    // The path does not exist, so the answer has to come from the nearest folder above it that
    // does.
    EXPECT_EQ(volumes::containing("/dev/shm/not/there")->mountPoint, "/dev/shm");
    EXPECT_GT(*volumes::freeSpace(scratchPath("a") + "/b/c"), 0);
}

TEST(Drive, NamesOnlyWhatAPersonCanRead)
{
    // A vendor entry that is only a hexadecimal number is no name and gives an empty text. A real
    // name loses its padding and line end, and the protocol shows in the second path, which passes
    // through `usb2`.
    const struct {
        const char* folder;
        QByteArray vendor;
        const char* named;
        const char* protocol;
    } cases[] = {{"pci0000:00/virtio2/block/vda", "0x1af4\n", "", ""},
                 {"pci0000:00/usb2/2-1/host6/block/sdb", "SanDisk \n", "SanDisk", "USB"}};
    for (const auto& drive : cases) {
        const QString disk = scratchPath(drive.folder);
        // Builds a small imitation of the system's device tree, so the result does not depend on
        // the drives of the machine.
        ASSERT_TRUE(QDir().mkpath(disk + "/device"));
        QFile vendor(disk + "/device/vendor");
        ASSERT_TRUE(vendor.open(QIODevice::WriteOnly) && vendor.write(drive.vendor) == drive.vendor.size());
        vendor.close();
        const Drive found = Drive::ofDisk(disk);
        EXPECT_EQ(found.vendor, drive.named) << drive.folder;
        EXPECT_EQ(found.protocol, drive.protocol) << drive.folder;
    }
}
