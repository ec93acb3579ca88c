// Icons and type texts of files for the desktop's file views (the Open and Save dialogs, the
// printer dialog's completion of a file name), taken from names and metadata alone. Qt's own
// provider reads the first bytes of every file of a folder it lists to tell its type, opening and
// closing each: in the ledger's folder that closes descriptors of the open SQLite ledger and its
// log, which drops the program's locks on them (platform/runtime/DatabaseFiles.h).
#pragma once

class QAbstractFileIconProvider;
class QObject;

namespace kv::qt {

// The provider, one for the process.
QAbstractFileIconProvider* nameOnlyFileIcons();

// Gives every file model under `root` (root included) the name-only provider. The dialogs Qt
// opens of its own get it as their window is shown (QtBackend), before their event loop lets a
// model take in what its folder holds.
void keepFileModelsToNames(QObject* root);

}  // namespace kv::qt
