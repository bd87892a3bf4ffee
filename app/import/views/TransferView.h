#pragma once

#include "app/import/model/ImportRun.h"

#include <QWidget>

class DXSlateAppProgressBar;
class DXSlateLabel;

/// A bar between its captions: one above at the left, and one below at each side.
class CaptionedBar : public QWidget {
public:
    CaptionedBar();

    /// Without a fraction, the bar only shows that work goes on.
    void display(const QString& above, std::optional<double> fraction, const QString& left, const QString& right = {});

private:
    DXSlateLabel* m_above;
    DXSlateAppProgressBar* m_bar;
    DXSlateLabel* m_left;
    DXSlateLabel* m_right;
};

/// The two bars of a running import: the whole, and the file in hand.
class TransferView : public QWidget {
public:
    TransferView();

    void display(const TransferStatus& status);

private:
    CaptionedBar* m_whole;
    CaptionedBar* m_file;
};
