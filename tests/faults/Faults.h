#pragma once

#include "app/Utils/DXCorvixAction.h"
#include "app/Utils/EncoderPreferences.h"
#include "app/import/sheets/DXImportErrorPanel.h"
#include "app/import/sheets/DXImportOptionPanel.h"
#include "app/import/tests/ImportFixture.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <csignal>

/// The running application with a library open, and what a test of faults looks at.
class Faults : public ImportFixture {
protected:
    /// A clip of the shoot, imported into the open library.
    struct Shot {
        QString source;   ///< where it was imported from, and must stay
        QByteArray bytes; ///< what it holds
        AssetPtr asset;
    };

    Shot importShot()
    {
        Shot shot{.source = testmedia::makeClip("shoot/Beach.mp4")};
        shot.bytes = contentOf(shot.source);
        shot.asset = catalog().importFiles({shot.source}).value(0);
        return shot;
    }

    /// Has every transcode run FFmpeg and then wait for `gate` to appear, so that a kill finds the workflow under way.
    /// A transcode that waits first leaves the file `waiting`, where one is named.
    static void useGatedTranscoder(const QString& gate, const QString& waiting = {})
    {
        // The engine runs the first FFmpeg on the path; the one set in the preferences switches the fallback on. The
        // gate holds only the transcodes into a "Masters" folder, not the clips that the test makes.
        const QString real = QStandardPaths::findExecutable("ffmpeg");
        QByteArray script = "#!/bin/sh\n'" + real.toUtf8() + "' \"$@\" || exit\n";
        script += "case \"$*\" in *'/Masters/'*) ;; *) exit 0 ;; esac\n";
        if (!waiting.isEmpty())
            script += ": > '" + waiting.toUtf8() + "'\n";
        script += "until [ -e '" + gate.toUtf8() + "' ] || [ ! -e \"$0\" ]; do sleep 0.1; done\n";
        const QString path = makeFile("bin/ffmpeg", script);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(paths::parent(path)) + ':' + qgetenv("PATH"));
        preferences::ffmpegLocation.set(path);
    }

    /// Waits for the program to run, and kills it.
    static void kill(const QString& program)
    {
        int victim = 0;
        ASSERT_TRUE(waitUntil([&] { return (victim = ownProcess(program)); }, 90s)) << qPrintable(program);
        ::kill(victim, SIGKILL);
    }

    /// Starts importing a folder's files into the open library's first project, through the import sheet.
    void beginImport(const QString& folder)
    {
        DXCorvixAction::importOptionActionWithURLs({folder},
                                                   DXAppData::sharedData().currentLibrary()->projects().first());
        if (auto* sheet = waitForWindow<DXImportOptionPanel>())
            click(sheet, "Import");
    }

    /// Waits until the import has ended or was refused, and gives what the user was told. Closes the list of failures,
    /// and the import sheet where it stays open after a refusal.
    QString endOfImport()
    {
        EXPECT_TRUE(waitUntil(
            [&] {
                if (presenter.alerts.isEmpty())
                    return false;
                for (QWidget* shown : visibleWindows()) {
                    if (auto* failures = dynamic_cast<DXImportErrorPanel*>(shown))
                        failures->reject();
                    if (auto* options = dynamic_cast<DXImportOptionPanel*>(shown))
                        options->reject();
                }
                return !Sheet::isAttachedTo(&window());
            },
            120s));
        return takeAlerts().join('\n');
    }

    QString import(const QString& folder)
    {
        beginImport(folder);
        return endOfImport();
    }

    /// Whether the text is worded for a user: not empty and not a text key such as "library.message.notexist".
    static bool isWorded(const QString& message)
    {
        static const QRegularExpression textKey(QStringLiteral(R"(\b[a-z]+(\.[a-zA-Z0-9]+){1,}\b)"));
        const QString withoutFiles =
            QString(message).remove(QRegularExpression(R"(\S*/\S*|\S+\.plist\S*|\S+\.sqlite\S*)"));
        return message.contains(' ') && !textKey.match(withoutFiles).hasMatch();
    }

    /// Every alert so far, taken; fails the test for one that is not worded.
    QStringList takeAlerts()
    {
        QStringList told;
        for (const Alert& alert : std::as_const(presenter.alerts)) {
            const QString text = alert.title + " " + alert.message;
            EXPECT_TRUE(isWorded(alert.title + " " + alert.message)) << qPrintable(text);
            told << text;
        }
        presenter.alerts.clear();
        return told;
    }
};
