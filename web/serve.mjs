#!/usr/bin/env node
// Serves the web build's page to a browser: only the files of one folder, on 127.0.0.1 unless
// told otherwise (--host 0.0.0.0 opens it to the network, for a phone), gzipped where a .gz
// copy is beside the file. Every answer carries an ETag (the file's size and time), so a browser
// that has the file asks again only to hear 304 Not Modified: a reload downloads nothing that did
// not change. Prints the address to open.
//
//   node web/serve.mjs FOLDER [--host ADDRESS] [--port N]    (port 0: any free one)
import {createServer} from "node:http";
import {createReadStream, statSync} from "node:fs";
import {networkInterfaces} from "node:os";
import {extname, join, normalize, resolve, sep} from "node:path";

const usage = "usage: serve.mjs FOLDER [--host ADDRESS] [--port N]";
const args = process.argv.slice(2);
let folder = null, host = "127.0.0.1", port = 8080;
for (let i = 0; i < args.length; i++) {
  const a = args[i];
  if (a === "--host" && i + 1 < args.length) host = args[++i];
  else if (a === "--port" && i + 1 < args.length) {
    port = Number(args[++i]);
    if (!Number.isInteger(port) || port < 0 || port > 65535) fail(`--port ${args[i]}: not a port number (0 to 65535)`);
  } else if (a === "--help") { console.log(usage); process.exit(0); }
  else if (!a.startsWith("--") && folder === null) folder = a;
  else fail(`unknown argument ${a}\n${usage}`);
}
if (folder === null) fail(usage);
const root = resolve(folder);
try {
  if (!statSync(join(root, "jisang.html")).isFile()) throw new Error();
} catch {
  fail(`${root} holds no jisang.html: build the web version first (scripts/web-build.sh)`);
}

function fail(message) {
  console.error(`serve: ${message}`);
  process.exit(2);
}

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".txt": "text/plain; charset=utf-8", ".png": "image/png",
  ".webmanifest": "application/manifest+json; charset=utf-8",
};

const server = createServer((request, response) => {
  if (request.method !== "GET" && request.method !== "HEAD") {
    response.writeHead(405, {Allow: "GET, HEAD"}).end();
    return;
  }
  let path;
  try {
    path = decodeURIComponent(new URL(request.url, "http://page").pathname);
  } catch {
    response.writeHead(400).end("bad address\n");
    return;
  }
  if (path === "/") path = "/jisang.html";
  // Only the folder's own files: no way up, no hidden files.
  const file = normalize(join(root, path));
  if (!file.startsWith(root + sep) || path.split("/").some((part) => part.startsWith("."))) {
    response.writeHead(404).end("not found\n");
    return;
  }
  const type = TYPES[extname(file)];
  let size;
  try {
    if (!type || !statSync(file).isFile()) throw new Error();
  } catch {
    response.writeHead(404).end("not found\n");
    return;
  }
  // "no-cache": the browser keeps the file but asks each time whether it changed (the ETag), so
  // a new build reaches the phone on its next visit.
  const headers = {"Content-Type": type, "Cache-Control": "no-cache", "X-Content-Type-Options": "nosniff"};
  let body = file;
  const gzipped = file + ".gz";
  if (/\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
    try {
      if (statSync(gzipped).isFile()) {
        body = gzipped;
        headers["Content-Encoding"] = "gzip";
        headers.Vary = "Accept-Encoding";
      }
    } catch {}
  }
  const stat = statSync(body);
  size = stat.size;
  headers.ETag = `"${size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${body === file ? "" : "-gz"}"`;
  const asked = request.headers["if-none-match"];
  if (asked && asked.split(/\s*,\s*/).includes(headers.ETag)) {
    delete headers["Content-Length"];
    response.writeHead(304, headers).end();
    return;
  }
  headers["Content-Length"] = size;
  response.writeHead(200, headers);
  if (request.method === "HEAD") response.end();
  else createReadStream(body).pipe(response);
});
server.on("error", (e) => fail(`cannot listen on ${host}:${port}: ${e.message}`));
server.listen(port, host, () => {
  const actual = server.address().port;
  const shown = host.includes(":") ? `[${host}]` : host;
  console.log(`Serving ${root}`);
  console.log(`Open http://${shown}:${actual}/`);
  if (host === "0.0.0.0" || host === "::") {
    for (const list of Object.values(networkInterfaces()))
      for (const a of list || [])
        if (a.family === "IPv4" && !a.internal) console.log(`  on the network: http://${a.address}:${actual}/`);
    console.log("(anyone on the network can load the page while this runs; Ctrl-C stops it)");
  }
});
