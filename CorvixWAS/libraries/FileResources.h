#pragma once

#include "CorvixWAS/access/LibraryPackage.h"
#include "CorvixWAS/frontend/Request.h"
#include "CorvixWAS/frontend/Response.h"

/// The resources of a library that are files, served without the database but to check a link out of the package.
namespace server {

/// The content of a tree's file. Fails with the catalog error 25 when it is missing and 6 when it is unreadable.
Result<QVariantMap> readTreeFile(const DXLibrary& library, TreeFile tree);

/// GET "master" and "thumbnail".
Response responseForMediaFile(const Request& request, MediaFolder kind);

/// A tree's whole file. A sub-resource, if there is one, must be the file's name.
Response responseForTreeFile(const Request& request, TreeFile tree);

/// GET "projects" and "fcpxlibraries".
Response responseForProjectFile(const Request& request);
Response responseForFCPXLibraryFile(const Request& request);

/// POST "files/exist".
Response responseForFilesExist(const Request& request);

} // namespace server
