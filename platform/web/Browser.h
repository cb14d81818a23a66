#pragma once
// What the game needs of the page it runs in (the web build only; web/pre.js is the page's
// side). The data folder lives on the browser's persistent storage, mounted and read back by
// the page before main() starts; every whole-file save is copied there at once.
#include <string>

namespace platform::browser {

/// The data folder on the browser's storage (IndexedDB), or a folder of the host's disk under
/// node (--data-dir there names a host path).
std::string DataFolder();
/// Copies a file of the data folder that this tab wrote or deleted to the browser's storage
/// (with the log). Called after every whole-file write and deletion; writes that come while one
/// copy runs are taken by one more copy after it. A file another tab has written since this one
/// read it is never replaced: the page stops this tab instead (web/pre.js).
void Persist(const std::string& path);
/// The page's own address of the probe file (web/probe.txt beside the page), "" under node.
std::string ProbeAddress();
/// The page's keyboard follows the game: a focused text field opens the phone's keyboard.
void SetTextWanted(bool wanted);
/// Tells the page the game has ended with this exit status.
void Exited(int status);

}  // namespace platform::browser
