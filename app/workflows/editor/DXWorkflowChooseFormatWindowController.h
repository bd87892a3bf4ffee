/*
 * Declares a sheet that takes an EncodingFormat when it is built and hands one back from format().
 */
#pragma once

#include "controls/Sheet.h"
#include "workflow/EncodingFormat.h"

class QComboBox;
class QLineEdit;

/// Chooses the format, the frame size and the output folder of an encoding action.
class DXWorkflowChooseFormatWindowController : public Sheet {
    Q_OBJECT
public:
    explicit DXWorkflowChooseFormatWindowController(const EncodingFormat& format);

    EncodingFormat format() const;

private:
    QWidget* makeCustomSize();
    void setFormat(const EncodingFormat& format);
    bool isCustomSize() const;
    void selectResolutionAction();
    void openAction();
    void checkOKButton();

    QComboBox* m_format = nullptr;
    // This pointer and those down to m_outputPath have no initialiser, so the constructor must set
    // them before they are read.
    QComboBox* m_resolution;
    QLineEdit* m_width;
    QLineEdit* m_height;
    QWidget* m_customSize;
    QLineEdit* m_outputPath;
    QPushButton* m_okButton = nullptr;
};
