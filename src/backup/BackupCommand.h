#pragma once

namespace vexal::main {
class TMainForm;
}

namespace vexal::backup {

// "DB 백업": makes today's backup of the main window's DBZ file and tells the user how it went.
// When today's backup exists already the user is asked whether to overwrite it. No button
// sound; the main window is not reloaded (the DBZ file is only read).
void DB4Backup(main::TMainForm *main);

} // namespace vexal::backup
