#pragma once

#include <QFormLayout>

class DXSlateLabel;
class QCheckBox;
class QComboBox;
class QLineEdit;

/// Labelled rows, lined up alike in every sheet, popover and pane. `addRow` takes any other control.
class Form : public QFormLayout {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);

    void addSection(const QString& title);
    QLineEdit* addField(const QString& label, const QString& text = {}, const QString& placeholder = {});
    QLineEdit* addSecureField(const QString& label);
    QLineEdit* addIntegerField(const QString& label, int value); ///< Takes digits only.
    QComboBox* addChoice(const QString& label, const QStringList& titles, int current = 0);
    QCheckBox* addCheckBox(const QString& title, bool checked = false, const QString& label = {});

    /// Text that can be read and copied, but not changed.
    DXSlateLabel* addValue(const QString& label, const QString& text = {});

    /// Several controls side by side. The first takes the spare room when it can grow.
    void addControls(const QString& label, const QList<QWidget*>& controls);

    /// Explains the row above.
    void addHint(const QString& text);

private:
    void addLabelled(const QString& label, QWidget* control);
};
