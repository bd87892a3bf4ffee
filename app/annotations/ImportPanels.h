#pragma once

#include "controls/Sheet.h"

class Form;
class QCheckBox;
class QComboBox;

/// Asks how to import a file of annotations.
class ImportPanel : public Sheet {
public:
    bool mergeAnnotation() const;
    virtual bool absoluteTime() const { return false; }

protected:
    ImportPanel(const QString& title, const QString& path);
    void addMergeCheckBox(const QString& hint);

    Form* const m_form;

private:
    QCheckBox* m_mergeAnnotationCheckBox = nullptr;
};

/// For subtitles, which also have to say what their times count from.
class DXImportSRTPanel : public ImportPanel {
public:
    explicit DXImportSRTPanel(const QString& path);
    bool absoluteTime() const override;

private:
    QComboBox* m_timeStampSource;
};

/// For a clip that Final Cut Pro has exported.
class DXImportFCPXMLPanel : public ImportPanel {
public:
    explicit DXImportFCPXMLPanel(const QString& path);
};
