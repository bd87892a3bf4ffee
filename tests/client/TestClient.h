#pragma once

#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXProject.h"
#include "tests/support/TestSupport.h"

namespace support {

/// The real catalog server, started through `CorvixKit` on a reserved port as the application does, with one library
/// ("Library") that holds one project ("Project"). Whatever it can't do ends the test with the reason.
///
///     TestClient client;
///     client.addAssets({{{"name", "beach"}, {"rating", 5}}, {{"name", "song"}, {"fileext", "wav"}}});
class TestClient {
public:
    TestClient();

    /// Uses a server that the application under test has started, and leaves it to that to stop it.
    struct RunningServer {
        int port;
    };
    explicit TestClient(RunningServer server);

    ~TestClient();
    Q_DISABLE_COPY_MOVE(TestClient)

    int port() const { return m_port; }
    const client::LibraryPtr& library() const { return m_library; }
    const client::ProjectPtr& project() const { return m_project; }

    /// A further library, shared and open to changes, in the scratch folder. It has no project yet.
    client::LibraryPtr createLibrary(const QString& name) const;

    /// Adds records without files to a project or group (by default `project()`), and gives them back in that order.
    /// Each dictionary is laid over the record of a copied movie; "type" follows "fileext" unless it is given.
    client::AssetList addAssets(const QList<QVariantMap>& fields, client::ProjectPtr node = {}) const;
    /// The same for "Clip 1", "Clip 2" and so on.
    client::AssetList addClips(int count, const client::ProjectPtr& node = {}) const;
    client::AssetPtr addAsset(const QVariantMap& fields, const client::ProjectPtr& node = {}) const;

    /// Imports real files (see `tests/media/TestMedia.h`) with their facts and thumbnails, and gives the assets in that
    /// order. The node may be one of a network library.
    client::AssetList importFiles(const QStringList& paths, client::ImportType type = client::ImportType::Copy,
                                  client::ProjectPtr node = {}) const;

private:
    void createContents();

    const int m_port;
    const bool m_ownsServer = true;
    client::LibraryPtr m_library;
    client::ProjectPtr m_project;
};

/// The value of a step that a test can't go on without. A failure ends the test with its description.
template <typename T>
T required(Result<T> result)
{
    if (!result)
        throw std::runtime_error(succeeded(result).message());
    if constexpr (!std::is_void_v<T>)
        return *std::move(result);
}

} // namespace support
