// The web build in headless Chromium, as a phone would load it: the bot clears stages 1 and 2
// from a fresh account in the page's frame loop (the connectivity check answered by the page's
// own origin), then the page is loaded again and the account's progress is read back from the
// browser's storage. A second tab on the same profile is told the game is open elsewhere, takes
// it over and plays stage 3 while the first tab stops writing; in that stage the back key opens
// and closes the pause menu, hiding the tab silences it and brings the pause menu up, and the
// frame rate is measured with the CPU slowed four times. Last, with the server stopped, the page
// starts from its offline copy and the bot plays a floor.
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
const sleep = (s) => new Promise((r) => setTimeout(r, s * 1000));
const saysSoon = (page, text, seconds, what) =>
  page.waitFor(`window.jisangLines && jisangLines.some((l) => l.includes(${JSON.stringify(text)}))`, seconds, what)
    .then(() => true, (e) => { console.log(e.message); return false; });
const readData = (page, name) =>
  page.evaluate(`(() => { try { return FS.readFile("/data/${name}", {encoding: "utf8"}); } catch (e) { return null; } })()`);

const server = await serve(dir);

// The server hands out the build folder's own files only, and answers a copy the browser has
// with 304 Not Modified (its ETag).
const {hostname, port} = new URL(server.url);
const ask = (path, headers = {}) => new Promise((ok) =>
  get({hostname, port, path, headers}, (r) => { r.resume(); ok(r); }).on("error", () => ok({statusCode: 0, headers: {}})));
for (const [path, want] of [["/", 200], ["/probe.txt", 200], ["/../CMakeCache.txt", 404], ["/%2e%2e/CMakeCache.txt", 404],
                            ["/..%2fCMakeCache.txt", 404], ["/CMakeFiles/", 404], ["/jisang.webmanifest", 200],
                            ["/icons/icon-192.png", 200], ["/sw.js", 200]]) {
  const got = (await ask(path)).statusCode;
  check(got === want, `the server answers ${path} with ${want} (${got})`);
}
{
  const first = await ask("/jisang.wasm", {"Accept-Encoding": "gzip"});
  const again = await ask("/jisang.wasm", {"Accept-Encoding": "gzip", "If-None-Match": first.headers.etag});
  check(first.headers.etag && again.statusCode === 304, `a file the browser has is not sent again (ETag ${first.headers.etag}, then ${again.statusCode})`);
}

