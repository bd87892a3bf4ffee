#pragma once

#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

/// The values are those of the answers that sheets end with.
enum class AlertButton { Cancel = 0, OK = 1, Other = 2, None = 3 };

/// A message or a question. A button without a title is left out.
struct Alert {
    QString title;
    QString message;
    QString okTitle;
    QString cancelTitle;
    QString otherTitle;
    AlertButton defaultButton = AlertButton::OK; ///< The one that answers Return.
    QString checkBoxTitle;                       ///< Such as "Don't show this again".
    QWidget* parent = nullptr;
};

struct AlertAnswer {
    AlertButton button = AlertButton::Cancel;
    bool checked = false;
};

/// What a file chooser asks for.
struct FileRequest {
    enum class Kind { File, Files, Folder, FilesAndFolders, Save };

    Kind kind = Kind::File;
    QString title;
    QString prompt;         ///< The title of the button that confirms.
    QString startPath;      ///< A folder; for `Save`, the proposed file, with or without its folder.
    QStringList extensions; ///< Without dots. None allows any; `Save` appends the first when it is missing.
    /// When set, only the entries whose paths it lets through can be chosen; the others, folders among them, are shown
    /// greyed out. A folder's path can still be typed to go into it.
    std::function<bool(const QString& path)> enables;
    QWidget* parent = nullptr;
};

/// Puts alerts and file choosers on screen. Nothing blocks: each answer comes later, exactly once.
/// Tests install one that answers by itself.
class Presenter {
public:
    virtual ~Presenter() = default;

    virtual void present(const Alert& alert, std::function<void(AlertAnswer)> answered);

    /// No paths mean that the user cancelled.
    virtual void choose(const FileRequest& request, std::function<void(QStringList)> chosen);

    static Presenter& current();

    /// Not owned. Null brings the standard one back.
    static void install(Presenter* presenter);
};
