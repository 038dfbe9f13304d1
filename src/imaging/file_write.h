#pragma once

// Writing files so that nothing is ever half-written or written somewhere unexpected. Every
// write goes to a temporary file in the target's folder, is flushed to disk, and is then renamed
// into place: a crash, a kill or a full disk leaves the old state or the new one. Failures carry
// the system's own reason ("No space left on device"), naming the file.

#include <QByteArray>
#include <QString>

#include "imaging/failure.h"

namespace velmora {

// Replaces the file at `path` with `bytes`, or creates it. A symbolic link at `path` is followed
// (the file it names is replaced): this is for files the user named for an in-place change. The
// mode of an existing file is kept; a file whose owner-write bit is off is refused.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error);

// How a run's output meets whatever is already at its name.
enum class ExistingOutput {
  kKeep,     // anything at the name (a file, a folder, a link, even a dangling one) stays
  kReplace,  // a file or link at the name is replaced by the new regular file
};

struct OutputWrite {
  bool ok = false;
  bool existed = false;  // kKeep found something at the name; nothing was written
  QString error;         // names the file and the reason
};

// Writes a new output file. Never writes through a symbolic link at `path`. With kKeep the file
// is created exclusively: when another process made a file of that name after the run planned
// it, that file stays and `existed` is set.
OutputWrite WriteOutputFile(const QString& path, const QByteArray& bytes, ExistingOutput existing);

// The one read-only rule of the program, for the explorer's questions and for every in-place
// write alike: a file is read-only when its owner-write bit is off ("chmod a-w", a file
// manager's read-only switch), whoever runs the program. Asking the system whether we may
// write would say yes to root for every file, and the read-only mark would mean nothing.
bool IsReadOnlyMode(unsigned mode);
// The rule for the file at `path` (a link is followed); false when nothing is there.
bool IsReadOnlyFile(const QString& path);

// Whether anything is at `path`, a dangling symbolic link included (QFileInfo::exists follows
// links and misses those).
bool PathTaken(const QString& path);

// The system's text for an errno value.
QString SystemReason(int error_number);

}  // namespace velmora
