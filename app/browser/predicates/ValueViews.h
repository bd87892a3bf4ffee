#pragma once

#include "workflow/SearchCondition.h"

#include <QWidget>

/// The control at the right of a condition row. Each value type of the search schema has its own.
class ConditionValueView : public QWidget {
    Q_OBJECT

public:
    /// Lines up the operator menus of all rows, of which a date brings its own.
    static constexpr int kOperatorWidth = 132;

    /// The view for a value type such as `kDXSearchTypeDate`.
    static ConditionValueView* forType(const QString& type);

    /// Shows the condition's value. A value of the wrong kind leaves the control as it is.
    virtual void load(const SearchCondition& condition) = 0;
    virtual void store(SearchCondition& condition) const = 0;

signals:
    void edited();

protected:
    ConditionValueView();
    /// Lines the controls up. The spare room goes to those that can grow, else behind them.
    void setControls(const QList<QWidget*>& controls);
};

/// The bytes of a size as it was typed, in units of 1024 to the power `unit`.
qint64 bytesOfSize(QString typed, int unit);
/// The shortest text that `bytesOfSize` turns back into these bytes.
QString sizeOfBytes(qint64 bytes, int unit);
