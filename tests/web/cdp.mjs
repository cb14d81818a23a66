// A small client for headless Chromium's DevTools protocol over its debugging pipe (no socket,
// no package): launch the browser, open a page, send commands, wait for events.
import {spawn} from "node:child_process";
import {mkdtempSync, rmSync} from "node:fs";
import {tmpdir} from "node:os";
import {dirname, join} from "node:path";
import {fileURLToPath} from "node:url";

const here = dirname(fileURLToPath(import.meta.url));

/// Starts web/serve.mjs on the folder at a free port of 127.0.0.1; resolves to {url, stop}.
export async function serve(folder) {
  const server = spawn(process.execPath, [join(here, "../../web/serve.mjs"), folder, "--port", "0"], {stdio: ["ignore", "pipe", "inherit"]});
  const url = await new Promise((ok, fail) => {
    let text = "";
    server.stdout.on("data", (d) => {
      text += d;
      const m = /Open (http:\/\/127\.0\.0\.1:\d+\/)/.exec(text);
      if (m) ok(m[1]);
    });
    server.on("exit", (code) => fail(new Error(`the server ended (${code}) before it listened`)));
  });
  return {url, stop: () => server.kill()};
}


export function findChromium() {
  for (const name of [process.env.JISANG_CHROMIUM, "/usr/bin/chromium", "/usr/bin/chromium-browser"])
    if (name) return name;
  return "chromium";
}

export class Browser {
  /// With autoplay false the browser keeps its rule that sound waits for a tap or a key.
  static async launch({width = 390, height = 844, autoplay = true} = {}) {
    const profile = mkdtempSync(join(tmpdir(), "jisang-chromium-"));
    const args = [
      "--headless=new", "--remote-debugging-pipe", `--user-data-dir=${profile}`, `--window-size=${width},${height}`,
      "--no-first-run", "--no-default-browser-check", "--disable-extensions", "--mute-audio",
      "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
      "--disable-background-timer-throttling", "--disable-renderer-backgrounding", "--disable-backgrounding-occluded-windows",
    ];
    if (autoplay) args.push("--autoplay-policy=no-user-gesture-required");
    // As root (CI) Chromium runs only without its sandbox.
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    args.push("about:blank");
    const child = spawn(findChromium(), args, {stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"]});
    const browser = new Browser(child, profile);
    await new Promise((ok, fail) => {
      child.once("spawn", ok);
      child.once("error", (e) => fail(new Error(`cannot start ${findChromium()}: ${e.message} (Debian's package chromium)`)));
    });
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.stderr = "";
    let pending = Buffer.alloc(0);
    child.stderr.on("data", (d) => { this.stderr = (this.stderr + d).slice(-4000); });
    child.stdio[4].on("data", (chunk) => {
      pending = Buffer.concat([pending, chunk]);
      for (let end; (end = pending.indexOf(0)) >= 0;) {
        const message = JSON.parse(pending.subarray(0, end).toString("utf8"));
        pending = pending.subarray(end + 1);
        this.dispatch(message);
      }
    });
    child.on("exit", (code) => {
      for (const {fail} of this.waiting.values()) fail(new Error(`chromium ended (${code}): ${this.stderr}`));
      this.waiting.clear();
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const w = this.waiting.get(message.id);
      if (!w) return;
      this.waiting.delete(message.id);
      if (message.error) w.fail(new Error(`${w.method}: ${message.error.message}`));
      else w.ok(message.result);
      return;
    }
    for (const l of [...this.listeners]) l(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = {id, method, params};
    if (sessionId) message.sessionId = sessionId;
    return new Promise((ok, fail) => {
      this.waiting.set(id, {ok, fail, method});
      this.child.stdio[3].write(JSON.stringify(message) + "\0");
    });
  }

  on(listener) { this.listeners.push(listener); }

  /// A page; with fresh, in a context of its own (no storage shared with the other pages).
  async newPage({fresh = false} = {}) {
    const context = fresh ? await this.send("Target.createBrowserContext") : {};
    const {targetId} = await this.send("Target.createTarget", {url: "about:blank", ...context});
    const {sessionId} = await this.send("Target.attachToTarget", {targetId, flatten: true});
    return new Page(this, sessionId, targetId);
  }

  async close() {
    try { await Promise.race([this.send("Browser.close"), new Promise((r) => setTimeout(r, 3000))]); } catch {}
    if (this.child.exitCode === null) {
      const ended = new Promise((r) => this.child.once("exit", r));
      this.child.kill();
      await Promise.race([ended, new Promise((r) => setTimeout(r, 3000))]);
    }
    try { rmSync(this.profile, {recursive: true, force: true, maxRetries: 3}); } catch {}
  }
}

export class Page {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
    this.console = [];
    this.dialogs = [];
    browser.on((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === "Runtime.consoleAPICalled")
        this.console.push(m.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || "")).join(" "));
      else if (m.method === "Page.javascriptDialogOpening") this.dialogs.push(m.params.type);
      else if (m.method === "Runtime.exceptionThrown")
        this.console.push("exception: " + (m.params.exceptionDetails.exception?.description || m.params.exceptionDetails.text));
    });
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }

  async open(url, {width = 390, height = 844, scale = 1} = {}) {
    await this.send("Runtime.enable");
    await this.send("Page.enable");
    await this.send("Emulation.setDeviceMetricsOverride", {width, height, deviceScaleFactor: scale, mobile: true});
    await this.send("Emulation.setTouchEmulationEnabled", {enabled: true, maxTouchPoints: 5});
    await this.send("Page.navigate", {url});
  }

  async reload() { this.console.length = 0; await this.send("Page.reload", {ignoreCache: true}); }

  async evaluate(expression) {
    const r = await this.send("Runtime.evaluate", {expression, returnByValue: true, awaitPromise: true});
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  }

  /// Polls the expression until it is truthy; fails after seconds with what the page printed.
  async waitFor(expression, seconds, what) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      let value;
      try { value = await this.evaluate(expression); } catch { value = undefined; }
      if (value) return value;
      if (Date.now() > end)
        throw new Error(`gave up after ${seconds} s waiting for ${what}; the page's last lines:\n  ` + this.console.slice(-25).join("\n  "));
      await new Promise((r) => setTimeout(r, 250));
    }
  }

  async screenshot() {
    const {data} = await this.send("Page.captureScreenshot", {format: "png"});
    return Buffer.from(data, "base64");
  }

  /// Brings the page to the front (the others of its window are hidden), or closes it.
  activate() { return this.browser.send("Target.activateTarget", {targetId: this.targetId}); }
  close() { return this.browser.send("Target.closeTarget", {targetId: this.targetId}); }

  /// The browser's back button: one step back in the page's history.
  async back() {
    const {currentIndex, entries} = await this.send("Page.getNavigationHistory");
    if (currentIndex > 0) await this.send("Page.navigateToHistoryEntry", {entryId: entries[currentIndex - 1].id});
    return currentIndex > 0;
  }

  /// A tap in the middle of a page element (found by id).
  async tapElement(id) {
    const at = await this.evaluate(
      `(() => { const r = document.getElementById(${JSON.stringify(id)}).getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()`);
    await this.tap(at[0], at[1]);
  }

  async tap(x, y) {
    for (const type of ["touchStart", "touchEnd"])
      await this.send("Input.dispatchTouchEvent", {type, touchPoints: type === "touchEnd" ? [] : [{x, y}]});
  }
}
