// The page's side of the game (linked into jisang.js; platform/web/ is the game's side).
// In a browser: the data folder /data lives in IndexedDB, read back before main() starts; each
// file the game writes is copied there on its own, and never over a newer copy. One tab holds
// the game at a time (jisangTab below): another one waits, says so, and may take it over. The
// page's query "?args=--offline --seed 7" passes flags to the game. Under node: the host's disk
// is at /host (so --data-dir /host/tmp/run names /tmp/run) and flags come from the command line
// as for the desktop binary; start it in its own folder, where it finds its data file.
var jisangIsNode = typeof process === "object" && process.versions && process.versions.node;
if (jisangIsNode) {
  // The wasm is read from disk: node's fetch cannot load a file path.
  delete globalThis.fetch;
}

// The saves between the tab's memory (MEMFS under IDBFS's mount) and IndexedDB. What the game
// writes is marked and copied file by file, never the whole folder: another tab's newer files
// are left alone. A file whose stored copy is newer than the one this tab read (or wrote last)
// is not replaced; the tab stops instead (lost), as when another tab takes the game over.
function jisangSaves(mount, lost) {
  var known = {};      // path -> time (ms) of the stored copy this tab's file comes from
  var marked = {};     // paths written or deleted since the last copy
  var copying = false, again = false, stopped = false, scheduled = false, waiting = [];
  var logs = [mount + "/jisang.log", mount + "/jisang.log.1"];
  function warn(what, error) { console.warn("jisang: " + what, error || ""); }
  function statOf(path) { try { return FS.stat(path); } catch (e) { return null; } }

  function load(done) {
    IDBFS.getRemoteSet({mountpoint: mount}, function (error, remote) {
      if (error) { warn("the saved data could not be read from the browser's storage:", error); done(); return; }
      Object.keys(remote.entries).forEach(function (path) { known[path] = remote.entries[path].timestamp.getTime(); });
      FS.syncfs(true, function (error) {
        if (error) warn("the saved data could not be read from the browser's storage:", error);
        done();
      });
    });
  }

  function settle() {
    if (scheduled || copying || again || Object.keys(marked).length) return;
    var callbacks = waiting;
    waiting = [];
    callbacks.forEach(function (f) { f(); });
    if (Module.jisangPersisted) Module.jisangPersisted();
  }

  function copy() {
    if (stopped) return;
    if (copying) { again = true; return; }
    var paths = Object.keys(marked);
    marked = {};
    logs.forEach(function (p) { if (paths.indexOf(p) < 0 && statOf(p)) paths.push(p); });
    copying = true;
    var newer = [], written = {};
    function finish(error) {
      copying = false;
      if (error) warn("the data folder could not be written to the browser's storage:", error);
      for (var p in written) known[p] = written[p];
      if (newer.length) {
        warn("another tab has saved since this one read its files; this tab stops and leaves them: " + newer.join(", "));
        stopped = true;
        lost("newer");
        return;
      }
      if (again) { again = false; copy(); }
      else settle();
    }
    IDBFS.getDB(mount, function (error, db) {
      if (error) { finish(error); return; }
      var tx;
      try { tx = db.transaction([IDBFS.DB_STORE_NAME], "readwrite"); } catch (e) { finish(e); return; }
      var store = tx.objectStore(IDBFS.DB_STORE_NAME);
      tx.oncomplete = function () { finish(null); };
      tx.onabort = tx.onerror = function (e) { if (e && e.preventDefault) e.preventDefault(); finish(tx.error || "aborted"); };
      paths.forEach(function (path) {
        var request = store.get(path);
        request.onsuccess = function () {
          var stored = request.result;
          var log = logs.indexOf(path) >= 0;
          if (!log && stored && (known[path] === undefined || stored.timestamp.getTime() > known[path])) {
            newer.push(path);
            return;
          }
          var stat = statOf(path);
          if (!stat) {
            if (stored) store.delete(path);
            written[path] = undefined;
            return;
          }
          // The folders above it first: reading back makes them before their files.
          for (var dir = PATH.dirname(path); dir.length > mount.length; dir = PATH.dirname(dir)) {
            var d = statOf(dir);
            if (d) store.put({timestamp: d.mtime, mode: d.mode}, dir);
          }
          store.put({timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path)}, path);
          written[path] = stat.mtime.getTime();
        };
      });
    });
  }

  return {
    load: load,
    // Files written together (a stage clear's commit of several) are told one after another in
    // one go: the copy starts once they all are, so they reach the storage in one transaction.
    changed: function (path) {
      if (stopped) return;
      if (path) marked[path] = true;
      if (!scheduled) {
        scheduled = true;
        Promise.resolve().then(function () { scheduled = false; copy(); });
      }
    },
    idle: function () { return !scheduled && !copying && !again && !Object.keys(marked).length; },
    // Calls done once everything marked has been copied.
    flush: function (done) { waiting.push(done); settle(); },
    stop: function () { stopped = true; },
    stopped: function () { return stopped; },
  };
}

