#pragma once

#include "app/import/model/DXFileAnalysis.h"

#include <QBoxLayout>
#include <QWidget>

class DXSlateImageView;
class DXSlateLabel;

/// The picture, kind, size, place and dates of the selected files and folders.
class FileInfoView : public QWidget {
public:
    /// The direction leads from the picture to the facts.
    explicit FileInfoView(QBoxLayout::Direction direction);

    void showItems(const QList<ScannedItem>& items);

private:
    struct Facts {
        QString kind;
        QString size;
        QString location;
        QString created;
        QString modified;
    };

    void showOne(const ScannedItem& item);
    void showSeveral(const QList<ScannedItem>& items);
    void showFacts(const Facts& facts);
    void showIcon(const QString& name);

    DXSlateImageView* m_image;
    QList<DXSlateLabel*> m_values;
    std::unique_ptr<QObject> m_request; ///< What arrives for an earlier selection dies with it.
};
