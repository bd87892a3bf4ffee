#pragma once

#include "app/import/model/ImportFilter.h"

#include <QWidget>

class DXSlateDiskUsageView;
class DXSlateLabel;
class Form;
class QCheckBox;
class QLineEdit;

/// What a scan found, kind by kind, with the filters that narrow it.
class FilterView : public QWidget {
    Q_OBJECT

public:
    /// The two text filters become rows of `form`.
    FilterView(Form& form, bool isLocalLibrary);

    /// Shows the totals anew, and switches off the kinds of which nothing is left.
    void displayAnalysis(const AnalysisPtr& analysis);
    const FileItemList& filteredFileItems() const { return m_filtered; }

signals:
    void changed();

private:
    struct KindViews {
        QCheckBox* box = nullptr;
        DXSlateLabel* total = nullptr;
    };
    struct Total {
        qint64 count = 0;
        qint64 size = 0;
    };

    QWidget* makeKindCard(MediaType kind);
    void applyFilters();
    void displayCheckStatus();

    AnalysisPtr m_analysis;
    FileItemList m_filtered;
    PerKind<Total> m_totals;
    PerKind<KindViews> m_kinds;
    DXSlateLabel* m_totalInfoField;
    DXSlateDiskUsageView* m_usageView;
    QLineEdit* m_fileExtField;
    QLineEdit* m_fileNameField;
};

/// "Video", "Audio", "Images", "Documents" or "Other".
QString kindTitle(MediaType kind);