// One tab holds the game: the browser's lock (Web Locks) where the page is a secure context
// (https, localhost); elsewhere, a word between tabs on a BroadcastChannel. hold(start) calls
// start once this tab holds it. A tab that finds it held asks the page to say so
// (Module.jisangElsewhere, with a take-over to call); taking over asks the holder to finish its
// copies and let go (or, after a few seconds without an answer, takes the lock from it).
var jisangTab = (function () {
  var NAME = "jisang-game", channel = null;
  try { channel = typeof BroadcastChannel === "function" ? new BroadcastChannel("jisang-tabs") : null; } catch (e) {}
  var locks = typeof navigator === "object" && navigator.locks && navigator.locks.request ? navigator.locks : null;
  var holding = false, release = null, started = null, yielded = null;

  function held() {
    if (holding) return;
    holding = true;
    var s = started;
    started = null;
    s();
  }
  function answer(message) {
    if (!holding) return;
    if (message.type === "who") channel.postMessage({type: "here"});
    if (message.type === "take-over") {
      holding = false;
      yielded(false, function () {
        if (release) release();
        if (channel) channel.postMessage({type: "released"});
      });
    }
  }
  if (channel) channel.onmessage = function (e) { answer(e.data || {}); };

  function withLock(options) {
    var granted = locks.request(NAME, options, function (lock) {
      if (!lock) return null;
      held();
      return new Promise(function (r) { release = r; });
    });
    granted.catch(function () {
      // Taken from this tab (the other one gave up waiting for an answer).
      if (holding) { holding = false; yielded(true, function () {}); }
    });
    return granted;
  }

  function takeOver() {
    if (channel) channel.postMessage({type: "take-over"});
    if (locks) {
      var waiting = new AbortController();
      withLock({signal: waiting.signal}).catch(function () {});
      setTimeout(function () {
        if (holding) return;
        waiting.abort();
        withLock({steal: true});
      }, 4000);
    } else {
      var timer = setTimeout(held, 4000);
      channel.addEventListener("message", function (e) {
        if (e.data && e.data.type === "released") { clearTimeout(timer); held(); }
      });
    }
  }

  return {
    // start: called once this tab holds the game; stop(taken, done): the game must stop
    // writing now (taken: it was taken without asking), then call done.
    hold: function (start, stop) {
      started = start;
      yielded = stop;
      function elsewhere() {
        if (Module.jisangElsewhere) Module.jisangElsewhere(takeOver);
        else takeOver();
      }
      if (locks) {
        // A reload lets go of the lock as the old page goes, which may be a moment after the
        // new one asks: ask a few times before telling the player.
        var tries = 0;
        var attempt = function () {
          locks.request(NAME, {ifAvailable: true}, function (lock) {
            if (!lock) {
              if (++tries < 4) setTimeout(attempt, 250); else elsewhere();
              return null;
            }
            held();
            return new Promise(function (r) { release = r; });
          }).catch(function () { if (holding) { holding = false; yielded(true, function () {}); } });
        };
        attempt();
      } else if (channel) {
        var answered = false;
        var listen = function (e) { if (e.data && e.data.type === "here") answered = true; };
        channel.addEventListener("message", listen);
        channel.postMessage({type: "who"});
        setTimeout(function () {
          channel.removeEventListener("message", listen);
          if (answered) elsewhere(); else held();
        }, 300);
      } else {
        held();
      }
    },
  };
})();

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
  function stopHere(why) {
    saves.stop();
    if (Module.pauseMainLoop) Module.pauseMainLoop();
    var context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === "running") context.suspend();
    if (Module.jisangTakenOver) Module.jisangTakenOver(why);
  }
  var saves = jisangSaves("/data", stopHere);
  Module.jisangPersist = saves.changed;
  Module.jisangPersistIdle = saves.idle;
  jisangTab.hold(function () {
    // Read only now: a tab that took over sees what the other one saved last.
    saves.load(function () { removeRunDependency("jisang-saves"); });
  }, function (taken, done) {
    if (taken) { stopHere("taken"); done(); return; }
    // Asked: no frame more, the last copies finished, then the other tab may read.
    if (Module.pauseMainLoop) Module.pauseMainLoop();
    saves.flush(function () { stopHere("asked"); done(); });
  });
});

if (!jisangIsNode && typeof location !== "undefined") {
  var jisangArgs = new URLSearchParams(location.search).get("args");
  if (jisangArgs) Module.arguments = jisangArgs.trim().split(/\s+/);
}