// Sound waits for a tap, as on a phone.
const browser = await Browser.launch({autoplay: false});
let serverStopped = false;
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
  check(await page.evaluate("!!navigator.serviceWorker.controller"), "the offline copy (service worker) keeps the page");

  // A new visit: nothing in memory, the saves come from IndexedDB before the game starts. It
  // waits at the login screen from now on.
  const opened = Date.now();
  await page.open(`${server.url}?args=--offline`);
  await page.waitFor("typeof FS !== 'undefined' && Module.calledRun", 120, "the page to load again");
  const running = (Date.now() - opened) / 1000;
  if (await saysSoon(page, "WaitForLogin", 120, "the login screen"))
    console.log(`browser: a second visit (from the offline copy) runs the game after ${running.toFixed(1)} s and shows the ` +
                `login screen after ${((Date.now() - opened) / 1000).toFixed(1)} s; WebAssembly memory ` +
                `${(await page.evaluate("HEAP8.length") / 1048576).toFixed(0)} MiB`);
  const record = await readData(page, `PlayerDatas/Player_${nick}.json`);
  check(record !== null, "the account's file is there after the reload");
  const stageOf = (text) => { try { return JSON.parse(text).charactersData.find((c) => c.type === 1).stageSaved; } catch { return undefined; } };
  check(stageOf(record) === 3, `the account's progress is kept: stage 3 is open (stageSaved ${stageOf(record)})`);

  // Turned to landscape and back: the canvas takes the new viewport at the display's pixels,
  // and sideways the page asks for the phone to be turned upright.
  for (const [width, height] of [[844, 390], [390, 844]]) {
    await page.send("Emulation.setDeviceMetricsOverride", {width, height, deviceScaleFactor: 2, mobile: true});
    const size = await page.waitFor(
      `canvas.width === ${width * 2} && canvas.height === ${height * 2} && canvas.width + " x " + canvas.height`, 20,
      `the canvas to follow the viewport to ${width} x ${height} at 2 pixels a point`).catch(() => null);
    check(size !== null, `the canvas follows the viewport: ${width} x ${height} points, ${size || "not"} pixels`);
    const turn = await page.evaluate("!document.getElementById('jisang-turn').hidden");
    check(turn === width > height, `the "turn your phone" notice is ${width > height ? "up" : "gone"} at ${width} x ${height}`);
  }
  const prefs = await readData(page, "prefs.json");
  check((prefs || "").includes(`"NickName_LatestGuest":"${nick}"`), "the preferences are kept (the last guest's nickname)");

  // A second tab on the same profile: the game is open in the first, so it says so and waits.
  const second = await browser.newPage();
  await second.open(`${server.url}?args=${encodeURIComponent(`--offline --autoplay --nickname ${nick} --stages 3-3 --seed 7`)}`);
  const told = await second.waitFor("!document.getElementById('jisang-elsewhere').hidden", 60, "the second tab's notice")
    .catch(() => false);
  check(told && !(await second.evaluate("!!Module.calledRun")), "the second tab says the game is open elsewhere and does not start it");
  await second.tapElement("jisang-take-over");
  const stopped = await page.waitFor("window.jisangStopped && !document.getElementById('jisang-taken').hidden", 30,
    "the first tab to stop").catch(() => false);
  check(stopped, "taken over, the first tab stops and says so");
  check(await second.waitFor("Module.calledRun", 60, "the second tab's game").catch(() => false), "the second tab's game starts");
  // The stopped tab's old record, saved again, must not reach the storage.
  await page.evaluate(`FS.writeFile("/data/PlayerDatas/Player_${nick}.json", ${JSON.stringify(record)}); Module.jisangPersist("/data/PlayerDatas/Player_${nick}.json")`);

  if (await saysSoon(second, "StageManager : OnStage", 300, "stage 3 to start in the second tab")) {
    // Frames a second as this machine runs the stage, then with the CPU slowed four times as a
    // slow phone would; the game's own work in a frame is timed around the page's frame step.
    for (const rate of [1, 4]) {
      await second.send("Emulation.setCPUThrottlingRate", {rate});
      const [fps, work] = await second.evaluate(`new Promise((done) => { let n = 0, busy = 0, at = 0; const t0 = performance.now();
        Module.preMainLoop = () => { at = performance.now(); };
        Module.postMainLoop = () => { busy += performance.now() - at; n++; };
        setTimeout(() => { Module.preMainLoop = Module.postMainLoop = undefined;
                           done([n * 1000 / (performance.now() - t0), busy / Math.max(n, 1)]); }, 8000); })`);
      console.log(`browser: ${fps.toFixed(1)} frames a second in stage 3 with the CPU ${rate === 1 ? "as it is" : `slowed ${rate} times`} ` +
                  `(the game's own work ${work.toFixed(1)} ms a frame)`);
    }
    await second.send("Emulation.setCPUThrottlingRate", {rate: 1});

    // The back key opens the pause menu, and again closes it.
    await second.tap(195, 30);  // the sound starts with a tap (above the interface, where it does nothing)
    await second.back();
    check(await saysSoon(second, "StagePauseMenu : the pause menu opens", 20, "the pause menu"), "the back key opens the pause menu");
    await second.back();
    check(await saysSoon(second, "StagePauseMenu : play goes on", 20, "play to go on"), "the back key again closes it");
    check(await second.evaluate("location.href.startsWith(" + JSON.stringify(server.url) + ")"), "the page stays where it is");

    // Leaving in the middle of the stage asks first (and staying keeps the stage going).
    second.send("Page.navigate", {url: "about:blank"}).catch(() => {});
    for (let i = 0; i < 40 && !second.dialogs.includes("beforeunload"); i++) await sleep(0.25);
    const asked = second.dialogs.includes("beforeunload");
    check(asked, "leaving the page mid-stage asks first");
    if (asked) await second.send("Page.handleJavaScriptDialog", {accept: false});

    // Hidden (another tab in front), the tab goes quiet; back in front, the stage waits behind
    // the pause menu and the sound comes back.
    const soundOn = await second.waitFor("Module.SDL2.audioContext.state === 'running'", 10, "the sound").catch(() => false);
    const cover = await browser.newPage();
    await cover.open("about:blank");
    const quiet = await second.waitFor("document.hidden && Module.SDL2.audioContext.state === 'suspended'", 10, "the sound to stop")
      .catch(() => false);
    check(soundOn && quiet, "a hidden tab silences its sound");
    await sleep(2);
    await second.activate();
    await cover.close();
    check(await saysSoon(second, "paused while the game was away", 20, "the pause on return"), "back in front, the stage is paused behind the pause menu");
    check(await second.waitFor("Module.SDL2.audioContext.state === 'running'", 10, "the sound to come back").catch(() => false),
      "the sound comes back on return");
    await second.back();  // and play goes on
  }
  const secondStatus = await second.waitFor("window.jisangExitStatus !== undefined", 600, "the bot to finish stage 3")
    .then(() => second.evaluate("window.jisangExitStatus"), (e) => { console.log(e.message); return undefined; });
  check(secondStatus === 0 && second.console.some((l) => l.includes("bot: 1 of 1 stage cleared")), "the second tab's bot cleared stage 3");
  await second.waitFor("Module.jisangPersistIdle()", 30, "the second tab's saves to reach the storage").catch(() => {});
  const bestTimes = await readData(second, `BestTimes_${nick}.json`);
  await second.close();

  // The first tab again, now alone: nothing it held has gone back over what the second saved.
  await page.activate();
  await page.open(`${server.url}?args=--offline`);
  await page.waitFor("typeof FS !== 'undefined' && Module.calledRun", 120, "the first tab to load again");
  const after = await readData(page, `PlayerDatas/Player_${nick}.json`);
  check(stageOf(after) === 4, `after the take-over and a reload the second tab's clear is kept (stageSaved ${stageOf(after)})`);
  check(bestTimes !== null && (await readData(page, `BestTimes_${nick}.json`)) === bestTimes, "and so are its best times");

  // A phone's keyboard: a tap on the nickname field gives the page's hidden field the focus,
  // and the Korean the keyboard composes there becomes the nickname the game logs in with.
  const phone = await browser.newPage({fresh: true});
  await phone.open(`${server.url}?args=--offline`);
  await phone.waitFor("window.jisangLines && jisangLines.some((l) => l.includes('WaitForLogin'))", 120, "the login screen");
  await sleep(3);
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
  await sleep(0.5);
  await phone.tap(195, 478);  // 게스트로 시작
  const saved = await phone.waitFor(
    `(() => { try { return FS.readFile("/data/prefs.json", {encoding: "utf8"}).includes('"NickName_LatestGuest":"지상이"'); } catch (e) { return false; } })()`,
    30, "the login with the typed nickname").catch(() => false);
  check(saved, "the nickname typed through the keyboard field logs in (지상이)");
  await phone.close();

  // No network at all: the page comes from its offline copy and the bot plays a floor.
  server.stop();
  serverStopped = true;
  await sleep(0.5);
  check((await ask("/jisang.html")).statusCode === 0, "the server is gone");
  page.console.length = 0;
  await page.open(`${server.url}?args=${encodeURIComponent(`--offline --autoplay --nickname ${nick} --stages 1-1 --seed 3`)}`);
  const offline = await page.waitFor("window.jisangExitStatus !== undefined", 600, "the offline run to finish")
    .then(() => page.evaluate("window.jisangExitStatus"), (e) => { console.log(e.message); return undefined; });
  check(offline === 0 && page.console.some((l) => l.includes("bot: 1 of 1 stage cleared")),
    `with the server stopped the page starts from its offline copy and the bot clears a floor (status ${offline})`);
} finally {
  await browser.close();
  if (!serverStopped) server.stop();
}
console.log(`${failures === 0 ? "all passed" : `${failures} failed`}`);
process.exit(failures === 0 ? 0 : 1);
