// Pictures of the web version at a phone's size (390 x 844 at 3 pixels a point), for docs/:
// the login with a Korean nickname typed through the page's keyboard field, the lobby, a stage
// (the world and the backdrops filling the tall screen), the phone held sideways, and a second
// tab told that the game is open in the first.
//
//   node tests/web/screenshots.mjs BUILD_WEB_APP_DIR OUT_DIR
import {writeFileSync} from "node:fs";
import {join} from "node:path";
import {Browser, serve} from "./cdp.mjs";

const [dir, out] = process.argv.slice(2);
if (!dir || !out) {
  console.error("usage: screenshots.mjs BUILD_WEB_APP_DIR OUT_DIR");
  process.exit(2);
}
const sleep = (s) => new Promise((r) => setTimeout(r, s * 1000));
const server = await serve(dir);
const browser = await Browser.launch();
try {
  const page = await browser.newPage();
  const view = {width: 390, height: 844, scale: 3};
  await page.open(`${server.url}?args=${encodeURIComponent("--offline")}`, view);
  await page.waitFor("Module.calledRun", 120, "the page to start");
  await page.waitFor("jisangLines.some((l) => l.includes('WaitForLogin'))", 120, "the login screen");
  await sleep(4);
  // The nickname field (the login screen's upper box), then the keyboard: a syllable being
  // composed, then the finished word, as a phone's Korean keyboard sends them.
  await page.tap(195, 405);
  await page.waitFor("document.activeElement === document.getElementById('jisang-text')", 10, "the keyboard field to take the focus");
  await page.send("Input.imeSetComposition", {text: "지상", selectionStart: 2, selectionEnd: 2});
  await sleep(0.5);
  await page.send("Input.insertText", {text: "지상이"});
  await sleep(1);
  writeFileSync(join(out, "web-login.png"), await page.screenshot());

  // A fresh account through the prologue into stage 1, by the bot, to its clear.
  const flags = "--offline --autoplay --nickname 지상이 --stages 1-1 --seed 7";
  await page.send("Page.navigate", {url: `${server.url}?args=${encodeURIComponent(flags)}`});
  await page.waitFor("Module.calledRun", 120, "the page to start again");
  await page.waitFor("window.jisangLines && jisangLines.some((l) => l.includes('StageManager : OnStage'))", 300, "the stage");
  await sleep(6);
  writeFileSync(join(out, "web-stage.png"), await page.screenshot());
  await page.waitFor("window.jisangExitStatus !== undefined", 300, "the bot to finish");
  await page.waitFor("Module.jisangPersistIdle()", 30, "the saves to reach the browser's storage");

  // The next visit logs in as the same guest and opens the lobby, stage 2 now open.
  await page.send("Page.navigate", {url: `${server.url}?args=--offline`});
  await page.waitFor("Module.calledRun", 120, "the page to start again");
  await page.waitFor("window.jisangLines && jisangLines.some((l) => l.includes('BGM Lobby'))", 120, "the lobby");
  await sleep(5);
  writeFileSync(join(out, "web-lobby.png"), await page.screenshot());

  // Sideways: the page asks for the phone to be turned.
  await page.send("Emulation.setDeviceMetricsOverride", {width: 844, height: 390, deviceScaleFactor: 3, mobile: true});
  await page.waitFor("!document.getElementById('jisang-turn').hidden", 20, "the turn notice");
  await sleep(1);
  writeFileSync(join(out, "web-landscape.png"), await page.screenshot());
  await page.send("Emulation.setDeviceMetricsOverride", {width: 390, height: 844, deviceScaleFactor: 3, mobile: true});

  // A second tab while the first holds the game.
  const second = await browser.newPage();
  await second.open(`${server.url}?args=--offline`, view);
  await second.waitFor("!document.getElementById('jisang-elsewhere').hidden", 60, "the second tab's notice");
  await sleep(1);
  writeFileSync(join(out, "web-elsewhere.png"), await second.screenshot());
  console.log(`wrote web-login.png, web-lobby.png, web-stage.png, web-landscape.png and web-elsewhere.png to ${out}`);
} finally {
  await browser.close();
  server.stop();
}
process.exit(0);
