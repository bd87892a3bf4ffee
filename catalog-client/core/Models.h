#pragma once

#include <QList>

#include <memory>

/// The catalog's model objects are shared by pointer and compared by identity.
///
/// Any thread may read any of them at any time: accessors return copies and never wait for the disk or the network.
/// Operations that do wait come in two forms. The blocking one is for background threads. The one that takes a
/// `context` and a `Completion` works in the background and completes on the main thread, unless `context` is gone.
namespace client {

class DXAnnotation;
class DXAsset;
class DXFCPXEvent;
class DXFCPXLibrary;
class DXFCPXMulticam;
class DXLibrary;
class DXLiveFolder;
class DXProject;
class DXUser;

using AnnotationPtr = std::shared_ptr<DXAnnotation>;
using AssetPtr = std::shared_ptr<DXAsset>;
using FCPXEventPtr = std::shared_ptr<DXFCPXEvent>;
using FCPXLibraryPtr = std::shared_ptr<DXFCPXLibrary>;
using FCPXMulticamPtr = std::shared_ptr<DXFCPXMulticam>;
using LibraryPtr = std::shared_ptr<DXLibrary>;
using LiveFolderPtr = std::shared_ptr<DXLiveFolder>;
using ProjectPtr = std::shared_ptr<DXProject>;
using UserPtr = std::shared_ptr<DXUser>;

using AnnotationList = QList<AnnotationPtr>;
using AssetList = QList<AssetPtr>;

} // namespace client
