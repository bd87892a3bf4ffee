#pragma once

#include "app/browser/tests/BrowserTest.h"

/// The whole application in a network namespace of its own, where port 5001 is free and the network can be unplugged.
class SharingTest : public BrowserTest {
protected:
    void SetUp() override;

    /// Adds or removes the default route, which leads nowhere.
    static void setOnline(bool online);

    /// Waits for the application to open a page in the browser, and gives its address.
    QString takeOpenedURL();

    /// Waits until a label below `root` holds this text.
    static bool shows(const QWidget* root, const QString& text);
};
