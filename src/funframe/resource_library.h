#pragma once

// The four resource collections of the fun frame editor: which folder feeds which list, what
// a list holds, and adding or removing a picture. The thumbnail lists and dragging belong to
// the tab; this is what they show and change.

#include <QString>
#include <QStringList>

#include "core/folders.h"
#include "funframe/fun_canvas.h"

namespace velmora {

// The folder of a collection (kNone gives an empty path).
QString ResourceFolder(const Folders& folders, ResourceKind kind);

// The pictures of `folder` that the imaging layer can read, in name order; files that are not
// pictures are left out. A missing folder gives an empty list.
QStringList ListResources(const QString& folder);

// Copies `source` into `folder` under its own name. A picture of that name already there is
// never replaced (false, with the reason); a source that is not a readable picture is refused.
bool AddResource(const QString& source, const QString& folder, QString* error);

// The extensions the add dialog offers: JPEG, BMP and PNG, and the metafiles EMF and WMF only
// when this build can read them.
QStringList AddDialogExtensions();

// Deletes one picture of a collection; false with the reason when it could not be deleted.
bool RemoveResource(const QString& path, QString* error);

}  // namespace velmora
