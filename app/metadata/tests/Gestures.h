#pragma once

#include "tests/windows/WindowTest.h"

#include <QTest>

/// Types into a field and presses Return.
inline void enter(const QWidget* root, const QString& name, const QString& text)
{
    auto* field = support::findControl<QLineEdit>(root, name);
    ASSERT_TRUE(field) << qPrintable(name);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

/// The same for the row of a list that is being named.
inline void enterInRow(const QWidget* root, const QString& text)
{
    enter(root, {}, text);
    ASSERT_TRUE(support::waitUntil([root] { return !support::findControl<QLineEdit>(root); }));
}

inline void choose(QComboBox* popUp, const QString& title)
{
    ASSERT_GE(popUp->findText(title), 0) << qPrintable(title);
    popUp->setCurrentText(title);
    emit popUp->activated(popUp->currentIndex());
}
