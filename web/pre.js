// The page's side of the game (linked into jisang.js; platform/web/ is the game's side).
// In a browser: the data folder /data lives in IndexedDB, read back before main() starts and
// written after every save; the page's query "?args=--offline --seed 7" passes flags to the
// game; a hidden text field carries the phone keyboard's composed text. Under node: the host's
// disk is at /host (so --data-dir /host/tmp/run names /tmp/run) and flags come from the command
// line as for the desktop binary; start it in its own folder, where it finds its data file.
var jisangIsNode = typeof process === "object" && process.versions && process.versions.node;
if (jisangIsNode) {
  // The wasm is read from disk: node's fetch cannot load a file path.
  delete globalThis.fetch;
}
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  if (jisangIsNode) {
    FS.mkdir("/host");
    FS.mount(NODEFS, {root: "/"}, "/host");
    Module.jisangDataFolder = "/data";
    Module.jisangPersist = function () {};
    return;
  }
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  Module.jisangDataFolder = "/data";
  addRunDependency("jisang-saves");
  FS.syncfs(true, function (error) {
    if (error) console.warn("jisang: the saved data could not be read from the browser's storage:", error);
    removeRunDependency("jisang-saves");
  });
  // One copy at a time; writes that come during a copy are taken by one more copy after it.
  var copying = false, again = false;
  Module.jisangPersist = function () {
    if (copying) { again = true; return; }
    copying = true;
    FS.syncfs(false, function (error) {
      copying = false;
      if (error) console.warn("jisang: the data folder could not be written to the browser's storage:", error);
      if (again) { again = false; Module.jisangPersist(); }
      else if (Module.jisangPersisted) Module.jisangPersisted();
    });
  };
  Module.jisangPersistIdle = function () { return !copying && !again; };
});

if (!jisangIsNode && typeof location !== "undefined") {
  var jisangArgs = new URLSearchParams(location.search).get("args");
  if (jisangArgs) Module.arguments = jisangArgs.trim().split(/\s+/);
}
