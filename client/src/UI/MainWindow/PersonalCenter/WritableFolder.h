#pragma once

// Whether the client may keep its snapshots or recordings in a folder. GUI thread (it
// touches the disk once, briefly).

#include <QString>

// On Windows the folder's NTFS access rights decide. Elsewhere the folder is writable when
// a probe file can be created in it and removed again: permission bits mislead for root,
// for access lists and on read-only mounts.
bool IsWritableFolder(const QString& sFolder);
