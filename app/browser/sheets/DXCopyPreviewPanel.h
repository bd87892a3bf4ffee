#pragma once

#include "app/browser/sheets/PreviewCopy.h"
#include "controls/Sheet.h"

class DXSlateAppProgressBar;

/// Shows how far the copying of previews has come, in all and for the present file. It ends when the work does.
class DXCopyPreviewPanel : public Sheet {
    Q_OBJECT
public:
    DXCopyPreviewPanel();
    ~DXCopyPreviewPanel() override { m_cancel.cancel(); }

    void startCopy(const QStringList& previews, const QString& destinationFolder);

    void reject() override;

private:
    /// A bar under two captions, one at each end.
    struct Meter {
        DXSlateLabel* subject;
        DXSlateLabel* bytes;
        DXSlateAppProgressBar* bar;

        void show(const QString& text, qint64 done, qint64 total) const;
    };

    Meter addMeter();

    const Meter m_all;
    const Meter m_file;
    CancelToken m_cancel;
};
