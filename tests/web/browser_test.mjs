// The web build in headless Chromium, as a phone would load it: the bot clears stages 1 and 2
// from a fresh account in the page's frame loop (the connectivity check answered by the page's
// own origin), then the page is loaded again and the account's progress is read back from the
// browser's storage.
//
//   node tests/web/browser_test.mjs BUILD_WEB_APP_DIR
import {get} from "node:http";
import {Browser, serve} from "./cdp.mjs";

const dir = process.argv[2];
if (!dir) {
  console.error("usage: browser_test.mjs BUILD_WEB_APP_DIR");
  process.exit(2);
}

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? "ok" : "FAILED"}: ${what}`);
  if (!ok) failures++;
}

const server = await serve(dir);

// The server hands out the build folder's own files only.
const {hostname, port} = new URL(server.url);
const statusOf = (path) => new Promise((ok) => get({hostname, port, path}, (r) => { r.resume(); ok(r.statusCode); }).on("error", () => ok(0)));
for (const [path, want] of [["/", 200], ["/probe.txt", 200], ["/../CMakeCache.txt", 404], ["/%2e%2e/CMakeCache.txt", 404],
                            ["/..%2fCMakeCache.txt", 404], ["/CMakeFiles/", 404]]) {
  const got = await statusOf(path);
  check(got === want, `the server answers ${path} with ${want} (${got})`);
}
// Sound waits for a tap, as on a phone.
const browser = await Browser.launch({autoplay: false});
try {
  const page = await browser.newPage();
  const nick = "봇";
  const flags = `--autoplay --nickname ${nick} --stages 1-2 --seed 7`;
  await page.open(`${server.url}?args=${encodeURIComponent(flags)}`);
  const started = Date.now();
  const status = await page.waitFor("window.jisangExitStatus !== undefined", 900, "the bot to finish stages 1 and 2")
    .then(() => page.evaluate("window.jisangExitStatus"), (e) => { check(false, e.message); return undefined; });
  const seconds = (Date.now() - started) / 1000;
  const lines = page.console;
  check(status === 0, `the page's run ended with status 0 (got ${status})`);
  check(lines.some((l) => l.includes("bot: 2 of 2 stages cleared")), "the bot cleared stages 1 and 2 in the page");
  check(!lines.some((l) => l.includes("thread constructor failed")), "no thread was asked for");
  const probe = lines.find((l) => l.includes("connectivity probe")) || "answered";
  check(!lines.some((l) => l.includes("playing offline")), `the connectivity check was answered by the page's origin (${probe})`);
  const frames = lines.map((l) => /exits with status \d+ after (\d+) frames/.exec(l)).find(Boolean);
  if (frames) console.log(`browser: ${frames[1]} frames in ${seconds.toFixed(1)} s, ${(frames[1] / seconds).toFixed(1)} frames a second`);
  await page.waitFor("Module.jisangPersistIdle && Module.jisangPersistIdle()", 30, "the saves to reach the browser's storage");

  // A new visit: nothing in memory, the saves come from IndexedDB before the game starts.
  await page.reload();
  await page.waitFor("typeof FS !== 'undefined' && Module.calledRun", 120, "the page to load again");
  const record = await page.evaluate(
    `(() => { try { return FS.readFile("/data/PlayerDatas/Player_${nick}.json", {encoding: "utf8"}); } catch (e) { return null; } })()`);
  check(record !== null, "the account's file is there after the reload");
  if (record) {
    const player = JSON.parse(record);
    const mice = player.charactersData.find((c) => c.type === 1);
    check(mice && mice.stageSaved === 3, `the account's progress is kept: stage 3 is open (stageSaved ${mice && mice.stageSaved})`);
  }

  // Turned to landscape and back: the canvas takes the new viewport at the display's pixels.
  for (const [width, height] of [[844, 390], [390, 844]]) {
    await page.send("Emulation.setDeviceMetricsOverride", {width, height, deviceScaleFactor: 2, mobile: true});
    const size = await page.waitFor(
      `canvas.width === ${width * 2} && canvas.height === ${height * 2} && canvas.width + " x " + canvas.height`, 20,
      `the canvas to follow the viewport to ${width} x ${height} at 2 pixels a point`).catch(() => null);
    check(size !== null, `the canvas follows the viewport: ${width} x ${height} points, ${size || "not"} pixels`);
  }
  const prefs = await page.evaluate(`(() => { try { return FS.readFile("/data/prefs.json", {encoding: "utf8"}); } catch (e) { return ""; } })()`);
  check(prefs.includes(`"NickName_LatestGuest":"${nick}"`), "the preferences are kept (the last guest's nickname)");

  // A phone's keyboard: a tap on the nickname field gives the page's hidden field the focus,
  // and the Korean the keyboard composes there becomes the nickname the game logs in with.
  const phone = await browser.newPage({fresh: true});
  await phone.open(`${server.url}?args=--offline`);
  await phone.waitFor("window.jisangLines && jisangLines.some((l) => l.includes('WaitForLogin'))", 120, "the login screen");
  await new Promise((r) => setTimeout(r, 3000));
  const soundBefore = await phone.evaluate("Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state");
  await phone.tap(195, 405);
  const soundAfter = await phone.waitFor("Module.SDL2.audioContext.state === 'running' && 'running'", 5, "the sound to start")
    .catch(() => phone.evaluate("Module.SDL2.audioContext.state"));
  check(soundBefore === "suspended" && soundAfter === "running", `the sound starts on the first tap (${soundBefore}, then ${soundAfter})`);
  const focused = await phone.waitFor("document.activeElement === document.getElementById('jisang-text')", 10,
    "the keyboard field to take the focus").catch(() => false);
  check(focused, "a tap on the nickname field hands the keyboard to the page's text field");
  await phone.send("Input.imeSetComposition", {text: "지상", selectionStart: 2, selectionEnd: 2});
  await phone.send("Input.insertText", {text: "지상이"});
  await new Promise((r) => setTimeout(r, 500));
  await phone.tap(195, 478);  // 게스트로 시작
  const saved = await phone.waitFor(
    `(() => { try { return FS.readFile("/data/prefs.json", {encoding: "utf8"}).includes('"NickName_LatestGuest":"지상이"'); } catch (e) { return false; } })()`,
    30, "the login with the typed nickname").catch(() => false);
  check(saved, "the nickname typed through the keyboard field logs in (지상이)");
} finally {
  await browser.close();
  server.stop();
}
console.log(`${failures === 0 ? "all passed" : `${failures} failed`}`);
process.exit(failures === 0 ? 0 : 1);
