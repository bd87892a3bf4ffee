#pragma once

#include "app/Utils/Preference.h"
#include "controls/Presenter.h"

#include <QWidget>

class DXSlateDragDropButton;
class DXSlateLabel;
class Form;
class QGridLayout;

namespace preferences {
/// The pages that the encoder pane's download buttons open.
inline const Preference<QString> ffmpegDownloadURL{"PREF_FFMPEG_DOWNLOAD_URL", "https://ffmpeg.org/download.html"};
inline const Preference<QString> redCineDownloadURL{"PREF_REDCINE_DOWNLOAD_URL", "https://www.red.com/downloads"};
} // namespace preferences

/// The preferences pane for previews, and for the programs that transcode.
class DXPrefEncoderViewController : public QWidget {
    Q_OBJECT
public:
    DXPrefEncoderViewController();

private:
    /// Shows where an outside program is, and takes another place by a drop or through a chooser.
    struct ProgramWell {
        DXSlateDragDropButton* button = nullptr;
        DXSlateLabel* location = nullptr;

        /// `whenThere`, where given, stands for a path that is there, and the path goes to the tool tip.
        void show(const QString& path, const QString& withoutPath, const QString& whenThere = {}) const;
    };

    void addPreviewSettings(Form& form);
    QLayout* makeTranscoders();
    ProgramWell addWell(QGridLayout& grid, const QString& title, const Preference<QString>& downloadURL);
    /// Drops on the well, and the chooser that a click opens, hand their first path to `use`.
    void connectWell(const ProgramWell& well, FileRequest request, const std::function<void(const QString&)>& use);
    void showPrograms();
    void useFFMpeg(const QString& path);
    void useRedCine(const QString& path);
    void saveFailed(const Error& error);

    ProgramWell m_ffmpeg;
    ProgramWell m_redCine;
    bool m_isAlerting = false;
};
