#pragma once

#include "app/Utils/DXAppData.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "tests/app/AppTest.h"

#include <QtTest/QTest>

/// The application, with short ways to its libraries.
class LibrariesTest : public support::AppTest {
protected:
    static DXAppData& data() { return DXAppData::sharedData(); }

    [[nodiscard]] static bool waitUntilOpen(const QString& name)
    {
        return support::waitUntil([&] { return data().isConnected() && data().currentLibrary()->name() == name; }, 90s);
    }

    /// A control of the main window or of one of its popovers. Ends the test when none comes.
    template <typename T>
    T* waitFor(const QString& name = {})
    {
        if (!support::waitUntil([&] { return support::findControl<T>(&window(), name) != nullptr; }))
            throw std::runtime_error("No such control: " + name.toStdString());
        return support::findControl<T>(&window(), name);
    }

    /// Replaces the text of a field, and presses Return.
    static void enter(QWidget* root, const QString& field, const QString& text)
    {
        support::fill(root, field, text);
        QTest::keyClick(support::findControl<QLineEdit>(root, field), Qt::Key_Return);
    }

    std::string nextAlert() { return presenter.takeAlert().toStdString(); }
};
